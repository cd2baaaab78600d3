/*
 * Keeps two independent flags, locked and disconnected, set by a query and then moved by single
 * events.
 */
#include "watchers/session_tracker.h"

namespace kyrc {

SessionTracker::SessionTracker(const SessionSource& source) : source_(source) { Ask(); }

void SessionTracker::Ask() {
    const SessionReport report = source_.QuerySession();
    // A failed read clears the flag instead of keeping its old value.
    disconnected_ = report.read && report.disconnected;
    // An unknown lock flag leads to the desktop test even when the read succeeded.
    if (report.read && report.lock != SessionLockFlag::Unknown)
        locked_ = report.lock == SessionLockFlag::Locked;
    else
        locked_ = !source_.InputDesktopOpens();
}

void SessionTracker::OnEvent(SessionEvent event) {
    switch (event) {
    case SessionEvent::Lock: locked_ = true; break;
    case SessionEvent::Unlock: locked_ = false; break;
    case SessionEvent::Disconnect: disconnected_ = true; break;
    case SessionEvent::Connect: disconnected_ = false; break;
    case SessionEvent::Resumed: Ask(); break;
    }
}

}  // namespace kyrc

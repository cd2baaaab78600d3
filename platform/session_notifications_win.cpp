/*
 * Listens on a hidden window for session changes and for waking from sleep, and passes them to one
 * listener as SessionEvent values. The constructor registers the window for this session's
 * notifications, and OnMessage translates what arrives.
 */
#include "platform/session_notifications_win.h"

#include <wtsapi32.h>

#include <utility>

namespace kyrc {

namespace {

// Console and remote connections give the same event. For other codes event stays unset, so it may
// be read only after true.
bool EventOfSessionChange(WPARAM code, SessionEvent& event) {
    switch (code) {
    case WTS_SESSION_LOCK: event = SessionEvent::Lock; return true;
    case WTS_SESSION_UNLOCK: event = SessionEvent::Unlock; return true;
    case WTS_CONSOLE_DISCONNECT:
    case WTS_REMOTE_DISCONNECT: event = SessionEvent::Disconnect; return true;
    case WTS_CONSOLE_CONNECT:
    case WTS_REMOTE_CONNECT: event = SessionEvent::Connect; return true;
    default: return false;
    }
}

}  // namespace

SessionNotifications::SessionNotifications(Listener listener)
    : listener_(std::move(listener)),
      window_([this](UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
          return OnMessage(msg, wparam, lparam, result);
      }) {
    Register();
}

SessionNotifications::~SessionNotifications() {
    // Runs before the members are destroyed, so the window still exists when it is unregistered.
    if (registered_) WTSUnRegisterSessionNotification(window_.Handle());
}

bool SessionNotifications::Register() {
    // Makes repeated calls harmless, so a registration that failed in the constructor can be tried
    // again later.
    if (registered_) return true;
    registered_ = WTSRegisterSessionNotification(Handle(), NOTIFY_FOR_THIS_SESSION) != FALSE;
    return registered_;
}

bool SessionNotifications::OnMessage(UINT msg, WPARAM wparam, LPARAM, LRESULT& result) {
    SessionEvent event;
    if (msg == WM_WTSSESSION_CHANGE && EventOfSessionChange(wparam, event)) {
        if (listener_) listener_(event);
        result = 0;
        return true;
    }
    if (msg == WM_POWERBROADCAST && wparam == PBT_APMRESUMEAUTOMATIC) {
        if (listener_) listener_(SessionEvent::Resumed);
        result = TRUE;
        return true;
    }
    return false;
}

}  // namespace kyrc

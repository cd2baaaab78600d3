/*
 * Feeds a session tracker from notices and queries the system while they are not registered.
 */
#include "watchers/session_watch_win.h"

#include "platform/user_state_win.h"

namespace kyrc {

Win32SessionWatch::Win32SessionWatch()
    : tracker_(SystemSession()),
      notifications_([this](SessionEvent event) { tracker_.OnEvent(event); }) {}

bool Win32SessionWatch::Away() {
    if (!notifications_.Registered()) {
        notifications_.Register();
        // Asking after the registration also catches a change that came before it.
        tracker_.Ask();
    }
    return tracker_.Away();
}

}  // namespace kyrc

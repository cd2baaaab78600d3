// The session tracker fed by a hidden window of its own.
#pragma once

#include "platform/session_notifications_win.h"
#include "watchers/session_tracker.h"

namespace kyrc {

// Asks the system at once, then follows the session's notices and the returns from sleep.
// While the system refuses the notices (at logon, before the terminal services run) each
// question asks the system again and tries the registration once more.
class Win32SessionWatch {
public:
    // Throws EOutOfResources when the window cannot be made.
    Win32SessionWatch();

    bool Away();
    HWND Handle() const { return notifications_.Handle(); }

private:
    SessionTracker tracker_;
    SessionNotifications notifications_;
};

}  // namespace kyrc

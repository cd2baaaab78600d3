// A hidden window that hears the session's change notices and the return from sleep.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/user_state.h"
#include "platform/window_win.h"

namespace kyrc {

// A hidden top-level window registered with WTSRegisterSessionNotification for this session;
// it hands every lock, unlock, disconnect and connect notice (WM_WTSSESSION_CHANGE) and every
// return from sleep (WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC) to a function. Other notices
// of the session (logon, logoff, remote control) are not passed on.
class SessionNotifications {
public:
    using Listener = std::function<void(SessionEvent)>;

    // Throws EOutOfResources when the window cannot be made. A refused registration leaves
    // a window that hears only the return from sleep (Registered is false).
    explicit SessionNotifications(Listener listener);
    ~SessionNotifications();
    SessionNotifications(const SessionNotifications&) = delete;
    SessionNotifications& operator=(const SessionNotifications&) = delete;

    bool Registered() const { return registered_; }
    // Tries a refused registration again: it fails while the terminal services are still
    // starting at logon. True when registered.
    bool Register();

    HWND Handle() const { return window_.Handle(); }

private:
    bool OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result);

    Listener listener_;
    HiddenWindow window_;
    bool registered_ = false;
};

}  // namespace kyrc

// What the system says about the user's situation: busy with a full-screen program, on
// battery, away from a locked or disconnected session. Behind interfaces, since Wine answers
// most of it with stubs; the decisions on the answers live in watchers/.
#pragma once

#include <string>

#include "platform/window_system.h"

namespace kyrc {

// SHQueryUserNotificationState's answer; Failed when the call fails, Other for a value this
// program does not know.
enum class NotificationState {
    Failed,
    NotPresent,            // QUNS_NOT_PRESENT: screen saver, locked, switched user
    Busy,                  // QUNS_BUSY: a full-screen program
    D3dFullScreen,         // QUNS_RUNNING_D3D_FULL_SCREEN
    PresentationMode,      // QUNS_PRESENTATION_MODE
    AcceptsNotifications,  // QUNS_ACCEPTS_NOTIFICATIONS: nothing in the way (Wine: always)
    QuietTime,             // QUNS_QUIET_TIME: the first hour after a new user's logon
    App,                   // QUNS_APP: a full-screen store app
    Other,
};

class UserNotificationSource {
public:
    virtual ~UserNotificationSource() = default;
    virtual NotificationState QueryNotificationState() const = 0;
};

// The foreground window and what tells the desktop and the shell's own windows apart.
class ForegroundWindowSource {
public:
    virtual ~ForegroundWindowSource() = default;
    // 0 when no window has the foreground (a locked or switching desktop).
    virtual WindowHandle ForegroundWindow() const = 0;
    virtual WindowHandle DesktopWindow() const = 0;
    virtual std::string ClassName(WindowHandle window) const = 0;
    // It has a title bar (WS_CAPTION), as a normal or maximized window has.
    virtual bool HasCaption(WindowHandle window) const = 0;
};

// GetSystemPowerStatus's two answers that matter here.
struct PowerStatus {
    int ac_line = 255;  // ACLineStatus: 0 offline (on battery), 1 online, 255 unknown
    int saver = 0;      // SystemStatusFlag: 1 while battery saver is on
};

class PowerSource {
public:
    virtual ~PowerSource() = default;
    // False when the system cannot say.
    virtual bool ReadPowerStatus(PowerStatus& status) const = 0;
};

enum class SessionLockFlag { Unknown, Locked, Unlocked };

// The session of this program as the system reports it at one moment.
struct SessionReport {
    bool read = false;          // the session's information could be read
    bool disconnected = false;  // no console or remote client shows it
    SessionLockFlag lock = SessionLockFlag::Unknown;
};

// What the system says about the session when asked (at start-up and after a resume).
class SessionSource {
public:
    virtual ~SessionSource() = default;
    virtual SessionReport QuerySession() const = 0;
    // The desktop that receives the user's input can be opened: false while the secure
    // desktop of the lock screen has it. Asked when the report cannot tell.
    virtual bool InputDesktopOpens() const = 0;
};

// The session's change notices, and the return from sleep after which it is asked again.
enum class SessionEvent {
    Lock,        // WTS_SESSION_LOCK
    Unlock,      // WTS_SESSION_UNLOCK
    Disconnect,  // WTS_CONSOLE_DISCONNECT, WTS_REMOTE_DISCONNECT
    Connect,     // WTS_CONSOLE_CONNECT, WTS_REMOTE_CONNECT
    Resumed,     // PBT_APMRESUMEAUTOMATIC
};

}  // namespace kyrc

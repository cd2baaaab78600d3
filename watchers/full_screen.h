// Is the user busy with a full-screen program? The system's own answer where it gives one,
// else the foreground window measured against its monitor.
#pragma once

#include <string>

#include "platform/displays.h"
#include "platform/user_state.h"
#include "platform/window_system.h"

namespace kyrc {

// A full-screen program, a presentation or a full-screen app runs.
bool IsBusyAnswer(NotificationState state);

// The answer says nothing about full-screen windows: the call failed, or it is the answer
// of a system with nothing to report (Wine's stub always gives it), the quiet time after a
// first logon, or a value this program does not know. The window rule decides then. "Not
// present" (screen saver, locked) is a clear answer: no full-screen program is in the way.
bool LeavesItToTheWindows(NotificationState state);

// The desktop's and the shell's windows: "Progman", "WorkerW", "Shell_TrayWnd" in any case.
bool IsShellWindowClass(const std::string& class_name);

// rect reaches from the top-left corner to the bottom-right one of the monitor that holds
// its centre (or the nearest one).
bool CoversItsMonitor(const Rect& rect, const Displays& displays);

class FullScreenDetector {
public:
    // The references must outlive the detector.
    FullScreenDetector(const UserNotificationSource& notifications,
                       const ForegroundWindowSource& foreground, const WindowSystem& windows,
                       const Displays& displays)
        : notifications_(notifications),
          foreground_(foreground),
          windows_(windows),
          displays_(displays) {}

    // The system says the user is busy or, where it cannot tell, the window rule holds.
    bool FullScreenProgramRuns() const;

    // The window rule: the foreground window is visible, not minimized, has no title bar,
    // is neither the desktop nor a window of the shell, and covers its whole monitor (on any
    // monitor: a borderless window playing on the second one is as full-screen as one on
    // the first). A maximized window with a title bar is a normal window even where an
    // auto-hidden taskbar lets it cover the monitor.
    bool ForegroundCoversItsMonitor() const;

private:
    const UserNotificationSource& notifications_;
    const ForegroundWindowSource& foreground_;
    const WindowSystem& windows_;
    const Displays& displays_;
};

}  // namespace kyrc

/*
 * Decides whether a full-screen program occupies the user. FullScreenProgramRuns sorts the
 * system's notification state into busy, undecided or clear, and only an undecided one leads on to
 * the foreground window. That window is filtered by visibility, caption and class before its
 * rectangle is measured against the nearest monitor.
 */
#include "watchers/full_screen.h"

#include "core/text.h"

namespace kyrc {

bool IsBusyAnswer(NotificationState state) {
    switch (state) {
    case NotificationState::Busy:
    case NotificationState::D3dFullScreen:
    case NotificationState::PresentationMode:
    case NotificationState::App: return true;
    default: return false;
    }
}

bool LeavesItToTheWindows(NotificationState state) {
    switch (state) {
    case NotificationState::Failed:
    case NotificationState::AcceptsNotifications:
    case NotificationState::QuietTime:
    case NotificationState::Other: return true;
    default: return false;
    }
}

bool IsShellWindowClass(const std::string& class_name) {
    for (const char* shell : {"Progman", "WorkerW", "Shell_TrayWnd"})
        if (SameTextAscii(class_name, shell)) return true;
    return false;
}

bool CoversItsMonitor(const Rect& rect, const Displays& displays) {
    // Halved separately so that no sum leaves the range of 32 bits.
    const long x = rect.left / 2 + rect.right / 2;
    // Each halving drops a fraction: top 1 and bottom 1081 give 0 + 540 = 540, one less than the
    // true centre.
    const long y = rect.top / 2 + rect.bottom / 2;
    const DisplayRect m =
        MonitorNearest(displays, static_cast<int32_t>(x), static_cast<int32_t>(y)).bounds;
    // Without this, an empty rectangle at the origin would count as covered by a window that
    // merely spans that point.
    if (m.Empty()) return false;
    return rect.left <= m.left && rect.top <= m.top && rect.right >= m.right &&
           rect.bottom >= m.bottom;
}

bool FullScreenDetector::FullScreenProgramRuns() const {
    const NotificationState state = notifications_.QueryNotificationState();
    if (IsBusyAnswer(state)) return true;
    // A state in neither group ends here as false, without a look at the window.
    return LeavesItToTheWindows(state) && ForegroundCoversItsMonitor();
}

bool FullScreenDetector::ForegroundCoversItsMonitor() const {
    const WindowHandle window = foreground_.ForegroundWindow();
    if (!window || window == foreground_.DesktopWindow()) return false;
    if (!windows_.IsVisible(window) || windows_.IsMinimized(window)) return false;
    if (foreground_.HasCaption(window) || IsShellWindowClass(foreground_.ClassName(window)))
        return false;
    Rect rect;
    return windows_.ReadRect(window, rect) && CoversItsMonitor(rect, displays_);
}

}  // namespace kyrc

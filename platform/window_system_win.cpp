/*
 * Answers the window queries with direct user32 calls, converting between the neutral handle and
 * HWND on the way. One stateless object serves all callers. The walk over top-level windows passes
 * the caller's function through the system's callback as a pointer.
 */
#include "platform/window_system_win.h"

#include "platform/displays_win.h"
#include "platform/error_box_win.h"

namespace kyrc {

namespace {

using Visitor = std::function<bool(WindowHandle)>;

// An exception must not pass through the system's frames, so it is caught here. The pointer in
// param stays valid because EnumWindows returns only after the last visit.
BOOL CALLBACK VisitWindow(HWND window, LPARAM param) {
    // An error ends the walk.
    return RunGuarded(FALSE, [&] {
        return (*reinterpret_cast<const Visitor*>(param))(ToWindowHandle(window)) ? TRUE : FALSE;
    });
}

class Win32WindowSystem final : public WindowSystem {
public:
    bool Exists(WindowHandle window) const override { return IsWindow(ToHwnd(window)) != FALSE; }
    // For a top-level popup GetParent gives the owner, so an owned dialog counts as having a
    // parent.
    bool HasParent(WindowHandle window) const override { return GetParent(ToHwnd(window)); }
    bool IsTopmost(WindowHandle window) const override {
        return (GetWindowLongPtrW(ToHwnd(window), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    }
    bool IsVisible(WindowHandle window) const override {
        return IsWindowVisible(ToHwnd(window)) != FALSE;
    }
    bool IsMinimized(WindowHandle window) const override {
        return IsIconic(ToHwnd(window)) != FALSE;
    }
    bool IsMaximized(WindowHandle window) const override {
        return IsZoomed(ToHwnd(window)) != FALSE;
    }
    bool ReadRect(WindowHandle window, Rect& rect) const override {
        RECT r;
        // On failure rect keeps its old values.
        if (!GetWindowRect(ToHwnd(window), &r)) return false;
        rect = {r.left, r.top, r.right, r.bottom};
        return true;
    }
    ScreenSize FullScreenSize() const override {
        const DisplayRect area = Win32Displays().MaximizedClientArea();
        return {area.Width(), area.Height()};
    }
    void EnumTopLevel(const Visitor& visit) const override {
        EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&visit));
    }
};

}  // namespace

const WindowSystem& SystemWindows() {
    static const Win32WindowSystem windows;
    return windows;
}

}  // namespace kyrc

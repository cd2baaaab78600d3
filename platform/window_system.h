// The window queries the watchers need, behind an interface so their decisions are testable.
#pragma once

#include <cstdint>
#include <functional>

namespace kyrc {

// A window of the system (an HWND in the Win32 layer); 0 is no window.
using WindowHandle = std::uintptr_t;

struct Rect {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
};

struct ScreenSize {
    long width = 0;
    long height = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    virtual bool Exists(WindowHandle window) const = 0;
    virtual bool HasParent(WindowHandle window) const = 0;
    virtual bool IsTopmost(WindowHandle window) const = 0;
    virtual bool IsVisible(WindowHandle window) const = 0;
    virtual bool IsMinimized(WindowHandle window) const = 0;
    virtual bool IsMaximized(WindowHandle window) const = 0;
    // False when the rectangle cannot be read.
    virtual bool ReadRect(WindowHandle window, Rect& rect) const = 0;
    // The client area of a full-screen window (without the taskbar).
    virtual ScreenSize FullScreenSize() const = 0;
    // Calls visit for the top-level windows in the system's order until it returns false.
    virtual void EnumTopLevel(const std::function<bool(WindowHandle)>& visit) const = 0;
};

// True when rect reaches from at most 0,0 to at least the given size (edges included).
inline bool CoversArea(const Rect& rect, ScreenSize size) {
    return rect.left <= 0 && rect.right >= size.width && rect.top <= 0 &&
           rect.bottom >= size.height;
}

}  // namespace kyrc

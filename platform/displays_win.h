// The monitors as Windows reports them, asked again at every call: where the program asks the
// system for screen and monitor geometry.
#pragma once

#include <windows.h>

#include "platform/displays.h"

namespace kyrc {

class Win32Displays : public Displays {
public:
    // The system's EnumDisplayMonitors, or a stand-in (tests give one that finds nothing).
    using EnumMonitors = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);

    explicit Win32Displays(EnumMonitors enumerate = &EnumDisplayMonitors) : enumerate_(enumerate) {}

    // EnumDisplayMonitors with GetMonitorInfoW for each; when that yields nothing, one primary
    // monitor of SM_CXSCREEN x SM_CYSCREEN with the system's work area and no device name.
    std::vector<Monitor> Monitors() const override;
    // SM_XVIRTUALSCREEN, SM_YVIRTUALSCREEN, SM_CXVIRTUALSCREEN, SM_CYVIRTUALSCREEN.
    DisplayRect VirtualScreen() const override;
    // SM_CXFULLSCREEN x SM_CYFULLSCREEN at 0, 0.
    DisplayRect MaximizedClientArea() const override;

private:
    EnumMonitors enumerate_;
};

// The system's displays, for code that is not handed a Displays.
const Displays& SystemDisplays();

inline RECT ToRect(const DisplayRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
inline DisplayRect ToDisplayRect(const RECT& r) {
    return DisplayRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace kyrc

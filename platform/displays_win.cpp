#include "platform/displays_win.h"

#include <windows.h>

#include "platform/text_win.h"

namespace kyrc {

namespace {

DisplayRect FromRect(const RECT& r) { return DisplayRect{r.left, r.top, r.right, r.bottom}; }

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    Monitor m;
    m.bounds = FromRect(info.rcMonitor);
    m.work_area = FromRect(info.rcWork);
    m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    m.device_name = Narrow(info.szDevice);
    reinterpret_cast<std::vector<Monitor>*>(param)->push_back(std::move(m));
    return TRUE;
}

}  // namespace

std::vector<Monitor> Win32Displays::Monitors() const {
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty()) {
        monitors.push_back(MakeMonitor(0, 0, GetSystemMetrics(SM_CXSCREEN),
                                       GetSystemMetrics(SM_CYSCREEN), true));
    }
    return monitors;
}

DisplayRect Win32Displays::VirtualScreen() const {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return DisplayRect{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

DisplayRect Win32Displays::MaximizedClientArea() const {
    return DisplayRect{0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
}

}  // namespace kyrc

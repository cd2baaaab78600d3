/*
 * Turns the system's monitor list into Monitor values in two steps: the callback only collects
 * handles, then Monitors queries each one. An exception in the callback is parked in Found and
 * thrown again once the enumeration has returned, so it never unwinds through system code. Nothing
 * is cached, so each call sees the present layout.
 */
#include "platform/displays_win.h"

#include <exception>

#include "platform/text_win.h"

namespace kyrc {

namespace {

struct Found {
    std::vector<HMONITOR> monitors;
    std::exception_ptr error;
};

// param carries the caller's Found. Returning FALSE stops the enumeration.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    try {
        found->monitors.push_back(monitor);
        return TRUE;
    } catch (...) {
        found->error = std::current_exception();
        return FALSE;
    }
}

Monitor PrimaryScreen() {
    Monitor screen = MakeMonitor(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                 true);
    RECT work;
    // This work area is the primary monitor's. If the call fails, the whole screen set by
    // MakeMonitor stays.
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) screen.work_area = ToDisplayRect(work);
    return screen;
}

}  // namespace

std::vector<Monitor> Win32Displays::Monitors() const {
    Found found;
    enumerate_(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&found));
    // Checked before the handles are used, so a list cut short by an error is not taken for the
    // full one.
    if (found.error) std::rethrow_exception(found.error);

    std::vector<Monitor> monitors;
    for (const HMONITOR handle : found.monitors) {
        MONITORINFOEXW info{};
        // The size tells GetMonitorInfoW that this is the EX structure, with room for szDevice.
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(handle, &info)) continue;  // gone since the enumeration
        Monitor m;
        m.bounds = ToDisplayRect(info.rcMonitor);
        m.work_area = ToDisplayRect(info.rcWork);
        m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
        m.device_name = Narrow(info.szDevice);
        monitors.push_back(std::move(m));
    }
    if (monitors.empty()) monitors.push_back(PrimaryScreen());
    return monitors;
}

DisplayRect Win32Displays::VirtualScreen() const {
    const int32_t left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int32_t top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return DisplayRect{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

DisplayRect Win32Displays::MaximizedClientArea() const {
    return DisplayRect{0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
}

const Displays& SystemDisplays() {
    static const Win32Displays displays;
    return displays;
}

}  // namespace kyrc

#include "watchers/stop_conditions_win.h"

#include <windows.h>

#include "platform/handles_win.h"
#include "platform/text_win.h"
#include "watchers/window_system_win.h"

namespace kyrc {

bool IsComPortBusy(const std::string& name) {
    const Win32FileHandle port(CreateFileW(Widen(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                           nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr));
    return !port;
}

bool MaximizedWindowExists(MaximizedWindowFinder& finder) {
    return finder.MaximizedWindowExists(SystemWindows());
}

int GetWindowsKind() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(&info)) return 3;
    return WindowsKindOf(static_cast<int>(info.dwPlatformId), info.dwMajorVersion);
}

}  // namespace kyrc

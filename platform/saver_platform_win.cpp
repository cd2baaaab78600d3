/*
 * Answers the screen saver detector's questions through direct calls to user32 and kernel32. The
 * class has no fields, so each answer is taken from the system at the time of the call, and one
 * shared constant object serves all callers.
 */
#include "platform/saver_platform_win.h"

#include <windows.h>

#include "platform/text_win.h"
#include "platform/process_snapshot_win.h"
#include "platform/window_system_win.h"

namespace kyrc {

namespace {

class Win32SaverPlatform final : public SaverPlatform {
public:
    WindowHandle FindWindowOfClass(const std::string& class_name) const override {
        return ToWindowHandle(FindWindowW(Widen(class_name).c_str(), nullptr));
    }
    int PlatformId() const override {
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof(info);
        // -1 matches none of the kPlatform constants, so a failed query cannot pass for a known
        // platform.
        if (!GetVersionExW(&info)) return -1;
        return static_cast<int>(info.dwPlatformId);
    }
    // GetActiveWindow sees only windows of the calling thread's message queue, whereas
    // GetForegroundWindow looks across the whole desktop.
    WindowHandle ActiveWindow() const override { return ToWindowHandle(GetActiveWindow()); }
    WindowHandle ForegroundWindow() const override {
        return ToWindowHandle(GetForegroundWindow());
    }
    std::string WindowModuleFileName(WindowHandle window) const override {
        const auto instance =
            reinterpret_cast<HMODULE>(GetWindowLongPtrW(ToHwnd(window), GWLP_HINSTANCE));
        if (!instance) return std::string();
        wchar_t name[MAX_PATH + 1] = {};
        const DWORD n = GetModuleFileNameW(instance, name, MAX_PATH + 1);
        // A return equal to the buffer size means the path was cut: 261 then keeps 260 characters,
        // leaving out the last slot, which holds the terminator or a cut character.
        return n ? Narrow(std::wstring(name, n < MAX_PATH + 1 ? n : MAX_PATH)) : std::string();
    }
    std::uint32_t WindowProcessId(WindowHandle window) const override {
        DWORD pid = 0;
        GetWindowThreadProcessId(ToHwnd(window), &pid);
        return pid;
    }
    std::unique_ptr<ToolHelpFunctions> BindToolHelp() const override {
        return BindToolHelpFunctions();
    }
    DesktopOpen OpenNamedDesktop(const std::string& name) const override {
        const HDESK desk = OpenDesktopW(Widen(name).c_str(), 0, FALSE, MAXIMUM_ALLOWED);
        if (desk) {
            CloseDesktop(desk);
            return DesktopOpen::Opened;
        }
        // Read straight after the failed open, before another call can change it. Denied access is
        // kept apart because it shows that the desktop exists.
        return GetLastError() == ERROR_ACCESS_DENIED ? DesktopOpen::AccessDenied
                                                     : DesktopOpen::Failed;
    }
};

}  // namespace

const SaverPlatform& SystemSaverPlatform() {
    static const Win32SaverPlatform platform;
    return platform;
}

}  // namespace kyrc

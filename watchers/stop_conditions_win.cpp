/*
 * Connects each stop-condition question to the system object that answers it. The detectors, the
 * process snapshot functions and the maximized-window flag exist from construction on, while the
 * session watch is made when SessionAway first needs it. Members that share a name with a free
 * function call it with the namespace, because the member's name would otherwise hide it.
 */
#include "watchers/stop_conditions_win.h"

#include <windows.h>

#include "core/errors.h"
#include "platform/handles_win.h"
#include "platform/text_win.h"
#include "platform/process_snapshot_win.h"
#include "platform/saver_platform_win.h"
#include "platform/user_state_win.h"
#include "platform/window_system_win.h"
#include "watchers/power_saving.h"
#include "watchers/session_watch_win.h"

namespace kyrc {

bool IsComPortBusy(const std::string& name) {
    // Share mode 0 makes the open fail while another handle to the port is held, and the handle
    // lives only until the return, so the port is not kept from others.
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
    // GetVersionExW fails unless the structure's size is filled in beforehand.
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(&info)) return 3;
    return WindowsKindOf(static_cast<int>(info.dwPlatformId), info.dwMajorVersion);
}

// full_screen_ keeps a reference to displays_, which must stay declared before it so that it is
// built first and destroyed later.
Win32StopConditionSources::Win32StopConditionSources()
    : Ssdetect1(SystemWindows(), SystemSaverPlatform()),
      RunApp(BindToolHelpFunctions()),
      full_screen_(SystemUserNotification(), SystemForegroundWindows(), SystemWindows(),
                   displays_) {}

// Defined here because deleting the session watch needs its complete type, which the header only
// declares.
Win32StopConditionSources::~Win32StopConditionSources() = default;

bool Win32StopConditionSources::IsComPortBusy(const std::string& port) {
    return kyrc::IsComPortBusy(port);
}

bool Win32StopConditionSources::MaximizedWindowExists() {
    return kyrc::MaximizedWindowExists(maximized_);
}

bool Win32StopConditionSources::IsScreenSaverRunning() { return Ssdetect1.IsScreenSaverRunning(); }

bool Win32StopConditionSources::MonitoredProgramRunning(const std::vector<std::string>& names) {
    return MonitoredProgramRuns(RunApp, names);
}

bool Win32StopConditionSources::FullScreenProgramRuns() {
    return full_screen_.FullScreenProgramRuns();
}

bool Win32StopConditionSources::SavingPower() { return kyrc::SavingPower(SystemPower()); }

bool Win32StopConditionSources::SessionAway() {
    if (!session_) {
        try {
            session_ = std::make_unique<Win32SessionWatch>();
        } catch (const EOutOfResources&) {
            // No window for the notices: the system's answer of this moment, and another
            // try at the next question.
            return SessionTracker(SystemSession()).Away();
        }
    }
    return session_->Away();
}

}  // namespace kyrc

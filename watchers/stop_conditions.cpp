/*
 * Turns the chosen settings into one yes or no, asking the sources only about conditions that are
 * switched on. The maximized-window search and the mapping of system versions to a number stand
 * beside it as separate helpers.
 */
#include "watchers/stop_conditions.h"

#include "watchers/ssdetect.h"

namespace kyrc {

bool MaximizedWindowFinder::MaximizedWindowExists(const WindowSystem& windows) {
    windows.EnumTopLevel([&](WindowHandle window) {
        if (windows.IsVisible(window) && windows.IsMaximized(window)) {
            const ScreenSize size = windows.FullScreenSize();
            Rect rect;
            found_ = windows.ReadRect(window, rect) && CoversArea(rect, size);
        } else {
            found_ = false;
        }
        // False ends the enumeration, which keeps a later window from overwriting the hit.
        return !found_;
    });
    return found_;
}

int WindowsKindOf(int platform_id, unsigned long major_version) {
    if (platform_id == kPlatformWindows) return 0;
    if (platform_id == kPlatformNt) {
        if (major_version == 3) return 1;
        if (major_version == 4) return 2;
    }
    // NT with major version 10 matches neither test above and ends here, as does an unknown
    // platform id.
    return 3;
}

bool StopConditionHolds(StopConditionSources& sources, const StopConditionSettings& settings) {
    for (size_t n = 0; n < settings.com.size(); ++n) {
        // The index counts from 0 and the ports from 1, so n = 4 asks for COM5.
        if (settings.com[n] && sources.IsComPortBusy("COM" + std::to_string(n + 1))) return true;
    }
    if (settings.zoom && sources.MaximizedWindowExists()) return true;
    if (settings.saver && sources.IsScreenSaverRunning()) return true;
    if (settings.programs) {
        // An unset function gives an empty list, since calling it would throw.
        const std::vector<std::string> names =
            settings.monitored ? settings.monitored() : std::vector<std::string>();
        if (sources.MonitoredProgramRunning(names)) return true;
    }
    if (settings.full_screen && sources.FullScreenProgramRuns()) return true;
    if (settings.battery && sources.SavingPower()) return true;
    if (settings.locked && sources.SessionAway()) return true;
    return false;
}

}  // namespace kyrc

// Decisions behind the change cycle's stop conditions.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace kyrc {

// The search for a maximized window that covers the full-screen area. The found-flag lives
// for the whole run: every window visited writes it, and the search stops at the first that
// sets it, so a search that visits no window returns the flag as it was.
class MaximizedWindowFinder {
public:
    bool MaximizedWindowExists(const WindowSystem& windows);
    bool Found() const { return found_; }
    void Reset() { found_ = false; }

private:
    bool found_ = false;
};

// 0 for the 95/98 family, 1 for NT 3.x, 2 for NT 4, 3 for anything else.
int WindowsKindOf(int platform_id, unsigned long major_version);

// The questions the stop conditions ask of the running system.
class StopConditionSources {
public:
    virtual ~StopConditionSources() = default;
    // The port ("COM1") is in use or missing.
    virtual bool IsComPortBusy(const std::string& port) = 0;
    virtual bool MaximizedWindowExists() = 0;
    virtual bool IsScreenSaverRunning() = 0;
    // A program whose file name is in names (compared without regard to case) runs.
    virtual bool MonitoredProgramRunning(const std::vector<std::string>& names) = 0;
    // The later conditions; a source that does not answer them says no.
    // The user is busy with a full-screen program.
    virtual bool FullScreenProgramRuns() { return false; }
    // On battery, or battery saver on.
    virtual bool SavingPower() { return false; }
    // The session is locked or disconnected.
    virtual bool SessionAway() { return false; }
};

// The chosen stop conditions, as the settings hold them at the moment of the tick.
struct StopConditionSettings {
    std::array<bool, 5> com{};  // Com1 to Com5
    bool zoom = false;          // ZoomCheck
    bool saver = false;         // SSCheck
    bool programs = false;      // AppCheck
    // The monitored programs' file names, read only when they are looked for.
    std::function<std::vector<std::string>()> monitored;
    bool full_screen = false;   // FullScreenCheck
    bool battery = false;       // BatteryCheck
    bool locked = false;        // LockedCheck
};

// True when a chosen condition holds. Tested in the order serial ports, maximized window,
// screen saver, monitored programs, full-screen program, power saving, session away; the
// first that holds ends the test.
bool StopConditionHolds(StopConditionSources& sources, const StopConditionSettings& settings);

}  // namespace kyrc

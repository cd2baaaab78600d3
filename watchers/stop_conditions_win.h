// The stop conditions' system checks.
#pragma once

#include <string>
#include <vector>

#include "watchers/ssdetect.h"
#include "watchers/stop_conditions.h"
#include "watchers/toolhelp.h"

namespace kyrc {

// Opens the port ("COM1") for an instant, unshared; true when it cannot be opened (in use or
// missing).
bool IsComPortBusy(const std::string& name);

// A visible maximized top-level window covers the full-screen area; finder keeps the found-flag.
bool MaximizedWindowExists(MaximizedWindowFinder& finder);

// 0 for the 95/98 family, 1 for NT 3.x, 2 for NT 4, 3 for anything else.
int GetWindowsKind();

// The stop conditions' questions answered by the running system: the screen saver detector,
// the process snapshot and the maximized-window search (whose found-flag lives as long as
// this object).
class Win32StopConditionSources : public StopConditionSources {
public:
    Win32StopConditionSources();

    // The process snapshot functions could be bound.
    bool ProcessSnapshotAvailable() const { return RunApp.Available(); }

    bool IsComPortBusy(const std::string& port) override;
    bool MaximizedWindowExists() override;
    bool IsScreenSaverRunning() override;
    bool MonitoredProgramRunning(const std::vector<std::string>& names) override;

private:
    TSsdetect Ssdetect1;
    TToolHelp RunApp;
    MaximizedWindowFinder maximized_;
};

}  // namespace kyrc

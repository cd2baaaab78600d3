// The stop conditions' system checks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/displays_win.h"
#include "watchers/full_screen.h"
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

class Win32SessionWatch;

// The stop conditions' questions answered by the running system: the screen saver detector,
// the process snapshot and the maximized-window search (whose found-flag lives as long as
// this object), the full-screen detector, the power status and the session watch. The
// session watch and its hidden window are made at the first question about the session, so
// that with LockedCheck off nothing is registered; they live as long as this object.
class Win32StopConditionSources : public StopConditionSources {
public:
    Win32StopConditionSources();
    ~Win32StopConditionSources() override;

    // The process snapshot functions could be bound.
    bool ProcessSnapshotAvailable() const { return RunApp.Available(); }

    bool IsComPortBusy(const std::string& port) override;
    bool MaximizedWindowExists() override;
    bool IsScreenSaverRunning() override;
    bool MonitoredProgramRunning(const std::vector<std::string>& names) override;
    bool FullScreenProgramRuns() override;
    bool SavingPower() override;
    bool SessionAway() override;

private:
    TSsdetect Ssdetect1;
    TToolHelp RunApp;
    MaximizedWindowFinder maximized_;
    Win32Displays displays_;
    FullScreenDetector full_screen_;
    std::unique_ptr<Win32SessionWatch> session_;
};

}  // namespace kyrc

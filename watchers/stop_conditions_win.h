// The stop conditions' system checks.
#pragma once

#include <string>

#include "watchers/stop_conditions.h"

namespace kyrc {

// Opens the port ("COM1") for an instant, unshared; true when it cannot be opened (in use or
// missing).
bool IsComPortBusy(const std::string& name);

// A visible maximized top-level window covers the full-screen area; finder keeps the found-flag.
bool MaximizedWindowExists(MaximizedWindowFinder& finder);

// 0 for the 95/98 family, 1 for NT 3.x, 2 for NT 4, 3 for anything else.
int GetWindowsKind();

}  // namespace kyrc

// Decisions behind the change cycle's stop conditions.
#pragma once

#include "watchers/window_system.h"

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

}  // namespace kyrc

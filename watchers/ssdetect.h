// Is a screen saver running right now? Worked out fresh on every call; nothing is cached.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/saver_platform.h"
#include "platform/window_system.h"

namespace kyrc {

extern const char* const kSaverWindowClass;  // "WindowsScreenSaverClass"
extern const char* const kSaverDesktop;      // "screen-saver"

// True when the last extension of the file name part is ".scr" in any letter case.
bool IsSaverFile(const std::string& file_name);

class TSsdetect {
public:
    TSsdetect(const WindowSystem& windows, const SaverPlatform& platform)
        : windows_(windows), platform_(platform) {}

    // Never throws.
    bool IsScreenSaverRunning() const;

    bool IsSaverWindow(WindowHandle window) const;
    bool CoversFullScreen(WindowHandle window) const;
    bool CheckActiveModule() const;       // Win32s
    bool CheckForegroundProcess() const;  // 95/98
    bool CheckSaverDesktop() const;       // NT

private:
    const WindowSystem& windows_;
    const SaverPlatform& platform_;
};

}  // namespace kyrc

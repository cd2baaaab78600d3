// The system's wallpaper call, behind an interface for tests.
#pragma once

#include <string>

namespace kyrc {

// The system's wallpaper call: stores the path in the profile, redraws the desktop and tells
// every window. An empty path removes the wallpaper. True when the system took it.
class DeskWallpaperCall {
public:
    virtual ~DeskWallpaperCall() = default;
    virtual bool SetDeskWallpaper(const std::string& path) = 0;
};

}  // namespace kyrc

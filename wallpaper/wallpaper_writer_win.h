// The wallpaper writer on the real system.
#pragma once

#include "platform/registry_win.h"
#include "wallpaper/wallpaper_writer.h"

namespace kyrc {

// SystemParametersInfoW(SPI_SETDESKWALLPAPER) with the profile update and the broadcast.
class Win32DeskWallpaper : public DeskWallpaperCall {
public:
    bool SetDeskWallpaper(const std::string& path) override;
};

// The file check of the real system: the file is there, is no folder and holds data.
bool PictureFileHasData(const std::string& file_name);

namespace detail {
struct Win32WallpaperParts {
    Win32Registry registry;
    Win32DeskWallpaper system;
};
}  // namespace detail

// TWallPaper over HKEY_CURRENT_USER, the system call and the shell's Active Desktop object.
// Construct it on a thread with COM initialised (single-threaded apartment).
class Win32Wallpaper : private detail::Win32WallpaperParts, public TWallPaper {
public:
    Win32Wallpaper();
};

}  // namespace kyrc

// The wallpaper writer on the real system.
#pragma once

#include "platform/desk_wallpaper_win.h"
#include "platform/registry_win.h"
#include "wallpaper/wallpaper_writer.h"

namespace kyrc {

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

/*
 * Hands TWallPaper its registry and system parts, whose base class is constructed first.
 */
#include "wallpaper/wallpaper_writer_win.h"

#include "platform/active_desktop_object_win.h"

namespace kyrc {

Win32Wallpaper::Win32Wallpaper()
    : TWallPaper(registry, system, CreateShellActiveDesktop, PictureFileHasData) {}

}  // namespace kyrc

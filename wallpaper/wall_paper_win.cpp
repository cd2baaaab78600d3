#include "wallpaper/wall_paper_win.h"

#include "platform/text_win.h"
#include "wallpaper/active_desktop_win.h"

namespace kyrc {

bool Win32DeskWallpaper::SetDeskWallpaper(const std::string& path) {
    std::wstring wide = Widen(path);
    return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wide.data(),
                                 SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
}

Win32WallPaper::Win32WallPaper() : TWallPaper(registry, system, CreateShellActiveDesktop) {}

}  // namespace kyrc

/*
 * Ties the wallpaper writer to Windows by supplying the system call that sets the desktop picture
 * and the file check made before a write.
 */
#include "wallpaper/wall_paper_win.h"

#include "platform/text_win.h"
#include "wallpaper/active_desktop_win.h"

namespace kyrc {

bool Win32DeskWallpaper::SetDeskWallpaper(const std::string& path) {
    std::wstring wide = Widen(path);
    // The flags save the path in the user's profile and tell running programs of the change.
    return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wide.data(),
                                 SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
}

bool PictureFileHasData(const std::string& fileName) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Widen(fileName).c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    // Both halves count: a file of exactly 4 GiB has a low half of 0.
    return data.nFileSizeHigh != 0 || data.nFileSizeLow != 0;
}

Win32WallPaper::Win32WallPaper()
    : TWallPaper(registry, system, CreateShellActiveDesktop, PictureFileHasData) {}

}  // namespace kyrc

/*
 * Sets the wallpaper through the system call and checks whether a path names a file with data.
 */
#include "platform/desk_wallpaper_win.h"

#include <windows.h>

#include "platform/text_win.h"

namespace kyrc {

bool Win32DeskWallpaper::SetDeskWallpaper(const std::string& path) {
    // Not const, because the call takes a plain void pointer.
    std::wstring wide = Widen(path);
    return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wide.data(),
                                 SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
}

bool PictureFileHasData(const std::string& file_name) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Widen(file_name).c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    // A file of exactly 4 GiB has a low half of 0.
    return data.nFileSizeHigh != 0 || data.nFileSizeLow != 0;
}

}  // namespace kyrc

// The system's wallpaper call and the file check on the real system.
#pragma once

#include <string>

#include "platform/desk_wallpaper.h"

namespace kyrc {

// SystemParametersInfoW(SPI_SETDESKWALLPAPER) with the profile update and the broadcast.
class Win32DeskWallpaper : public DeskWallpaperCall {
public:
    bool SetDeskWallpaper(const std::string& path) override;
};

// The file check of the real system: the file is there, is no folder and holds data.
bool PictureFileHasData(const std::string& file_name);

}  // namespace kyrc

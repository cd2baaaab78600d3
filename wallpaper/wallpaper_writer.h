// The one place that changes the desktop wallpaper and its placement.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/paths.h"
#include "core/registry.h"
#include "core/wp_style.h"
#include "platform/desk_wallpaper.h"
#include "wallpaper/active_desktop.h"

namespace kyrc {

// Where the desktop values live, below HKEY_CURRENT_USER.
constexpr const char* kDesktopKey = "Control Panel\\desktop";

// The two placement values for a style (any other value is placed as centred).
struct WallpaperStyleValues {
    const char* tile;   // "TileWallpaper"
    const char* style;  // "WallpaperStyle"
};
WallpaperStyleValues StyleValues(TWpStyle style);

// Whether a picture file can be shown at all: it is there, is a file and is not empty. The
// system takes a missing or empty file without a word and leaves the desktop plain. An empty
// check lets every file through.
using PictureFileCheck = std::function<bool(const std::string& file_name)>;

// A style outside the three known ones becomes wpCenter.
TWpStyle ValidStyle(TWpStyle style);

// Writes the wallpaper through the shell's Active Desktop object when the shell has one, else
// through the system call and the desktop values. The choice is made once, at construction.
// A registry value that cannot be written throws ERegistryException; what was written before
// stays written.
class TWallPaper {
public:
    TWallPaper(Registry& registry, DeskWallpaperCall& system, const ActiveDesktopFactory& shell,
               PictureFileCheck file_check);
    virtual ~TWallPaper();
    TWallPaper(const TWallPaper&) = delete;
    TWallPaper& operator=(const TWallPaper&) = delete;

    // Makes file_name the wallpaper now; "" removes it. True when the system or shell took it.
    // A path longer than the system holds, or a file that fails the file check, is refused
    // before anything is written.
    virtual bool SetWallPaper(const std::string& file_name, TWpStyle style);
    // Records the wallpaper for the next logon without redrawing the desktop now. A file that
    // fails the file check is refused (false) before anything is written.
    virtual bool StoreWallPaper(const std::string& file_name, TWpStyle style);
    // Writes the wallpaper origin 0, 0.
    virtual void ResetOrigin();

    // The "Wallpaper" desktop value; "" when the key or the value is missing.
    std::string GetWallPaper() const;

    bool UsesActiveDesktop() const { return active_desktop_->Available(); }

private:
    void WriteWallpaperName(const std::string& file_name);
    void WriteWallpaperStyle(TWpStyle style);
    void WriteWallpaperOrigin(int x, int y);
    void WriteValue(const char* name, const std::string& text);

    bool Showable(const std::string& file_name) const;

    Registry& registry_;
    DeskWallpaperCall& system_;
    PictureFileCheck file_check_;
    std::unique_ptr<TActiveDesktop> active_desktop_;
};

}  // namespace kyrc

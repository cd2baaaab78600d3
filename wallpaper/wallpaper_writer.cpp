/*
 * Sets or records the wallpaper by one of two routes: the Active Desktop object when it is
 * available, else the system call or the registry values. Setting and recording share an order:
 * check the file, normalise the style, write the two placement values, then pass on the file name.
 * The placement values go to the registry on both routes. A refused file comes back as false,
 * while a registry write that fails is thrown.
 */
#include "wallpaper/wallpaper_writer.h"

#include "core/errors.h"

namespace kyrc {

WallpaperStyleValues StyleValues(TWpStyle style) {
    switch (style) {
    case wpTile: return {"1", "0"};
    case wpStretch: return {"0", "2"};
    case wpCenter: break;
    }
    return {"0", "0"};
}

TWpStyle ValidStyle(TWpStyle style) {
    return style == wpTile || style == wpStretch ? style : wpCenter;
}

TWallPaper::TWallPaper(Registry& registry, DeskWallpaperCall& system,
                       const ActiveDesktopFactory& shell, PictureFileCheck file_check)
    : registry_(registry),
      system_(system),
      file_check_(std::move(file_check)),
      active_desktop_(std::make_unique<TActiveDesktop>(shell)) {}

TWallPaper::~TWallPaper() = default;

bool TWallPaper::Showable(const std::string& file_name) const {
    // An empty name asks for removal, so no file has to exist for it.
    return file_name.empty() || !file_check_ || file_check_(file_name);
}

bool TWallPaper::SetWallPaper(const std::string& file_name, TWpStyle style) {
    if (!FitsWallpaperPath(file_name) || !Showable(file_name)) return false;
    style = ValidStyle(style);
    // Has to come before the system call, which reads the placement values when it redraws the
    // desktop.
    WriteWallpaperStyle(style);
    if (active_desktop_->Available()) {
        active_desktop_->SetWallpaperFile(file_name);
        active_desktop_->SetWallpaperOptions(style);
        return active_desktop_->ApplyChanges({afAll});
    }
    const bool taken = system_.SetDeskWallpaper(file_name);
    // Clears the stored name too, whatever the call returned, so that GetWallPaper reads back "".
    if (file_name.empty()) WriteWallpaperName("");
    return taken;
}

bool TWallPaper::StoreWallPaper(const std::string& file_name, TWpStyle style) {
    if (!Showable(file_name)) return false;
    style = ValidStyle(style);
    WriteWallpaperStyle(style);
    if (active_desktop_->Available()) {
        active_desktop_->SetWallpaperFile(file_name);
        active_desktop_->SetWallpaperOptions(style);
        // Leaves out the refresh that afAll includes, so the desktop is not redrawn now.
        active_desktop_->ApplyChanges({afSave, afHtmlGen});
        return true;
    }
    // With the placement values already written, the name is all that the next logon still needs.
    WriteValue("Wallpaper", file_name);
    return true;
}

void TWallPaper::ResetOrigin() { WriteWallpaperOrigin(0, 0); }

std::string TWallPaper::GetWallPaper() const {
    auto key = registry_.OpenKey(kDesktopKey, RegAccess::Read);
    if (!key) return std::string();
    RegValue value;
    switch (key->ReadValue("Wallpaper", value)) {
    // A missing value is an ordinary state and reads as no wallpaper; only a failed read is
    // thrown.
    case ReadStatus::Missing: return std::string();
    case ReadStatus::Failed:
        throw ERegistryException(FormatMessage1("'%s' の取得に失敗しました", "Wallpaper"));
    case ReadStatus::Ok: break;
    }
    // Comes before the type check, so a value without data reads as "" whatever its type.
    if (value.data.empty()) return std::string();
    if (value.type != regtype::kSz && value.type != regtype::kExpandSz)
        throw ERegistryException(FormatMessage1("'%s' のデータ型が不正です", "Wallpaper"));
    return StringFromData(value.data);
}

void TWallPaper::WriteWallpaperName(const std::string& file_name) {
    if (active_desktop_->Available()) {
        active_desktop_->SetWallpaperFile(file_name);
        active_desktop_->ApplyChanges({afAll});
        return;
    }
    WriteValue("Wallpaper", file_name);
}

void TWallPaper::WriteWallpaperStyle(TWpStyle style) {
    const WallpaperStyleValues values = StyleValues(style);
    WriteValue("TileWallpaper", values.tile);
    WriteValue("WallpaperStyle", values.style);
}

void TWallPaper::WriteWallpaperOrigin(int x, int y) {
    // The origin is stored as decimal text, since WriteValue writes strings only.
    WriteValue("WallpaperOriginX", std::to_string(x));
    WriteValue("WallpaperOriginY", std::to_string(y));
}

// Each write opens the key afresh and closes it again.
void TWallPaper::WriteValue(const char* name, const std::string& text) {
    auto key = registry_.CreateKey(kDesktopKey);
    if (!key) throw ERegistryException(FormatMessage1("キー %s の作成に失敗しました", "desktop"));
    if (!key->WriteValue({name, regtype::kSz, StringData(text)}))
        throw ERegistryException(FormatMessage1("'%s' の設定に失敗しました", name));
}

}  // namespace kyrc

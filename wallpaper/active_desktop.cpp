/*
 * Translates the program's apply flags and placement styles into the shell's numbers and passes
 * wallpaper changes on to the shell object. The constructor probes that object once and keeps it
 * if the probe succeeds, so the other methods need only test the pointer.
 */
#include "wallpaper/active_desktop.h"

#include "core/text.h"

namespace kyrc {

uint32_t AdApplyFlagsWord(TAdApplyFlags flags) {
    // Indexed by the flag's enum value, so both orders must agree. The set {afSave, afRefresh}
    // gives 0x1 | 0x4 = 0x5.
    static constexpr uint32_t kValues[] = {0x1, 0x2, 0x4, 0x7, 0x8, 0x10};
    uint32_t word = 0;
    for (uint8_t f = afSave; f <= afBufferedRefresh; ++f)
        if (flags.Has(static_cast<TAdApplyFlag>(f))) word |= kValues[f];
    return word;
}

bool AdWallpaperStyle(TWpStyle style, uint32_t& shell_style) {
    switch (style) {
    case wpCenter: shell_style = 0; return true;
    case wpTile: shell_style = 1; return true;
    case wpStretch: shell_style = 2; return true;
    }
    return false;
}

TActiveDesktop::TActiveDesktop(const ActiveDesktopFactory& create) {
    try {
        desktop_ = create ? create() : nullptr;
        std::u16string current;
        available_ = desktop_ && desktop_->GetWallpaper(current) >= 0;
    } catch (...) {
        available_ = false;
    }
    if (!available_) desktop_.reset();
}

bool TActiveDesktop::ApplyChanges(TAdApplyFlags flags) {
    if (!desktop_) return false;
    return desktop_->ApplyChanges(AdApplyFlagsWord(flags)) >= 0;
}

void TActiveDesktop::SetWallpaperFile(const std::string& file_name) {
    if (desktop_) desktop_->SetWallpaper(Utf8ToUtf16(file_name));
}

void TActiveDesktop::SetWallpaperOptions(TWpStyle style) {
    WallpaperOpt options;
    if (!desktop_ || !AdWallpaperStyle(style, options.dwStyle)) return;
    desktop_->SetWallpaperOptions(options);
}

}  // namespace kyrc

// Picture preparation before a change: a JPEG becomes the temporary "WALL.BMP"; the placement
// style of an automatic change is chosen from the picture's size against the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/paths.h"
#include "core/wp_style.h"
#include "picture/fit_geometry.h"
#include "platform/displays.h"
#include "platform/local_files.h"
#include "wallpaper/desktop_layout.h"

namespace kyrc {

// Read from the settings at the moment of each call.
struct PrepareSettings {
    bool jpeg_to8bit = false;  // JpegTo8bit
    std::string temp_folder;   // TempFolderEdit
};

struct StyleSettings {
    bool tile = false;     // TileRadio
    bool center = false;   // CenterRadio; neither: automatic
    int32_t border = 0;    // Border, percent
    bool stretch = false;  // StretchCheck
};

using ShowMessageFn = std::function<void(const std::string& text)>;

// What the converter writes before it puts the finished bitmap in place.
constexpr const char* kTempBitmapLeftover = "WALL.BMP.~tmp";

constexpr const char* kTempFolderMessage =
    "テンポラリフォルダが作成できません。設定ダイアログで正しいフォルダを指定してください。";

// Creates dir and every missing parent. Throws EInOutError for an empty name; false when a
// level could not be made.
bool ForceDirectories(FolderSystem& folders, const std::string& dir);

// The desktop colour at the moment of a change (HKCU\Control Panel\Colors\Background).
using DesktopColourFn = std::function<RgbColour()>;

class PicturePreparer {
public:
    // desktop_colour: what lies under transparent parts and around a fitted picture; black
    // when not given.
    PicturePreparer(FolderSystem& folders, ShowMessageFn show_message,
                    DesktopColourFn desktop_colour = DesktopColourFn())
        : folders_(folders),
          show_message_(std::move(show_message)),
          desktop_colour_(std::move(desktop_colour)) {}
    virtual ~PicturePreparer() = default;
    PicturePreparer(const PicturePreparer&) = delete;
    PicturePreparer& operator=(const PicturePreparer&) = delete;

    // The file for the wallpaper writer: the picture itself when it is a bitmap (or of a kind
    // the program does not read, which the system may show), else the converted temporary
    // bitmap: a JPEG by its name as before, and any JPEG, PNG or WebP picture by its first
    // bytes. "" when the temporary folder cannot be made. Conversion errors, and a picture
    // that cannot be opened for reading, are thrown to the caller.
    virtual std::string PreparePicture(const std::string& picture, const PrepareSettings& settings);

    // The picture, of any kind, prepared at the target's size (fit, fill or stretched) as the
    // temporary bitmap; "" when the temporary folder cannot be made. Errors are thrown.
    virtual std::string PrepareForMonitor(const std::string& picture,
                                          const PrepareSettings& settings,
                                          const PictureTarget& target);

    // The monitors' pictures composed into the temporary bitmap, one bitmap of the virtual
    // screen's size to be shown tiled; "" when the temporary folder cannot be made. A picture's
    // error is thrown with failed set to its index in monitors.
    virtual std::string ComposeDesktop(const std::vector<MonitorPicture>& monitors,
                                       const ComposeOptions& options,
                                       const PrepareSettings& settings, size_t* failed);

    // Makes sure the folder exists; shows kTempFolderMessage (when there is a message function)
    // and returns false when it cannot, an empty name included.
    bool EnsureTempFolder(const std::string& folder);

    // Removes the half-written bitmap that a conversion cut short leaves in folder. The
    // finished "WALL.BMP" stays: the desktop may be showing it.
    virtual void RemoveLeftover(const std::string& folder);

    RgbColour DesktopColour() const { return desktop_colour_ ? desktop_colour_() : RgbColour(); }

private:
    FolderSystem& folders_;
    ShowMessageFn show_message_;
    DesktopColourFn desktop_colour_;
};

// Width x height from the bitmap header of file (height signed as stored), each clamped to the
// screen's (a monitor's bounds); 0 when the file cannot be read or is shorter than 54 bytes.
int64_t GetBitmapArea(const std::string& file, const DisplayRect& screen);

TWpStyle ChooseStyle(const std::string& file, const StyleSettings& settings,
                     const DisplayRect& screen);

// ChooseStyle's rule for a picture whose area (as GetBitmapArea gives it) is already known.
TWpStyle ChooseStyleForArea(int64_t area, const StyleSettings& settings, const DisplayRect& screen);

}  // namespace kyrc

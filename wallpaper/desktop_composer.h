// One wallpaper bitmap for a desktop of several monitors: each monitor's picture in its
// rectangle with its own style, the free area in the background colour, as one bitmap of the
// virtual screen's size that the system shows tiled from the primary monitor's top-left
// corner. Tiling is what every Windows draws across all monitors, Active Desktop included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/wp_style.h"
#include "picture/fit_geometry.h"
#include "platform/displays.h"
#include "wallpaper/desktop_layout.h"
#include "wallpaper/picture_prep.h"

namespace kyrc {

struct ComposedDesktop {
    int32_t width = 0;
    int32_t height = 0;
    unsigned bit_count = 0;
};

// The monitors of displays in OrderedMonitors order, each with "" and wpCenter: the change
// path fills in every monitor's picture and style, then composes.
std::vector<MonitorPicture> DesktopMonitors(const Displays& displays);

// Writes the desktop's bitmap to dest (beside it, then moved over it). Its size W x H is that
// of the rectangle holding every monitor; screen pixel (x, y) shows bitmap pixel (x mod W,
// y mod H), mathematical mod, so set the file tiled (wpTile) with the origin at 0, 0. A tiled
// picture repeats from its monitor's top-left corner. The pictures are read one after another
// and their rows written straight to their places in the file: memory stays within one
// monitor's pipeline, whatever the number of monitors. At least one monitor's rectangle must
// not be empty. Throws the pictures' errors and EInOutError (EInvalidGraphic for a file of a
// kind that is not read); dest then stays as it was.
// failed, when given, is set to the index in monitors of the picture whose error is thrown.
ComposedDesktop ComposeDesktop(const std::vector<MonitorPicture>& monitors,
                               const ComposeOptions& options, const std::string& dest,
                               size_t* failed = nullptr);

// ChooseStyle for picture on one monitor, whatever its kind (told by its first bytes): a bitmap
// by its header as ChooseStyle reads it, the others by the size they are converted to (a JPEG
// turned upright). A picture whose header cannot be read counts as area 0, like an unreadable
// bitmap. Never throws.
TWpStyle ChooseMonitorStyle(const std::string& picture, const StyleSettings& settings,
                            const DisplayRect& monitor);

}  // namespace kyrc

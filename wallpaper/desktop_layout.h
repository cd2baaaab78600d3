// What goes on each monitor of a desktop composed of several.
#pragma once

#include <optional>
#include <string>

#include "core/scale_mode.h"
#include "core/wp_style.h"
#include "picture/fit_geometry.h"
#include "platform/displays.h"

namespace kyrc {

struct MonitorPicture {
    DisplayRect bounds;   // the monitor's: the primary's top-left corner is 0, 0
    std::string picture;  // a JPEG or bitmap file; "" leaves the monitor to the background
    TWpStyle style = wpCenter;
};

struct ComposeOptions {
    // Centred and stretched pictures are scaled to their monitor thus (fit and fill keep the
    // proportions). Without it, as the system would place them: a centred picture at its
    // own size, cut where it overflows; a stretched one to the monitor's size.
    std::optional<ScaleMode> scale;
    bool no_enlarge = false;
    RgbColour background;
    bool eight_bit = false;  // the fixed palette, dithered after scaling
};

}  // namespace kyrc

// Where a picture goes on a monitor of a given size when it is scaled to it: fit, fill or
// stretch, and what part of it is used.
#pragma once

#include <cstdint>

#include "core/scale_mode.h"
#include "platform/desktop_colour.h"

namespace kyrc {


// A picture prepared for one monitor: exactly width x height pixels.
struct PictureTarget {
    int32_t width = 0;
    int32_t height = 0;
    ScaleMode mode = ScaleMode::Fit;
    // Under fit and fill a picture that fits inside the monitor keeps its own size, centred.
    bool no_enlarge = false;
    RgbColour background;  // around a fitted or unenlarged picture
};

// The part of the picture that is used, in picture pixels (x, y the top-left corner); the
// cut may fall inside a pixel.
struct SourceWindow {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct FitPlacement {
    SourceWindow source;
    // The size the window is scaled to and its top-left corner on the monitor.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// For a picture of width x height (both above 0) and a target of at least 1 x 1.
FitPlacement FitPicture(int32_t width, int32_t height, const PictureTarget& target);

// The libjpeg scale M/8 (M from 1 to 8) whose decoded picture is the smallest that still gives
// the window at least the placement's size in both directions. Never above 8/8: a picture
// that is enlarged is decoded at its own size and enlarged by the resampler.
int JpegScaleEighths(const FitPlacement& placement);

}  // namespace kyrc

// Where the splash notice goes: a SplashPosBox index against an area of the screen.
#pragma once

#include "platform/displays.h"

namespace kyrc {

struct SplashPoint {
    int x = 0;
    int y = 0;
};

// Splash positions, the items of SplashPosBox.
enum SplashPosition { spCenter = 0, spTopLeft = 1, spTopRight = 2, spBottomLeft = 3,
                      spBottomRight = 4 };

// Top-left corner of a form of width x height: the corners of area flush with its edges,
// centred on the screen (screen_width x screen_height) for 0 and any index outside 0 to 4.
SplashPoint SplashOrigin(const DisplayRect& area, int position, int width, int height,
                         int screen_width, int screen_height);

}  // namespace kyrc

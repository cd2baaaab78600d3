/*
 * Computes the notice's top-left corner from plain numbers, without touching a window.
 */
#include "app/splash_form.h"

namespace kyrc {

SplashPoint SplashOrigin(const DisplayRect& area, int position, int width, int height,
                         int screen_width, int screen_height) {
    switch (position) {
        case spTopLeft: return {area.left, area.top};
        case spTopRight: return {area.right - width, area.top};
        case spBottomLeft: return {area.left, area.bottom - height};
        case spBottomRight: return {area.right - width, area.bottom - height};
        // Centring ignores area: a 208 x 63 form on a 1920 x 1080 screen lands at (856, 508).
        default: return {(screen_width - width) / 2, (screen_height - height) / 2};
    }
}

}  // namespace kyrc

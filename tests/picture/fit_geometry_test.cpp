#include "picture/fit_geometry.h"

#include <gtest/gtest.h>

namespace kyrc {
namespace {

TEST(FitGeometry, PlacesThePictureByMode) {
    const auto fit = ScaleMode::Fit, fill = ScaleMode::Fill, stretch = ScaleMode::Stretch;
    const struct Case {
        const char* what;
        int32_t w, h, mw, mh;
        ScaleMode mode;
        bool no_enlarge;
        SourceWindow source;
        int32_t x, y, width, height;
    } cases[] = {
        // clang-format off
        // 3:2 on 16:9: fit leaves bars left and right, fill cuts top and bottom evenly.
        {"photo fit", 6000, 4000, 1920, 1080, fit, false,
         {0, 0, 6000, 4000}, 150, 0, 1620, 1080},
        {"photo fill", 6000, 4000, 1920, 1080, fill, false,
         {0, 312.5, 6000, 3375}, 0, 0, 1920, 1080},
        {"photo stretch", 6000, 4000, 1920, 1080, stretch, false,
         {0, 0, 6000, 4000}, 0, 0, 1920, 1080},
        // A panorama: fit leaves bars above and below, fill cuts the sides.
        {"panorama fit", 4000, 1000, 1920, 1080, fit, false,
         {0, 0, 4000, 1000}, 0, 300, 1920, 480},
        {"panorama fill", 4000, 1000, 1920, 1080, fill, false,
         {(4000 - 1920000.0 / 1080) / 2, 0, 1920000.0 / 1080, 1000}, 0, 0, 1920, 1080},
        // The monitor's own proportions: the whole picture, whole monitor, either way.
        {"same shape fit", 3840, 2160, 1920, 1080, fit, false,
         {0, 0, 3840, 2160}, 0, 0, 1920, 1080},
        {"same shape fill", 3840, 2160, 1920, 1080, fill, false,
         {0, 0, 3840, 2160}, 0, 0, 1920, 1080},
        // Small pictures are enlarged unless no_enlarge keeps them centred at their own size.
        {"small fit", 800, 600, 1920, 1080, fit, false,
         {0, 0, 800, 600}, 240, 0, 1440, 1080},
        {"small fit kept", 800, 600, 1920, 1080, fit, true,
         {0, 0, 800, 600}, 560, 240, 800, 600},
        {"small fill kept", 800, 600, 1920, 1080, fill, true,
         {0, 0, 800, 600}, 560, 240, 800, 600},
        {"small stretch", 800, 600, 1920, 1080, stretch, true,
         {0, 0, 800, 600}, 0, 0, 1920, 1080},
        {"as wide, lower, kept", 1920, 1000, 1920, 1080, fill, true,
         {0, 0, 1920, 1000}, 0, 40, 1920, 1000},
        {"odd margin kept", 101, 50, 200, 100, fit, true,
         {0, 0, 101, 50}, 49, 25, 101, 50},
        // Larger on one side is no longer small: fill enlarges it to cover.
        {"wide strip fill kept", 2000, 500, 1920, 1080, fill, true,
         {(2000 - 1920 * 500 / 1080.0) / 2, 0, 1920 * 500 / 1080.0, 500}, 0, 0, 1920, 1080},
        {"wide strip fit kept", 2000, 500, 1920, 1080, fit, true,
         {0, 0, 2000, 500}, 0, 300, 1920, 480},
        // Rounding to the nearest pixel, never below one; odd margins rounded down.
        {"one pixel", 1, 1, 1921, 1080, fit, false,
         {0, 0, 1, 1}, 420, 0, 1080, 1080},
        {"thread", 100000, 1, 1920, 1080, fit, false,
         {0, 0, 100000, 1}, 0, 539, 1920, 1},
        {"rounded half up", 4, 1, 6, 6, fit, false,
         {0, 0, 4, 1}, 0, 2, 6, 2},
        {"portrait monitor fill", 1920, 1080, 1080, 1920, fill, false,
         {(1920 - 1080 * 1080 / 1920.0) / 2, 0, 1080 * 1080 / 1920.0, 1080}, 0, 0, 1080, 1920},
        // clang-format on
    };
    for (const Case& c : cases) {
        PictureTarget target;
        target.width = c.mw;
        target.height = c.mh;
        target.mode = c.mode;
        target.no_enlarge = c.no_enlarge;
        const FitPlacement p = FitPicture(c.w, c.h, target);
        EXPECT_DOUBLE_EQ(p.source.x, c.source.x) << c.what;
        EXPECT_DOUBLE_EQ(p.source.y, c.source.y) << c.what;
        EXPECT_DOUBLE_EQ(p.source.width, c.source.width) << c.what;
        EXPECT_DOUBLE_EQ(p.source.height, c.source.height) << c.what;
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
        EXPECT_EQ(p.width, c.width) << c.what;
        EXPECT_EQ(p.height, c.height) << c.what;
    }
}

// The smallest M/8 whose decoded window is at least the output in both directions.
TEST(FitGeometry, JpegScaleIsTheSmallestNotBelowTheOutput) {
    const struct {
        int32_t w, h, mw, mh;
        ScaleMode mode;
        int eighths;
    } cases[] = {
        {6000, 4000, 1920, 1080, ScaleMode::Fill, 3},  // window 6000 x 3375: 2.56 -> 3
        {6000, 4000, 1920, 1080, ScaleMode::Fit, 3},   // 1620 of 6000: 2.16 -> 3
        {6000, 4000, 3840, 2160, ScaleMode::Fill, 6},  // 5.12 -> 6
        {3840, 2160, 1920, 1080, ScaleMode::Fill, 4},  // exactly half: 4, not 5
        {3840, 2160, 480, 270, ScaleMode::Fit, 1},     // exactly an eighth
        {3841, 2160, 480, 270, ScaleMode::Fit, 1},
        {3839, 2160, 480, 270, ScaleMode::Fit, 2},        // a hair under an eighth wide
        {16000, 12000, 1920, 1080, ScaleMode::Fit, 1},    // even 1/8 is larger
        {1920, 1080, 1920, 1080, ScaleMode::Fill, 8},     // its own size
        {800, 600, 1920, 1080, ScaleMode::Fit, 8},        // enlarged: decoded whole
        {1000, 3000, 1920, 1080, ScaleMode::Stretch, 8},  // wider than it is, lower
        {6000, 1000, 1920, 1080, ScaleMode::Stretch, 8},  // 2.56 across, 8.64 down
        {6000, 4000, 1000, 500, ScaleMode::Stretch, 2},   // 1.33 and 1
    };
    for (const auto& c : cases) {
        PictureTarget target;
        target.width = c.mw;
        target.height = c.mh;
        target.mode = c.mode;
        const FitPlacement p = FitPicture(c.w, c.h, target);
        EXPECT_EQ(JpegScaleEighths(p), c.eighths)
            << c.w << "x" << c.h << " to " << c.mw << "x" << c.mh;
    }
}

}  // namespace
}  // namespace kyrc

// Where the splash notice goes.
#include "app/splash_form.h"

#include <gtest/gtest.h>

namespace kyrc {
namespace {

TEST(SplashOrigin, FivePositionsOnAKnownScreen) {
    const DisplayRect screen{0, 0, 1024, 768};
    struct Case { int position; int x, y; } cases[] = {
        {0, 408, 352}, {1, 0, 0}, {2, 816, 0}, {3, 0, 705}, {4, 816, 705},
        {-1, 408, 352}, {5, 408, 352}, {99, 408, 352},
    };
    for (const Case& c : cases) {
        const SplashPoint p = SplashOrigin(screen, c.position, 208, 63, 1024, 768);
        EXPECT_EQ(p.x, c.x) << c.position;
        EXPECT_EQ(p.y, c.y) << c.position;
    }
    const SplashPoint p = SplashOrigin({0, 0, 800, 600}, 4, 208, 63, 800, 600);
    EXPECT_EQ(p.x, 592);
    EXPECT_EQ(p.y, 537);
    // An area that is not the whole screen: corners follow the area, the centre the screen.
    const DisplayRect area{100, 50, 600, 450};
    EXPECT_EQ(SplashOrigin(area, 2, 208, 63, 1024, 768).x, 392);
    EXPECT_EQ(SplashOrigin(area, 3, 208, 63, 1024, 768).y, 387);
    EXPECT_EQ(SplashOrigin(area, 0, 208, 63, 1024, 768).x, 408);
}

}  // namespace
}  // namespace kyrc

// The portable helpers over a monitor layout: which monitor is nearest a point, their order,
// their union, and the fixed layout that stands in for the system.
#include "platform/displays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kyrc {
namespace {

// Primary 1920 x 1080 at 0, 0; a 1280 x 1024 to its left, top-aligned (a strip of 56 pixels
// below it belongs to no monitor); a 1024 x 768 below the primary.
std::vector<Monitor> ThreeMonitors() {
    return {MakeMonitor(-1280, 0, 1280, 1024, false, "left"),
            MakeMonitor(0, 0, 1920, 1080, true, "primary"),
            MakeMonitor(448, 1080, 1024, 768, false, "below")};
}

std::vector<std::string> Names(const std::vector<Monitor>& monitors) {
    std::vector<std::string> names;
    for (const Monitor& m : monitors) names.push_back(m.device_name);
    return names;
}

TEST(DisplayRect, EdgesRightAndBottomExclusive) {
    const DisplayRect r{-1280, 0, 0, 1024};
    EXPECT_EQ(r.Width(), 1280);
    EXPECT_EQ(r.Height(), 1024);
    EXPECT_TRUE(r.Contains(-1280, 0));
    EXPECT_TRUE(r.Contains(-1, 1023));
    EXPECT_FALSE(r.Contains(0, 0));
    EXPECT_FALSE(r.Contains(-1, 1024));
    EXPECT_FALSE(r.Contains(-1281, 10));
    EXPECT_FALSE(r.Empty());
    EXPECT_TRUE((DisplayRect{5, 5, 5, 10}).Empty());
    EXPECT_TRUE((DisplayRect{5, 10, 8, 2}).Empty());
}

TEST(MonitorNearest, InsideOrClosestByDistance) {
    const FixedDisplays displays(ThreeMonitors());
    struct Case {
        int32_t x, y;
        const char* expected;
    } cases[] = {
        {0, 0, "primary"},
        {1919, 1079, "primary"},
        {-1, 0, "left"},
        {-1280, 1023, "left"},
        {0, 1023, "primary"},
        {448, 1080, "below"},
        {1471, 1847, "below"},
        {1472, 1847, "below"},
        {1920, 500, "primary"},
        // In the strip under the left monitor: 1 pixel from the primary, 27 from the left one.
        {-1, 1050, "primary"},
        // Further left in that strip the left monitor is nearer.
        {-640, 1070, "left"},
        // Below the primary's left part, closer to the lower monitor's left edge.
        {100, 1500, "below"},
        {-5000, 500, "left"},
        {5000, -5000, "primary"},
        {900, 9000, "below"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonitorNearest(displays, c.x, c.y).device_name, c.expected)
            << "at " << c.x << ", " << c.y;
}

TEST(OrderedMonitors, PrimaryFirstThenByLeftThenByTop) {
    FixedDisplays displays({MakeMonitor(448, 1080, 1024, 768, false, "low"),
                            MakeMonitor(1920, 0, 800, 600, false, "right"),
                            MakeMonitor(448, -768, 1024, 768, false, "high"),
                            MakeMonitor(0, 0, 1920, 1080, true, "primary"),
                            MakeMonitor(-1280, 0, 1280, 1024, false, "left")});
    EXPECT_EQ(Names(OrderedMonitors(displays)),
              (std::vector<std::string>{"primary", "left", "high", "low", "right"}));

    // Two at the same place keep the system's order.
    displays.SetMonitors({MakeMonitor(0, 0, 800, 600, true, "p"),
                          MakeMonitor(800, 0, 800, 600, false, "a"),
                          MakeMonitor(800, 0, 1024, 768, false, "b")});
    EXPECT_EQ(Names(OrderedMonitors(displays)), (std::vector<std::string>{"p", "a", "b"}));
}

TEST(PrimaryMonitor, TheMarkedOneElseTheFirst) {
    EXPECT_EQ(PrimaryMonitor(FixedDisplays(ThreeMonitors())).device_name, "primary");
    const FixedDisplays unmarked({MakeMonitor(0, 0, 800, 600, false, "first"),
                                  MakeMonitor(800, 0, 800, 600, false, "second")});
    EXPECT_EQ(PrimaryMonitor(unmarked).device_name, "first");
}

TEST(BoundsOf, UnionOfAllIncludingNegativeEdges) {
    EXPECT_EQ(BoundsOf(ThreeMonitors()), (DisplayRect{-1280, 0, 1920, 1848}));
    EXPECT_EQ(BoundsOf({MakeMonitor(-800, -600, 800, 600, false)}),
              (DisplayRect{-800, -600, 0, 0}));
    EXPECT_EQ(BoundsOf({}), DisplayRect{});
}

TEST(FixedDisplays, LayoutAndTheDefaultScreen) {
    const FixedDisplays standard;
    ASSERT_EQ(standard.Monitors().size(), 1u);
    const Monitor only = standard.Monitors().front();
    EXPECT_EQ(only.bounds, (DisplayRect{0, 0, 1024, 768}));
    EXPECT_EQ(only.work_area, only.bounds);
    EXPECT_TRUE(only.primary);
    EXPECT_EQ(only.device_name, "\\\\.\\DISPLAY1");
    EXPECT_EQ(FixedDisplays(1920, 1080).VirtualScreen(), (DisplayRect{0, 0, 1920, 1080}));

    // An empty layout falls back to the default screen: never no monitor at all.
    FixedDisplays displays(ThreeMonitors());
    EXPECT_EQ(displays.VirtualScreen(), (DisplayRect{-1280, 0, 1920, 1848}));
    displays.SetMonitors({});
    EXPECT_EQ(displays.Monitors().size(), 1u);
    EXPECT_EQ(displays.VirtualScreen(), (DisplayRect{0, 0, 1024, 768}));

    // The maximized client area is the primary's work area, wherever the primary is listed.
    std::vector<Monitor> monitors = ThreeMonitors();
    monitors[1].work_area = DisplayRect{0, 0, 1920, 1040};
    displays.SetMonitors(monitors);
    EXPECT_EQ(displays.MaximizedClientArea(), (DisplayRect{0, 0, 1920, 1040}));
}

}  // namespace
}  // namespace kyrc

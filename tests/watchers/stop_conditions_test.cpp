#include "watchers/stop_conditions.h"

#include <gtest/gtest.h>

#include "tests/watchers/fakes.h"
#include "watchers/ssdetect.h"

namespace kyrc {
namespace {

FakeWindow Maximized(Rect rect) {
    FakeWindow w;
    w.maximized = true;
    w.rect = rect;
    return w;
}

const Rect kMaximizedRect{-8, -8, 1032, 748};  // a maximized window's frame lies off screen

TEST(MaximizedWindow, OneWindow) {
    struct Case { const char* what; FakeWindow w; bool found; };
    FakeWindow hidden = Maximized(kMaximizedRect);
    hidden.visible = false;
    FakeWindow unreadable = Maximized(kMaximizedRect);
    unreadable.rect_ok = false;
    FakeWindow plain_covering;
    plain_covering.rect = kMaximizedRect;
    const Case cases[] = {
        {"maximized, covering", Maximized(kMaximizedRect), true},
        {"maximized, exactly the full-screen area", Maximized({0, 0, 1024, 740}), true},
        {"maximized but sized smaller", Maximized({0, 0, 800, 600}), false},
        {"maximized, one pixel short", Maximized({0, 0, 1024, 739}), false},
        {"hidden", hidden, false},
        {"covering but not maximized", plain_covering, false},
        {"rectangle not readable", unreadable, false},
    };
    for (const auto& c : cases) {
        FakeWindows windows;
        windows.Add(c.w);
        MaximizedWindowFinder finder;
        EXPECT_EQ(finder.MaximizedWindowExists(windows), c.found) << c.what;
    }
}

TEST(MaximizedWindow, AnyPlaceInTheOrderAndStopsAtTheFirst) {
    FakeWindows windows;
    windows.Add({});
    windows.Add(Maximized({0, 0, 640, 480}));
    const WindowHandle behind = windows.Add(Maximized(kMaximizedRect));
    windows.Add(Maximized(kMaximizedRect));
    MaximizedWindowFinder finder;
    EXPECT_TRUE(finder.MaximizedWindowExists(windows));
    EXPECT_EQ(windows.visited.back(), behind);
    EXPECT_EQ(windows.visited.size(), 3u);
}

TEST(MaximizedWindow, FoundFlagIsWrittenByEveryWindowVisited) {
    FakeWindows covering;
    covering.Add(Maximized(kMaximizedRect));
    FakeWindows none;
    FakeWindows covering_then_plain;
    covering_then_plain.Add({});

    MaximizedWindowFinder finder;
    EXPECT_FALSE(finder.MaximizedWindowExists(none));
    EXPECT_TRUE(finder.MaximizedWindowExists(covering));
    EXPECT_TRUE(finder.MaximizedWindowExists(none));  // nothing visited: the flag stays
    EXPECT_FALSE(finder.MaximizedWindowExists(covering_then_plain));
    EXPECT_TRUE(finder.MaximizedWindowExists(covering));
    finder.Reset();
    EXPECT_FALSE(finder.Found());
    EXPECT_FALSE(finder.MaximizedWindowExists(none));
}

TEST(WindowsKind, FromPlatformAndMajorVersion) {
    struct Case { int platform; unsigned long major; int kind; };
    const Case cases[] = {
        {kPlatformWindows, 4, 0}, {kPlatformNt, 3, 1},  {kPlatformNt, 4, 2},
        {kPlatformNt, 5, 3},      {kPlatformNt, 10, 3}, {kPlatformWin32s, 3, 3},
        {-1, 0, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowsKindOf(c.platform, c.major), c.kind) << c.platform << " " << c.major;
}

}  // namespace
}  // namespace kyrc

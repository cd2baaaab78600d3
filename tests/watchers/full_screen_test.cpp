/*
 * Checks how the full-screen detector joins two sources: the system's notification state and,
 * where that gives no clear answer, the rectangle of the foreground window measured against its
 * monitor. The fakes are changed after the detector is built, and the next question has to show
 * the change. The tables move rectangles by single pixels to fix the edges of the rule. The checks
 * for shell class names and for coverage are also called directly, without a detector.
 */
#include "watchers/full_screen.h"

#include <gtest/gtest.h>

#include "tests/watchers/fakes.h"

namespace kyrc {
namespace {

// The primary monitor 1920 x 1080 with a second one of 1280 x 1024 to its left.
FixedDisplays TwoMonitors() {
    // MakeMonitor takes a position and a size, while Rect holds left, top, right and bottom. The
    // second monitor therefore spans x from -1280 to 0 and is covered by {-1280, 0, 0, 1024}.
    return FixedDisplays(
        {MakeMonitor(0, 0, 1920, 1080, true), MakeMonitor(-1280, 0, 1280, 1024, false)});
}

FakeWindow At(Rect rect) {
    FakeWindow w;
    w.rect = rect;
    return w;
}

// The detector is built from the four members above it, so it has to stay declared last.
struct Rig {
    FakeNotification notification;
    FakeForeground foreground;
    FakeWindows windows;
    FixedDisplays displays = TwoMonitors();
    FullScreenDetector detector{notification, foreground, windows, displays};

    // The foreground window becomes a new window w.
    WindowHandle Show(const FakeWindow& w) {
        foreground.foreground = windows.Add(w);
        return foreground.foreground;
    }
};

const Rect kPrimary{0, 0, 1920, 1080};

TEST(FullScreen, TheSystemsAnswerFirstTheWindowsWhereItCannotTell) {
    struct Case {
        NotificationState state;
        bool busy_alone;
        bool with_covering_window;
    };
    // The first four states mean yes by themselves and NotPresent means no even with a covering
    // window. The four between them leave the answer to the window rule.
    const Case cases[] = {
        {NotificationState::Busy, true, true},
        {NotificationState::D3dFullScreen, true, true},
        {NotificationState::PresentationMode, true, true},
        {NotificationState::App, true, true},
        {NotificationState::AcceptsNotifications, false, true},  // Wine's stub
        {NotificationState::Failed, false, true},
        {NotificationState::QuietTime, false, true},
        {NotificationState::Other, false, true},
        {NotificationState::NotPresent, false, false},  // a clear answer: nobody there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Rig rig;
        rig.notification.state = c.state;
        // This window is 790 x 590 and covers nothing, so a yes can come from the state alone.
        rig.Show(At({10, 10, 800, 600}));
        EXPECT_EQ(rig.detector.FullScreenProgramRuns(), c.busy_alone);
        // The state stays as it was; a changed answer comes from the new foreground window.
        rig.Show(At(kPrimary));
        EXPECT_EQ(rig.detector.FullScreenProgramRuns(), c.with_covering_window);
    }
}

TEST(FullScreen, WindowRuleOnTheForegroundWindowsMonitor) {
    FakeWindow hidden = At(kPrimary);
    hidden.visible = false;
    FakeWindow minimized = At(kPrimary);
    minimized.minimized = true;
    FakeWindow unreadable = At(kPrimary);
    unreadable.rect_ok = false;
    struct Case {
        const char* what;
        FakeWindow w;
        bool covers;
    };
    // The window's centre picks the monitor. The rectangle over both has its centre at (320, 540),
    // on the primary one, and covers that. The work area reaches past three edges but ends at
    // 1048, 32 pixels above the bottom.
    const Case cases[] = {
        {"exactly the primary monitor", At(kPrimary), true},
        {"beyond every edge", At({-5, -5, 1925, 1085}), true},
        {"one pixel short on the right", At({0, 0, 1919, 1080}), false},
        {"one pixel short at the bottom", At({0, 0, 1920, 1079}), false},
        {"one pixel in from the left", At({1, 0, 1920, 1080}), false},
        {"the work area of a maximized window", At({-8, -8, 1928, 1048}), false},
        {"borderless on the second monitor", At({-1280, 0, 0, 1024}), true},
        {"second monitor, one pixel short", At({-1280, 0, 0, 1023}), false},
        {"the second monitor's height on the primary", At({0, 0, 1920, 1024}), false},
        {"over both monitors", At({-1280, 0, 1920, 1080}), true},
        {"hidden", hidden, false},
        {"minimized", minimized, false},
        {"rectangle not readable", unreadable, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.Show(c.w);
        // Both questions agree because the fake's default state leaves the decision to the
        // windows.
        EXPECT_EQ(rig.detector.ForegroundCoversItsMonitor(), c.covers) << c.what;
        EXPECT_EQ(rig.detector.FullScreenProgramRuns(), c.covers) << c.what;
    }
}

TEST(FullScreen, TheDesktopTheShellAndCaptionedWindowsNeverCount) {
    // The last two spellings differ in case alone and must be recognized too.
    for (const char* shell : {"Progman", "WorkerW", "Shell_TrayWnd", "progman", "SHELL_TRAYWND"}) {
        Rig rig;
        const WindowHandle w = rig.Show(At(kPrimary));
        rig.foreground.classes[w] = shell;
        EXPECT_FALSE(rig.detector.FullScreenProgramRuns()) << shell;
    }
    {
        Rig rig;
        const WindowHandle w = rig.Show(At(kPrimary));
        // The desktop is known by its handle, with no class name set.
        rig.foreground.desktop = w;
        EXPECT_FALSE(rig.detector.FullScreenProgramRuns()) << "the desktop window";
    }
    {
        Rig rig;
        rig.windows.Add(At(kPrimary));  // covering, but not in the foreground
        rig.foreground.foreground = 0;
        EXPECT_FALSE(rig.detector.FullScreenProgramRuns()) << "no foreground window";
    }
    {
        // Maximized with its title bar over a monitor whose taskbar hides itself.
        Rig rig;
        // The rectangle reaches 8 pixels past every edge, so the caption alone can make the answer
        // no.
        FakeWindow maximized = At({-8, -8, 1928, 1088});
        maximized.maximized = true;
        const WindowHandle w = rig.Show(maximized);
        rig.foreground.captioned.insert(w);
        EXPECT_FALSE(rig.detector.FullScreenProgramRuns()) << "maximized with a caption";
        rig.foreground.captioned.clear();
        EXPECT_TRUE(rig.detector.FullScreenProgramRuns()) << "a maximized borderless window";
    }
}

TEST(FullScreen, ShellWindowClassesAndMonitorCoverage) {
    // The whole name has to match; a longer one that begins the same does not count.
    EXPECT_TRUE(IsShellWindowClass("WorkerW"));
    EXPECT_FALSE(IsShellWindowClass("WorkerWX"));
    EXPECT_FALSE(IsShellWindowClass(""));
    // One monitor far from the origin: the centre picks it, and it alone is measured.
    const FixedDisplays far(
        {MakeMonitor(0, 0, 800, 600, true), MakeMonitor(3000, 2000, 1024, 768, false)});
    EXPECT_TRUE(CoversItsMonitor({3000, 2000, 4024, 2768}, far));
    // The centre is still on the far monitor, but the right edge ends at 4023 instead of 4024.
    EXPECT_FALSE(CoversItsMonitor({3000, 2000, 4023, 2768}, far));
    // All of the second monitor and part of the primary one: its centre is on the primary,
    // which it does not cover.
    const FixedDisplays two = TwoMonitors();
    // The centre is (320, 512), and the bottom edge at 1024 falls short of the primary's 1080.
    EXPECT_FALSE(CoversItsMonitor({-1280, 0, 1920, 1024}, two));
}

}  // namespace
}  // namespace kyrc

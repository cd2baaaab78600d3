// Win32Displays on the real API. On the test display (Xvfb, one monitor of 1024 x 768), and,
// when KYRC_MONITORS is set, on the two-monitor desktop of tests/wine/monitors.sh, whose
// layout these tests change while they run (see tests/platform/CMakeLists.txt).
#include "platform/displays_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text_win.h"

namespace kyrc {
namespace {

std::string Describe(const DisplayRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// Device, bounds and the primary mark of each monitor, in the system's order.
std::vector<std::string> Describe(const std::vector<Monitor>& monitors) {
    std::vector<std::string> lines;
    for (const Monitor& m : monitors)
        lines.push_back(m.device_name + " " + Describe(m.bounds) + (m.primary ? " primary" : ""));
    return lines;
}

bool Within(const DisplayRect& inner, const DisplayRect& outer) {
    return !inner.Empty() && inner.left >= outer.left && inner.top >= outer.top &&
           inner.right <= outer.right && inner.bottom <= outer.bottom;
}

bool OnSeveralMonitors() { return GetEnvironmentVariableW(L"KYRC_MONITORS", nullptr, 0) != 0; }

BOOL WINAPI FindNothing(HDC, LPCRECT, MONITORENUMPROC, LPARAM) { return TRUE; }

// A handle the system no longer knows (a monitor gone since), then the real ones.
BOOL WINAPI FindStaleThenReal(HDC dc, LPCRECT clip, MONITORENUMPROC add, LPARAM param) {
    if (!add(reinterpret_cast<HMONITOR>(static_cast<INT_PTR>(0x7ffe1234)), nullptr, nullptr, param))
        return FALSE;
    return EnumDisplayMonitors(dc, clip, add, param);
}

TEST(Win32Displays, TheTestDisplaysOneMonitor) {
    if (OnSeveralMonitors()) GTEST_SKIP() << "for the one 1024 x 768 monitor of Xvfb";
    const Win32Displays displays;
    const std::vector<Monitor> monitors = displays.Monitors();
    EXPECT_EQ(Describe(monitors), std::vector<std::string>{"\\\\.\\DISPLAY1 0,0-1024,768 primary"});
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_TRUE(Within(monitors[0].work_area, monitors[0].bounds))
        << Describe(monitors[0].work_area);
    EXPECT_EQ(displays.VirtualScreen(), (DisplayRect{0, 0, 1024, 768}));
    const DisplayRect maximized = displays.MaximizedClientArea();
    EXPECT_EQ(maximized.left, 0);
    EXPECT_EQ(maximized.top, 0);
    EXPECT_EQ(maximized.Width(), 1024) << Describe(maximized);
    EXPECT_GT(maximized.Height(), 700) << Describe(maximized);

    EXPECT_EQ(Describe(SystemDisplays().Monitors()), Describe(monitors));
}

TEST(Win32Displays, NothingEnumeratedGivesThePrimaryScreen) {
    const std::vector<Monitor> monitors = Win32Displays(&FindNothing).Monitors();
    ASSERT_EQ(monitors.size(), 1u);
    const Monitor& screen = monitors[0];
    EXPECT_EQ(screen.bounds,
              (DisplayRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
    EXPECT_TRUE(screen.primary);
    EXPECT_EQ(screen.device_name, "");
    EXPECT_TRUE(Within(screen.work_area, screen.bounds)) << Describe(screen.work_area);
}

TEST(Win32Displays, AMonitorGoneSinceTheEnumerationIsLeftOut) {
    EXPECT_EQ(Describe(Win32Displays(&FindStaleThenReal).Monitors()),
              Describe(Win32Displays().Monitors()));
}

// The desktop as tests/wine/monitors.sh starts it for these tests.
constexpr char kSideBySide[] = "1920x1080+0+0*,1280x1024-1280+0";
const std::vector<std::string> kSideBySideMonitors{"\\\\.\\DISPLAY1 0,0-1920,1080 primary",
                                                   "\\\\.\\DISPLAY2 -1280,0-0,1024"};

// Asks the harness for another layout; true once the X server shows it.
bool SetLayout(const char* layout) {
    std::printf("kyrc-monitors: %s\n", layout);
    std::fflush(stdout);
    char answer[32] = {};
    return std::fgets(answer, sizeof answer, stdin) && std::strncmp(answer, "ok", 2) == 0;
}

// Wine's desktop process takes a new layout in from X a moment later: asks again until the
// answer is the one expected, for a few seconds at most.
void ExpectLayout(const Displays& displays, const std::vector<std::string>& monitors,
                  const DisplayRect& virtual_screen) {
    const DWORD start = GetTickCount();
    int queries = 1;
    for (; GetTickCount() - start < 10000 && (Describe(displays.Monitors()) != monitors ||
                                              displays.VirtualScreen() != virtual_screen);
         ++queries)
        Sleep(20);
    EXPECT_EQ(Describe(displays.Monitors()), monitors);
    EXPECT_EQ(Describe(displays.VirtualScreen()), Describe(virtual_screen));
    std::printf("layout seen after %lu ms, at query %d\n", GetTickCount() - start, queries);
}

class TwoMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnSeveralMonitors()) GTEST_SKIP() << "needs KYRC_MONITORS (tests/wine/monitors.sh)";
        ASSERT_TRUE(SetLayout(kSideBySide));
        ExpectLayout(displays_, kSideBySideMonitors, DisplayRect{-1280, 0, 1920, 1080});
    }
    void TearDown() override {
        if (OnSeveralMonitors()) SetLayout(kSideBySide);
    }

    const Win32Displays displays_;
};

TEST_F(TwoMonitors, PrimaryAtTheOriginAndTheOtherToItsLeft) {
    const std::vector<Monitor> monitors = displays_.Monitors();
    for (const Monitor& m : monitors)
        EXPECT_TRUE(Within(m.work_area, m.bounds))
            << m.device_name << " works in " << Describe(m.work_area);
    EXPECT_EQ(BoundsOf(monitors), displays_.VirtualScreen());
    EXPECT_EQ(PrimaryMonitor(displays_).device_name, "\\\\.\\DISPLAY1");
    EXPECT_EQ(Describe(OrderedMonitors(displays_)), kSideBySideMonitors);
    const DisplayRect maximized = displays_.MaximizedClientArea();
    EXPECT_EQ(maximized.left, 0);
    EXPECT_EQ(maximized.top, 0);
    EXPECT_EQ(maximized.Width(), 1920) << Describe(maximized);
}

// MonitorNearest picks the monitor MonitorFromPoint does, so a window placed by it lands
// where the system would put it.
TEST_F(TwoMonitors, NearestMonitorAsTheSystemChoosesIt) {
    const POINT points[] = {{0, 0},       {1919, 1079}, {-1, 0},     {-1280, 1023}, {-1, 1050},
                            {-640, 1070}, {-5000, 300}, {9000, 500}, {-300, -4000}, {800, 5000}};
    for (const POINT at : points) {
        MONITORINFOEXW info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &info));
        EXPECT_EQ(MonitorNearest(displays_, at.x, at.y).device_name, Narrow(info.szDevice))
            << "at " << at.x << ", " << at.y;
    }
}

// One Win32Displays through every change: it keeps nothing from one call to the next.
TEST_F(TwoMonitors, EachChangeSeenByALaterQuery) {
    struct Case {
        const char* layout;
        std::vector<std::string> monitors;
        DisplayRect virtual_screen;
    } cases[] = {
        {"1920x1080+0+0*,off", {"\\\\.\\DISPLAY1 0,0-1920,1080 primary"}, {0, 0, 1920, 1080}},
        {"1920x1080+0+0*,1024x768+448+1080",
         {"\\\\.\\DISPLAY1 0,0-1920,1080 primary", "\\\\.\\DISPLAY2 448,1080-1472,1848"},
         {0, 0, 1920, 1848}},
        {"1920x1080+0+0*,1280x1024+1920+0",
         {"\\\\.\\DISPLAY1 0,0-1920,1080 primary", "\\\\.\\DISPLAY2 1920,0-3200,1024"},
         {0, 0, 3200, 1080}},
        {"1280x1024+0+0*,1920x1080-1920-56",
         {"\\\\.\\DISPLAY1 0,0-1280,1024 primary", "\\\\.\\DISPLAY2 -1920,-56-0,1024"},
         {-1920, -56, 1280, 1024}},
        {kSideBySide, kSideBySideMonitors, {-1280, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        ASSERT_TRUE(SetLayout(c.layout));
        ExpectLayout(displays_, c.monitors, c.virtual_screen);
    }
}

}  // namespace
}  // namespace kyrc

/*
 * Checks the screen saver detection from its parts up: the test of a file name, the test of a
 * window, and the search that uses both. The search looks for a window of the saver class first.
 * If that does not settle it, the platform id selects what comes next: the saver desktop on NT,
 * the active window's module on Win32s, or the process of the foreground window on 95. The fake
 * platform records its calls, so a test can also show that a question was not asked.
 */
#include "watchers/ssdetect.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/watchers/fakes.h"

namespace kyrc {
namespace {

TEST(IsSaverFile, LastExtensionOfTheFileNamePart) {
    struct Case { const char* name; bool saver; };
    // The last extension decides and its case does not matter: saver.scr.exe counts as .exe, while
    // a bare .scr is enough.
    const Case cases[] = {
        {"C:\\WINDOWS\\SYSTEM\\Mystify.scr", true},
        {"ssTars.ScR", true},
        {".scr", true},    // four characters
        {"scr", false},    // three
        {"a.sc", false},
        {"saver.scr.exe", false},
        {"C:\\x.scr\\saver", false},  // the dot is in a folder name
        {"C:\\表\\海.SCR", true},
        {"C:.scr", true},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSaverFile(c.name), c.saver) << c.name;
}

class SsdetectTest : public ::testing::Test {
protected:
    FakeWindows windows;
    FakeSaverPlatform platform;
    // Built from the two fakes above, so it has to come after them. Tests change the fakes later
    // and ask the same detector again.
    TSsdetect detector{windows, platform};

    bool Called(const std::string& what) const {
        // The whole text is compared. Keep the strings in step with what the fake records, because
        // a misspelt one also gives false.
        return std::find(platform.calls.begin(), platform.calls.end(), what) !=
               platform.calls.end();
    }
};

TEST_F(SsdetectTest, WindowTest) {
    const Rect full{0, 0, 1024, 740};
    struct Case { const char* what; FakeWindow w; bool saver; };
    // The braces fill child, topmost, visible, minimised, a flag left false here, rectangle
    // readable, and the rectangle. A window that is topmost or no child passes at once, even
    // hidden. Any other child must be visible, not minimised, readable and cover 1024 x 740.
    const Case cases[] = {
        {"top level, hidden and minimised", {false, false, false, true}, true},
        {"child, small", {true, false, true}, false},
        {"child, topmost", {true, true, false}, true},
        {"child covering", {true, false, true, false, false, true, full}, true},
        {"child beyond the edges", {true, false, true, false, false, true, {-4, -4, 1100, 800}},
         true},
        {"child one short at the right", {true, false, true, false, false, true, {0, 0, 1023, 740}},
         false},
        {"child one short at the bottom", {true, false, true, false, false, true, {0, 0, 1024, 739}},
         false},
        {"child starting at 1,0", {true, false, true, false, false, true, {1, 0, 1024, 740}}, false},
        {"child covering but hidden", {true, false, false, false, false, true, full}, false},
        {"child covering but minimised", {true, false, true, true, false, true, full}, false},
        {"child whose rectangle cannot be read", {true, false, true, false, false, false, full},
         false},
    };
    for (const auto& c : cases) {
        const WindowHandle h = windows.Add(c.w);
        EXPECT_EQ(detector.IsSaverWindow(h), c.saver) << c.what;
    }
    // Neither 0 nor a handle that was never added may pass as a top level window.
    EXPECT_FALSE(detector.IsSaverWindow(0));
    EXPECT_FALSE(detector.IsSaverWindow(9999));
}

TEST_F(SsdetectTest, ClassWindowDecidesOnEveryPlatform) {
    platform.saver_class_window = windows.Add({false, false, false, true});  // hidden, minimised
    // 0, 1 and 2 are the Win32 platform ids and 7 is none of them; the class window must settle
    // all four.
    for (int id : {0, 1, 2, 7}) {
        platform.platform_id = id;
        EXPECT_TRUE(detector.IsScreenSaverRunning()) << id;
    }
    EXPECT_TRUE(Called("find WindowsScreenSaverClass"));
    EXPECT_FALSE(Called("desktop screen-saver"));
    EXPECT_FALSE(Called("snapshot"));
}

TEST_F(SsdetectTest, ClassWindowThatFailsTheWindowTestLeavesThePlatformTest) {
    // The class window exists but fails the window test, so finding it is not enough and the
    // search goes on to the desktop.
    platform.saver_class_window = windows.Add({true, false, true});  // child, small
    platform.platform_id = kPlatformNt;
    EXPECT_FALSE(detector.IsScreenSaverRunning());
    EXPECT_TRUE(Called("desktop screen-saver"));
    platform.desktop = DesktopOpen::Opened;
    EXPECT_TRUE(detector.IsScreenSaverRunning());
}

TEST_F(SsdetectTest, SaverDesktopOnNt) {
    // Access denied counts as running: a desktop that refuses access does exist. The platform id
    // stays at the fake's default, which has to lead to the desktop test.
    const std::pair<DesktopOpen, bool> cases[] = {
        {DesktopOpen::Opened, true}, {DesktopOpen::AccessDenied, true},
        {DesktopOpen::Failed, false}};
    for (const auto& c : cases) {
        platform.desktop = c.first;
        EXPECT_EQ(detector.IsScreenSaverRunning(), c.second);
    }
}

TEST_F(SsdetectTest, UnknownPlatformLeavesOnlyTheClassTest) {
    platform.platform_id = 3;
    platform.desktop = DesktopOpen::Opened;
    // Desktop, active window and module name would all say yes, so the no comes from the platform
    // id.
    platform.active = platform.foreground = windows.Add({});
    platform.module_names[platform.active] = "saver.scr";
    EXPECT_FALSE(detector.IsScreenSaverRunning());
    EXPECT_FALSE(Called("desktop screen-saver"));
    EXPECT_FALSE(Called("snapshot"));
}

TEST_F(SsdetectTest, ActiveModuleOnWin32s) {
    platform.platform_id = kPlatformWin32s;
    const WindowHandle top = windows.Add({});
    const WindowHandle child = windows.Add({true});
    struct Case { WindowHandle active; const char* module; bool saver; };
    // Both parts are needed, a window that passes the window test and a module with the saver
    // extension. The last two rows have the right module but a small child or no window.
    const Case cases[] = {
        {top, "C:\\WINDOWS\\SSTARS.SCR", true},
        {top, "C:\\WINDOWS\\NOTEPAD.EXE", false},
        {top, "", false},  // no instance handle
        {child, "C:\\WINDOWS\\SSTARS.SCR", false},
        {0, "C:\\WINDOWS\\SSTARS.SCR", false},
    };
    for (const auto& c : cases) {
        platform.active = c.active;
        platform.module_names[c.active] = c.module;
        EXPECT_EQ(detector.IsScreenSaverRunning(), c.saver) << c.module;
    }
}

TEST_F(SsdetectTest, ForegroundProcessOn95) {
    platform.platform_id = kPlatformWindows;
    platform.foreground = windows.Add({});
    platform.process_ids[platform.foreground] = 42;
    // The fake reads this same state, so each edit below shows in the next question.
    auto& state = *platform.processes;
    state.processes = {{7, "C:\\WINDOWS\\EXPLORER.EXE"}, {42, "C:\\WINDOWS\\SYSTEM\\MYSTIFY.SCR"},
                       {43, "C:\\WINDOWS\\OTHER.SCR"}};
    EXPECT_TRUE(detector.IsScreenSaverRunning());
    // The snapshot has to be closed on every way out, whether the process was found or not.
    EXPECT_EQ(state.open, 0);

    state.processes[1].exe_file = "C:\\WINDOWS\\NOTEPAD.EXE";  // first match decides
    EXPECT_FALSE(detector.IsScreenSaverRunning());
    EXPECT_EQ(state.open, 0);

    // Entries 7 and 43 remain. 43 is a saver file but not the window's process, so it must not
    // count.
    state.processes.erase(state.processes.begin() + 1);  // the window's process is gone
    EXPECT_FALSE(detector.IsScreenSaverRunning());
    EXPECT_EQ(state.open, 0);

    state.processes[0] = {42, "MYSTIFY.SCR"};
    EXPECT_TRUE(detector.IsScreenSaverRunning());
    // Each obstacle is removed before the next is set, so each no has its own cause.
    state.refuse_snapshot = true;
    EXPECT_FALSE(detector.IsScreenSaverRunning());
    state.refuse_snapshot = false;
    platform.tool_help_missing = true;
    EXPECT_FALSE(detector.IsScreenSaverRunning());
    platform.tool_help_missing = false;

    platform.foreground = windows.Add({true});  // a small child fails the window test
    platform.process_ids[platform.foreground] = 42;
    // Without this the snapshots recorded by the questions above would make the last check fail.
    platform.calls.clear();
    EXPECT_FALSE(detector.IsScreenSaverRunning());
    EXPECT_FALSE(Called("snapshot"));
}

}  // namespace
}  // namespace kyrc

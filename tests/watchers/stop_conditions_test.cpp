/*
 * Checks what can hold a change back: the finder of a maximized window, the number given to each
 * kind of Windows, and the walk over the chosen conditions. The walk asks the sources whose
 * settings are on, in a fixed order, and ends at the first that holds. RecordingSources answers by
 * name and logs each question, so a test sees the result and how far the walk went. The finder
 * keeps its flag from one call to the next, which makes the order of calls matter in its tests.
 */
#include "watchers/stop_conditions.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/watchers/fakes.h"
#include "watchers/ssdetect.h"

namespace kyrc {
namespace {

// The flag and the rectangle are set independently, so a window can be maximized and still too
// small. Visibility and a readable rectangle come from the defaults of FakeWindow.
FakeWindow Maximized(Rect rect) {
    FakeWindow w;
    w.maximized = true;
    w.rect = rect;
    return w;
}

// It reaches 8 pixels past each side of the fake's 1024 x 740 full-screen area.
const Rect kMaximizedRect{-8, -8, 1032, 748};  // a maximized window's frame lies off screen

TEST(MaximizedWindow, OneWindow) {
    struct Case { const char* what; FakeWindow w; bool found; };
    FakeWindow hidden = Maximized(kMaximizedRect);
    hidden.visible = false;
    FakeWindow unreadable = Maximized(kMaximizedRect);
    unreadable.rect_ok = false;
    FakeWindow plain_covering;
    plain_covering.rect = kMaximizedRect;
    // All four are needed: visible, maximized, rectangle readable, and the whole area covered. The
    // 800 x 600 row shows that the maximized flag alone is not enough.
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
        // A new finder for each case, since a flag left by the case before could hide a wrong
        // answer.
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
    // The second window is maximized but 640 x 480, so the third is the first to qualify. Three
    // visits show that the fourth, which would qualify too, was not reached.
    EXPECT_EQ(windows.visited.back(), behind);
    EXPECT_EQ(windows.visited.size(), 3u);
}

TEST(MaximizedWindow, FoundFlagIsWrittenByEveryWindowVisited) {
    FakeWindows covering;
    covering.Add(Maximized(kMaximizedRect));
    FakeWindows none;
    FakeWindows covering_then_plain;
    // This list holds one plain window. The covering one is visited in an earlier call, through
    // its own list.
    covering_then_plain.Add({});

    // One finder serves the whole sequence, because the test is about what a call leaves behind
    // for the next.
    MaximizedWindowFinder finder;
    EXPECT_FALSE(finder.MaximizedWindowExists(none));
    EXPECT_TRUE(finder.MaximizedWindowExists(covering));
    EXPECT_TRUE(finder.MaximizedWindowExists(none));  // nothing visited: the flag stays
    // Visiting the plain window writes false over the flag that was still true.
    EXPECT_FALSE(finder.MaximizedWindowExists(covering_then_plain));
    EXPECT_TRUE(finder.MaximizedWindowExists(covering));
    // After a reset an empty list gives no again, where the same list gave yes above.
    finder.Reset();
    EXPECT_FALSE(finder.Found());
    EXPECT_FALSE(finder.MaximizedWindowExists(none));
}

TEST(WindowsKind, FromPlatformAndMajorVersion) {
    struct Case { int platform; unsigned long major; int kind; };
    // On NT the major version decides: 3 gives 1, 4 gives 2, and 5 and 10 give 3. Win32s and the
    // unknown platform -1 give 3 as well.
    const Case cases[] = {
        {kPlatformWindows, 4, 0}, {kPlatformNt, 3, 1},  {kPlatformNt, 4, 2},
        {kPlatformNt, 5, 3},      {kPlatformNt, 10, 3}, {kPlatformWin32s, 3, 3},
        {-1, 0, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowsKindOf(c.platform, c.major), c.kind) << c.platform << " " << c.major;
}

// Answers each question as told and records that it was asked.
class RecordingSources : public StopConditionSources {
public:
    // Names of the questions to be answered with yes. A port goes by its own name, such as COM2,
    // and the others by the short words below.
    std::set<std::string> holding;
    std::vector<std::string> asked;

    bool IsComPortBusy(const std::string& port) override { return Ask(port); }
    bool MaximizedWindowExists() override { return Ask("zoom"); }
    bool IsScreenSaverRunning() override { return Ask("saver"); }
    bool MonitoredProgramRunning(const std::vector<std::string>&) override { return Ask("programs"); }
    bool FullScreenProgramRuns() override { return Ask("full_screen"); }
    bool SavingPower() override { return Ask("battery"); }
    bool SessionAway() override { return Ask("locked"); }

private:
    bool Ask(const std::string& what) {
        // Logged before the answer is given, so the question that ended a walk is the last entry.
        asked.push_back(what);
        return holding.count(what) != 0;
    }
};

// Turns on all eleven questions, the five ports and six more; a test that needs fewer switches
// some off again.
StopConditionSettings AllChosen() {
    StopConditionSettings s;
    s.com = {true, true, true, true, true};
    s.zoom = s.saver = s.programs = true;
    s.full_screen = s.battery = s.locked = true;
    return s;
}

TEST(StopConditions, TheNewConditionsComeAfterTheFourAndTheFirstThatHoldsEnds) {
    RecordingSources sources;
    // Nothing holds, so the walk runs to its end and the log shows the complete order.
    EXPECT_FALSE(StopConditionHolds(sources, AllChosen()));
    EXPECT_EQ(sources.asked,
              (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "COM5", "zoom", "saver",
                                        "programs", "full_screen", "battery", "locked"}));
    for (const char* first : {"full_screen", "battery", "locked"}) {
        RecordingSources holding;
        // The last condition holds too, so ending at the first name proves that it was asked
        // before the last.
        holding.holding = {first, "locked"};
        EXPECT_TRUE(StopConditionHolds(holding, AllChosen())) << first;
        EXPECT_EQ(holding.asked.back(), first);
    }
    RecordingSources saver;
    // Four conditions hold here, and the walk must end at the earliest of them.
    saver.holding = {"saver", "full_screen", "battery", "locked"};
    EXPECT_TRUE(StopConditionHolds(saver, AllChosen()));
    EXPECT_EQ(saver.asked.back(), "saver");
}

TEST(StopConditions, EachNewConditionHoldsOnlyWhenChosenAndFollowsItsSource) {
    // The pointer to member lets one loop switch on a different setting in each round.
    struct Flag { const char* name; bool StopConditionSettings::*chosen; };
    const Flag flags[] = {{"full_screen", &StopConditionSettings::full_screen},
                          {"battery", &StopConditionSettings::battery},
                          {"locked", &StopConditionSettings::locked}};
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.name);
        RecordingSources sources;
        sources.holding = {"full_screen", "battery", "locked"};
        StopConditionSettings settings;
        // Default settings choose nothing, so the walk says no although three sources would say
        // yes.
        EXPECT_FALSE(StopConditionHolds(sources, settings));
        EXPECT_TRUE(sources.asked.empty()) << "off: never asked";
        settings.*f.chosen = true;
        EXPECT_TRUE(StopConditionHolds(sources, settings));
        // The other two hold as well but are not chosen, so they must not be asked.
        EXPECT_EQ(sources.asked, std::vector<std::string>{f.name});
        // The situation ends while the changes are held: the next tick goes ahead.
        sources.holding.erase(f.name);
        // The same sources and settings give a new answer at each call; nothing is remembered from
        // the yes before.
        EXPECT_FALSE(StopConditionHolds(sources, settings));
        sources.holding.insert(f.name);
        EXPECT_TRUE(StopConditionHolds(sources, settings));
    }
}

TEST(StopConditions, WithTheNewConditionsOffTheFourDecideAsBefore) {
    // Every new question would hold; with their settings off only the four are asked.
    for (const char* old : {"", "COM2", "zoom", "saver", "programs"}) {
        RecordingSources sources;
        sources.holding = {old, "full_screen", "battery", "locked"};
        StopConditionSettings settings = AllChosen();
        settings.full_screen = settings.battery = settings.locked = false;
        // The result follows the older condition alone, although three others hold in every round.
        EXPECT_EQ(StopConditionHolds(sources, settings), *old != 0) << old;
        for (const std::string& asked : sources.asked)
            EXPECT_TRUE(asked != "full_screen" && asked != "battery" && asked != "locked") << asked;
    }
}

}  // namespace
}  // namespace kyrc

/*
 * Runs the wallpaper chooser over a fake directory and a fake clock, so that the picks by name, at
 * random and by shuffle can be foretold. The fixture builds a list from given file names and
 * counts the later builds through the callback that supplies the sources. Tests then change the
 * files, rebuild, drop pictures or resume a kept state, and check what is picked next and what
 * remains listed. A derived fixture moves the builds to a worker thread, where a finished list
 * takes effect only once the test takes it.
 */
#include "app/wallpaper_chooser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "tests/app/fake_directory.h"
#include "tests/app/wallpaper_build_waits.h"

namespace kyrc {
namespace {

using Paths = std::vector<std::string>;

class FakeClock : public Clock {
public:
    // Set by the tests: the random orders take their seed from it, so a fixed value gives fixed
    // picks.
    std::uint32_t ms = 0;
    std::uint32_t MillisecondsSinceMidnightUtc() const override { return ms; }
};

// In each row the last draw can be worked out from seed_after, as seed * n / 2^32 rounded down:
// 870078620 * 10 / 2^32 is 2.03, which gives the final 2 of the first row. A change to the
// generator's arithmetic shows up in both columns.
TEST(RandomGenerator, DrawsByTheLinearCongruence) {
    struct Case {
        std::uint32_t seed, n;
        std::vector<std::uint32_t> draws;
        std::uint32_t seed_after;
    };
    const Case cases[] = {
        {0, 10, {0, 0, 8, 2}, 870078620u},
        {1, 10, {0, 8, 2, 2}, 1172187917u},
        {12345678, 3, {1, 1, 0, 2}, 3961735178u},
        {86399999, 100000, {72325, 99515, 33804, 23146}, 994124331u},
        {0xFFFFFFFFu, 2, {1, 0, 1, 0}, 567969323u},
        {43200000, 7, {2, 2, 5, 1}, 1083156124u},
        {500, 1000, {689, 865, 627, 372}, 1600871760u},
    };
    for (const auto& c : cases) {
        RandomGenerator g;
        g.Seed(c.seed);
        std::vector<std::uint32_t> got;
        for (std::size_t k = 0; k < c.draws.size(); ++k) got.push_back(g.Draw(c.n));
        EXPECT_EQ(got, c.draws) << "seed " << c.seed;
        EXPECT_EQ(g.CurrentSeed(), c.seed_after) << "seed " << c.seed;
    }
}

class Chooser : public ::testing::Test {
protected:
    // Changes only the fake directory. The chooser keeps its present list until the next build,
    // which lets a test alter files behind its back.
    void SetFiles(const Paths& names) {
        dir.Clear();
        for (const auto& n : names) dir.Add("C:\\w\\", n);
    }
    // Starts over with a new chooser, so the current picture of an earlier one is forgotten. The
    // first build runs here, and builds is then zeroed so that tests count only the builds they
    // cause themselves.
    WallpaperChooser& Make(const Paths& names) {
        SetFiles(names);
        chooser = std::make_unique<WallpaperChooser>(AsciiCollation(), dir, clock, [this] {
            ++builds;
            return WallpaperSources{{"C:\\w"}, false};
        });
        chooser->BuildWallpaperList();
        builds = 0;
        return *chooser;
    }
    // Cuts off the five characters of "C:\w\". An empty path would make substr throw, so tests
    // that expect no picture compare the whole path instead.
    std::string Name(const std::string& path) { return path.substr(5); }
    Paths Picks(int order, int count) {
        Paths out;
        for (int k = 0; k < count; ++k) out.push_back(Name(chooser->NextWallpaper(order)));
        return out;
    }

    FakeDirectory dir;
    FakeClock clock;
    // Declared after dir and clock, which it uses, so that it is destroyed before them.
    std::unique_ptr<WallpaperChooser> chooser;
    int builds = 0;
};

TEST_F(Chooser, NameOrdersWalkAndWrapBothWays) {
    Make({"c.bmp", "a.bmp", "b.bmp", "d.bmp"});
    // With no current picture, forward starts at the first and reverse at n - 2.
    EXPECT_EQ(Picks(poFileName, 5), (Paths{"a.bmp", "b.bmp", "c.bmp", "d.bmp", "a.bmp"}));
    // The walk forward ended on a.bmp, the first entry, so reverse order wraps to the last one and
    // goes down from there.
    EXPECT_EQ(Picks(poReverseName, 2), (Paths{"d.bmp", "c.bmp"}));
    Make({"c.bmp", "a.bmp", "b.bmp", "d.bmp"});
    // With four pictures n - 2 is index 2, c.bmp, and d.bmp comes up last, after the wrap.
    EXPECT_EQ(Picks(poReverseName, 4), (Paths{"c.bmp", "b.bmp", "a.bmp", "d.bmp"}));
    EXPECT_EQ(chooser->CurrentWallpaper(), "C:\\w\\d.bmp");
}

TEST_F(Chooser, RebuiltListGoesOnFromWhereTheCurrentPictureSorts) {
    Make({"a.bmp", "c.bmp", "e.bmp"});
    EXPECT_EQ(Name(chooser->NextWallpaper(poFileName)), "a.bmp");
    EXPECT_EQ(Name(chooser->NextWallpaper(poFileName)), "c.bmp");
    // C.BMP is still the current picture in another case, so the walk goes on behind it, to the
    // newly added d.bmp.
    SetFiles({"a.bmp", "C.BMP", "d.bmp", "e.bmp"});
    chooser->BuildWallpaperList();
    EXPECT_EQ(Name(chooser->NextWallpaper(poFileName)), "d.bmp");
    // Once the current picture has left the list the walk starts again.
    SetFiles({"b.bmp", "e.bmp", "f.bmp"});
    // The current picture is now d.bmp, which is no longer listed. The walk restarts at b.bmp and
    // does not go on to e.bmp, the entry that would follow d.bmp by name.
    chooser->BuildWallpaperList();
    EXPECT_EQ(Name(chooser->NextWallpaper(poFileName)), "b.bmp");
}

TEST_F(Chooser, EmptyAndSingleLists) {
    Make({});
    for (int order : {-1, 0, 1, 2, 3}) EXPECT_EQ(chooser->NextWallpaper(order), "");
    EXPECT_EQ(chooser->CurrentWallpaper(), "");

    // With one picture there is no other to turn to, so these orders must repeat it, even those
    // that otherwise avoid the current picture.
    for (int order : {0, 1, 2, 3}) {
        Make({"only.bmp"});
        EXPECT_EQ(Picks(order, 3), (Paths{"only.bmp", "only.bmp", "only.bmp"})) << order;
    }
}

TEST_F(Chooser, NoSelectedOrderRepeatsTheCurrentPictureOrGivesNothing) {
    Make({"a.bmp", "b.bmp", "c.bmp"});
    EXPECT_EQ(chooser->NextWallpaper(-1), "");
    EXPECT_EQ(chooser->CurrentWallpaper(), "");
    chooser->NextWallpaper(poFileName);
    chooser->NextWallpaper(poFileName);
    EXPECT_EQ(Picks(-1, 2), (Paths{"b.bmp", "b.bmp"}));
    EXPECT_EQ(chooser->List().Count(), 3);
    // The entry is found in spite of its different case. The current picture keeps its name
    // afterwards, but with its entry gone there is nothing to repeat.
    EXPECT_TRUE(chooser->DropWallpaper("C:\\w\\B.bmp"));
    EXPECT_EQ(chooser->NextWallpaper(-1), "");
    EXPECT_EQ(chooser->CurrentWallpaper(), "C:\\w\\b.bmp");
}

TEST_F(Chooser, RandomPickIsSeededFromTheClockAndSkipsTheCurrentPicture) {
    Make({"0.bmp", "1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp", "6.bmp"});
    // Seed 43200000 draws 2, 2, 5 below 7; the first 2 is taken.
    clock.ms = 43200000;
    EXPECT_EQ(Name(chooser->NextWallpaper(poRandom)), "2.bmp");
    // Reseeded at every pick, the same clock draws 2 twice more; that entry is the current
    // picture even in another case, so the pick goes on to 5.
    SetFiles({"0.bmp", "1.bmp", "2.BMP", "3.bmp", "4.bmp", "5.bmp", "6.bmp"});
    chooser->BuildWallpaperList();
    EXPECT_EQ(Name(chooser->NextWallpaper(poRandom)), "5.bmp");
    // A random pick leaves its entry in the list, unlike a shuffle pick.
    EXPECT_EQ(chooser->List().Count(), 7);
}

TEST_F(Chooser, RandomWithTwoPicturesAlternates) {
    Make({"a.bmp", "b.bmp"});
    std::string last = chooser->NextWallpaper(poRandom);
    for (std::uint32_t ms = 0; ms < 20; ++ms) {
        // Spreads the seeds from 0 to 150461. Whatever is drawn, skipping the current picture
        // leaves only the other one.
        clock.ms = ms * 7919;
        const std::string next = chooser->NextWallpaper(poRandom);
        EXPECT_NE(next, last);
        last = next;
    }
}

TEST_F(Chooser, ShuffleShowsEachPictureOncePerRound) {
    Make({"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"});
    std::string last;
    for (int round = 0; round < 4; ++round) {
        std::set<std::string> seen;
        for (int k = 0; k < 5; ++k) {
            clock.ms = static_cast<std::uint32_t>(round * 1000 + k * 37);
            const std::string pick = chooser->NextWallpaper(poShuffle);
            if (k == 0) {
                EXPECT_NE(pick, last) << "a new round repeated the last picture";
            }
            EXPECT_TRUE(seen.insert(pick).second) << pick;
            // Shuffle takes each pick out of the list, leaving 4, 3, 2 and 1. The fifth pick
            // empties it and the rebuild follows within the same call, so the count is back at 5.
            EXPECT_EQ(chooser->List().Count(), k == 4 ? 5 : 4 - k);
            last = pick;
        }
        EXPECT_EQ(builds, round + 1);
    }
}

TEST_F(Chooser, ShuffleOfOnePictureRebuildsAfterEveryPick) {
    Make({"one.bmp"});
    EXPECT_EQ(Picks(poShuffle, 3), (Paths{"one.bmp", "one.bmp", "one.bmp"}));
    // Each pick uses up the whole round, and the rule against repeating the last picture gives way
    // when there is no other.
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(chooser->List().Count(), 1);
}

TEST_F(Chooser, ShuffleRoundRestartsOnRebuild) {
    Make({"a.bmp", "b.bmp", "c.bmp"});
    chooser->NextWallpaper(poShuffle);
    EXPECT_EQ(chooser->List().Count(), 2);
    // A rebuild brings back the picture already shown, so the round begins anew with all three.
    chooser->BuildWallpaperList();
    EXPECT_EQ(chooser->List().Count(), 3);
}

TEST_F(Chooser, DroppedPicturesLeaveAndAnEmptiedListIsRebuilt) {
    Make({"a.bmp", "b.bmp"});
    EXPECT_EQ(chooser->NextWallpaper(poFileName), "C:\\w\\a.bmp");
    EXPECT_TRUE(chooser->DropWallpaper("C:\\w\\a.bmp"));
    EXPECT_EQ(chooser->CurrentWallpaper(), "C:\\w\\a.bmp");
    EXPECT_EQ(builds, 0);
    // A failed shuffle pick has already left the list: nothing to drop, no rebuild yet.
    EXPECT_FALSE(chooser->DropWallpaper("C:\\w\\a.bmp"));
    EXPECT_EQ(builds, 0);
    // Dropping the last entry triggers a build from the directory as it is now. Pictures dropped
    // before return if their files are still there: a drop lasts only as long as the list.
    SetFiles({"a.bmp", "b.bmp", "new.bmp"});
    EXPECT_TRUE(chooser->DropWallpaper("C:\\w\\b.bmp"));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(chooser->List().Items(), (Paths{"C:\\w\\a.bmp", "C:\\w\\b.bmp", "C:\\w\\new.bmp"}));
}

TEST_F(Chooser, TheFilterRunsAfterEveryBuild) {
    Make({"a.bmp", "b.bmp", "c.bmp"});
    chooser->SetListFilter([](WallpaperList& list) { list.Remove("C:\\w\\B.BMP"); });
    EXPECT_EQ(chooser->List().Count(), 3) << "from the next build on";
    chooser->BuildWallpaperList();
    EXPECT_EQ(chooser->List().Items(), (Paths{"C:\\w\\a.bmp", "C:\\w\\c.bmp"}));
    // The rebuilds of a new shuffle round and of a list emptied by failures too.
    for (int k = 0; k < 6; ++k) EXPECT_NE(Name(chooser->NextWallpaper(poShuffle)), "b.bmp");
    chooser->BuildWallpaperList();
    EXPECT_TRUE(chooser->DropWallpaper("C:\\w\\a.bmp"));
    EXPECT_TRUE(chooser->DropWallpaper("C:\\w\\c.bmp"));
    EXPECT_EQ(chooser->List().Items(), (Paths{"C:\\w\\a.bmp", "C:\\w\\c.bmp"}));
}

TEST_F(Chooser, ResumesFromTheStateOfAnEarlierRun) {
    // File name order goes on after the picture shown last.
    Make({"a.bmp", "b.bmp", "c.bmp"});
    chooser->Resume({"C:\\w\\b.bmp", {}}, poFileName);
    EXPECT_EQ(Name(chooser->NextWallpaper(poFileName)), "c.bmp");

    // Shuffle goes on with the round: its pictures not yet shown that are still there.
    Make({"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"});
    for (int k = 0; k < 2; ++k) chooser->NextWallpaper(poShuffle);
    // Two of five pictures have been shown, which leaves three for round_left. Only the shuffle
    // order has a round to keep; for file name order that part stays empty.
    const ResumeState kept = chooser->StateToResume(poShuffle);
    EXPECT_EQ(kept.last_picture, chooser->CurrentWallpaper());
    ASSERT_EQ(kept.round_left.size(), 3u);
    EXPECT_EQ(chooser->StateToResume(poFileName).round_left, Paths{});
    const std::string deleted = Name(kept.round_left[0]);
    Paths files = {"new.bmp"};
    for (const char* n : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"})
        if (n != deleted) files.push_back(n);
    Make(files);  // the next start
    chooser->Resume(kept, poShuffle);
    EXPECT_EQ(chooser->CurrentWallpaper(), kept.last_picture);
    // The built list is narrowed to what the round still owes. The deleted picture drops out, and
    // new.bmp has to wait for the next round along with the two already shown.
    EXPECT_EQ(chooser->List().Items(), (Paths{kept.round_left[1], kept.round_left[2]}));
    EXPECT_EQ(builds, 0);
    std::set<std::string> rest;
    for (int k = 0; k < 2; ++k) rest.insert(chooser->NextWallpaper(poShuffle));
    EXPECT_EQ(rest, (std::set<std::string>{kept.round_left[1], kept.round_left[2]}));
    EXPECT_EQ(builds, 1);
    // The five are the four remaining old files and new.bmp. The second pick ended the old round
    // and caused the only build.
    EXPECT_EQ(chooser->List().Count(), 5) << "a new round with every picture";

    // None of the round is left: the whole list as built.
    Make({"x.bmp", "y.bmp"});
    chooser->Resume(kept, poShuffle);
    EXPECT_EQ(chooser->List().Count(), 2);
}

// The same chooser with its builds off the caller's thread.
class BackgroundChooser : public Chooser {
protected:
    // Make builds the first list on this thread, so a test starts with a list in place. Only later
    // builds go to the worker.
    WallpaperChooser& MakeBackground(const Paths& names) {
        Make(names);
        chooser->BuildInBackground(events.Make());
        return *chooser;
    }
    // Waits for the build's list and puts it in place.
    bool Arrive(int ready) { return events.WaitReady(ready) && chooser->TakeFinishedList(); }

    // Its ready count is not reset by MakeBackground, unlike builds, so a second build within one
    // test is awaited as number 2.
    Events events;
};

TEST_F(BackgroundChooser, TheListInUseStaysUntilTheBuiltOneIsTaken) {
    MakeBackground({"a.bmp", "b.bmp"});
    EXPECT_EQ(Name(chooser->NextWallpaper(poFileName)), "a.bmp");
    SetFiles({"a.bmp", "b.bmp", "c.bmp", "d.bmp"});
    chooser->BeginBuild();
    EXPECT_EQ(builds, 1);  // the sources are read here, when the build starts
    ASSERT_TRUE(events.WaitReady(1));
    // The build is finished but its list is not yet in use: the change happens only in
    // TakeFinishedList, at a moment the caller chooses. A second call finds nothing to take and
    // returns false.
    EXPECT_EQ(chooser->List().Count(), 2);
    EXPECT_TRUE(chooser->IsBuilding());  // until its list is taken
    ASSERT_TRUE(chooser->TakeFinishedList());
    EXPECT_FALSE(chooser->IsBuilding());
    EXPECT_EQ(chooser->List().Count(), 4);
    EXPECT_FALSE(chooser->TakeFinishedList());
    // The walk goes on from where the current picture sorts.
    EXPECT_EQ(Name(chooser->NextWallpaper(poFileName)), "b.bmp");
}

TEST_F(BackgroundChooser, AUsedUpShuffleRoundAndAnEmptiedListAreBuiltOffTheThread) {
    MakeBackground({"a.bmp", "b.bmp"});
    const std::string first = chooser->NextWallpaper(poShuffle);
    const std::string last = chooser->NextWallpaper(poShuffle);
    EXPECT_NE(first, last);
    // The round is used up: the list waits empty for its build.
    EXPECT_TRUE(chooser->List().Empty());
    // The pick that emptied the list has itself started the build, without waiting for its result.
    EXPECT_EQ(builds, 1);
    ASSERT_TRUE(Arrive(1));
    EXPECT_EQ(chooser->List().Count(), 2);
    // The last picture is remembered across the change of lists, so the new round does not open
    // with it.
    EXPECT_NE(chooser->NextWallpaper(poShuffle), last);

    MakeBackground({"x.bmp"});
    EXPECT_TRUE(chooser->DropWallpaper("C:\\w\\x.bmp"));
    EXPECT_TRUE(chooser->List().Empty());
    EXPECT_EQ(builds, 1);
    ASSERT_TRUE(Arrive(2));
    EXPECT_EQ(chooser->List().Items(), (Paths{"C:\\w\\x.bmp"}));
}

TEST_F(BackgroundChooser, ABuildHereCancelsTheOneOffTheThread) {
    MakeBackground({"a.bmp"});
    Gate gate;
    // Atomic because the worker reads it while this thread changes it.
    std::atomic<bool> hold{true};
    dir.on_read = [&](const std::string&) {
        if (hold) gate.Wait();
    };
    chooser->BeginBuild();
    // The worker must be inside the gate before hold is cleared. Otherwise it could find hold
    // false, pass straight through and finish its build.
    ASSERT_TRUE(gate.Reached());
    EXPECT_TRUE(chooser->IsBuilding());
    // The next build reads the same directory on this thread and would otherwise stop at the gate
    // itself.
    hold = false;
    SetFiles({"a.bmp", "b.bmp"});
    chooser->BuildWallpaperList();
    EXPECT_FALSE(chooser->IsBuilding());
    EXPECT_EQ(chooser->List().Count(), 2);
    // Opened before the reset, which would otherwise wait until the worker gives up at the gate.
    // The worker must also have ended before gate and hold, which its callback uses, go out of
    // scope.
    gate.Open();
    chooser.reset();  // waits for the worker
    // The cancelled build never reports ready, so its outdated list cannot be taken for a new one.
    EXPECT_EQ(events.Ready(), 0);
}

}  // namespace
}  // namespace kyrc

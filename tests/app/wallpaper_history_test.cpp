#include "app/wallpaper_history.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace kyrc {
namespace {

class FakeFiles : public FileProbe {
public:
    std::set<std::string> gone;
    bool FileExists(const std::string& path) const override { return gone.count(path) == 0; }
};

std::string Picture(int n) { return "C:\\w\\" + std::to_string(n) + ".jpg"; }

TEST(WallpaperHistory, StepsBackNewestFirstThroughTheLastTwenty) {
    FakeFiles files;
    WallpaperHistory history(files);
    EXPECT_FALSE(history.StepBack()) << "nothing shown yet";
    history.Push({Picture(1)});
    EXPECT_FALSE(history.StepBack()) << "only the wallpaper shown now";
    for (int n = 2; n <= 25; ++n) history.Push({Picture(n)});
    EXPECT_EQ(history.Entries().size(), WallpaperHistory::kLimit);
    // 25 is shown now; 19 steps back reach 6, the oldest kept.
    for (int n = 24; n >= 6; --n) {
        const auto set = history.StepBack();
        ASSERT_TRUE(set) << n;
        EXPECT_EQ(*set, PictureSet{Picture(n)});
    }
    // Past the oldest nothing happens, however often asked.
    EXPECT_FALSE(history.StepBack());
    EXPECT_FALSE(history.StepBack());
    EXPECT_EQ(history.Position(), 19u);
}

TEST(WallpaperHistory, AChangeAfterSteppingBackDropsWhatWasSteppedOver) {
    FakeFiles files;
    WallpaperHistory history(files);
    for (const char* p : {"A", "B", "C", "D"}) history.Push({p});
    EXPECT_EQ(*history.StepBack(), PictureSet{"C"});
    EXPECT_EQ(*history.StepBack(), PictureSet{"B"});
    history.Push({"E"});  // the next change, from B
    EXPECT_EQ(history.Position(), 0u);
    EXPECT_EQ(*history.StepBack(), PictureSet{"B"});
    EXPECT_EQ(*history.StepBack(), PictureSet{"A"});
    EXPECT_FALSE(history.StepBack());
    // A change to the set shown now (A, stepped back to), or to nothing, adds no entry.
    history.Push({"A"});
    history.Push({});
    EXPECT_EQ(history.Entries(), std::deque<PictureSet>{{"A"}});
    history.Push({"F"});
    history.Push({"F"});
    EXPECT_EQ(history.Entries(), (std::deque<PictureSet>{{"F"}, {"A"}}));
}

TEST(WallpaperHistory, PicturesDeletedMeanwhileAreSkipped) {
    FakeFiles files;
    WallpaperHistory history(files);
    // Two monitors, the primary one's picture first.
    history.Push({"a1", "a2"});
    history.Push({"b1", "b2"});
    history.Push({"c1", "c2"});
    history.Push({"d1", "d2"});
    files.gone = {"c1", "b1", "b2"};
    EXPECT_EQ(*history.StepBack(), PictureSet{"c2"}) << "the rest of a set keeps its order";
    EXPECT_EQ(*history.StepBack(), (PictureSet{"a1", "a2"})) << "a set all gone is skipped";
    files.gone = {"a1", "a2"};
    EXPECT_FALSE(history.StepBack());
    EXPECT_EQ(history.Position(), 3u);
    // Nothing is forgotten: the sets stay in the history, for the files may come back.
    EXPECT_EQ(history.Entries().back(), (PictureSet{"a1", "a2"}));
    history.Push({"e1", "e2"});
    files.gone.clear();
    EXPECT_EQ(*history.StepBack(), (PictureSet{"a1", "a2"}));
}

}  // namespace
}  // namespace kyrc

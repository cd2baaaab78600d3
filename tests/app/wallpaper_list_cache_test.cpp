// The wallpaper list kept between runs: its file, when it still holds, and a start from it.
#include "app/wallpaper_list_cache.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/wallpaper_list_build.h"
#include "tests/app/fake_directory.h"
#include "tests/app/wallpaper_build_waits.h"

namespace kyrc {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

class ListCache : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kyrc_cache_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        path = (folder_ / "list.cache").string();
        dir.Add("C:\\w\\", "b.bmp");
        dir.Add("C:\\w\\", "a.jpg");
        dir.AddFolder("C:\\w\\", "sub");
        dir.Add("C:\\w\\sub\\", "壁紙.bmp");
        sources.folders = {"C:\\w", "D:\\missing"};
        sources.jpeg_enabled = true;
        sources.subfolders = true;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // What a build of the sources finds, as the build keeps it.
    WallpaperListSnapshot Snapshot() const {
        CollectedWallpapers found;
        EXPECT_TRUE(CollectWallpaperFiles(dir, sources, found));
        WallpaperListSnapshot s;
        s.order = "ascii";
        s.sources = sources;
        s.folders = found.folders;
        s.pictures = SortedWallpaperPaths(found.pictures, AsciiCollation());
        return s;
    }
    std::string Bytes() const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void SetBytes(const std::string& bytes) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The files left in the folder.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename());
        return names;
    }

    fs::path folder_;
    std::string path;
    FakeDirectory dir;
    WallpaperSources sources;
};

TEST_F(ListCache, WritesAndReadsBackEverything) {
    WallpaperListSnapshot s = Snapshot();
    ASSERT_EQ(s.folders.size(), 3u);
    // Pictures that share much, little or nothing with the one before, and a long one.
    s.pictures.push_back("C:\\w\\sub\\壁紙2.bmp");
    s.pictures.push_back("E:\\" + std::string(5000, 'x') + ".bmp");
    s.sources.png_webp_enabled = true;
    ASSERT_TRUE(WriteWallpaperListCache(path, s));
    EXPECT_EQ(Files(), (std::vector<std::string>{"list.cache"}));
    WallpaperListSnapshot back;
    ASSERT_TRUE(ReadWallpaperListCache(path, back));
    EXPECT_EQ(back, s);

    // A second write replaces the first whole.
    s.pictures.resize(1);
    ASSERT_TRUE(WriteWallpaperListCache(path, s));
    ASSERT_TRUE(ReadWallpaperListCache(path, back));
    EXPECT_EQ(back, s);
    EXPECT_EQ(Files(), (std::vector<std::string>{"list.cache"}));

    // A missing folder is made; where the file cannot be made, nothing is left either.
    EXPECT_TRUE(WriteWallpaperListCache((folder_ / "new" / "list.cache").string(), s));
    { std::ofstream((folder_ / "no").string()) << "a file"; }
    EXPECT_FALSE(WriteWallpaperListCache((folder_ / "no" / "list.cache").string(), s));
}

TEST_F(ListCache, ADamagedOrForeignFileIsNoList) {
    ASSERT_TRUE(WriteWallpaperListCache(path, Snapshot()));
    const std::string good = Bytes();
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x20;
    std::string header = good;
    header[9] ^= 1;  // the payload's size
    std::string magic = good;
    magic[0] = 'X';
    const std::string cases[] = {
        "",     "KYRC", good.substr(0, good.size() - 1), good.substr(0, 24), good + "x", flipped,
        header, magic,  std::string(4096, '\xFF'),
    };
    for (const auto& bytes : cases) {
        SetBytes(bytes);
        WallpaperListSnapshot back;
        back.pictures = {"stale"};
        EXPECT_FALSE(ReadWallpaperListCache(path, back)) << bytes.size();
        EXPECT_EQ(back, WallpaperListSnapshot()) << bytes.size();
    }
    fs::remove(path);
    WallpaperListSnapshot back;
    EXPECT_FALSE(ReadWallpaperListCache(path, back));
}

TEST_F(ListCache, HoldsOnlyWhileEveryFolderIsAsItWas) {
    const WallpaperListSnapshot s = Snapshot();
    EXPECT_TRUE(SnapshotStillHolds(s, "ascii", sources, dir));

    // Other settings or another order.
    WallpaperSources other = sources;
    other.png_webp_enabled = true;
    EXPECT_FALSE(SnapshotStillHolds(s, "ascii", other, dir));
    other = sources;
    other.folders.pop_back();
    EXPECT_FALSE(SnapshotStillHolds(s, "ascii", other, dir));
    EXPECT_FALSE(SnapshotStillHolds(s, "user locale 1041", sources, dir));
    EXPECT_FALSE(SnapshotStillHolds(s, "", sources, dir));

    // A changed subfolder, a folder that was missing and now is there, one that went.
    const struct {
        const char* what;
        std::function<void(FakeDirectory&)> change;
    } changes[] = {
        {"subfolder written", [](FakeDirectory& d) { d.Touch("C:\\w\\sub\\"); }},
        {"missing folder made", [](FakeDirectory& d) { d.Add("D:\\missing\\", "new.bmp"); }},
        {"subfolder removed", [](FakeDirectory& d) { d.Remove("C:\\w\\sub\\"); }},
    };
    for (const auto& c : changes) {
        FakeDirectory changed = dir;
        c.change(changed);
        EXPECT_FALSE(SnapshotStillHolds(s, "ascii", sources, changed)) << c.what;
    }
    // Times that were never known prove nothing.
    FakeDirectory blind = dir;
    blind.know_ids = false;
    EXPECT_FALSE(SnapshotStillHolds(s, "ascii", sources, blind));
}

// A build that starts from the cache: what it hands over first, and what it confirms.
class CachedStart : public ListCache {
protected:
    // Runs one build from the cache to its end, the worker held in its first folder until
    // the list from the cache, if any, has been taken. Returns the lists taken, in order.
    std::vector<std::pair<bool, Paths>> Run() {
        Gate gate;
        std::atomic<bool> first{true};
        dir.on_read = [&](const std::string&) {
            if (first.exchange(false)) gate.Wait();
        };
        Events events;
        WallpaperListBuild build(dir, AsciiCollation());
        build.SetEvents(events.Make());
        build.SetCachePath(path);
        build.Start(sources, true);
        std::vector<std::pair<bool, Paths>> taken;
        EXPECT_TRUE(gate.Reached());
        // The cache is read and its folders' times asked before any folder is read.
        const int expected = events.Ready() + 1;
        Take(build, taken);
        gate.Open();
        EXPECT_TRUE(events.WaitReady(expected));
        Take(build, taken);
        EXPECT_FALSE(build.Running());
        dir.on_read = nullptr;
        return taken;
    }
    static void Take(WallpaperListBuild& build, std::vector<std::pair<bool, Paths>>& taken) {
        Paths list;
        bool from_cache = false;
        if (build.TakeFinished(list, &from_cache)) taken.emplace_back(from_cache, list);
    }

    const Paths kPictures = {"C:\\w\\a.jpg", "C:\\w\\b.bmp", "C:\\w\\sub\\壁紙.bmp"};
};

TEST_F(CachedStart, TheKeptListComesFirstAndTheBuildConfirmsIt) {
    // No cache yet: the build's list, and the cache written.
    EXPECT_EQ(Run(), (std::vector<std::pair<bool, Paths>>{{false, kPictures}}));
    WallpaperListSnapshot kept;
    ASSERT_TRUE(ReadWallpaperListCache(path, kept));
    EXPECT_EQ(kept.pictures, kPictures);
    EXPECT_EQ(kept.order, "ascii");

    // The kept list before the folders are read; nothing changed, so nothing more to take.
    EXPECT_EQ(Run(), (std::vector<std::pair<bool, Paths>>{{true, kPictures}}));
}

TEST_F(CachedStart, AChangedFolderOrADamagedFileWaitsForTheBuild) {
    Run();
    dir.Add("C:\\w\\sub\\", "c.bmp");
    const Paths now = {"C:\\w\\a.jpg", "C:\\w\\b.bmp", "C:\\w\\sub\\c.bmp", "C:\\w\\sub\\壁紙.bmp"};
    EXPECT_EQ(Run(), (std::vector<std::pair<bool, Paths>>{{false, now}}));
    // ...and the cache now holds the new list, used by the next start.
    EXPECT_EQ(Run(), (std::vector<std::pair<bool, Paths>>{{true, now}}));

    SetBytes(Bytes().substr(0, 40));
    EXPECT_EQ(Run(), (std::vector<std::pair<bool, Paths>>{{false, now}}));
}

TEST_F(CachedStart, APictureGoneBehindAnUnchangedTimeIsReplacedByTheBuild) {
    Run();
    // The cache says b.bmp is there; the folder lost it without its time moving.
    WallpaperListSnapshot kept;
    ASSERT_TRUE(ReadWallpaperListCache(path, kept));
    kept.pictures.insert(kept.pictures.begin() + 1, "C:\\w\\aa.bmp");
    ASSERT_TRUE(WriteWallpaperListCache(path, kept));
    Paths stale = kPictures;
    stale.insert(stale.begin() + 1, "C:\\w\\aa.bmp");
    EXPECT_EQ(Run(), (std::vector<std::pair<bool, Paths>>{{true, stale}, {false, kPictures}}));
}

}  // namespace
}  // namespace kyrc

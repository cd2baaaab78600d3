// The list's folders taken with their trees, and the new kinds of picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/wallpaper_chooser.h"
#include "app/wallpaper_files.h"
#include "platform/directory_posix.h"
#include "tests/app/fake_directory.h"

namespace kyrc {
namespace {

using Paths = std::vector<std::string>;

WallpaperSources Sources(Paths folders, bool subfolders, bool jpeg = false, bool png_webp = false) {
    WallpaperSources s;
    s.folders = std::move(folders);
    s.jpeg_enabled = jpeg;
    s.png_webp_enabled = png_webp;
    s.subfolders = subfolders;
    return s;
}

class FixedClock : public Clock {
public:
    std::uint32_t MillisecondsSinceMidnightUtc() const override { return 1234; }
};

Paths Built(const DirectoryEnumerator& dir, const WallpaperSources& sources) {
    WallpaperList list;
    BuildWallpaperList(list, dir, sources);
    return list.Items();
}

TEST(IsWallpaperName, PngAndWebpOnlyWithTheirFlag) {
    struct Case {
        const char* name;
        bool without;
        bool with;
    };
    const Case cases[] = {
        {"a.png", false, true},       {"B.PNG", false, true},  {"c.WebP", false, true},
        {"d.webp", false, true},      {"e.web", false, false}, {"f.pngx", false, false},
        {"g.webp.txt", false, false}, {"h.bmp", true, true},   {"i.jpg", false, false},
        {"png", false, false},        {".webp", false, true},  {"壁紙.Png", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWallpaperName(c.name, false, false), c.without) << c.name;
        EXPECT_EQ(IsWallpaperName(c.name, false, true), c.with) << c.name;
    }
    // The flags are independent of each other.
    EXPECT_TRUE(IsWallpaperName("x.jpeg", true, false));
    EXPECT_FALSE(IsWallpaperName("x.png", true, false));
    EXPECT_TRUE(IsWallpaperName("x.jpg", true, true));
}

TEST(BuildWallpaperList, NewKindsJoinOnlyWhenAsked) {
    FakeDirectory dir;
    for (const char* name : {"a.bmp", "b.png", "c.WEBP", "d.jpg", "e.gif", "f.tif"}) {
        dir.Add("C:\\w\\", name);
    }
    dir.AddFolder("C:\\w\\", "folder.png");  // a folder is no picture
    EXPECT_EQ(Built(dir, Sources({"C:\\w"}, false)), (Paths{"C:\\w\\a.bmp"}));
    EXPECT_EQ(Built(dir, Sources({"C:\\w"}, false, true)), (Paths{"C:\\w\\a.bmp", "C:\\w\\d.jpg"}));
    EXPECT_EQ(Built(dir, Sources({"C:\\w"}, false, false, true)),
              (Paths{"C:\\w\\a.bmp", "C:\\w\\b.png", "C:\\w\\c.WEBP"}));
    EXPECT_EQ(Built(dir, Sources({"C:\\w"}, false, true, true)),
              (Paths{"C:\\w\\a.bmp", "C:\\w\\b.png", "C:\\w\\c.WEBP", "C:\\w\\d.jpg"}));
}

// C:\w holds a tree with a link back up to itself, two links to one folder outside, a
// folder of the system's, and its own "." and "..".
class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        dir.AddFolder("C:\\w\\", ".");
        dir.AddFolder("C:\\w\\", "..");
        dir.Add("C:\\w\\", "top.bmp");
        dir.AddFolder("C:\\w\\", "sub");
        dir.Add("C:\\w\\sub\\", "mid.bmp");
        dir.AddFolder("C:\\w\\sub\\", "deep");
        dir.Add("C:\\w\\sub\\deep\\", "low.bmp");
        dir.AddLink("C:\\w\\sub\\deep\\", "up", "C:\\w\\");
        dir.AddLink("C:\\w\\", "ext", "D:\\x\\");
        dir.AddLink("C:\\w\\sub\\", "ext2", "D:\\x\\");
        dir.Add("D:\\x\\", "out.bmp");
        dir.AddSystemFolder("C:\\w\\", "$RECYCLE.BIN");
        dir.Add("C:\\w\\$RECYCLE.BIN\\", "$R0001.bmp");
    }
    // How often each folder was read, by where it is.
    std::map<std::string, int> Reads() const {
        std::map<std::string, int> reads;
        for (const auto& f : dir.searched) ++reads[f];
        return reads;
    }

    FakeDirectory dir;
};

TEST_F(Tree, EveryFolderOnceLinksFollowedOnce) {
    EXPECT_EQ(Built(dir, Sources({"C:\\w"}, true)),
              (Paths{"C:\\w\\ext\\out.bmp", "C:\\w\\sub\\deep\\low.bmp", "C:\\w\\sub\\mid.bmp",
                     "C:\\w\\top.bmp"}));
    // The link back up is opened and found to be C:\w; the second link to D:\x likewise.
    EXPECT_EQ(Reads(), (std::map<std::string, int>{{"C:\\w\\", 1},
                                                   {"C:\\w\\ext\\", 1},
                                                   {"C:\\w\\sub\\", 1},
                                                   {"C:\\w\\sub\\deep\\", 1},
                                                   {"C:\\w\\sub\\deep\\up\\", 1},
                                                   {"C:\\w\\sub\\ext2\\", 1}}));
}

TEST_F(Tree, OffReadsOnlyTheListFoldersAsToday) {
    EXPECT_EQ(Built(dir, Sources({"C:\\w", "c:\\W\\"}, false)), (Paths{"C:\\w\\top.bmp"}));
    EXPECT_EQ(dir.searched, (Paths{"C:\\w\\", "c:\\W\\"}));
    // A link among the list folders is a folder of its own, as it always was.
    EXPECT_EQ(Built(dir, Sources({"C:\\w\\sub\\ext2", "D:\\x"}, false)),
              (Paths{"C:\\w\\sub\\ext2\\out.bmp", "D:\\x\\out.bmp"}));
}

TEST_F(Tree, OverlappingListFoldersGiveEachFileOnceInTheSpellingFoundFirst) {
    struct Case {
        Paths folders;
        Paths want;
    };
    const Case cases[] = {
        // The inner folder first: the outer walk skips it. Links come after every plain
        // folder, so the link back up finds C:\w read already.
        {{"C:\\w\\sub", "C:\\w"},
         {"C:\\w\\sub\\deep\\low.bmp", "C:\\w\\sub\\ext2\\out.bmp", "C:\\w\\sub\\mid.bmp",
          "C:\\w\\top.bmp"}},
        // The same folder twice, and again through the link back up.
        {{"c:\\W", "C:\\w\\", "C:\\w\\sub\\deep\\up"},
         {"c:\\W\\ext\\out.bmp", "c:\\W\\sub\\deep\\low.bmp", "c:\\W\\sub\\mid.bmp",
          "c:\\W\\top.bmp"}},
        // The folder outside first, then the tree that leads to it twice.
        {{"D:\\x", "C:\\w\\sub"},
         {"C:\\w\\sub\\deep\\low.bmp", "C:\\w\\sub\\deep\\up\\top.bmp", "C:\\w\\sub\\mid.bmp",
          "D:\\x\\out.bmp"}},
    };
    for (const auto& c : cases) {
        dir.searched.clear();
        EXPECT_EQ(Built(dir, Sources(c.folders, true)), c.want) << c.folders[0];
        for (const auto& read : Reads()) EXPECT_EQ(read.second, 1) << read.first;
    }
}

TEST_F(Tree, WithoutIdentitiesLinksAreNotFollowedAndPathsReadOnce) {
    dir.know_ids = false;
    EXPECT_EQ(Built(dir, Sources({"C:\\w", "c:\\w\\sub"}, true)),
              (Paths{"c:\\w\\sub\\deep\\low.bmp", "c:\\w\\sub\\mid.bmp", "C:\\w\\top.bmp"}));
    // The list folders are read first; C:\w\sub is then opened and left as a path read.
    EXPECT_EQ(
        Reads(),
        (std::map<std::string, int>{
            {"C:\\w\\", 1}, {"C:\\w\\sub\\", 1}, {"c:\\w\\sub\\", 1}, {"c:\\w\\sub\\deep\\", 1}}));
}

TEST_F(Tree, FileNameOrderGoesThroughTheTreeAndWraps) {
    FixedClock clock;
    WallpaperChooser chooser(AsciiCollation(), dir, clock, [] { return Sources({"C:\\w"}, true); });
    chooser.BuildWallpaperList();
    Paths walked;
    for (int i = 0; i < 5; ++i) walked.push_back(chooser.NextWallpaper(poFileName));
    EXPECT_EQ(walked, (Paths{"C:\\w\\ext\\out.bmp", "C:\\w\\sub\\deep\\low.bmp",
                             "C:\\w\\sub\\mid.bmp", "C:\\w\\top.bmp", "C:\\w\\ext\\out.bmp"}));
    EXPECT_EQ(chooser.NextWallpaper(poReverseName), "C:\\w\\top.bmp");
}

TEST_F(Tree, FoldersThatAreMissingOrDeniedCostOnlyThemselves) {
    dir.Deny("C:\\w\\sub\\");
    dir.Remove("D:\\x\\");
    CollectedWallpapers found;
    ASSERT_TRUE(CollectWallpaperFiles(dir, Sources({"C:\\w", "Q:\\gone"}, true), found));
    EXPECT_EQ(found.pictures, (Paths{"C:\\w\\top.bmp"}));
    // Each folder tried is stamped, the missing ones as missing.
    std::map<std::string, std::uint64_t> times;
    for (const auto& f : found.folders) times[f.path] = f.last_write;
    EXPECT_EQ(times.size(), 4u);
    EXPECT_EQ(times["C:\\w\\ext\\"], kNoFolder);
    EXPECT_EQ(times["Q:\\gone\\"], kNoFolder);
    EXPECT_EQ(times["C:\\w\\sub\\"], dir.LastWriteTime("C:\\w\\sub\\"));
    EXPECT_NE(times["C:\\w\\sub\\"], kNoFolder);
    EXPECT_EQ(times["C:\\w\\"], dir.LastWriteTime("C:\\w\\"));
}

TEST(CollectWallpaperFiles, StopsWhenCancelledBetweenFoldersAndWithinOne) {
    FakeDirectory dir;
    for (int i = 0; i < 1000; ++i) dir.Add("C:\\big\\", std::to_string(i) + ".bmp");
    dir.Add("C:\\next\\", "n.bmp");
    for (const std::size_t stop_after : {1u, 2u, 3u}) {
        std::size_t asked = 0;
        std::vector<std::size_t> progress;
        CollectWatch watch;
        watch.cancelled = [&] { return ++asked > stop_after; };
        watch.progress = [&](std::size_t n) { progress.push_back(n); };
        CollectedWallpapers found;
        EXPECT_FALSE(
            CollectWallpaperFiles(dir, Sources({"C:\\big", "C:\\next"}, true), found, watch));
        // Asked before each folder and at every kWatchEntries entries.
        EXPECT_EQ(found.pictures.size(), stop_after * kWatchEntries) << stop_after;
        EXPECT_EQ(progress.size(), stop_after);
    }
    CollectedWallpapers found;
    std::vector<std::size_t> progress;
    CollectWatch watch;
    watch.progress = [&](std::size_t n) { progress.push_back(n); };
    EXPECT_TRUE(CollectWallpaperFiles(dir, Sources({"C:\\big", "C:\\next"}, false), found, watch));
    EXPECT_EQ(found.pictures.size(), 1001u);
    EXPECT_EQ(progress, (std::vector<std::size_t>{0, 256, 512, 768, 1000}));
}

// The same walk on real folders: a symbolic link back up, one to a folder beside the tree.
TEST(PosixDirectoryEnumerator, WalksARealTreeWithLinksOnce) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/kyrc_tree_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    struct Cleanup {
        fs::path p;
        ~Cleanup() { fs::remove_all(p); }
    } cleanup{root};
    fs::create_directories(root / "w" / "sub");
    fs::create_directories(root / "beside");
    for (const char* f : {"w/a.bmp", "w/sub/b.bmp", "w/sub/c.txt", "beside/d.bmp"}) {
        std::FILE* file = std::fopen((root / f).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    fs::create_directory_symlink("..", root / "w" / "sub" / "up");
    fs::create_directory_symlink("../beside", root / "w" / "there");
    fs::create_symlink("a.bmp", root / "w" / "link.bmp");  // a file link is a picture

    PosixDirectoryEnumerator dir;
    const std::string w = root.string() + "/w";
    EXPECT_EQ(Built(dir, Sources({w}, true)),
              (Paths{w + "\\a.bmp", w + "\\link.bmp", w + "\\sub\\b.bmp", w + "\\there\\d.bmp"}));
    EXPECT_EQ(Built(dir, Sources({w}, false)), (Paths{w + "\\a.bmp", w + "\\link.bmp"}));

    // The folder's identity is the one its parent's entry gives, its time as stat has it.
    FolderInfo info;
    ASSERT_TRUE(dir.ReadFolder(
        w + "\\sub\\",
        [&](const FolderInfo& i) {
            info = i;
            return false;
        },
        [](const DirectoryEntry&) { ADD_FAILURE(); }));
    std::uint64_t index = 0;
    dir.Enumerate(w + "\\", [&](const DirectoryEntry& e) {
        if (e.name == "sub") index = e.file_index;
    });
    EXPECT_EQ(info.id.index, index);
    EXPECT_EQ(dir.LastWriteTime(w + "\\sub\\"), info.last_write);
    EXPECT_EQ(dir.LastWriteTime(w + "\\nothing\\"), kNoFolder);
    EXPECT_EQ(dir.LastWriteTime(w + "\\a.bmp"), kNoFolder);
}

}  // namespace
}  // namespace kyrc

/*
 * Checks a sorted list of paths without duplicates, the text comparison and sort key behind its
 * order, and the functions that fill it from folders. FakeDirectory stands in for the disk and
 * records which folders were searched. A list takes a comparison and an optional key, and the two
 * must agree, because a list assigned in bulk has to equal one grown path by path. Among paths
 * that compare equal the first to arrive keeps its spelling, so the order of the input matters
 * even though the result is sorted.
 */
#include "app/wallpaper_list.h"

#include <gtest/gtest.h>

#include <random>

#include "app/wallpaper_files.h"
#include "tests/app/fake_directory.h"

namespace kyrc {
namespace {

using Paths = std::vector<std::string>;

TEST(WallpaperList, KeepsSortedAndFirstSpellingOfDuplicates) {
    WallpaperList list;
    EXPECT_TRUE(list.Add("C:\\w\\b.bmp"));
    EXPECT_TRUE(list.Add("C:\\W\\A.BMP"));
    EXPECT_TRUE(list.Add("C:\\w\\c.bmp"));
    // Equal to b.bmp once ASCII case is ignored, so Add returns false and the stored spelling
    // stays as it was.
    EXPECT_FALSE(list.Add("c:\\w\\B.BMP"));
    EXPECT_FALSE(list.Add("C:\\w\\a.bmp"));
    EXPECT_EQ(list.Items(), (Paths{"C:\\W\\A.BMP", "C:\\w\\b.bmp", "C:\\w\\c.bmp"}));

    EXPECT_EQ(list.IndexOf("c:\\W\\C.Bmp"), 2);
    EXPECT_EQ(list.IndexOf("C:\\w\\a.bmp"), 0);
    // This path would sort between b.bmp and c.bmp. A failed lookup gives -1, not the place where
    // the path would be inserted.
    EXPECT_EQ(list.IndexOf("C:\\w\\bb.bmp"), -1);
    EXPECT_EQ(list.IndexOf(""), -1);

    EXPECT_TRUE(list.Remove("C:\\W\\B.BMP"));
    EXPECT_FALSE(list.Remove("C:\\W\\B.BMP"));
    EXPECT_EQ(list.Items(), (Paths{"C:\\W\\A.BMP", "C:\\w\\c.bmp"}));
}

TEST(WallpaperList, UsesTheInjectedComparison) {
    // Descending, case-sensitive: the list must follow it for order, duplicates and lookup.
    const PathCompare descending = [](const std::string& a, const std::string& b) {
        // The operands are swapped to turn the order round.
        return b.compare(a);
    };
    // Without a key function the list can only go by the comparison.
    WallpaperList list(PathCollation{descending, nullptr});
    list.Assign({"a", "B", "b", "c", "a"});
    // By bytes, c, b and a (0x63 to 0x61) stand above B (0x42). The second a is dropped, while b
    // and B both stay because this comparison keeps case apart.
    EXPECT_EQ(list.Items(), (Paths{"c", "b", "a", "B"}));
    EXPECT_EQ(list.IndexOf("B"), 3);
    EXPECT_EQ(list.IndexOf("A"), -1);
}

TEST(WallpaperList, BulkBuildEqualsOneByOneInsertion) {
    // Many case variants and repeats, so which spelling survives is tested too.
    std::mt19937 rng(20240611);
    // The first two folders differ only in case, so the same name drawn in both gives a duplicate.
    const char* folders[] = {"C:\\Pics\\", "c:\\pics\\", "D:\\壁紙\\", "C:\\Pics\\Sub\\"};
    const char* pieces[] = {"a", "A", "b", "B", "_", "é"};
    Paths input;
    for (int k = 0; k < 5000; ++k) {
        std::string name;
        const int len = 1 + static_cast<int>(rng() % 4);
        for (int j = 0; j < len; ++j) name += pieces[rng() % 6];
        input.push_back(folders[rng() % 4] + name + (rng() % 2 ? ".bmp" : ".BMP"));
    }
    WallpaperList one;
    for (const auto& p : input) one.Add(p);
    // Without case there are 3 folders and 4 pieces (a, b, _ and é). Names of 1 to 4 pieces give 4
    // + 16 + 64 + 256 = 340, so at most 1020 of the 5000 paths can differ.
    EXPECT_LT(one.Count(), 2000);  // the fixture really has duplicates
    // The second, empty key makes Assign work by comparison alone. Both ways must keep the
    // earliest spelling, so equal paths may not change places unnoticed while sorting.
    for (const PathSortKey& key : {PathSortKey(SortKeyAscii), PathSortKey()}) {
        WallpaperList bulk(PathCollation{CompareTextAscii, key});
        bulk.Assign(input);
        EXPECT_EQ(bulk.Items(), one.Items()) << (key ? "by keys" : "by comparison");
    }
}

TEST(CompareTextAscii, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(CompareTextAscii("abc", "ABC"), 0);
    EXPECT_LT(CompareTextAscii("ab", "abc"), 0);
    EXPECT_GT(CompareTextAscii("b", "A"), 0);
    EXPECT_NE(CompareTextAscii("é", "É"), 0);
    EXPECT_LT(CompareTextAscii("Z", "\xE5\xA3\x81"), 0);  // bytes above 0x7F sort last
    // The key orders as the comparison does.
    const Paths texts = {"", "a", "A", "ab", "a_", "a[", "Z", "z\xC3\xA9", "\xE5\xA3\x81", "_"};
    // The characters [ and _ lie between the upper and lower case letters in ASCII, so a key that
    // folded case in the other direction from the comparison would order a[ and ab differently.
    for (const auto& a : texts) {
        for (const auto& b : texts) {
            const int by_key = SortKeyAscii(a).compare(SortKeyAscii(b));
            const int by_compare = CompareTextAscii(a, b);
            // compare may return any size of number, so it is reduced to its sign.
            // CompareTextAscii is held to exactly -1, 0 or 1.
            EXPECT_EQ((by_key > 0) - (by_key < 0), by_compare) << a << " / " << b;
        }
    }
}

TEST(PatternFolder, CutsAfterTheLastBackslashOrColon) {
    EXPECT_EQ(PatternFolder("C:\\a\\b\\*.BMP"), "C:\\a\\b\\");
    EXPECT_EQ(PatternFolder("C:*.BMP"), "C:");
    EXPECT_EQ(PatternFolder("\\\\srv\\share\\*.BMP"), "\\\\srv\\share\\");
    // In Shift-JIS the last byte of 表 is 0x5C, the code of the backslash. The cut has to come
    // after the separator that follows it.
    EXPECT_EQ(PatternFolder("D:\\表\\*.JPG"), "D:\\表\\");
    EXPECT_EQ(PatternFolder("*.BMP"), "");
}

TEST(IsWallpaperName, ByTheNamesOwnExtensionInAnyCase) {
    struct Case { const char* name; bool without_jpeg; bool with_jpeg; };
    // The last dot decides, so h.txt.bmp is a picture and g.bmp.txt is not. A name that is nothing
    // but .bmp counts, and .jpe stays out even with JPEG on.
    const Case cases[] = {
        {"a.bmp", true, true},      {"A.BMP", true, true},      {"x.Dib", true, true},
        {"c.jpg", false, true},     {"d.JPEG", false, true},    {"e.jpe", false, false},
        {"f.png", false, false},    {"g.bmp.txt", false, false}, {"h.txt.bmp", true, true},
        {".bmp", true, true},       {"x.bmpx", false, false},   {"x.jp", false, false},
        {"bmp", false, false},      {"x.", false, false},       {"壁紙.JpG", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWallpaperName(c.name, false), c.without_jpeg) << c.name;
        EXPECT_EQ(IsWallpaperName(c.name, true), c.with_jpeg) << c.name;
    }
}

TEST(BuildWallpaperList, ReadsEachFolderOnceAndTestsTheNames) {
    FakeDirectory dir;
    dir.Add("C:\\w\\", "a.bmp");
    dir.Add("C:\\w\\", "b.dib");
    dir.Add("C:\\w\\", "c.jpg");
    dir.Add("C:\\w\\", "d.jpeg");
    dir.Add("C:\\w\\", "e.jpe");
    dir.Add("C:\\w\\", "f.png");
    dir.Add("C:\\w\\", "g.bmp.txt");
    WallpaperList list;

    BuildWallpaperList(list, dir, {"C:\\w"}, false);
    EXPECT_EQ(list.Items(), (Paths{"C:\\w\\a.bmp", "C:\\w\\b.dib"}));
    // One search serves the folder whatever the extensions, with the missing backslash added to
    // its name.
    EXPECT_EQ(dir.searched, (Paths{"C:\\w\\"}));

    dir.searched.clear();
    BuildWallpaperList(list, dir, {"C:\\w", "D:\\x\\"}, true);
    EXPECT_EQ(list.Items(), (Paths{"C:\\w\\a.bmp", "C:\\w\\b.dib", "C:\\w\\c.jpg",
                                   "C:\\w\\d.jpeg"}));
    EXPECT_EQ(dir.searched, (Paths{"C:\\w\\", "D:\\x\\"}));
}

TEST(BuildWallpaperList, JoinsFoldersAndKeepsWhatIsFoundFirst) {
    FakeDirectory dir;
    dir.Add("C:\\", "root.bmp");
    dir.Add("C:\\Pics\\", "Same.bmp");
    // Its short name would be LONGNA~1.BMP: a search for *.BMP finds it, the name test not.
    dir.Add("C:\\Pics\\", "longname.bmpx");
    dir.AddFolder("C:\\Pics\\", "sub.bmp");      // a folder is no picture
    dir.Add("C:\\Pics\\sub.bmp\\", "inner.bmp");  // and is not searched
    dir.Add("D:\\表\\", "same.BMP");
    dir.Add("D:\\表\\", "z.bmp");
    WallpaperList list;

    // The same folder with and without its backslash and in another case, a drive root
    // with and without its backslash, and a missing folder.
    BuildWallpaperList(list, dir,
                       {"C:\\Pics\\", "D:\\表", "c:\\pics", "C:\\", "C:", "Q:\\gone"}, false);
    // Six entries give four paths. The two Same.bmp files both stay because their folders differ,
    // and the repeated spellings of C:\Pics and of the root add nothing.
    EXPECT_EQ(list.Items(), (Paths{"C:\\Pics\\Same.bmp", "C:\\root.bmp", "D:\\表\\same.BMP",
                                   "D:\\表\\z.bmp"}));

    // With the lower-case spelling first, that spelling wins.
    BuildWallpaperList(list, dir, {"c:\\pics", "C:\\Pics\\"}, false);
    // The paths of the previous build are gone, so a build replaces the contents of the list.
    EXPECT_EQ(list.Items(), (Paths{"c:\\pics\\Same.bmp"}));

    BuildWallpaperList(list, dir, {}, true);
    EXPECT_TRUE(list.Empty());

    // An empty folder entry would search the current folder: it is skipped.
    dir.Add("", "here.bmp");
    // The fake keeps adding to this record, so it is emptied to show this build's searches alone.
    dir.searched.clear();
    BuildWallpaperList(list, dir, {"", "D:\\表"}, false);
    EXPECT_EQ(list.Items(), (Paths{"D:\\表\\same.BMP", "D:\\表\\z.bmp"}));
    EXPECT_EQ(dir.searched, (Paths{"D:\\表\\"}));
}

TEST(AddMatchingFiles, AddsIntoASortedListOneByOne) {
    FakeDirectory dir;
    dir.Add("C:\\w\\", "b.bmp");
    dir.Add("C:\\w\\", "A.bmp");
    dir.Add("C:\\w\\", "c.jpg");
    WallpaperList list;
    list.Add("C:\\W\\a.BMP");
    AddMatchingFiles(dir, "C:\\w", false, list);
    // The path already in the list counts as the first spelling, so A.bmp from the folder is
    // dropped. c.jpg stays out because JPEG is off.
    EXPECT_EQ(list.Items(), (Paths{"C:\\W\\a.BMP", "C:\\w\\b.bmp"}));
}

}  // namespace
}  // namespace kyrc

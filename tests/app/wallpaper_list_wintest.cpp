/*
 * Runs the Windows folder search, the user's locale order, the chooser and the clock against the
 * real system instead of fakes. The folder tests create files through TempFolder, read them back
 * through Win32DirectoryEnumerator and compare the names after sorting where the order found is
 * not fixed. The locale tests hold the sort key to the comparison, as a list uses both. TempFolder
 * names its folder by the process id alone, so only one may exist at a time within a process.
 */
#include "app/wallpaper_list_win.h"
#include "platform/directory_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>

#include "app/wallpaper_chooser.h"
#include "core/paths.h"
#include "core/text.h"
#include "platform/clock_win.h"
#include "platform/text_win.h"

namespace kyrc {
namespace {

using Paths = std::vector<std::string>;

// A fresh folder under the temporary folder, removed with its contents at the end.
class TempFolder {
public:
    TempFolder() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        // GetTempPathW returns a path that ends in a backslash, so none is put in between.
        path_ = Narrow(base) + "kyrc_wlist_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryW(Widen(path_).c_str(), nullptr);
    }
    ~TempFolder() { RemoveTree(path_); }
    const std::string& path() const { return path_; }

    // A failed ASSERT leaves only this function, not the test that called it. ASSERT also needs a
    // function that returns void, as this one does.
    void File(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) const {
        const std::wstring p = Widen(path_ + "\\" + name);
        HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
        CloseHandle(h);
        ASSERT_TRUE(SetFileAttributesW(p.c_str(), attributes)) << name;
    }
    // CreateDirectoryW makes only the last part of a path, so a parent has to be created before
    // what goes inside it.
    void Folder(const std::string& name) const {
        ASSERT_TRUE(CreateDirectoryW(Widen(path_ + "\\" + name).c_str(), nullptr)) << name;
    }

private:
    // Works from the inside out, because RemoveDirectoryW removes only an empty folder. A folder
    // that is already gone does no harm: the search fails and so does the removal, with nothing
    // reported.
    static void RemoveTree(const std::string& dir) {
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW(Widen(dir + "\\*").c_str(), &d);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = Narrow(d.cFileName);
                // Following these two would lead back into the same folder or up into its parent.
                // In a do-while loop, continue still evaluates the condition, so the search moves
                // on to the next entry.
                if (name == "." || name == "..") continue;
                const std::string p = dir + "\\" + name;
                if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(p);
                } else {
                    // DeleteFileW refuses a read-only file, and the tests create one.
                    SetFileAttributesW(Widen(p).c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(Widen(p).c_str());
                }
            } while (FindNextFileW(h, &d));
            // Closed before the folder is removed, since an open search would hold on to it.
            FindClose(h);
        }
        RemoveDirectoryW(Widen(dir).c_str());
    }
    std::string path_;
};

// Searching for a full path without wildcards gives that one entry, along with its 8.3 name. The
// result is empty if the file is missing or has no short name.
std::string ShortName(const std::string& path) {
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(Widen(path).c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return {};
    FindClose(h);
    return Narrow(d.cAlternateFileName);
}

// The order in which a folder is listed depends on the file system, so both sides of a comparison
// are sorted.
Paths Sorted(Paths p) {
    std::sort(p.begin(), p.end());
    return p;
}

TEST(Win32DirectoryEnumerator, OnePassFindsEveryAttributeAndTellsFolders) {
    TempFolder dir;
    dir.File("plain.bmp");
    dir.File("hidden.bmp", FILE_ATTRIBUTE_HIDDEN);
    dir.File("system.bmp", FILE_ATTRIBUTE_SYSTEM);
    dir.File("readonly.BMP", FILE_ATTRIBUTE_READONLY);
    dir.File("archive.Bmp", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    dir.File("壁紙.bmp");
    dir.File("photo.jpeg");
    dir.File("photo.jpg");
    dir.File("photo.jpe");
    dir.File("other.png");
    dir.Folder("folder.bmp");
    // Lies one level deeper, so it must not show up in a search of the outer folder.
    dir.Folder("folder.bmp\\inner.bmp");

    Win32DirectoryEnumerator find;
    Paths entries, folders;
    find.Enumerate(dir.path() + "\\", [&](const DirectoryEntry& e) {
        (e.directory ? folders : entries).push_back(e.name);
    });
    EXPECT_EQ(Sorted(entries), Sorted({"plain.bmp", "hidden.bmp", "system.bmp", "readonly.BMP",
                                       "archive.Bmp", "壁紙.bmp", "photo.jpeg", "photo.jpg",
                                       "photo.jpe", "other.png"}));
    // The dot entries reach the callback too, so a caller that goes into subfolders has to skip
    // them itself.
    EXPECT_EQ(Sorted(folders), Sorted({".", "..", "folder.bmp"}));

    Paths found;
    AddMatchingFiles(find, dir.path(), false, found);
    const std::string f = dir.path() + "\\";
    // Hidden and system files count as pictures. folder.bmp is missing despite its name, because
    // it is a folder.
    EXPECT_EQ(Sorted(found), Sorted({f + "plain.bmp", f + "hidden.bmp", f + "system.bmp",
                                     f + "readonly.BMP", f + "archive.Bmp", f + "壁紙.bmp"}));
    found.clear();
    AddMatchingFiles(find, dir.path() + "\\", true, found);
    // The six bitmaps plus photo.jpeg and photo.jpg; photo.jpe and other.png are left out.
    EXPECT_EQ(found.size(), 8u);
    EXPECT_NE(std::find(found.begin(), found.end(), f + "photo.jpeg"), found.end());
    EXPECT_EQ(std::find(found.begin(), found.end(), f + "photo.jpe"), found.end());
    found.clear();
    // A folder that does not exist gives no pictures and no exception.
    AddMatchingFiles(find, JoinPath(dir.path(), "nothing"), true, found);
    EXPECT_TRUE(found.empty());
}

TEST(Win32DirectoryEnumerator, ShortNamesNoLongerMakeAPicture) {
    TempFolder dir;
    dir.File("a long picture name.bmpx");
    dir.File("b.dibz");
    // Printed rather than checked, because a volume may be set to create no short names.
    std::cout << "short names: '" << ShortName(dir.path() + "\\a long picture name.bmpx")
              << "', '" << ShortName(dir.path() + "\\b.dibz") << "'\n";
    Win32DirectoryEnumerator find;
    Paths found;
    AddMatchingFiles(find, dir.path(), true, found);
    // Windows can match *.BMP against a short name, which keeps three letters of the extension:
    // .bmpx becomes .BMP. Only a test of the long name leaves both files out.
    EXPECT_TRUE(found.empty());
}

TEST(Win32DirectoryEnumerator, ClosesTheSearchWhenAddingThrows) {
    TempFolder dir;
    dir.File("a.bmp");
    dir.File("b.bmp");
    Win32DirectoryEnumerator find;
    EXPECT_THROW(find.Enumerate(dir.path() + "\\",
                                [](const DirectoryEntry&) { throw std::bad_alloc(); }),
                 std::bad_alloc);
    // An open search handle would keep the folder from being removed.
    SetFileAttributesW(Widen(dir.path() + "\\a.bmp").c_str(), FILE_ATTRIBUTE_NORMAL);
    // The files go first, because only an empty folder can be removed. The outcome of
    // RemoveDirectoryW then depends on the search handle alone.
    ASSERT_TRUE(DeleteFileW(Widen(dir.path() + "\\a.bmp").c_str()));
    ASSERT_TRUE(DeleteFileW(Widen(dir.path() + "\\b.bmp").c_str()));
    EXPECT_TRUE(RemoveDirectoryW(Widen(dir.path()).c_str())) << GetLastError();
}

TEST(CompareUserLocale, IgnoresCaseAndSortsLikeTheSystem) {
    EXPECT_EQ(CompareUserLocale("C:\\Pics\\Photo.BMP", "c:\\pics\\photo.bmp"), 0);
    EXPECT_EQ(CompareUserLocale("壁紙.bmp", "壁紙.BMP"), 0);
    EXPECT_LT(CompareUserLocale("a.bmp", "B.bmp"), 0);
    EXPECT_GT(CompareUserLocale("b.bmp", "A.bmp"), 0);
    EXPECT_LT(CompareUserLocale("", "a"), 0);

    const Paths names = {"Zebra.bmp", "apple.bmp", "壁紙.bmp", "Banana.bmp", "あお.bmp",
                         "APPLE2.bmp", "アオ.bmp", "10.bmp", "2.bmp", "_x.bmp"};
    WallpaperList list(UserLocaleCollation());
    list.Assign(names);
    for (const auto& n : list.Items()) std::cout << "  " << n << "\n";
    // All ten names stay, so あお.bmp and アオ.bmp are not duplicates although they differ only in the
    // type of kana.
    ASSERT_EQ(list.Count(), static_cast<int>(names.size()));
    // Latin letters ignore case and come before kana, kana before kanji.
    const auto pos = [&](const std::string& n) { return list.IndexOf(n); };
    EXPECT_LT(pos("apple.bmp"), pos("APPLE2.bmp"));
    EXPECT_LT(pos("APPLE2.bmp"), pos("Banana.bmp"));
    EXPECT_LT(pos("Banana.bmp"), pos("Zebra.bmp"));
    EXPECT_LT(pos("Zebra.bmp"), pos("あお.bmp"));
    EXPECT_LT(pos("あお.bmp"), pos("壁紙.bmp"));
    EXPECT_LT(pos("アオ.bmp"), pos("壁紙.bmp"));
    // Digits are compared as characters, not as numbers: 1 comes before 2, so 10 precedes 2.
    EXPECT_LT(pos("10.bmp"), pos("2.bmp"));
    EXPECT_EQ(pos("zebra.BMP"), pos("Zebra.bmp"));
}

TEST(UserLocaleSortKey, OrdersAsTheComparisonDoes) {
    // Case, width, kana type, accents, punctuation that the word sort weighs lightly.
    const Paths names = {"a.bmp", "A.BMP", "ab.bmp", "a-b.bmp", "a'b.bmp", "a b.bmp", "ä.bmp",
                         "Ä.bmp", "ａ.bmp", "Ｚ.bmp", "ｱ.bmp", "ア.bmp", "あ.bmp", "壁紙.bmp",
                         "かべがみ.bmp", "カベガミ.bmp", "10.bmp", "2.bmp", "_.bmp", "~.bmp",
                         "ß.bmp", "ss.bmp", "co-op.bmp", "coop.bmp", "C:\\x\\y.bmp",
                         "C:\\X.bmp", ""};
    for (const auto& a : names) {
        for (const auto& b : names) {
            // Only the sign of the key comparison counts. A result of 0 must match as well, or a
            // list sorted by keys would keep duplicates that the comparison drops.
            const int by_key = UserLocaleSortKey(a).compare(UserLocaleSortKey(b));
            EXPECT_EQ((by_key > 0) - (by_key < 0), CompareUserLocale(a, b)) << a << " / " << b;
        }
    }
    // With no key, this list is ordered by the comparison alone and serves as the reference for
    // the bulk build.
    WallpaperList one(PathCollation{CompareUserLocale, nullptr});
    for (const auto& n : names) one.Add(n);
    WallpaperList bulk(UserLocaleCollation());
    bulk.Assign(names);
    EXPECT_EQ(bulk.Items(), one.Items());
}

TEST(WallpaperChooser, BuildsFromRealFoldersInLocaleOrder) {
    TempFolder dir;
    dir.Folder("B");
    dir.Folder("a");
    dir.File("B\\Two.bmp");
    dir.File("B\\one.JPG");
    dir.File("a\\Two.bmp");
    dir.File("a\\x.dib");
    Win32DirectoryEnumerator find;
    Win32Clock clock;
    const std::string f = dir.path() + "\\";
    WallpaperChooser chooser(UserLocaleCollation(), find, clock, [&] {
        // The folders on disk are a and B, so two of these spellings differ from them in case, and
        // B is named twice.
        return WallpaperSources{{f + "B\\", f + "A", f + "b"}, true};
    });
    chooser.BuildWallpaperList();
    EXPECT_EQ(chooser.List().Items(),
              (Paths{f + "A\\Two.bmp", f + "A\\x.dib", f + "B\\one.JPG", f + "B\\Two.bmp"}));
    // The first pick in reverse order is the third entry, not B\Two.bmp at the end.
    EXPECT_EQ(chooser.NextWallpaper(poReverseName), f + "B\\one.JPG");
    const std::string pick = chooser.NextWallpaper(poShuffle);
    EXPECT_NE(pick, f + "B\\one.JPG");
    // One path fewer than the four built, so picking changes the list.
    EXPECT_EQ(chooser.List().Count(), 3);
}

TEST(Win32Clock, CountsMillisecondsSinceMidnightUtc) {
    SYSTEMTIME before;
    // Read before the clock under test, so its time can only be the same or later.
    GetSystemTime(&before);
    const std::uint32_t ms = Win32Clock().MillisecondsSinceMidnightUtc();
    const std::uint32_t want =
        ((before.wHour * 60u + before.wMinute) * 60u + before.wSecond) * 1000u +
        before.wMilliseconds;
    EXPECT_LT(ms, 86400000u);
    // Adding a whole day keeps the unsigned difference from going below zero. With 86399900 before
    // midnight and 100 after it, (100 + 86400000 - 86399900) % 86400000 gives 200 ms.
    EXPECT_LT((ms + 86400000u - want) % 86400000u, 5000u);  // midnight may pass meanwhile
}

}  // namespace
}  // namespace kyrc

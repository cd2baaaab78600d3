// Folder trees on the real file system: identities, links, the list built off the thread and
// kept in its file.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <vector>

#include "app/wallpaper_files.h"
#include "app/wallpaper_list_build_win.h"
#include "app/wallpaper_list_cache.h"
#include "app/wallpaper_list_win.h"
#include "platform/directory_win.h"
#include "platform/handles_win.h"
#include "platform/text_win.h"
#include "platform/window_win.h"

namespace kyrc {
namespace {

using Paths = std::vector<std::string>;

bool UnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// A fresh folder under the temporary folder, removed at the end without following links.
class TempTree {
public:
    TempTree() {
        static int count = 0;
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        base_ = Narrow(base);
        name_ = "kyrc_tree_" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(++count);
        root_ = base_ + name_;
        CreateDirectoryW(Widen(root_).c_str(), nullptr);
    }
    ~TempTree() {
        // Wine removes what a Unix link leads to, not the link: rm takes them away.
        if (!unix_links_ || !Run(base_, "rm -rf " + name_, [&] {
                return GetFileAttributesW(Widen(root_).c_str()) == INVALID_FILE_ATTRIBUTES;
            })) {
            Remove(root_);
        }
    }
    const std::string& root() const { return root_; }
    std::string At(const std::string& relative) const { return root_ + "\\" + relative; }

    void Folder(const std::string& relative) const {
        ASSERT_TRUE(CreateDirectoryW(Widen(At(relative)).c_str(), nullptr)) << relative;
    }
    void File(const std::string& relative) const {
        const Win32FileHandle file(CreateFileW(Widen(At(relative)).c_str(), GENERIC_WRITE, 0,
                                               nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file) << relative;
    }

    // A junction at relative leading to target (relative too, and named from the link's own
    // folder as target_from_link). Wine 8 has no junctions (FSCTL_SET_REPARSE_POINT answers
    // ERROR_NOT_SUPPORTED) but shows a Unix symbolic link to a folder as one: a reparse point
    // with the folder's identity, so there the link is made by the system's ln. False when
    // neither can be had.
    bool Link(const std::string& relative, const std::string& target,
              const std::string& target_from_link) {
        if (MountPoint(At(relative), At(target))) return true;
        if (!UnderWine()) return false;
        const std::string link = At(relative);
        const std::string folder = link.substr(0, link.find_last_of('\\'));
        std::string unix_target = target_from_link;
        std::replace(unix_target.begin(), unix_target.end(), '\\', '/');
        unix_links_ = true;
        return Run(folder, "ln -s " + unix_target + " " + link.substr(folder.size() + 1), [&] {
            const DWORD attributes = GetFileAttributesW(Widen(link).c_str());
            return attributes != INVALID_FILE_ATTRIBUTES &&
                   (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
        });
    }

private:
    static bool MountPoint(const std::string& link, const std::string& target) {
        if (!CreateDirectoryW(Widen(link).c_str(), nullptr)) return false;
        // The mount point reparse buffer: tag, sizes, then the substitute and print names.
        const std::wstring substitute = L"\\??\\" + Widen(target);
        const std::wstring print = Widen(target);
        const WORD substitute_bytes = WORD(substitute.size() * sizeof(wchar_t));
        const WORD print_bytes = WORD(print.size() * sizeof(wchar_t));
        std::vector<char> buffer(16 + substitute_bytes + print_bytes + 4);
        const auto put16 = [&](std::size_t at, WORD v) { std::memcpy(&buffer[at], &v, 2); };
        const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
        std::memcpy(&buffer[0], &tag, 4);
        put16(4, WORD(buffer.size() - 8));
        put16(8, 0);
        put16(10, substitute_bytes);
        put16(12, WORD(substitute_bytes + 2));
        put16(14, print_bytes);
        std::memcpy(&buffer[16], substitute.c_str(), substitute_bytes);
        std::memcpy(&buffer[16 + substitute_bytes + 2], print.c_str(), print_bytes);
        DWORD error = 0;
        {
            const Win32FileHandle dir(
                CreateFileW(Widen(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
            DWORD returned = 0;
            if (dir && DeviceIoControl(dir.Get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                                       DWORD(buffer.size()), nullptr, 0, &returned, nullptr)) {
                return true;
            }
            error = GetLastError();
        }
        std::cout << "no junction here (error " << error << ")" << std::endl;
        RemoveDirectoryW(Widen(link).c_str());
        return false;
    }

    // Runs a program of the Unix side (Wine starts those too) in folder, then waits until
    // done says so: the process handle may end before the program has.
    static bool Run(const std::string& folder, const std::string& command_line,
                    const std::function<bool()>& done) {
        const std::string program = command_line.substr(0, command_line.find(' '));
        std::wstring command = Widen(command_line);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(Widen("Z:\\bin\\" + program).c_str(), &command[0], nullptr, nullptr,
                            FALSE, 0, nullptr, Widen(folder).c_str(), &startup, &process)) {
            return false;
        }
        const KernelHandle process_handle(process.hProcess);
        const KernelHandle thread_handle(process.hThread);
        for (int tries = 0; tries < 200; ++tries) {
            if (done()) return true;
            Sleep(50);
        }
        return false;
    }

    static void Remove(const std::string& dir) {
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW(Widen(dir + "\\*").c_str(), &d);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = Narrow(d.cFileName);
                if (name == "." || name == "..") continue;
                const std::wstring p = Widen(dir + "\\" + name);
                if (d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                    RemoveDirectoryW(p.c_str());  // the junction, not where it leads
                } else if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    Remove(dir + "\\" + name);
                } else {
                    SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(p.c_str());
                }
            } while (FindNextFileW(h, &d));
            FindClose(h);
        }
        RemoveDirectoryW(Widen(dir).c_str());
    }

    std::string base_;
    std::string name_;
    std::string root_;
    bool unix_links_ = false;
};

FolderInfo Info(const DirectoryEnumerator& dir, const std::string& folder) {
    FolderInfo info;
    EXPECT_TRUE(dir.ReadFolder(
        folder,
        [&](const FolderInfo& i) {
            info = i;
            return false;
        },
        [](const DirectoryEntry&) { ADD_FAILURE() << "read on"; }));
    return info;
}

std::vector<DirectoryEntry> Entries(const DirectoryEnumerator& dir, const std::string& folder) {
    std::vector<DirectoryEntry> entries;
    dir.Enumerate(folder, [&](const DirectoryEntry& e) { entries.push_back(e); });
    return entries;
}

const DirectoryEntry* Find(const std::vector<DirectoryEntry>& entries, const std::string& name) {
    for (const auto& e : entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

WallpaperSources Sources(Paths folders, bool subfolders) {
    WallpaperSources s;
    s.folders = std::move(folders);
    s.subfolders = subfolders;
    return s;
}

TEST(Win32DirectoryEnumerator, TellsIdentitiesIndexesAndTimes) {
    TempTree tree;
    tree.Folder("sub");
    tree.Folder("kept");
    tree.File("a.bmp");
    const std::string kept = tree.At("kept");
    ASSERT_TRUE(
        SetFileAttributesW(Widen(kept).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    Win32DirectoryEnumerator dir;
    const std::string root = tree.root() + "\\";
    const FolderInfo self = Info(dir, root);
    const FolderInfo sub = Info(dir, root + "sub\\");
    std::cout << "volume " << std::hex << self.id.volume << " folder " << self.id.index << " sub "
              << sub.id.index << std::dec << "\n";
    ASSERT_TRUE(self.id.Known());
    EXPECT_NE(self.id, sub.id);
    EXPECT_EQ(self.id.volume, sub.id.volume);
    EXPECT_NE(self.last_write, 0u);

    // The parent's entry carries the subfolder's own index; the system's folder is marked.
    const std::vector<DirectoryEntry> entries = Entries(dir, root);
    ASSERT_NE(Find(entries, "sub"), nullptr);
    EXPECT_EQ(Find(entries, "sub")->file_index, sub.id.index);
    EXPECT_FALSE(Find(entries, "sub")->system);
    ASSERT_NE(Find(entries, "kept"), nullptr);
    EXPECT_TRUE(Find(entries, "kept")->system);
    EXPECT_FALSE(Find(entries, "a.bmp")->reparse_point);
    EXPECT_NE(Find(entries, "a.bmp")->file_index, 0u);

    // The attribute query finds the time the open folder told, until the folder changes.
    EXPECT_EQ(dir.LastWriteTime(root + "sub\\"), sub.last_write);
    EXPECT_EQ(dir.LastWriteTime(root + "sub"), sub.last_write);
    Sleep(20);
    tree.File("sub\\new.bmp");
    EXPECT_NE(dir.LastWriteTime(root + "sub\\"), sub.last_write);
    EXPECT_EQ(dir.LastWriteTime(root + "sub\\"), Info(dir, root + "sub\\").last_write);
    EXPECT_EQ(dir.LastWriteTime(root + "nothing\\"), kNoFolder);
    EXPECT_EQ(dir.LastWriteTime(root + "nothing\\deeper\\"), kNoFolder);
    EXPECT_EQ(dir.LastWriteTime(root + "a.bmp"), kNoFolder);
    FolderInfo none;
    EXPECT_FALSE(dir.ReadFolder(
        root + "nothing\\",
        [&](const FolderInfo& i) {
            none = i;
            return true;
        },
        [](const DirectoryEntry&) {}));
}

TEST(WallpaperTree, FollowsARealLinkBackUpOnce) {
    TempTree tree;
    tree.Folder("w");
    tree.Folder("w\\sub");
    tree.Folder("outside");
    tree.File("w\\a.bmp");
    tree.File("w\\sub\\b.bmp");
    tree.File("outside\\c.bmp");
    if (!tree.Link("w\\sub\\up", "w", "..") || !tree.Link("w\\there", "outside", "../outside")) {
        GTEST_SKIP() << "neither junctions nor links to folders can be made here";
    }
    Win32DirectoryEnumerator dir;
    const std::vector<DirectoryEntry> entries = Entries(dir, tree.At("w\\sub\\"));
    ASSERT_NE(Find(entries, "up"), nullptr);
    EXPECT_TRUE(Find(entries, "up")->reparse_point);
    EXPECT_TRUE(Find(entries, "up")->directory);
    // Through the link the folder is the one it leads to.
    EXPECT_EQ(Info(dir, tree.At("w\\sub\\up\\")).id, Info(dir, tree.At("w\\")).id);

    const std::string w = tree.At("w");
    WallpaperList list(UserLocaleCollation());
    BuildWallpaperList(list, dir, Sources({w, tree.At("w\\sub\\up")}, true));
    EXPECT_EQ(list.Items(), (Paths{w + "\\a.bmp", w + "\\sub\\b.bmp", w + "\\there\\c.bmp"}));
    BuildWallpaperList(list, dir, Sources({w}, false));
    EXPECT_EQ(list.Items(), (Paths{w + "\\a.bmp"}));
    // The link's time is that of the folder it leads to, as its read tells it.
    EXPECT_EQ(dir.LastWriteTime(tree.At("w\\there")), Info(dir, tree.At("outside\\")).last_write);
}

// A hidden window of this thread that counts the build's messages.
class BuildWindow {
public:
    // Dispatches this thread's messages until count ready messages have come.
    bool WaitReady(int count) {
        const DWORD until = GetTickCount() + 20000;
        while (ready < count && GetTickCount() < until) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
        return ready >= count;
    }
    HWND Handle() const { return window_.Handle(); }

    int ready = 0;
    std::vector<WPARAM> progress;

private:
    HiddenWindow window_{[this](UINT msg, WPARAM wparam, LPARAM, LRESULT& result) {
        if (msg == WM_WALLPAPERLISTREADY) ++ready;
        if (msg == WM_WALLPAPERLISTPROGRESS) progress.push_back(wparam);
        result = 0;
        return msg == WM_WALLPAPERLISTREADY || msg == WM_WALLPAPERLISTPROGRESS;
    }};
};

TEST(WallpaperListBuild, PostsToTheWindowAndKeepsTheListUnderLocalAppData) {
    const std::string cache = WallpaperListCachePath();
    std::cout << "list cache: " << cache << "\n";
    ASSERT_GT(cache.size(), 30u);
    EXPECT_EQ(cache.substr(cache.size() - 22), "\\ZADAzirodo\\list.cache");
    // The folder is made by the first list kept there, not by asking for the path.
    const std::string folder = cache.substr(0, cache.size() - 11);
    DeleteFileW(Widen(cache).c_str());
    RemoveDirectoryW(Widen(folder).c_str());
    EXPECT_EQ(GetFileAttributesW(Widen(folder).c_str()), INVALID_FILE_ATTRIBUTES);

    TempTree tree;
    tree.Folder("w");
    for (int i = 0; i < 520; ++i) tree.File("w\\" + std::to_string(i) + ".bmp");
    const WallpaperSources sources = Sources({tree.At("w")}, true);
    Win32DirectoryEnumerator dir;
    BuildWindow window;
    WallpaperListBuild build(dir, UserLocaleCollation());
    build.SetEvents(PostingBuildEvents(window.Handle()), std::chrono::milliseconds(0));
    build.SetCachePath(cache);
    build.Start(sources);
    ASSERT_TRUE(window.WaitReady(1));
    Paths list;
    bool from_cache = true;
    ASSERT_TRUE(build.TakeFinished(list, &from_cache));
    EXPECT_FALSE(from_cache);
    EXPECT_EQ(list.size(), 520u);
    // Looked at every 256 entries ("." and ".." among them), so twice, rising.
    ASSERT_EQ(window.progress.size(), 2u);
    EXPECT_LT(window.progress[0], window.progress[1]);
    EXPECT_LE(window.progress[1], 520u);

    EXPECT_NE(GetFileAttributesW(Widen(folder).c_str()), INVALID_FILE_ATTRIBUTES);

    // The next start finds the kept list still holding, and the build then confirms it.
    WallpaperListSnapshot kept;
    ASSERT_TRUE(ReadWallpaperListCache(cache, kept));
    EXPECT_EQ(kept.pictures, list);
    EXPECT_TRUE(SnapshotStillHolds(kept, UserLocaleCollation().name, sources, dir));
    build.Start(sources, true);
    ASSERT_TRUE(window.WaitReady(3));
    Paths again;
    ASSERT_TRUE(build.TakeFinished(again, &from_cache));
    EXPECT_TRUE(from_cache);
    EXPECT_EQ(again, list);
    EXPECT_FALSE(build.TakeFinished(again));

    // A picture more in the folder: the kept list no longer holds.
    Sleep(20);
    tree.File("w\\new.bmp");
    EXPECT_FALSE(SnapshotStillHolds(kept, UserLocaleCollation().name, sources, dir));
    // The prefix as it was, for the tests of the folder that come after.
    DeleteFileW(Widen(cache).c_str());
    RemoveDirectoryW(Widen(folder).c_str());
}

}  // namespace
}  // namespace kyrc

/*
 * Checks the kept files on Windows in the real folder under the user's local application data. The
 * fixture requires that the folder is not there yet; the tests let the first write make it, and
 * TearDown takes it away again. Paths go through Widen to the wide Win32 calls, so Japanese names
 * are part of the checks.
 */
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/excluded_pictures.h"
#include "app/resume_state.h"
#include "app/wallpaper_list_win.h"
#include "core/paths.h"
#include "picture/picture_errors.h"
#include "platform/app_data_win.h"
#include "platform/text_win.h"

namespace kyrc {
namespace {

using Paths = std::vector<std::string>;

// INVALID_FILE_ATTRIBUTES has every bit set, so it must be ruled out first; otherwise a missing
// path would pass the directory test.
bool IsFolder(const std::string& path) {
    const DWORD a = GetFileAttributesW(Widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ParentOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

// The program's folder under the user's local application data, removed at the end.
class LocalDataFolderTest : public ::testing::Test {
protected:
    const std::string folder = LocalDataFolder();
    LocalFolderSystem folders;

    void SetUp() override {
        ASSERT_FALSE(folder.empty());
        ASSERT_FALSE(IsFolder(folder)) << "a fresh prefix has none";
    }
    // RemoveDirectoryW removes only empty folders, so the files and the .tmp folder must go before
    // the program's folder. Calls for names that are not there simply fail, and their results are
    // ignored.
    void TearDown() override {
        for (const char* name : {kExcludedFileName, kResumeStateFileName})
            DeleteFileW(Widen(JoinPath(folder, name)).c_str());
        RemoveDirectoryW(Widen(JoinPath(folder, std::string(kExcludedFileName) + ".tmp")).c_str());
        RemoveDirectoryW(Widen(folder).c_str());
    }
};

TEST_F(LocalDataFolderTest, IsTheProgramsFolderInTheUsersLocalAppData) {
    std::printf("local data folder: %s\n", folder.c_str());
    EXPECT_EQ(ExtractFileName(folder), "ZADAzirodo");
    EXPECT_TRUE(IsFolder(ParentOf(folder)));
    wchar_t expanded[MAX_PATH] = {};
    ExpandEnvironmentStringsW(L"%LOCALAPPDATA%", expanded, MAX_PATH);
    // The environment variable is a second source for the same path, independent of
    // LocalDataFolder.
    EXPECT_EQ(ParentOf(folder), Narrow(expanded));
}

TEST_F(LocalDataFolderTest, ExcludedPicturesAndTheResumeStateAreKeptThere) {
    const std::string japanese = "C:\\壁紙\\表.jpg";
    {
        ExcludedPictures excluded(folder, UserLocaleCollation(), folders);
        EXPECT_EQ(excluded.LastRead(), KeptFileRead::Missing);
        EXPECT_TRUE(excluded.Add(japanese));
        EXPECT_TRUE(excluded.Add("C:\\Wall\\b.bmp"));
        EXPECT_TRUE(IsFolder(folder)) << "made by the first write";
        EXPECT_TRUE(excluded.Remove("c:\\wall\\B.BMP"));
    }
    ExcludedPictures excluded(folder, UserLocaleCollation(), folders);
    EXPECT_EQ(excluded.LastRead(), KeptFileRead::Read);
    // Only the Japanese path is left, since b.bmp was removed under another spelling of its case.
    EXPECT_EQ(excluded.List(), Paths{japanese});

    // The temporary name taken by a folder: the write fails and the old file stays.
    const std::string temp = JoinPath(folder, std::string(kExcludedFileName) + ".tmp");
    ASSERT_TRUE(CreateDirectoryW(Widen(temp).c_str(), nullptr));
    EXPECT_THROW(excluded.Add("C:\\Wall\\c.bmp"), EInOutError);
    // A new object reads the disk, where c.bmp never arrived.
    EXPECT_EQ(ExcludedPictures(folder, UserLocaleCollation(), folders).List(), Paths{japanese});

    const ResumeState state{japanese, {"C:\\Wall\\d.bmp", "C:\\壁紙\\裏.jpg"}};
    ASSERT_TRUE(WriteResumeState(folder, state, folders));
    // The second write has to replace an existing file, which a plain MoveFile refuses to do.
    ASSERT_TRUE(WriteResumeState(folder, state, folders)) << "over the file of the last write";
    ResumeState read;
    ASSERT_TRUE(ReadResumeState(folder, read));
    EXPECT_EQ(read, state);
    EXPECT_TRUE(LocalFileProbe().FileExists(JoinPath(folder, kResumeStateFileName)));
    // A folder does not count as a file, though the path exists.
    EXPECT_FALSE(LocalFileProbe().FileExists(folder));
    EXPECT_FALSE(LocalFileProbe().FileExists(JoinPath(folder, "none.txt")));
}

}  // namespace
}  // namespace kyrc

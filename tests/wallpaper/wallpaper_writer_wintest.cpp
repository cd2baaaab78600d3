/*
 * Drives the real wallpaper writer against the running Windows desktop, then reads the outcome
 * back from the registry values under Control Panel\Desktop and from the system itself. A global
 * environment holds COM open around the tests, helpers put small picture files in a temporary
 * folder with a non-ASCII name, and a hidden window counts change broadcasts. Running the tests
 * really changes the wallpaper of the current user. Tests that compare desktop state therefore
 * first set a wallpaper of their own, so they do not depend on what was there before or on test
 * order.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/registry_win.h"
#include "platform/text_win.h"
#include "platform/active_desktop_object_win.h"
#include "wallpaper/wallpaper_writer_win.h"

namespace kyrc {
namespace {

// The program initialises COM on its user-interface thread; this test program does it here.
class ComApartment : public ::testing::Environment {
public:
    // SUCCEEDED also accepts S_FALSE, the answer when this thread is already initialised; that
    // result too must be balanced by a CoUninitialize call, which TearDown makes.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
};
::testing::Environment* const kCom = ::testing::AddGlobalTestEnvironment(new ComApartment);

// GetTempPathW returns the length without the terminator and a path ending in a backslash, so the
// folder name is appended directly. The result of CreateDirectoryW is not examined because the
// folder normally exists from an earlier call. The Japanese name makes each path pass through the
// UTF-8 to UTF-16 conversions.
std::string TempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    std::string folder = Narrow(std::wstring(buffer, n)) + "壁紙テスト";
    CreateDirectoryW(Widen(folder).c_str(), nullptr);
    return folder;
}

// A 2x2 24-bit bitmap.
std::string WriteBitmap(const std::string& name) {
    const std::string path = TempFolder() + "\\" + name;
    std::vector<unsigned char> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                                      40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,
                                      0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0};
    // Two pixels of 3 bytes make 6, padded to 8 because bitmap rows are multiples of 4 bytes; two
    // rows give 16. The largest value is 15 * 15 = 225, which still fits a byte.
    for (int i = 0; i < 16; ++i) bmp.push_back(static_cast<unsigned char>(i * 15));
    // CREATE_ALWAYS lets a repeated run overwrite its own file. Share mode 0 locks others out
    // until CloseHandle, so the handle must be closed before a writer opens the picture.
    HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // An ASSERT_ macro would not compile here, since it returns without a value and this function
    // returns a string.
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(file, bmp.data(), static_cast<DWORD>(bmp.size()), &written, nullptr);
    CloseHandle(file);
    return path;
}

// A desktop value as the system stores it; "?" and the type when it is not REG_SZ.
std::string DesktopValue(const char* name) {
    Win32Registry registry;
    auto key = registry.OpenKey("Control Panel\\Desktop", RegAccess::Read);
    if (!key) return "(no key)";
    RegValue value;
    // The bracketed markers keep an absent value apart from an empty one: the clearing check
    // expects "" and would fail on "(missing)".
    if (key->ReadValue(name, value) != ReadStatus::Ok) return "(missing)";
    // A REG_EXPAND_SZ value, type 2, comes back as "?2", so a right text stored under the wrong
    // type still fails the comparison.
    if (value.type != regtype::kSz) return "?" + std::to_string(value.type);
    return StringFromData(value.data);
}

std::string SystemWallpaper() {
    // Passing MAX_PATH for a zeroed buffer of MAX_PATH + 1 leaves a terminator at the end in any
    // case.
    wchar_t buffer[MAX_PATH + 1] = {};
    if (!SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, buffer, 0)) return "(failed)";
    return Narrow(buffer);
}

// A hidden top-level window that counts the wallpaper-change broadcasts it receives.
class SettingChangeWatcher {
public:
    SettingChangeWatcher() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &SettingChangeWatcher::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KyrcWriterTestWatcher";
        RegisterClassW(&wc);
        // No parent makes the window top-level, which it must be to receive broadcasts; a
        // message-only window gets none. Without WS_VISIBLE it stays hidden.
        window_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, wc.hInstance, nullptr);
        count_ = 0;
    }
    ~SettingChangeWatcher() { DestroyWindow(window_); }
    bool Ok() const { return window_ != nullptr; }
    // Messages sent from other threads reach Proc only while this thread retrieves messages, so
    // the queue is drained before the count is read. The total runs from construction and is not
    // reset by reading.
    int Count() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        return count_;
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        // For this message wparam carries the SPI action, so changes to other settings are not
        // counted.
        if (message == WM_SETTINGCHANGE && wparam == SPI_SETDESKWALLPAPER) ++count_;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    HWND window_ = nullptr;
    // Static because Proc is a plain callback without an object; two watchers alive together would
    // share one count.
    static int count_;
};
int SettingChangeWatcher::count_ = 0;

TEST(WallpaperWin, ShellObjectThatAnswersNothingLeavesThePlainPath) {
    // Wine's object is created but fails every call; when one answers, it must answer the probe.
    if (auto object = CreateShellActiveDesktop()) {
        std::u16string current;
        // An HRESULT of zero or more means success, a negative one failure.
        const bool answers = object->GetWallpaper(current) >= 0;
        TActiveDesktop desktop(CreateShellActiveDesktop);
        EXPECT_EQ(desktop.Available(), answers);
    }
    TActiveDesktop desktop(CreateShellActiveDesktop);
    EXPECT_FALSE(desktop.Available());
    Win32Wallpaper writer;
    EXPECT_FALSE(writer.UsesActiveDesktop());
}

TEST(WallpaperWin, SetWritesStyleValuesAndTheSystemRecordsThePath) {
    const std::string bmp = WriteBitmap("海.bmp");
    struct Case { int style; const char* tile; const char* wpstyle; };
    // The 7 lies outside the named styles and must give the same pair as wpCenter. Going from tile
    // to stretch changes both values, and from stretch to centre WallpaperStyle goes from 2 to 0,
    // so a value left unwritten shows up.
    const Case cases[] = {
        {wpTile, "1", "0"}, {wpStretch, "0", "2"}, {wpCenter, "0", "0"}, {7, "0", "0"},
    };
    Win32Wallpaper writer;
    for (const auto& c : cases) {
        ASSERT_TRUE(writer.SetWallPaper(bmp, static_cast<TWpStyle>(c.style))) << c.style;
        EXPECT_EQ(DesktopValue("TileWallpaper"), c.tile) << c.style;
        EXPECT_EQ(DesktopValue("WallpaperStyle"), c.wpstyle) << c.style;
        EXPECT_EQ(DesktopValue("Wallpaper"), bmp) << c.style;
        EXPECT_EQ(SystemWallpaper(), bmp) << c.style;
        EXPECT_EQ(writer.GetWallPaper(), bmp) << c.style;
    }
    // An empty path is a request for no wallpaper, not a missing file: it must succeed and leave
    // the value present but empty.
    ASSERT_TRUE(writer.SetWallPaper("", wpCenter));
    EXPECT_EQ(DesktopValue("Wallpaper"), "");
    EXPECT_EQ(SystemWallpaper(), "");
    EXPECT_EQ(writer.GetWallPaper(), "");
}

TEST(WallpaperWin, OverLongPathIsRefusedAndChangesNothing) {
    const std::string bmp = WriteBitmap("short.bmp");
    Win32Wallpaper writer;
    ASSERT_TRUE(writer.SetWallPaper(bmp, wpTile));
    // The system would cut it to its first 259 units and report success.
    const std::string long_path = TempFolder() + "\\" + std::string(300, 'x') + ".bmp";
    // The refused call asks for another style than the one in force, so a style written before the
    // path check would show as "0" and "2" instead of "1" and "0".
    EXPECT_FALSE(writer.SetWallPaper(long_path, wpStretch));
    EXPECT_EQ(DesktopValue("Wallpaper"), bmp);
    EXPECT_EQ(DesktopValue("TileWallpaper"), "1");
    EXPECT_EQ(DesktopValue("WallpaperStyle"), "0");
    EXPECT_EQ(SystemWallpaper(), bmp);
}

TEST(WallpaperWin, MissingEmptyOrFolderPictureIsRefusedAndChangesNothing) {
    const std::string bmp = WriteBitmap("ok.bmp");
    const std::string empty = TempFolder() + "\\empty.bmp";
    // Creating the file and closing it at once leaves it with zero bytes.
    CloseHandle(CreateFileW(Widen(empty).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::string folder = TempFolder() + "\\folder.bmp";
    // A folder with a picture's extension shows that neither the name nor mere existence is enough
    // to be accepted.
    CreateDirectoryW(Widen(folder).c_str(), nullptr);
    Win32Wallpaper writer;
    ASSERT_TRUE(writer.SetWallPaper(bmp, wpTile));
    for (const std::string& bad : {TempFolder() + "\\missing.bmp", empty, folder}) {
        EXPECT_FALSE(writer.SetWallPaper(bad, wpStretch)) << bad;
        EXPECT_FALSE(writer.StoreWallPaper(bad, wpStretch)) << bad;
        EXPECT_EQ(DesktopValue("Wallpaper"), bmp) << bad;
        EXPECT_EQ(DesktopValue("WallpaperStyle"), "0") << bad;
        EXPECT_EQ(SystemWallpaper(), bmp) << bad;
    }
}

TEST(WallpaperWin, StoreRecordsForNextLogonWithoutTheSystemCall) {
    const std::string now = WriteBitmap("now.bmp");
    const std::string next = WriteBitmap("次回.bmp");
    Win32Wallpaper writer;
    // The watcher has to exist before the first change, or that broadcast would be missed.
    SettingChangeWatcher watcher;
    ASSERT_TRUE(watcher.Ok());
    ASSERT_TRUE(writer.SetWallPaper(now, wpCenter));
    EXPECT_EQ(watcher.Count(), 1) << "a change now is announced to every window";
    EXPECT_TRUE(writer.StoreWallPaper(next, wpTile));
    EXPECT_EQ(DesktopValue("Wallpaper"), next);
    EXPECT_EQ(DesktopValue("TileWallpaper"), "1");
    EXPECT_EQ(DesktopValue("WallpaperStyle"), "0");
    EXPECT_EQ(watcher.Count(), 1) << "no system call: nothing redrawn or announced";
    // Both origins must be stored as text; a REG_DWORD would read back as "?4".
    writer.ResetOrigin();
    EXPECT_EQ(DesktopValue("WallpaperOriginX"), "0");
    EXPECT_EQ(DesktopValue("WallpaperOriginY"), "0");
}

}  // namespace
}  // namespace kyrc

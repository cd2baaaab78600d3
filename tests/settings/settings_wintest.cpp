/*
 * Runs the settings code against the real registry and system folders, and checks the results with
 * separate calls to the W API. Data goes two ways: the code saves and ReadRaw looks at what was
 * stored, or WriteRaw plants a value and the loading code has to cope with it. The fixture deletes
 * the store key before each test, so a test starts without stored settings. Environment variables
 * last for the whole process and are not reset, so the test that expects the system temp folder
 * removes HOMEPATH itself.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/paths.h"
#include "platform/registry_win.h"
#include "platform/system_folders_win.h"
#include "platform/text_win.h"
#include "settings/run_at_logon.h"
#include "settings/settings_store.h"

namespace kyrc {
namespace {

// Has to name the same key as kStoreKey, which the fixture deletes; otherwise the raw helpers
// would look at a different place from the code under test.
const wchar_t* const kStoreW = L"Software\\QAV Soft\\KYRC";

// Raw access through the W API, to check what really lands in the registry.
struct RawValue {
    // Takes the result of opening the key, then that of the query, so a missing section and a
    // missing value both show up here.
    LONG rc = ERROR_FILE_NOT_FOUND;
    DWORD type = 0;
    std::wstring text;
};

// An empty section means the store key itself, where Ver is kept. A missing value leaves the
// zeroed buffer, so its text comes back empty; check rc to tell that from a stored empty text.
RawValue ReadRaw(const std::wstring& section, const std::wstring& name) {
    RawValue out;
    std::wstring path = kStoreW;
    if (!section.empty()) path += L"\\" + section;
    HKEY key = nullptr;
    out.rc = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    if (out.rc != ERROR_SUCCESS) return out;
    RegKeyHandle guard(key);
    wchar_t buffer[1024] = {};
    // One character is held back, 2048 - 2 = 2046 bytes offered, so the zero in the last element
    // ends the text even if the stored data has no terminator.
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    out.rc = RegQueryValueExW(key, name.c_str(), nullptr, &out.type,
                              reinterpret_cast<BYTE*>(buffer), &size);
    out.text = buffer;
    return out;
}

// Type and byte count are passed through unchecked, so a test can store a wrong type, no data or a
// zero inside the text. An existing section is opened and keeps its other values. A failed
// ASSERT_EQ returns from this helper, not from the test that called it.
void WriteRaw(const std::wstring& section, const std::wstring& name, DWORD type,
              const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kStoreW) + L"\\" + section).c_str(),
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegKeyHandle guard(key);
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
}

class SettingsOnWine : public ::testing::Test {
protected:
    // Clearing before the test also removes what an earlier run left behind if it broke off. The
    // Run key and the environment lie outside this tree.
    void SetUp() override { reg.DeleteTree(kStoreKey); }
    Win32Registry reg;
    Win32SystemFolders folders;
};

TEST_F(SettingsOnWine, SystemFoldersComeFromTheSystem) {
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::string got;
    ASSERT_TRUE(folders.WindowsDirectory(got));
    EXPECT_EQ(got, Narrow(windows));

    const std::string temp = folders.TempPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '\\');

    ASSERT_TRUE(SetEnvironmentVariableW(L"HOMEDRIVE", L"E:"));
    ASSERT_TRUE(SetEnvironmentVariableW(L"HOMEPATH", L"\\users\\表"));
    EXPECT_EQ(folders.ExpandEnvironment("%HOMEPATH%"), "\\users\\表");
    EXPECT_EQ(DefaultTempFolder(folders), "E:\\users\\表\\KYRCTEMP");

    // Made absolute against the current drive and folder.
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    const std::string here = Narrow(current);
    EXPECT_EQ(folders.FullPath("一時"), JoinPath(here, "一時"));
    // A leading backslash keeps just the drive of the current folder. The first two characters,
    // such as C:, are that drive.
    EXPECT_EQ(folders.FullPath("\\一時"), here.substr(0, 2) + "\\一時");
    EXPECT_EQ(folders.FullPath("C:\\a\\..\\b"), "C:\\b");

    // The user's known folders, and this program's own file.
    const std::string pictures = folders.Known(KnownFolder::Pictures);
    const std::string local = folders.Known(KnownFolder::LocalAppData);
    EXPECT_FALSE(pictures.empty());
    EXPECT_FALSE(local.empty());
    EXPECT_NE(pictures.back(), '\\');
    EXPECT_NE(pictures, local);
    const std::string program = folders.ProgramPath();
    EXPECT_EQ(program.substr(program.find_last_of('\\') + 1), "settings_wintests.exe");
    EXPECT_NE(GetFileAttributesW(Widen(program).c_str()), INVALID_FILE_ATTRIBUTES);

    const std::wstring longer(400, L'x');  // beyond the first buffer
    ASSERT_TRUE(SetEnvironmentVariableW(L"KYRC_LONG", longer.c_str()));
    EXPECT_EQ(folders.ExpandEnvironment("%KYRC_LONG%\\a"), Narrow(longer) + "\\a");

    // Null removes the variable. An unknown name keeps its percent signs when expanded, and the
    // default folder then falls back to the system temp path. That path ends in a backslash, as
    // checked above, so KYRCTEMP is appended directly.
    ASSERT_TRUE(SetEnvironmentVariableW(L"HOMEPATH", nullptr));
    EXPECT_EQ(folders.ExpandEnvironment("%HOMEPATH%"), "%HOMEPATH%");
    EXPECT_EQ(DefaultTempFolder(folders), temp + "KYRCTEMP");
}

// What decides is whether the store key exists. If it is there without values, the defaults are
// loaded and nothing is written; if it is absent, the starter profile is written.
TEST_F(SettingsOnWine, AnEmptyStoreStaysEmptyAndAFirstStartWritesTheStarterProfile) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"HOMEPATH", nullptr));
    reg.CreateKey(kStoreKey);  // there, without values
    SettingsHolder h;
    CreateSettings(h, reg, folders, true);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kStoreW, 0, KEY_READ, &key), ERROR_SUCCESS);
    RegKeyHandle guard(key);
    // An empty key cannot give 99, so the zeros expected below must come from the query.
    DWORD subkeys = 99, values = 99;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 0u);
    EXPECT_EQ(values, 0u);
    std::string windows;
    folders.WindowsDirectory(windows);
    EXPECT_EQ(h.FolderListBox.Items(), std::vector<std::string>{windows});
    EXPECT_EQ(h.TempFolderEdit.Text(), folders.TempPath() + "KYRCTEMP");
    EXPECT_EQ(h.TimeBar.Position(), 10);

    // No store at all: the starter profile, with the user's folders, written as REG_SZ.
    reg.DeleteTree(kStoreKey);
    SettingsHolder first;
    CreateSettings(first, reg, folders, true);
    const std::string pictures = folders.Known(KnownFolder::Pictures);
    EXPECT_EQ(first.FolderListBox.Items(), std::vector<std::string>{pictures});
    // The starter profile puts its temp folder under the local application data, unlike the plain
    // default checked above.
    EXPECT_EQ(first.TempFolderEdit.Text(),
              JoinPath(folders.Known(KnownFolder::LocalAppData), "ZADAzirodo\\Temp"));
    EXPECT_EQ(ReadRaw(L"Standard", L"BmpPath").text, Widen(pictures + ";"));
    const RawValue scale = ReadRaw(L"Standard", L"Scale");
    EXPECT_EQ(scale.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(scale.text, L"2");
    EXPECT_EQ(ReadRaw(L"Standard", L"PngWebp").text, L"1");
    EXPECT_EQ(ReadRaw(L"OnStart", L"StartChange").text, L"1");
}

// Saves from one holder and loads into a fresh one, so the values in the second must come from the
// registry. The raw look in between catches an encoding error that writing and reading would make
// alike and so cancel out.
TEST_F(SettingsOnWine, JapaneseTextRoundTripsAsRegSz) {
    SettingsHolder h;
    h.FolderListBox.SetItems({"C:\\壁紙", "D:\\表\\ソ"});
    h.TempFolderEdit.SetText("C:\\一時フォルダ");
    h.PanicFileEdit.SetText("C:\\パニック壁紙.bmp");
    h.TimeBar.SetPosition(45);
    h.CenterRadio.SetChecked(true);
    // 0xC000 is 49152 and 'F' is 70, together 49222, the decimal text expected under Force.
    h.ForceKey.SetHotKey(0xC000 | 'F');
    SaveSettings(h, reg);

    const RawValue list = ReadRaw(L"Standard", L"BmpPath");
    ASSERT_EQ(list.rc, ERROR_SUCCESS);
    EXPECT_EQ(list.type, static_cast<DWORD>(REG_SZ));
    // The folders are joined into one text with a semicolon after each, the last included. The
    // escapes fix the expected UTF-16 units without relying on how the narrow literals are
    // converted.
    EXPECT_EQ(list.text, L"C:\\\u58c1\u7d19;D:\\\u8868\\\u30bd;");
    EXPECT_EQ(ReadRaw(L"", L"Ver").text, L"1.55");
    EXPECT_EQ(ReadRaw(L"Standard", L"Interval").text, L"45");
    EXPECT_EQ(ReadRaw(L"Standard", L"Center").text, L"1");
    EXPECT_EQ(ReadRaw(L"Hotkey", L"Force").text, L"49222");

    SettingsHolder back;
    CreateSettings(back, reg, folders, true);
    EXPECT_EQ(back.FolderListBox.Items(), h.FolderListBox.Items());
    EXPECT_EQ(back.TempFolderEdit.Text(), "C:\\一時フォルダ");
    EXPECT_EQ(back.PanicFileEdit.Text(), "C:\\パニック壁紙.bmp");
    EXPECT_EQ(back.TimeBar.Position(), 45);
    EXPECT_TRUE(back.CenterRadio.Checked());
    EXPECT_FALSE(back.TileRadio.Checked());
    EXPECT_EQ(back.ForceKey.HotKey(), 0xC000 | 'F');
}

TEST_F(SettingsOnWine, ValuesWrittenByOtherToolsAreReadByTheRules) {
    const wchar_t expand[] = L"%WINDIR%\\x.bmp";
    // Text of this type is accepted but not expanded: %WINDIR% comes back as it was written.
    WriteRaw(L"Panic", L"Bitmap", REG_EXPAND_SZ, expand, sizeof(expand));
    WriteRaw(L"Standard", L"Border", REG_SZ, nullptr, 0);  // no data: the default
    SettingsHolder h;
    LoadSettings(h, reg, folders);
    EXPECT_EQ(h.PanicFileEdit.Text(), "%WINDIR%\\x.bmp");
    EXPECT_EQ(h.Border.Value(), 60);

    // A REG_DWORD costs only itself: the values after it load all the same.
    const DWORD ten = 10;
    WriteRaw(L"Standard", L"Interval", REG_DWORD, &ten, sizeof(ten));
    WriteRaw(L"OnEnd", L"Tile", REG_DWORD, &ten, sizeof(ten));
    const wchar_t end[] = L"C:\\終了.bmp";
    WriteRaw(L"OnEnd", L"EndBmp", REG_SZ, end, sizeof(end));
    SettingsHolder s;
    // A text that goes on after a zero is a bad value too, not the text before it.
    const wchar_t cut[] = L"C:\\\0kt";
    WriteRaw(L"Standard", L"TempFolder", REG_SZ, cut, sizeof(cut));
    try {
        CreateSettings(s, reg, folders, true);
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        // One exception reports all three bad values, a line for each. Their order is not the
        // order of writing above, where TempFolder came last.
        EXPECT_EQ(std::string(e.what()),
                  std::string(kBadValuesHeading) + "\n'Standard\\Interval' のデータ型が不正です\n" +
                      "'Standard\\TempFolder' の文字列の途中に NUL 文字があります\n" +
                      "'OnEnd\\Tile' のデータ型が不正です\n" + kBadValuesNote);
    }
    // The holder is still filled after the exception: a refused value has its default, and good
    // values stored beside it have their own text.
    EXPECT_EQ(s.TempFolderEdit.Text(), DefaultTempFolder(folders));
    EXPECT_EQ(s.TimeBar.Position(), 10);
    EXPECT_EQ(s.PanicFileEdit.Text(), "%WINDIR%\\x.bmp");
    EXPECT_EQ(s.EndBmpEdit.Text(), "C:\\終了.bmp");
    EXPECT_TRUE(s.ETileRadio.Checked());
}

// The value lies outside the store key, so SetUp does not remove it; Set(false) does.
TEST_F(SettingsOnWine, StartAtLogonWritesAndDeletesTheRunValue) {
    RunAtLogon logon(reg);
    const std::string program = folders.ProgramPath();
    logon.Set(true, program);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                            0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegKeyHandle guard(key);
    wchar_t data[1024] = {};
    DWORD size = sizeof(data) - sizeof(wchar_t), type = 0;
    ASSERT_EQ(
        RegQueryValueExW(key, L"ZADAzirodo", nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The quotes keep a path with spaces together as one program name.
    EXPECT_EQ(Narrow(data), "\"" + program + "\"");
    EXPECT_TRUE(logon.IsOn());
    logon.Set(false, program);
    // With null for type, data and size, the query just asks whether the value exists.
    EXPECT_EQ(RegQueryValueExW(key, L"ZADAzirodo", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(logon.IsOn());
}

// Without a stored value the two default names are returned. A saved empty list is stored as an
// empty text and stays empty, so clearing the list does not bring the defaults back.
TEST_F(SettingsOnWine, ProcessListMissingDiffersFromEmpty) {
    EXPECT_EQ(LoadProcessList(reg), (std::vector<std::string>{"SCANDSKW.EXE", "DEFRAG.EXE"}));
    SaveProcessList(reg, {});
    const RawValue empty = ReadRaw(L"Others", L"Process");
    EXPECT_EQ(empty.rc, ERROR_SUCCESS);
    EXPECT_EQ(empty.type, static_cast<DWORD>(REG_SZ));
    EXPECT_TRUE(LoadProcessList(reg).empty());
    SaveProcessList(reg, {"監視.EXE", "DEFRAG.EXE"});
    EXPECT_EQ(LoadProcessList(reg), (std::vector<std::string>{"監視.EXE", "DEFRAG.EXE"}));
}

}  // namespace
}  // namespace kyrc

// The help layer's windows on the real API: the topics window and the context pop-up.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_win.h"
#include "shell/help_win.h"
#include "tests/wine/dialog_driver.h"
#include "tests/wine/win_test_support.h"

namespace kyrc {
namespace {

// GetTempPathW ends its result with a backslash, so the name is appended directly.
std::string TempPath(const wchar_t* name) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return Narrow(std::wstring(dir) + name);
}

// Hides the API function of the same name inside this namespace, hence the :: on the inner call. A
// failed ASSERT leaves only this helper, not the test that called it.
void WriteFile(const std::string& path, const std::string& bytes) {
    const HANDLE f = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

// 壁紙 is a keyword of both topics, which lets the index test tell one row per keyword from one row
// per keyword and topic.
const char kHelp[] =
    "#title テストのヘルプ\n#topic 0 目次\n目次の本文\n#group 基本\n"
    "#topic 11 壁紙フォルダ\n#keywords フォルダ; 壁紙\n壁紙のフォルダを指定します。\n"
    "#topic 12 間隔\n#keywords 間隔; 壁紙\n変更の間隔です。\n";

TEST(Help, TopicsWindowContentsIndexAndSearch) {
    const std::string path = TempPath(L"help_test.hlp");
    WriteFile(path, kHelp);
    HelpSystem help(path);
    std::vector<std::string> notices;
    // Notices are collected here, so the check near the end proves that nothing in the whole run
    // raised one.
    help.SetNotice([&](HWND, const std::string& t) { notices.push_back(t); });
    ASSERT_TRUE(help.ShowContents());
    const HWND w = help.TopicsWindow();
    ASSERT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(Narrow(WindowText(w)), "テストのヘルプ");
    EXPECT_EQ(Text(w, HelpSystem::IDC_HELP_TITLE), "目次");
    EXPECT_EQ(SendDlgItemMessageW(w, HelpSystem::IDC_HELP_TREE, TVM_GETCOUNT, 0, 0), 4);  // 3 + heading

    EXPECT_TRUE(help.ShowTopic(12));
    EXPECT_EQ(Text(w, HelpSystem::IDC_HELP_TITLE), "間隔");
    EXPECT_EQ(Text(w, HelpSystem::IDC_HELP_TEXT), "変更の間隔です。");
    // An unknown number only returns false; it adds no notice, as the later check for an empty
    // list shows.
    EXPECT_FALSE(help.ShowTopic(99));

    const HWND keywords = GetDlgItem(w, HelpSystem::IDC_HELP_KEYWORDS);
    EXPECT_EQ(ListItems(keywords).size(), 4u);  // 壁紙 names each of its two topics
    // Setting the text is enough to refilter the list; no further command is sent.
    SetDlgItemTextW(w, HelpSystem::IDC_HELP_FILTER, L"フォ");
    EXPECT_EQ(ListItems(keywords), (std::vector<std::string>{"フォルダ"}));
    // LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE that a real click would cause
    // is sent by hand on the next line.
    SendMessageW(keywords, LB_SETCURSEL, 0, 0);
    SendMessageW(w, WM_COMMAND, MAKEWPARAM(HelpSystem::IDC_HELP_KEYWORDS, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(keywords));
    EXPECT_EQ(Text(w, HelpSystem::IDC_HELP_TITLE), "壁紙フォルダ");

    SetDlgItemTextW(w, HelpSystem::IDC_HELP_QUERY, L"間隔");
    Command(w, HelpSystem::IDC_HELP_SEARCH);
    // Hits are listed by topic title. Only topic 12 has 間隔 in its title or text.
    EXPECT_EQ(ListItems(GetDlgItem(w, HelpSystem::IDC_HELP_HITS)), (std::vector<std::string>{"間隔"}));

    // Opened again: the same window comes back, at the contents.
    ShowWindow(w, SW_HIDE);
    ASSERT_TRUE(help.ShowContents());
    EXPECT_EQ(help.TopicsWindow(), w);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(notices.empty());
    help.CloseAll();
    EXPECT_FALSE(IsWindow(w));
}

TEST(Help, ContextPopupShowsTheTopicAtThePointAndClosesOnAKey) {
    const std::string path = TempPath(L"help_popup.hlp");
    WriteFile(path, kHelp);
    HelpSystem help(path);
    // No topics window has been opened here: the pop-up loads the help and works without it.
    ASSERT_TRUE(help.ShowContextPopup(11, POINT{120, 90}));
    const HWND p = help.PopupWindow();
    ASSERT_TRUE(IsWindowVisible(p));
    RECT r;
    GetWindowRect(p, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 90);
    EXPECT_NE(Narrow(WindowText(p)).find("壁紙のフォルダを指定します。"), std::string::npos);
    // Posted rather than sent, so the pop-up closes only once Pump dispatches the key.
    PostMessageW(p, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump(200);
    EXPECT_FALSE(IsWindow(p));

    // Near the screen's corner it is kept on the screen.
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1024 wide the point is x = 1019, which leaves 5 pixels, so the pop-up must be
    // moved left and up to fit.
    ASSERT_TRUE(help.ShowContextPopup(12, POINT{sw - 5, sh - 5}));
    GetWindowRect(help.PopupWindow(), &r);
    EXPECT_LE(r.right, sw);
    EXPECT_LE(r.bottom, sh);
    EXPECT_GE(r.left, 0);
    help.CloseAll();
}

TEST(Help, MissingOrBadFileIsReportedAndNothingOpens) {
    struct Case { const char* content; const char* message; } cases[] = {
        {nullptr, "が見つかりません"},
        {"#topic x\n", "1 行目"},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath(L"help_bad.hlp");
        // The path is shared by both cases and by earlier runs, so the old file goes first. With
        // null content nothing is written and the file is really absent.
        DeleteFileW(Widen(path).c_str());
        if (c.content) WriteFile(path, c.content);
        HelpSystem help(path);
        std::vector<std::string> notices;
        help.SetNotice([&](HWND, const std::string& t) { notices.push_back(t); });
        EXPECT_FALSE(help.ShowContents());
        EXPECT_FALSE(help.ShowContextPopup(11, POINT{0, 0}));
        // One notice for each failed call: a first failure does not silence the second.
        ASSERT_EQ(notices.size(), 2u);
        EXPECT_NE(notices[0].find(c.message), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find(path), std::string::npos);
        EXPECT_EQ(help.TopicsWindow(), nullptr);
    }
}

// The application's help lives beside the program; this test program has none, so the real
// message box comes up, and the program goes on once it is closed.
TEST(Help, ApplicationHelpBesideTheProgramAndItsMessageBox) {
    const std::string path = DefaultHelpPath();
    // The expected name is that of this test executable with the extension .HLP.
    EXPECT_NE(path.find("shell_wintests.HLP"), std::string::npos) << path;
    std::string box_text;
    // ShowHelpContents does not return while its message box is up, so the second function is what
    // inspects the box and closes it.
    WithWindow(L"#32770", L"ZADAzirodo", [] { ShowHelpContents(); }, [&](HWND box) {
        // The message text is the box's static control.
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            const std::string t = Narrow(WindowText(c));
            // The walk passes the box's other children too, such as the OK button, so only a text
            // that mentions the help file is kept. If none matches, box_text stays empty and the
            // check below fails.
            if (t.find("KYRC") != std::string::npos || t.find(".HLP") != std::string::npos) box_text = t;
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_NE(box_text.find("見つかりません"), std::string::npos) << box_text;
}

}  // namespace
}  // namespace kyrc

// The tray program's small windows on the real API: the splash notice, the about box and the
// list window. Modal windows are driven from a timer inside their own loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/about_box_win.h"
#include "app/folder_list_form_win.h"
#include "app/splash_form_win.h"
#include "platform/text_win.h"
#include "tests/wine/dialog_driver.h"

namespace kyrc {
namespace {

// ---- the splash notice ----

TEST(SplashForm, ShowAtPlacesTopmostWithoutInput) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    const int w = Scale(208), h = Scale(63);
    // Position 0 is the centre, 1 to 4 are the corners from top left to bottom right, and -1 falls
    // back to the centre. The area passed below is the whole screen, so centre and corners are
    // measured on the same rectangle.
    struct Case { int position, x, y; } cases[] = {
        {0, (sw - w) / 2, (sh - h) / 2}, {1, 0, 0}, {2, sw - w, 0},
        {3, 0, sh - h}, {4, sw - w, sh - h}, {-1, (sw - w) / 2, (sh - h) / 2},
    };
    for (const Case& c : cases) {
        TSplashForm splash;
        ASSERT_TRUE(splash.ShowAt(RECT{0, 0, sw, sh}, c.position));
        RECT r;
        GetWindowRect(splash.Handle(), &r);
        EXPECT_EQ(r.left, c.x) << c.position;
        EXPECT_EQ(r.top, c.y) << c.position;
        EXPECT_EQ(r.right - r.left, w);
        EXPECT_EQ(r.bottom - r.top, h);
        EXPECT_TRUE(IsWindowVisible(splash.Handle()));
        // A disabled window takes no mouse or keyboard input.
        EXPECT_FALSE(IsWindowEnabled(splash.Handle()));
        EXPECT_TRUE(GetWindowLongPtrW(splash.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        // Copied before Close, so that the test can still ask afterwards whether that very window
        // is gone.
        const HWND handle = splash.Handle();
        splash.Close();
        EXPECT_FALSE(IsWindow(handle));
    }
}

// ---- the about box and its link ----

TEST(AboutBox, TextsAndTheMailLink) {
    TAboutBox box;
    std::vector<std::string> opened;
    // ShowModal does not return until the dialog closes, so the checks run in the second function
    // while the first is still inside its modal loop. #32770 is the system's window class for
    // dialogs. The checks end with IDOK to let ShowModal return.
    WithWindow(L"#32770", L"ﾊﾞｰｼﾞｮﾝ情報", [&] { box.ShowModal(nullptr); }, [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, TAboutBox::IDC_PRODUCT_NAME), "ZADAzirodo");
        EXPECT_EQ(Text(dlg, TAboutBox::IDC_VERSION), "Version 1.55");
        EXPECT_EQ(Text(dlg, TAboutBox::IDC_AUTHOR), kAboutAuthor);
        EXPECT_NE(Text(dlg, TAboutBox::IDC_LICENSES).find("LICENSES"), std::string::npos);
        RECT client;
        GetClientRect(dlg, &client);
        EXPECT_EQ(client.right, Scale(294));
        EXPECT_EQ(client.bottom, Scale(214));
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));

        THLinkLabel* link = box.HLinkLabel1();
        ASSERT_NE(link, nullptr);
        // Every line shows its whole text inside the white panel, whichever face the font
        // fell back to (this prefix has no Japanese face by the asked name).
        const RECT panel{Scale(8), Scale(8), Scale(8 + 277), Scale(8 + 158)};
        for (const HWND line : {GetDlgItem(dlg, TAboutBox::IDC_VERSION),
                                GetDlgItem(dlg, TAboutBox::IDC_AUTHOR), link->Handle()}) {
            const std::wstring text = WindowText(line);
            const HDC dc = GetDC(line);
            // A fresh DC holds the system font, so the control's own font must be selected first
            // or the measured size would be that of another face. The old font goes back before
            // the DC is released.
            const HGDIOBJ old =
                SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(line, WM_GETFONT, 0, 0)));
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            SelectObject(dc, old);
            ReleaseDC(line, dc);
            RECT rc{};
            GetWindowRect(line, &rc);
            // GetWindowRect gives screen coordinates, while the panel is in the dialog's client
            // coordinates. The count of 2 converts the rectangle as its two corner points.
            MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&rc), 2);
            EXPECT_GE(rc.right - rc.left, size.cx) << Narrow(text);
            EXPECT_GE(rc.bottom - rc.top, size.cy) << Narrow(text);
            EXPECT_GE(rc.left, panel.left) << Narrow(text);
            EXPECT_LE(rc.right, panel.right - 2) << Narrow(text);  // inside the sunken edge
        }
        EXPECT_EQ(link->Caption(), kAboutMail);
        EXPECT_EQ(link->Link(), std::string("mailto:") + kAboutMail);
        int clicks = 0, dbl = 0;
        link->OnClick = [&] { ++clicks; };
        link->OnDblClick = [&] { ++dbl; };
        // The opener given here records the target instead of starting a mail program, so opened
        // counts what the link would have launched.
        link->SetOpener([&](HWND owner, const std::string& target) {
            EXPECT_EQ(owner, dlg);
            opened.push_back(target);
        });
        const HWND l = link->Handle();
        const LPARAM at = MAKELPARAM(5, 5);
        // A click is a press and a release that both land on the label; this pair opens the link
        // once.
        SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(l, WM_LBUTTONUP, 0, at);
        EXPECT_EQ(opened.size(), 1u);
        SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(l, WM_LBUTTONUP, 0, MAKELPARAM(-50, 5));  // released outside: no click
        EXPECT_EQ(opened.size(), 1u);

        link->SetNeedDblClick(true);
        SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(l, WM_LBUTTONUP, 0, at);
        EXPECT_EQ(opened.size(), 1u);  // a single click does not open
        // Only the second half of a double click is sent: the system reports the first press and
        // release as ordinary messages, like the pair above.
        SendMessageW(l, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(l, WM_LBUTTONUP, 0, at);
        EXPECT_EQ(opened.size(), 2u);  // the double click opens once
        // Three releases so far fell inside the label, and they amount to two clicks and one
        // double click. OnClick is also raised when a single click opens nothing.
        EXPECT_EQ(clicks, 2);
        EXPECT_EQ(dbl, 1);

        link->SetLink("");
        SendMessageW(l, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        EXPECT_EQ(opened.size(), 2u);  // no link: only the events
        Command(dlg, IDOK);
    });
}

// ---- the list window ----

TEST(FolderListForm, ShowsTheListOneLineEach) {
    const std::vector<std::string> list = {"C:\\壁紙\\a.bmp", "D:\\pictures\\b.jpg"};
    // The lines are joined with CR LF, as a multi-line edit control needs, and no break follows
    // the last one.
    struct Case { std::vector<std::string> items; const char* text; } cases[] = {
        {list, "C:\\壁紙\\a.bmp\r\nD:\\pictures\\b.jpg"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        TFolderListForm form(c.items);
        INT_PTR result = 0;
        WithWindow(L"#32770", L"壁紙リスト一覧", [&] { result = form.ShowModal(nullptr); },
                   [&](HWND dlg) {
                       EXPECT_EQ(Text(dlg, TFolderListForm::IDC_LIST_MEMO), c.text);
                       const LONG_PTR memo_style =
                           GetWindowLongPtrW(GetDlgItem(dlg, TFolderListForm::IDC_LIST_MEMO), GWL_STYLE);
                       EXPECT_TRUE(memo_style & ES_READONLY);
                       EXPECT_TRUE(GetWindowLongPtrW(dlg, GWL_STYLE) & WS_THICKFRAME);
                       RECT r;
                       GetWindowRect(dlg, &r);
                       // This is the outer width with the frame, unlike the about box, whose
                       // client area is measured.
                       EXPECT_EQ(r.right - r.left, Scale(435));
                       Command(dlg, IDOK);
                   });
        EXPECT_EQ(result, IDOK);
    }
}

TEST(FolderListForm, MarksThePictureShownAndScrollsToIt) {
    std::vector<std::string> list;
    // Four digits in each number keep all the names equally long: entry 150 is 1150.bmp, and a
    // line takes 14 characters plus its break.
    for (int i = 0; i < 200; ++i) list.push_back("C:\\壁紙\\" + std::to_string(1000 + i) + ".bmp");
    const std::string& shown = list[150];
    TFolderListForm form(list, shown);
    WithWindow(L"#32770", L"壁紙リスト一覧", [&] { form.ShowModal(nullptr); }, [&](HWND dlg) {
        const HWND memo = GetDlgItem(dlg, TFolderListForm::IDC_LIST_MEMO);
        DWORD start = 0, end = 0;
        SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, DWORD(SendMessageW(memo, EM_LINEINDEX, 150, 0)));
        // The control counts UTF-16 units, so the path is widened before its length is taken: the
        // two kanji are 2 units but 6 bytes in UTF-8. The line break is not part of the selection.
        EXPECT_EQ(end - start, DWORD(Widen(shown).size()));
        const LRESULT first = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
        EXPECT_LE(first, 150);
        EXPECT_GT(first, 100);  // scrolled, with a few lines above it
        Command(dlg, IDOK);
    });
    // A picture that has left the list marks nothing.
    TFolderListForm gone(list, "C:\\壁紙\\gone.bmp");
    WithWindow(L"#32770", L"壁紙リスト一覧", [&] { gone.ShowModal(nullptr); }, [&](HWND dlg) {
        const HWND memo = GetDlgItem(dlg, TFolderListForm::IDC_LIST_MEMO);
        DWORD start = 1, end = 1;
        SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        // Equal ends mean a bare caret with nothing selected, and the list stays at its top.
        EXPECT_EQ(start, end);
        EXPECT_EQ(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
        Command(dlg, IDOK);
    });
}

}  // namespace
}  // namespace kyrc

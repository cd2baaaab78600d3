// The windows that wait for the user, and a menu closed on request, on the real API: each
// step runs from a timer inside the modal loop it looks at.
#include "platform/waiting_window_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/menu.h"
#include "platform/error_box_win.h"
#include "platform/menu_win.h"
#include "platform/message_loop_win.h"
#include "platform/window_win.h"

namespace kyrc {
namespace {

// The steps still to run, next one first. They are global because a timer procedure receives no
// pointer of its own.
std::vector<std::function<void()>> g_steps;

// Runs one step per tick. Ticks that come after the last step find the list empty and do nothing.
void CALLBACK NextStep(HWND, UINT, UINT_PTR, DWORD) {
    if (g_steps.empty()) return;
    // The step is copied and taken off the list before it runs, because it may itself block in a
    // modal loop that keeps the timer ticking. The minimized owner test relies on this: its first
    // step sits inside WaitingMessageBox while the second runs from that box's loop. Left at the
    // front, the first step would start again instead.
    auto step = g_steps.front();
    g_steps.erase(g_steps.begin());
    step();
}

// Runs body with the steps ticking every 100 ms.
void WithSteps(std::vector<std::function<void()>> steps, const std::function<void()>& body) {
    g_steps = std::move(steps);
    // A timer without a window reaches its procedure through whichever loop of this thread
    // dispatches messages, so the modal loop of a dialog, box or menu runs the steps. The id
    // returned here is needed to stop it.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, &NextStep);
    // The body has to block in a modal loop until the steps have closed what it opened. If it
    // returns early, the leftover steps are reported as a failure.
    body();
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_steps.empty()) << g_steps.size() << " steps did not run";
    // The steps capture locals of the test by reference, so none may outlive this call.
    g_steps.clear();
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TitleOf(HWND window) {
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

// A dialog that shows an error box when told to.
class PlainDialog : public Dialog {
public:
    INT_PTR Show() {
        // A dialog template built in memory: DLGTEMPLATE must lie on a 4-byte boundary, and the
        // menu, class and title follow it directly as 16-bit words. Zero for menu and class means
        // no menu and the standard dialog class. The title's five characters leave room for the
        // terminating zero in its eight words. Without DS_SETFONT in the style, no font data is
        // expected after the title.
        struct alignas(4) Template {
            DLGTEMPLATE dialog;
            WORD menu, window_class, title[8];
        } tpl{};
        tpl.dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME;
        tpl.dialog.cx = 160;
        tpl.dialog.cy = 80;
        const wchar_t title[] = L"設定テスト";
        for (size_t i = 0; title[i]; ++i) tpl.title[i] = title[i];
        return ShowModal(GetModuleHandleW(nullptr), &tpl.dialog, nullptr);
    }

protected:
    INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
        // The handler stays inside ShowErrorBox until the box is closed, so the box is modal on
        // top of a dialog that is still running.
        if (msg == WM_COMMAND && LOWORD(wparam) == IDRETRY) {
            ShowErrorBox(std::runtime_error("読み込めません"));
            return TRUE;
        }
        if (msg == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
            EndDialog(Handle(), IDCANCEL);
            return TRUE;
        }
        return Dialog::HandleMessage(msg, wparam, lparam);
    }
};

TEST(WaitingWindow, IsTheInnermostModalWindowOnScreen) {
    EXPECT_EQ(WaitingWindow(), nullptr);
    PlainDialog dialog;
    HWND box = nullptr;
    WithSteps(
        {
            [&] {
                ASSERT_NE(dialog.Handle(), nullptr);
                EXPECT_EQ(WaitingWindow(), dialog.Handle());
                // Posted rather than sent, so this step returns first. The box then opens from the
                // dialog's own loop and the next tick finds it.
                PostMessageW(dialog.Handle(), WM_COMMAND, IDRETRY, 0);  // its error box
            },
            [&] {
                box = WaitingWindow();
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(ClassOf(box), L"#32770");
                EXPECT_EQ(TitleOf(box), L"ZADAzirodo");
                // The box belongs to the dialog and keeps it disabled, which is what makes the box
                // the innermost of the two.
                EXPECT_EQ(GetWindow(box, GW_OWNER), dialog.Handle());
                EXPECT_FALSE(IsWindowEnabled(dialog.Handle()));
                // Brought forward, the box is the active window, not the dialog under it.
                SetActiveWindow(dialog.Handle());
                BringToFront(box);
                EXPECT_EQ(GetActiveWindow(), box);
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            },
            [&] {
                EXPECT_FALSE(IsWindow(box));
                EXPECT_EQ(WaitingWindow(), dialog.Handle());
                PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
            },
        },
        [&] { EXPECT_EQ(dialog.Show(), IDCANCEL); });
    EXPECT_EQ(WaitingWindow(), nullptr);
}

TEST(WaitingWindow, AnErrorBoxWithoutOwnerAtStartUp) {
    HWND box = nullptr;
    WithSteps({[&] {
                  box = WaitingWindow();
                  ASSERT_NE(box, nullptr);
                  EXPECT_EQ(TitleOf(box), L"ZADAzirodo");
                  PostMessageW(box, WM_COMMAND, IDOK, 0);
              }},
              [] { ShowErrorBox(std::runtime_error("Standard\\Interval の値が正しくありません")); });
    EXPECT_NE(box, nullptr);
    EXPECT_EQ(WaitingWindow(), nullptr);
}

// A box whose owner is minimized would open minimized with it, off the screen.
TEST(WaitingWindow, AMessageBoxOpensRestoredOnThePointersMonitor) {
    PlainDialog owner;
    HWND box = nullptr;
    RECT at{};
    WithSteps({[&] {
                   ShowWindow(owner.Handle(), SW_MINIMIZE);
                   ASSERT_TRUE(IsIconic(owner.Handle()));
                   // Does not return until the next step closes the box.
                   WaitingMessageBox(owner.Handle(), L"壊れています", L"ZADAzirodo", MB_OK);
               },
               [&] {
                   box = WaitingWindow();
                   ASSERT_NE(box, nullptr);
                   EXPECT_FALSE(IsIconic(box));
                   EXPECT_NE(GetWindow(box, GW_OWNER), owner.Handle());
                   // Read while the box still exists, for the checks after the dialog has ended.
                   GetWindowRect(box, &at);
                   PostMessageW(box, WM_COMMAND, IDOK, 0);
               },
               [&] { PostMessageW(owner.Handle(), WM_COMMAND, IDCANCEL, 0); }},
              [&] { owner.Show(); });
    ASSERT_NE(box, nullptr);
    RECT work{};
    // This is the work area of the primary monitor, so the checks below need the pointer to be
    // there.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_GE(at.left, work.left);
    EXPECT_GE(at.top, work.top);
    EXPECT_LE(at.right, work.right);
    EXPECT_LE(at.bottom, work.bottom);
    // Centred: the same room on either side, give or take a pixel.
    EXPECT_LE(std::abs((at.left - work.left) - (work.right - at.right)), 1);
}

TEST(MenuTracker, ClosesAnOpenMenuAndRunsTheActionFromTheLoopAfterwards) {
    TPopupMenu menu(nullptr, Win32Menus());
    bool clicked = false;
    menu.Items().Add("終了", [&](TComponent&) { clicked = true; });
    bool ran = false, ran_in_menu = false;
    WithSteps({[&] {
                  ASSERT_TRUE(Win32Menus().Tracking());
                  Win32Menus().CloseThen([&] {
                      ran = true;
                      ran_in_menu = Win32Menus().Tracking();
                  });
              }},
              [&] {
                  const DWORD start = GetTickCount();
                  menu.Popup(100, 100);
                  // Nobody clicks here, so a return within five seconds shows that CloseThen ended
                  // the menu.
                  EXPECT_LT(GetTickCount() - start, 5000u);
              });
    EXPECT_FALSE(Win32Menus().Tracking());
    EXPECT_FALSE(ran);  // not inside the menu's call
    // The action waits in the message queue, and this call delivers it once the menu has gone.
    ProcessMessages();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ran_in_menu);
    EXPECT_FALSE(clicked);

    // Without a menu the action simply comes from the loop.
    ran = false;
    Win32Menus().CloseThen([&] { ran = true; });
    EXPECT_FALSE(ran);
    ProcessMessages();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace kyrc

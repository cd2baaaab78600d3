// The Win32 layer on the real API: windows, timers, menus, the error box, the tray icon's
// callback window and the global hotkeys. Messages are posted as the system would send them.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/menu.h"
#include "platform/error_box_win.h"
#include "platform/icon_win.h"
#include "platform/menu_win.h"
#include "platform/message_loop_win.h"
#include "platform/text_win.h"
#include "platform/timer_win.h"
#include "platform/window_win.h"
#include "shell/global_hotkey_win.h"
#include "shell/tray_icon_win.h"
#include "tests/wine/win_test_support.h"

namespace kyrc {
namespace {

// A form: a component that is also a window of ours.
class TestForm : public TComponent, public HiddenWindow {
public:
    TestForm() : TComponent(nullptr), HiddenWindow(nullptr) {}
    // Bases are destroyed in reverse order, HiddenWindow before TComponent. Destroying the owned
    // components here lets them go while the form's window still exists.
    ~TestForm() override { DestroyComponents(); }
};

// Stands in for the on-screen menu: it returns at once with the command number in choose, as if
// the user had picked that item, and counts how often a menu was asked for.
class FakeTracker : public MenuTracker {
public:
    unsigned Track(const TMenuItem&, int, int) override {
        ++shows;
        return choose;
    }
    int shows = 0;
    unsigned choose = 0;
};

TEST(Window, AnExceptionInAHandlerEndsInTheErrorBoxAndTheWindowGoesOn) {
    ErrorRecorder errors;
    int calls = 0;
    HiddenWindow window([&](UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg != WM_APP) return false;
        // The result is written before the throw, yet the sender gets 0 for the first two calls: a
        // value left by a handler that raised is discarded. Only the third call returns its count,
        // 3.
        result = ++calls;
        if (calls == 1) throw EInvalidOperation("壁紙フォルダがありません");
        // Not derived from std::exception, so there is no text to show and the general message is
        // expected instead.
        if (calls == 2) throw 42;
        return true;
    });
    ASSERT_NE(window.Handle(), nullptr);
    EXPECT_FALSE(IsWindowVisible(window.Handle()));
    EXPECT_EQ(SendMessageW(window.Handle(), WM_APP, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window.Handle(), WM_APP, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window.Handle(), WM_APP, 0, 0), 3);
    ASSERT_EQ(errors.texts.size(), 2u);
    EXPECT_EQ(errors.texts[0], "壁紙フォルダがありません");
    EXPECT_EQ(errors.texts[1], "不明なエラーが発生しました。");
    const HWND hwnd = window.Handle();
    HWND gone = nullptr;
    {
        // Destroying one window object must take down its own window and leave the other alone.
        HiddenWindow scoped(nullptr);
        gone = scoped.Handle();
        ASSERT_TRUE(IsWindow(gone));
    }
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_TRUE(IsWindow(hwnd));
}

// Ends itself: the first OK raises, the second ends the dialog with 42.
class SelfClosingDialog : public Dialog {
public:
    HWND bound_at_init = nullptr;
    int oks = 0;

protected:
    INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
        if (msg == WM_INITDIALOG) {
            bound_at_init = Handle();
            // Both OKs are posted, not sent, so they wait in the queue until initialization is
            // over and the dialog's own loop is running.
            PostMessageW(Handle(), WM_COMMAND, IDOK, 0);
            PostMessageW(Handle(), WM_COMMAND, IDOK, 0);
        } else if (msg == WM_COMMAND && LOWORD(wparam) == IDOK) {
            // The count goes up before the throw, so the second OK does not raise again. The
            // dialog has to survive the first exception for that second OK to arrive and end it.
            if (++oks == 1) throw EInvalidOperation("一度目の OK");
            EndDialog(Handle(), 42);
            return TRUE;
        }
        return Dialog::HandleMessage(msg, wparam, lparam);
    }
};

TEST(Dialog, IsBoundAtInitAndItsExceptionsStayInside) {
    ErrorRecorder errors;
    // A dialog template built in memory: the header must be followed directly by the menu, class
    // and title fields, and the whole must start on a 4-byte boundary. Zero in the three fields
    // means no menu, the standard dialog class and an empty title; the zero item count means no
    // controls.
    struct alignas(4) Template {
        DLGTEMPLATE dialog;
        WORD menu, window_class, title;
    } tpl{};
    tpl.dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    tpl.dialog.cx = 120;
    tpl.dialog.cy = 60;
    SelfClosingDialog dialog;
    EXPECT_EQ(dialog.ShowModal(GetModuleHandleW(nullptr), &tpl.dialog, nullptr), 42);
    EXPECT_NE(dialog.bound_at_init, nullptr);
    EXPECT_EQ(dialog.Handle(), nullptr);  // gone with its window
    EXPECT_EQ(errors.texts, (std::vector<std::string>{"一度目の OK"}));
}

TEST(ErrorBox, ShowsTheTextUnderTheApplicationTitle) {
    std::wstring seen_text;
    std::atomic<bool> found{false};
    // ShowErrorBox blocks this thread until the box is closed, so a second thread has to find it
    // and press OK. It looks every 25 ms, up to 400 times, or about 10 seconds.
    std::thread closer([&] {
        for (int i = 0; i < 400 && !found; ++i) {
            Sleep(25);
            const HWND box = FindWindowW(L"#32770", L"ZADAzirodo");
            if (!box) continue;
            wchar_t text[256] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 256);  // the message text's static
            seen_text = text;
            found = true;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    ShowErrorBox(std::runtime_error("タスクトレイにアイコンを登録できません。"));
    // seen_text is a plain string written by the other thread; the join is what makes it valid to
    // read below.
    closer.join();
    ASSERT_TRUE(found);
    EXPECT_EQ(Narrow(seen_text), "タスクトレイにアイコンを登録できません。");
}

TEST(Timer, FiresAndASameValueWriteKeepsTheCountdown) {
    // Same interval written at 400 ms of 600: the tick comes at about 600 ms, not 1000.
    const auto first_tick = [](unsigned rewrite) {
        // Measures the time from setting 600 ms to the first tick, with the interval written again
        // at 400 ms. An unchanged value leaves the countdown alone, giving about 600; 601 starts
        // it again, giving about 400 + 601 = 1001.
        TTimer timer(nullptr);
        DWORD start = 0, ticked = 0;
        timer.OnTimer = [&](TComponent& sender) {
            if (!ticked) ticked = GetTickCount() - start;
            // The handler switches the timer off, so one tick is enough for the measurement.
            static_cast<TTimer&>(sender).SetEnabled(false);
        };
        start = GetTickCount();
        timer.SetInterval(600);
        Pump(400);
        timer.SetInterval(rewrite);
        Pump(1000);
        return ticked;
    };
    const DWORD kept = first_tick(600);
    const DWORD restarted = first_tick(601);
    std::printf("first tick: same value %lu ms, new value %lu ms\n",
                static_cast<unsigned long>(kept), static_cast<unsigned long>(restarted));
    EXPECT_GE(kept, 550u);
    // The upper limit lies below 1000, so a countdown that was wrongly restarted cannot pass as a
    // late tick.
    EXPECT_LT(kept, 850u);
    EXPECT_GE(restarted, 950u);

    TTimer timer(nullptr);
    timer.SetTag(7);
    int ticks = 0;
    // Adds the sender's tag, 7, instead of 1, so the sum grows only if the sender carries the
    // timer's tag.
    timer.OnTimer = [&](TComponent& sender) { ticks += sender.Tag(); };
    timer.SetInterval(30);
    Pump(300);
    EXPECT_GT(ticks, 0);
    timer.SetInterval(0);
    // Takes out any tick that was already queued when the timer stopped, so that the count below
    // starts from a quiet state.
    ProcessMessages();
    ticks = 0;
    Pump(200);
    EXPECT_EQ(ticks, 0);
}

TEST(Menu, BuildsCaptionsStatesAndSubmenus) {
    FakeTracker tracker;
    TPopupMenu menu(nullptr, tracker);
    TMenuItem& settings = menu.Items().Add("設定...");
    settings.SetDefault(true);
    TMenuItem& help = menu.Items().Add("ヘルプ");
    TMenuItem& topics = help.Add("ﾄﾋﾟｯｸの検索");
    menu.Items().AddSeparator();
    menu.Items().Add("隠し").SetVisible(false);
    TMenuItem& list = menu.Items().Add("壁紙ﾘｽﾄ表示");
    list.SetEnabled(false);
    TMenuItem& suspend = menu.Items().Add("一時停止");
    suspend.SetChecked(true);

    const MenuHandle handle = BuildPopupMenu(menu.Items());
    const HMENU m = handle.Get();
    ASSERT_NE(m, nullptr);
    // Six entries were added at the top level, but the hidden one is left out of the built menu.
    // The items after it move up: 壁紙ﾘｽﾄ表示 is at position 3 and 一時停止 at 4.
    ASSERT_EQ(GetMenuItemCount(m), 5);
    const auto caption = [](HMENU menu, UINT pos) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, pos, text, 64, MF_BYPOSITION);
        return Narrow(text);
    };
    EXPECT_EQ(caption(m, 0), "設定...");
    EXPECT_EQ(GetMenuItemID(m, 0), settings.Command());
    // TRUE asks for the position rather than the command number, so 0 means the first item.
    EXPECT_EQ(GetMenuDefaultItem(m, TRUE, 0), 0u);
    const HMENU sub = GetSubMenu(m, 1);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(caption(sub, 0), "ﾄﾋﾟｯｸの検索");
    EXPECT_EQ(GetMenuItemID(sub, 0), topics.Command());
    EXPECT_TRUE(GetMenuState(m, 2, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(caption(m, 3), "壁紙ﾘｽﾄ表示");
    EXPECT_TRUE(GetMenuState(m, 3, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(m, 4, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(m, 0, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED));
}

TEST(Menu, TheRealMenuKeepsTimersRunningAndClosesWithoutAChoice) {
    TPopupMenu menu(nullptr, Win32Menus());
    bool clicked = false;
    menu.Items().Add("終了", [&](TComponent&) { clicked = true; });
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&](TComponent&) {
        // Popup returns only when the menu closes. The menu therefore ends here only if timer
        // ticks are still delivered while it is open; the second tick closes it without choosing
        // anything.
        if (++ticks == 2) EndMenu();
    };
    timer.SetInterval(100);
    const DWORD start = GetTickCount();
    menu.Popup(100, 100);
    const DWORD took = GetTickCount() - start;
    EXPECT_GE(ticks, 2);
    EXPECT_LT(took, 5000u);
    EXPECT_FALSE(clicked);
}

class TrayTest : public ::testing::Test {
protected:
    TrayTest() : picture(IconImageFromHandle(LoadIconW(nullptr, IDI_APPLICATION), false)) {
        // Owned by the form, which frees it unless a test deletes it first.
        icon = new TTrayIcon(&form, Win32Tray());
        icon->SetIcon(&picture);
        icon->SetTipHelp("ZADAzirodo - 夕暮れの海岸.jpg");
    }

    void Post(unsigned mouse_message) {
        // Imitates the shell's callback: the icon's identifier in wParam, the mouse message in
        // lParam. The tests that use this never make the icon visible, so they do not depend on a
        // shell that accepts icons.
        ASSERT_TRUE(PostMessageW(TrayCallbackWindow(), WM_TRAYNOTIFY, icon->Identifier(),
                                 mouse_message));
        ProcessMessages();
    }

    ErrorRecorder errors;
    TestForm form;
    TIcon picture;
    TTrayIcon* icon;
};

TEST_F(TrayTest, TheShellTakesTheIconAndItsCallbackWindowLivesWithTheIcons) {
    bool added = false;
    // The shell under which the tests run may refuse the icon. Both outcomes are allowed, but a
    // refusal must carry the expected text, and Registered() must agree with what happened.
    try {
        icon->SetVisible(true);
        added = true;
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "タスクトレイにアイコンを登録できません。");
    }
    std::printf("Shell_NotifyIconW(NIM_ADD) under this shell: %s\n", added ? "accepted" : "refused");
    EXPECT_EQ(icon->Registered(), added);
    // Checked after either outcome: the callback window exists even if the shell refused the icon.
    const HWND callback = TrayCallbackWindow();
    ASSERT_TRUE(IsWindow(callback));
    EXPECT_FALSE(IsWindowVisible(callback));
    if (added) {
        EXPECT_NO_THROW(icon->SetTipHelp("ZADAzirodo - (なし)"));
        // "TaskbarCreated" adds the icon again.
        const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
        // Sent, not posted, so the icon has handled the message before Registered() is read.
        SendMessageW(callback, taskbar_created, 0, 0);
        EXPECT_TRUE(icon->Registered());
    }
    delete icon;
    EXPECT_FALSE(IsWindow(callback));  // no icon left: the window went too
}

TEST_F(TrayTest, DoubleClickFiresOnDblClickWithoutAnyWait) {
    int dbl = 0;
    TComponent* sender_seen = nullptr;
    icon->OnDblClick = [&](TComponent& sender) {
        ++dbl;
        sender_seen = &sender;
    };
    // The order in which Windows reports a double click: the second press arrives as
    // WM_LBUTTONDBLCLK, not as another WM_LBUTTONDOWN.
    for (unsigned m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) Post(m);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(sender_seen, icon);

    // An exception from the handler must end in the error box and not escape through the message
    // loop in Post.
    icon->OnDblClick = [](TComponent&) { throw EInvalidOperation("パニック壁紙がありません"); };
    Post(WM_LBUTTONDBLCLK);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "パニック壁紙がありません");
}

TEST_F(TrayTest, SingleClickComesAfterTheDoubleClickTimeOnItsThread) {
    int clicks = 0, dbl = 0;
    icon->OnClick = [&](TComponent&) { ++clicks; };
    icon->OnDblClick = [&](TComponent&) { ++dbl; };
    Post(WM_LBUTTONDOWN);
    Post(WM_LBUTTONUP);
    // Not yet reported, since a second press could still turn this into a double click.
    EXPECT_EQ(clicks, 0);
    // With a double-click time of 500 ms this pumps for 900 ms, leaving a margin for a slow timer.
    Pump(GetDoubleClickTime() + 400);
    EXPECT_EQ(clicks, 1);

    for (unsigned m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) Post(m);
    Pump(GetDoubleClickTime() + 400);
    // Still 1 from the first part: the double click cancelled the single click that its first
    // release had begun.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dbl, 1);
}

TEST_F(TrayTest, RightPressPopsTheMenuUpAndTheChosenItemRuns) {
    FakeTracker tracker;
    auto* menu = new TPopupMenu(&form, tracker);
    int tag = 0;
    TMenuItem& force = menu->Items().Add("強制変更", [&](TComponent& s) { tag = s.Tag(); });
    force.SetTag(9000);
    icon->SetRBPopupMenu(menu);
    int ups = 0;
    icon->OnMouseUp = [&](TComponent&, TMouseButton b, TShiftState, int, int) {
        ups += b == mbRight;
    };
    // The fake menu will pick this item, so its handler runs with the item as sender and reads the
    // tag 9000.
    tracker.choose = force.Command();
    Post(WM_RBUTTONDOWN);
    // The menu opens on the press. The release and the double-click message that follow must not
    // open it again.
    EXPECT_EQ(tracker.shows, 1);
    EXPECT_EQ(tag, 9000);
    Post(WM_RBUTTONUP);
    Post(WM_RBUTTONDBLCLK);
    EXPECT_EQ(tracker.shows, 1);
    EXPECT_EQ(ups, 1);
    delete menu;
    // Deleting the menu clears the icon's pointer to it, so the next press finds no menu instead
    // of a freed one.
    EXPECT_EQ(icon->RBPopupMenu(), nullptr);
    Post(WM_RBUTTONDOWN);  // no menu now, nothing breaks
    EXPECT_TRUE(errors.texts.empty());
}

// Another program's registration, made straight with the system.
class RawHotkey {
public:
    RawHotkey() : window_(nullptr) {}
    bool Take(UINT mods, UINT key) {
        // Identifier 1 is used for every registration of this object, so the earlier one is given
        // up first. Two objects do not collide, because each registers on its own window.
        Release();
        taken_ = RegisterHotKey(window_.Handle(), 1, mods, key) != FALSE;
        return taken_;
    }
    void Release() {
        if (taken_) UnregisterHotKey(window_.Handle(), 1);
        taken_ = false;
    }
    ~RawHotkey() { Release(); }

private:
    HiddenWindow window_;
    bool taken_ = false;
};

// Whether the combination is free: another registration of it succeeds.
bool IsFree(UINT mods, UINT key) {
    RawHotkey probe;
    // The probe gives the key up again when it goes out of scope, so asking does not leave it
    // taken. A key held by this same process also counts as taken.
    return probe.Take(mods, key);
}

// In the MOD_ bits of RegisterHotKey; SetHotkey takes the sc bits combined with the key instead.
const UINT kCtrlAlt = MOD_CONTROL | MOD_ALT;

TEST(GlobalHotkeyWin, OwnWindowAndAtomAndPressesReachTheHandler) {
    ErrorRecorder errors;
    TComponent form(nullptr);
    auto* key = new TGlobalHotkey(&form, Win32Hotkeys());
    key->SetTag(9000);
    const HWND window = HotkeyWindow(*key);
    const ATOM atom = HotkeyAtom(*key);
    ASSERT_TRUE(IsWindow(window));
    ASSERT_NE(atom, 0);
    wchar_t name[32] = {};
    GlobalGetAtomNameW(atom, name, 32);
    // The atom is named after the window handle in decimal, for example "418" for handle 0x1A2,
    // which gives each component a different name.
    EXPECT_EQ(std::wstring(name), std::to_wstring(reinterpret_cast<UINT_PTR>(window)));

    key->SetHotkey(scCtrl | scAlt | VK_F7);
    EXPECT_TRUE(key->Registered());
    EXPECT_FALSE(IsFree(kCtrlAlt, VK_F7));

    std::vector<int> tags;
    key->OnHotkeyPress = [&](TComponent& sender) {
        tags.push_back(sender.Tag());
        // The tag is recorded before the throw, so both presses show up in tags while only the
        // first leaves an error text.
        if (tags.size() == 1) throw EInvalidOperation("一度目は失敗");
    };
    // Posted in the form the system uses: the identifier in wParam, the modifiers in the low half
    // of lParam and the key in the high half.
    PostMessageW(window, WM_HOTKEY, atom, MAKELPARAM(kCtrlAlt, VK_F7));
    PostMessageW(window, WM_HOTKEY, atom, MAKELPARAM(kCtrlAlt, VK_F7));
    ProcessMessages();
    EXPECT_EQ(tags, (std::vector<int>{9000, 9000}));  // a raising handler stops nothing
    EXPECT_EQ(errors.texts, (std::vector<std::string>{"一度目は失敗"}));

    // A second component has a window and an identifier of its own.
    auto* other = new TGlobalHotkey(&form, Win32Hotkeys());
    EXPECT_NE(HotkeyWindow(*other), window);
    EXPECT_NE(HotkeyAtom(*other), atom);
    other->SetHotkey(scShift | scAlt | VK_F7);
    EXPECT_TRUE(other->Registered());
    // Shift alone is typing: refused, and the key stays free for everyone.
    EXPECT_THROW(other->SetHotkey(scShift | VK_F7), EInvalidOperation);
    EXPECT_TRUE(IsFree(MOD_SHIFT, VK_F7));
    // The refused change left the component's earlier Shift+Alt+F7 registered.
    EXPECT_FALSE(IsFree(MOD_SHIFT | MOD_ALT, VK_F7));

    delete key;
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsFree(kCtrlAlt, VK_F7));
    // Looks the atom up by the name saved earlier, since the window it was made from is already
    // gone.
    EXPECT_EQ(GlobalFindAtomW(name), 0);
}

TEST(GlobalHotkeyWin, AChangeFreesTheOldKeyAndARefusedKeyKeepsIt) {
    TGlobalHotkey key(nullptr, Win32Hotkeys());
    key.SetHotkey(scCtrl | scAlt | VK_F8);
    key.SetHotkey(scCtrl | scAlt | VK_F9);
    EXPECT_TRUE(IsFree(kCtrlAlt, VK_F8));
    EXPECT_FALSE(IsFree(kCtrlAlt, VK_F9));

    RawHotkey someone;
    ASSERT_TRUE(someone.Take(kCtrlAlt, VK_F10));
    try {
        key.SetHotkey(scCtrl | scAlt | VK_F10);
        FAIL() << "a taken key was accepted";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Ctrl+Alt+F10は設定できません");
    }
    // The failed change leaves both the stored value and the system registration at F9.
    EXPECT_EQ(key.Hotkey(), scCtrl | scAlt | VK_F9);
    EXPECT_FALSE(IsFree(kCtrlAlt, VK_F9));  // the old key still works

    key.SetHotkey(0);
    EXPECT_TRUE(IsFree(kCtrlAlt, VK_F9));
    key.SetEnabled(false);
    // While disabled nothing is registered, so this does not throw although F10 is held by someone
    // else. The conflict appears only on enabling.
    key.SetHotkey(scCtrl | scAlt | VK_F10);  // stored only
    try {
        key.SetEnabled(true);
        FAIL() << "a taken key was accepted";
    } catch (const EInvalidOperation&) {
    }
    // A failed enable leaves the component disabled but keeps the stored key, so the same call
    // succeeds once F10 is released.
    EXPECT_FALSE(key.Enabled());
    someone.Release();
    key.SetEnabled(true);
    EXPECT_TRUE(key.Enabled());
    EXPECT_FALSE(IsFree(kCtrlAlt, VK_F10));
}

}  // namespace
}  // namespace kyrc

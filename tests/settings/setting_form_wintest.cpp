// The settings dialog driven as a user drives it: the tests send the messages that clicks and
// keys make (BM_CLICK, WM_SETTEXT, TBM_SETPOS + WM_HSCROLL, TCM_SETCURSEL + TCN_SELCHANGE,
// WM_SYSCOMMAND) to the real windows. Most tests show the dialog modeless, so every message
// is handled before SendMessage returns; the modal loop has its own tests, driven from a timer.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <functional>
#include <memory>
#include <tuple>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/paths.h"
#include "core/shortcut.h"
#include "platform/error_box_win.h"
#include "platform/registry_win.h"
#include "platform/system_folders_win.h"
#include "platform/text_win.h"
#include "settings/pickers_win.h"
#include "settings/run_at_logon.h"
#include "settings/setting_form_controls.h"
#include "settings/setting_form_win.h"
#include "settings/settings_store.h"
#include "tests/wine/win_test_support.h"

namespace kyrc {
namespace {

// Runs the dialog against a registry store and replaces what lies outside it by callbacks that
// count or record. SetUp empties the store, a test may fill it with Seed(), and Open() builds,
// loads and shows the form. The helpers then send messages by control name, and the tests compare
// the windows, the holder, the records and the store. The form object outlives its window: after a
// close Handle() is null, and ShowModeless() can show the same form again.
class SettingFormTest : public ::testing::Test {
protected:
    // Sets the callbacks before any form exists; a test that needs another one replaces it before
    // it calls Open().
    void SetUp() override {
        // The apartment belongs to the thread; CoUninitialize in TearDown is its counterpart.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // Values left by an earlier test would change what LoadAtStart reads and what HasVersion
        // finds.
        registry.DeleteTree(kStoreKey);
        registry.CreateKey(kStoreKey);  // a store as any start leaves it; no starter profile
        callbacks.apply_settings = [this] {
            // Counted before the throw, so a refused attempt counts too: two refusals give applied
            // == 2.
            ++applied;
            if (refuse_hotkey) throw EInvalidOperation("Ctrl+Alt+P は設定できません");
        };
        callbacks.show_help_contents = [this] { ++help_contents; };
        callbacks.show_context = [this](int context, POINT at) {
            contexts.push_back(context);
            context_points.push_back(at);
        };
        callbacks.show_proc_check = [this] { ++proc_checks; };
        callbacks.show_topic = [this](int context) { topics.push_back(context); };
        // Plays the folder browser. The title is recorded even for a cancel, next_folders is used
        // up from the front, and an empty queue means that the user cancelled.
        callbacks.browse_folder = [this](HWND owner, const std::string& title, std::string& path) {
            EXPECT_EQ(owner, form->Handle());
            titles.push_back(title);
            if (next_folders.empty()) return false;
            path = next_folders.front();
            next_folders.erase(next_folders.begin());
            return true;
        };
        // Records the path as it comes in, before overwriting it, to show where the dialog would
        // have started. Unlike next_folders, next_picture is not used up; it answers each call
        // until the test clears it.
        callbacks.open_picture = [this](HWND, const std::string& title, std::string& path) {
            titles.push_back(title);
            previous_pictures.push_back(path);
            if (next_picture.empty()) return false;
            path = next_picture;
            return true;
        };
    }
    void TearDown() override {
        // The window goes first, while the registry, the holder and COM are still there for
        // whatever it does on its way out.
        form.reset();
        registry.DeleteTree(kStoreKey);
        // The test that saves RunAtLogonCheck leaves starting at logon switched on; this switches
        // it off again.
        RunAtLogon(registry).Set(false, "");
        CoUninitialize();
    }

    // The store as a saved holder leaves it, before the dialog loads it.
    template <typename Edit>
    void Seed(Edit edit) {
        // Works on a holder of its own, so the fixture's holder learns nothing of it until the
        // form loads. That also lets a test change the store behind an open dialog. The edit
        // starts from what CreateSettings gives, which is why tests that need an exact folder list
        // call Clear() or SetItems() first.
        SettingsHolder seed;
        CreateSettings(seed, registry, folders, true);
        edit(seed);
        SaveSettings(seed, registry);
    }

    // Loading comes before showing, so the windows start from the stored values. With
    // app_check_available false, AppCheck is greyed but keeps its check mark.
    void Open(bool app_check_available = true) {
        form = std::make_unique<TSettingForm>(holder, registry, folders, callbacks);
        form->LoadAtStart(app_check_available);
        ASSERT_TRUE(form->ShowModeless(nullptr));
    }

    // Reports a missing control by name and goes on, since an ASSERT cannot be used in a function
    // that returns a value. Messages sent to the null handle then just fail.
    HWND W(const std::string& name) {
        const HWND hwnd = form->Control(name);
        EXPECT_NE(hwnd, nullptr) << name;
        return hwnd;
    }
    // BM_CLICK makes the button notify its parent as a mouse click would, and SendMessage returns
    // after the form has handled it.
    void Click(const std::string& name) { SendMessageW(W(name), BM_CLICK, 0, 0); }
    void Type(const std::string& name, const std::string& text) {
        // The widened string is a temporary that lives until the end of the statement, which is
        // long enough because the message is sent and not posted.
        SendMessageW(W(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
    }
    // Sends the notification an edit makes when it loses the focus, without moving the focus. It
    // goes to the direct parent, which may be a page or a frame and not the form.
    void Leave(const std::string& name) {
        const HWND hwnd = W(name);
        SendMessageW(GetParent(hwnd), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(hwnd), EN_KILLFOCUS), reinterpret_cast<LPARAM>(hwnd));
    }
    // TBM_SETPOS moves the thumb without telling the parent, so the scroll message of a user's
    // drag has to follow by hand.
    void MoveTimeBar(int position) {
        const HWND bar = W("TimeBar");
        SendMessageW(bar, TBM_SETPOS, TRUE, position);
        SendMessageW(GetParent(bar), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
                     reinterpret_cast<LPARAM>(bar));
    }
    // TCM_SETCURSEL changes the tab but sends no TCN_SELCHANGE; without the second message the old
    // page would stay in view.
    void SelectTab(int index) {
        const HWND tab = W("PageControl1");
        SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        NMHDR header{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), TCN_SELCHANGE};
        SendMessageW(form->Handle(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
    // LB_SETCURSEL does not notify the parent either, hence the LBN_SELCHANGE sent after it.
    // SelectCombo does the same for a combo box.
    void SelectListItem(const std::string& name, int index) {
        const HWND hwnd = W(name);
        SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(hwnd));
    }
    void SelectCombo(const std::string& name, int index) {
        const HWND hwnd = W(name);
        SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(hwnd));
    }
    // The value has the key in the low byte and the HOTKEYF flags in the high byte: 'P' (0x50)
    // with HOTKEYF_CONTROL (2) and HOTKEYF_ALT (4) is 0x0650. Setting it notifies nobody; the
    // field passes it on when it loses the focus.
    void EnterHotKey(const std::string& name, WORD value) {
        const HWND hwnd = W(name);
        SendMessageW(hwnd, HKM_SETHOTKEY, value, 0);
        SendMessageW(hwnd, WM_KILLFOCUS, 0, 0);
    }
    // SetUp leaves the store empty, so a "Ver" value shows that the dialog has saved. Tests that
    // ask this do without Seed(), which saves to the same store.
    bool HasVersion() {
        const auto key = registry.OpenKey(kStoreKey, RegAccess::Read);
        RegValue value;
        return key && key->ReadValue("Ver", value) == ReadStatus::Ok;
    }
    // IsWindowEnabled looks at the window's own state and not at its parents', so a control inside
    // a disabled frame passes as disabled only if it was disabled itself.
    bool Enabled(const std::string& name) { return IsWindowEnabled(W(name)) != FALSE; }
    bool Checked(const std::string& name) {
        return SendMessageW(W(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    // The window belongs to this process, so GetWindowTextW returns the contents of an edit as
    // well as captions, cut at 1023 characters.
    std::string Text(const std::string& name) {
        wchar_t buffer[1024] = {};
        GetWindowTextW(W(name), buffer, 1024);
        return Narrow(buffer);
    }
    int ListCount() { return static_cast<int>(SendMessageW(W("FolderListBox"), LB_GETCOUNT, 0, 0)); }
    // Gives the index of the one visible page, -1 if none is visible and -2 if there are several:
    // with pages 2 and 4 visible, shown goes from -1 to 2 and then to -2, where it stays. It also
    // checks that the selected tab is that page.
    int ShownPage() {
        int shown = -1;
        for (int i = 0; i < kPageCount; ++i)
            if (IsWindowVisible(W(kPageNames[i]))) shown = shown == -1 ? i : -2;
        EXPECT_EQ(SendMessageW(W("PageControl1"), TCM_GETCURSEL, 0, 0), shown);
        return shown;
    }

    // What the windows show: check, text, position, items, selection, key, enabled.
    std::map<std::string, std::string> Snapshot() {
        // Reads the real windows and not the holder, choosing by window class what to ask. An
        // enabled, unchecked box gives "on;0", a disabled edit "off;" and its text, a list its
        // items with "|" after each. Captions of buttons and the selected row of a list are left
        // out, so differences in them do not show. A label adds no more than its enabled state.
        std::map<std::string, std::string> out;
        for (const FormControl& control : FormControls()) {
            const std::string name = control.name;
            const HWND hwnd = W(name);
            wchar_t cls[64] = {};
            GetClassNameW(hwnd, cls, 64);
            std::string value = IsWindowEnabled(hwnd) ? "on;" : "off;";
            const std::wstring c = cls;
            if (!_wcsicmp(cls, L"Button")) {
                value += std::to_string(SendMessageW(hwnd, BM_GETCHECK, 0, 0));
            } else if (!_wcsicmp(cls, L"Edit")) {
                value += Text(name);
            } else if (c == TRACKBAR_CLASSW) {
                value += std::to_string(SendMessageW(hwnd, TBM_GETPOS, 0, 0));
            } else if (c == HOTKEY_CLASSW) {
                value += std::to_string(LOWORD(SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0)));
            } else if (!_wcsicmp(cls, L"ComboBox")) {
                value += std::to_string(SendMessageW(hwnd, CB_GETCURSEL, 0, 0));
            } else if (!_wcsicmp(cls, L"ListBox")) {
                const int count = static_cast<int>(SendMessageW(hwnd, LB_GETCOUNT, 0, 0));
                for (int i = 0; i < count; ++i) {
                    wchar_t item[1024] = {};
                    // LB_GETTEXT takes no buffer size, so the buffer must be longer than any path
                    // the tests put in the list.
                    SendMessageW(hwnd, LB_GETTEXT, static_cast<WPARAM>(i),
                                 reinterpret_cast<LPARAM>(item));
                    value += Narrow(item) + "|";
                }
            }
            out[name] = value;
        }
        return out;
    }

    Win32Registry registry;
    Win32SystemFolders folders;
    SettingsHolder holder;
    TSettingForm::Callbacks callbacks;
    // Declared after the registry, folders, holder and callbacks it is built from, so it would be
    // destroyed before them even without the reset in TearDown.
    std::unique_ptr<TSettingForm> form;
    ErrorRecorder errors;

    int applied = 0, help_contents = 0, proc_checks = 0;
    bool refuse_hotkey = false;
    // contexts holds the topics asked for on a control, with the matching screen points in
    // context_points; topics holds those asked for with the caption's help button.
    std::vector<int> contexts, topics;
    std::vector<POINT> context_points;
    std::vector<std::string> titles, next_folders, previous_pictures;
    std::string next_picture;
};

TEST_F(SettingFormTest, ShowsTheFormOnItsFirstPageWithTheCaptions) {
    Open();
    wchar_t title[64] = {};
    GetWindowTextW(form->Handle(), title, 64);
    EXPECT_EQ(Narrow(title), "ZADAzirodoの設定");
    EXPECT_TRUE(GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    EXPECT_EQ(ShownPage(), 0);
    const std::vector<std::pair<const char*, const char*>> captions = {
        {"OKBtn", "OK"},
        {"CancelBtn", "キャンセル"},
        {"UpdateBtn", "更新(&A)"},
        {"HelpBtn", "ヘルプ(&H)"},
        {"NotTimerCheck", "自動壁紙変更を行わない(&X)"},
        {"StretchCheck", "中央に表示時は、画面の大きさに合わせる(&L)"},
        {"PStretchCheck", "画面の大きさに合わせる(&L)"},
        {"PerMonitorCheck", "モニターごとに別の壁紙にする(&M)"},
        {"PngWebpCheck", "PNG・WebP ファイルも壁紙にする(&W)"},
        {"RunAtLogonCheck", "Windows の起動時に ZADAzirodo を開始する(&W)"},
        {"Label11", "前の壁紙に戻す"},
        {"ArrayGroup3", "シャッフル(&S)"},
        {"AppSetBtn", "監視するｱﾌﾟﾘｹｰｼｮﾝの登録(&R)"},
        {"ExcludedBtn", "表示しない壁紙..."},
        {"Com5", "COM&5"},
        {"Label6", "各機能を呼び出すホットキーを以下に指定してください"}};
    for (const auto& c : captions) EXPECT_EQ(Text(c.first), c.second) << c.first;
    const HWND tab = W("PageControl1");
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 7);
    wchar_t caption[32] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    item.cchTextMax = 32;
    SendMessageW(tab, TCM_GETITEMW, 6, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(Narrow(caption), "その他");

    // The client keeps 412 x 353 (at the system DPI) whatever resizes it.
    RECT before{}, client{};
    GetWindowRect(form->Handle(), &before);
    GetClientRect(form->Handle(), &client);
    const HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    // MulDiv rounds to the nearest pixel: at 120 dpi the client is 515 x 441, from 412 * 120 / 96
    // and 353 * 120 / 96 = 441.25.
    EXPECT_EQ(client.right, MulDiv(412, dpi, 96));
    EXPECT_EQ(client.bottom, MulDiv(353, dpi, 96));
    // Asks for a size the form has to refuse; the checks after it compare widths and heights, not
    // positions.
    SetWindowPos(form->Handle(), nullptr, 0, 0, 800, 700, SWP_NOMOVE | SWP_NOZORDER);
    RECT after{};
    GetWindowRect(form->Handle(), &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

// Each step starts from the state the step before it left, so the order of the table matters and a
// step cannot be moved or dropped alone. The index in a failure message is that of the step.
TEST_F(SettingFormTest, EnablingRulesFollowEveryClick) {
    Open();
    struct Step {
        // Null in the first step, which checks the state right after loading. The lists name what
        // must be enabled and disabled after the click; a control in neither list is not checked
        // at that step.
        const char* click;
        std::vector<const char*> on, off;
    };
    // The start and end groups have three levels: the change check enables the two radio buttons,
    // the manual one enables the frame and its contents, and the centre button enables the stretch
    // box. Switching off an upper level has to disable everything under it, which is why the held
    // controls are listed one by one.
    const std::vector<Step> steps = {
        {nullptr,
         {"AddBtn", "DeleteBtn", "ExcludedBtn", "TimeBar", "TimeEdit", "Label8", "AppCheck"},
         {"UpdateBtn", "Label4", "Border", "Label5", "JpegTo8bit", "Label7", "TempFolderEdit",
          "TempBrowseBtn", "PStretchCheck", "StartAutoSet", "StartManSet", "StartGroupBox",
          "StartBmpEdit", "StartBmpBrouse", "STileRadio", "SCenterRadio", "SStretchCheck",
          "EndAutoSet", "EndManSet", "EndGroupBox", "EndBmpEdit", "EndBmpBrouse", "ETileRadio",
          "ECenterRadio", "EStretchCheck", "Label9", "SplashPosBox", "AppSetBtn"}},
        {"NotTimerCheck", {"UpdateBtn"}, {"TimeBar", "TimeEdit", "Label8"}},
        {"NotTimerCheck", {"TimeBar", "TimeEdit", "Label8"}, {}},
        {"AutoRadio", {"Label4", "Border", "Label5"}, {}},
        {"TileRadio", {}, {"Label4", "Border", "Label5"}},
        {"JpegCheck", {"JpegTo8bit", "Label7", "TempFolderEdit", "TempBrowseBtn"}, {}},
        {"JpegCheck", {}, {"JpegTo8bit", "Label7", "TempFolderEdit", "TempBrowseBtn"}},
        {"PCenterRadio", {"PStretchCheck"}, {}},
        {"PTileRadio", {}, {"PStretchCheck"}},
        {"StartChangeCheck", {"StartAutoSet", "StartManSet"},
         {"StartGroupBox", "StartBmpEdit", "StartBmpBrouse", "STileRadio", "SCenterRadio"}},
        {"StartManSet", {"StartGroupBox", "StartBmpEdit", "StartBmpBrouse", "STileRadio",
                         "SCenterRadio"}, {"SStretchCheck"}},
        {"SCenterRadio", {"SStretchCheck"}, {}},
        {"STileRadio", {}, {"SStretchCheck"}},
        {"SCenterRadio", {"SStretchCheck"}, {}},
        {"StartAutoSet", {"StartAutoSet"},
         {"StartGroupBox", "StartBmpEdit", "StartBmpBrouse", "SCenterRadio", "SStretchCheck"}},
        {"StartChangeCheck", {}, {"StartAutoSet", "StartManSet", "StartGroupBox"}},
        {"EndChangeCheck", {"EndAutoSet", "EndManSet"}, {"EndGroupBox", "EndBmpBrouse"}},
        {"EndManSet", {"EndGroupBox", "EndBmpEdit", "EndBmpBrouse", "ETileRadio",
                       "ECenterRadio"}, {"EStretchCheck"}},
        {"ECenterRadio", {"EStretchCheck"}, {}},
        {"EndChangeCheck", {}, {"EndAutoSet", "EndManSet", "EndGroupBox", "EndBmpEdit",
                                "ECenterRadio", "EStretchCheck"}},
        {"SplashCheck", {"Label9", "SplashPosBox"}, {}},
        {"AppCheck", {"AppSetBtn"}, {}},
        {"AppCheck", {}, {"AppSetBtn"}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].click) Click(steps[i].click);
        for (const char* name : steps[i].on) EXPECT_TRUE(Enabled(name)) << i << " " << name;
        for (const char* name : steps[i].off) EXPECT_FALSE(Enabled(name)) << i << " " << name;
    }
    // Switching StartChangeCheck off greys the two radio buttons but keeps the choice made between
    // them.
    EXPECT_TRUE(Checked("StartAutoSet"));
    EXPECT_FALSE(Checked("StartManSet"));
    EXPECT_TRUE(errors.texts.empty());
}

// Checks the same rules with no click at all, so they must also be applied when a form loads. The
// end group is left at its automatic choice: its radio buttons are enabled, while its frame and
// edit are not.
TEST_F(SettingFormTest, GroupRulesHoldRightAfterALoad) {
    Seed([](SettingsHolder& s) {
        s.AutoRadio.SetChecked(true);
        s.JpegCheck.SetChecked(true);
        s.PCenterRadio.SetChecked(true);
        s.StartChangeCheck.SetChecked(true);
        s.StartManSet.SetChecked(true);
        s.SCenterRadio.SetChecked(true);
        s.EndChangeCheck.SetChecked(true);
        s.SplashCheck.SetChecked(true);
        s.AppCheck.SetChecked(true);
        s.NotTimerCheck.SetChecked(true);
    });
    // AppCheck is checked but unavailable: the box is greyed and still checked, and AppSetBtn
    // follows the check mark, not the availability.
    Open(/*app_check_available=*/false);
    for (const char* name : {"Label4", "Border", "Label5", "JpegTo8bit", "TempFolderEdit",
                             "TempBrowseBtn", "PStretchCheck", "StartGroupBox", "StartBmpEdit",
                             "StartBmpBrouse", "SStretchCheck", "EndAutoSet", "EndManSet",
                             "Label9", "SplashPosBox", "AppSetBtn"})
        EXPECT_TRUE(Enabled(name)) << name;
    for (const char* name : {"AppCheck", "EndGroupBox", "EndBmpEdit", "EStretchCheck",
                             "TimeBar", "TimeEdit", "Label8", "UpdateBtn"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_TRUE(Checked("AppCheck"));
}

TEST_F(SettingFormTest, FolderButtonsKeepTheLimitOfTwenty) {
    Seed([](SettingsHolder& s) {
        // A new store already has a folder in it, which would make 19 of the 18.
        s.FolderListBox.Clear();
        // In Shift_JIS the second byte of 表 is 0x5C, the backslash, so code that splits such a
        // path byte by byte would cut it in the wrong place.
        for (int i = 0; i < 18; ++i) s.FolderListBox.Add("C:\\表\\" + std::to_string(i));
    });
    Open();
    ASSERT_EQ(ListCount(), 18);

    Click("DeleteBtn");  // nothing selected: nothing happens, not even the mark
    EXPECT_EQ(ListCount(), 18);
    EXPECT_FALSE(Enabled("UpdateBtn"));

    Click("AddBtn");  // the browser is cancelled
    EXPECT_EQ(ListCount(), 18);
    EXPECT_FALSE(Enabled("UpdateBtn"));

    // Two folders bring 18 to the limit of 20. The button must still be enabled at 19 and go off
    // at 20.
    next_folders = {"C:\\表\\0", "D:\\Last"};
    Click("AddBtn");
    EXPECT_TRUE(Enabled("AddBtn"));
    Click("AddBtn");
    EXPECT_EQ(ListCount(), 20);
    EXPECT_FALSE(Enabled("AddBtn"));
    EXPECT_TRUE(Enabled("UpdateBtn"));
    EXPECT_EQ(holder.FolderListBox.Items()[18], "C:\\表\\0");  // a duplicate is kept
    // Three titles for two added folders, because the cancelled browser was asked as well.
    EXPECT_EQ(titles, std::vector<std::string>(3, "追加するフォルダの選択"));

    SelectListItem("FolderListBox", 5);
    Click("DeleteBtn");
    EXPECT_EQ(ListCount(), 19);
    EXPECT_TRUE(Enabled("AddBtn"));
    // Items were numbered from 0, so with number 5 gone, number 6 has moved up to index 5.
    EXPECT_EQ(holder.FolderListBox.Items()[5], "C:\\表\\6");

    // A cancel with 20 folders in the store leaves AddBtn disabled.
    Click("UpdateBtn");
    // The update before this stored 19 folders; this one makes 20 and is stored too, which gives
    // the two calls counted in applied. The deletion after it is not stored, so the cancel has to
    // bring the twentieth folder back and disable AddBtn again.
    next_folders = {"E:\\x"};
    Click("AddBtn");
    ASSERT_TRUE(Enabled("UpdateBtn"));
    Click("UpdateBtn");
    SelectListItem("FolderListBox", 0);
    Click("DeleteBtn");
    Click("CancelBtn");
    ASSERT_EQ(form->Handle(), nullptr);
    ASSERT_TRUE(form->ShowModeless(nullptr));
    EXPECT_EQ(ListCount(), 20);
    EXPECT_FALSE(Enabled("AddBtn"));
    EXPECT_TRUE(Enabled("DeleteBtn"));
    EXPECT_EQ(applied, 2);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(SettingFormTest, FolderListScrollsToItsWidestPath) {
    // 126 characters of mostly the widest letter, too long for the list at any usual font size.
    const std::string wide = "C:\\" + std::string(120, 'W') + "\\壁紙";
    Seed([&](SettingsHolder& s) {
        s.FolderListBox.Clear();
        s.FolderListBox.Add("C:\\a");
        s.FolderListBox.Add(wide);
    });
    Open();
    const HWND list = form->Control("FolderListBox");
    RECT client{};
    GetClientRect(list, &client);
    const LRESULT loaded = SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0);
    EXPECT_GT(loaded, client.right);  // the long path can be scrolled into view

    SelectListItem("FolderListBox", 1);
    Click("DeleteBtn");
    const LRESULT after = SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0);
    // An extent that could only grow would still equal loaded here.
    EXPECT_LT(after, loaded);  // shrinks to the widest item left
}

// The edit and the track bar show one number from 1 to 120. Typed text is brought into range when
// the edit is left, and the bar and the holder follow.
TEST_F(SettingFormTest, TimeEditAndTimeBarAreOneValueInRange) {
    Open();
    MoveTimeBar(37);
    EXPECT_EQ(Text("TimeEdit"), "37");
    EXPECT_TRUE(Enabled("UpdateBtn"));
    // Pairs of typed text and the value expected: 0 and an empty edit become 1, and 200 becomes
    // 120. Typing 120 right after that checks that the limit itself is accepted.
    const std::vector<std::pair<std::string, int>> cases = {
        {"0", 1}, {"200", 120}, {"120", 120}, {"1", 1}, {"45", 45}, {"", 1}};
    for (const auto& c : cases) {
        Type("TimeEdit", c.first);
        Leave("TimeEdit");
        EXPECT_EQ(Text("TimeEdit"), std::to_string(c.second)) << "typed " << c.first;
        EXPECT_EQ(SendMessageW(W("TimeBar"), TBM_GETPOS, 0, 0), c.second) << "typed " << c.first;
        EXPECT_EQ(holder.TimeBar.Position(), c.second);
    }
    // The up-down arrows write the edit too.
    SendMessageW(W("TimeEdit.UpDown"), UDM_SETPOS32, 0, 60);
    // Writes the same 60 as text, so the result does not depend on whether the up-down control
    // updates its edit by itself.
    SendMessageW(W("TimeEdit"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"60"));
    Leave("TimeEdit");
    EXPECT_EQ(holder.TimeBar.Position(), 60);

    // Border has an upper limit of its own, 100.
    Type("Border", "150");
    Leave("Border");
    EXPECT_EQ(Text("Border"), "100");
}

TEST_F(SettingFormTest, ApplyWithoutAFolderTurnsToTheFirstPage) {
    Open();
    // A new store holds exactly one folder; deleting it leaves the empty list that an update must
    // refuse.
    SelectListItem("FolderListBox", 0);
    Click("DeleteBtn");
    ASSERT_EQ(ListCount(), 0);
    EXPECT_FALSE(Enabled("DeleteBtn"));
    SelectTab(3);
    EXPECT_EQ(ShownPage(), 3);

    Click("UpdateBtn");
    EXPECT_EQ(errors.texts, std::vector<std::string>{kNoFolderError});
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_TRUE(Enabled("UpdateBtn"));

    SelectTab(5);
    // A dialog turns the Enter key into this command, with IDOK as its id.
    SendMessageW(form->Handle(), WM_COMMAND, IDOK, 0);  // Enter
    EXPECT_EQ(errors.texts.size(), 1u);  // silent after OK
    ASSERT_NE(form->Handle(), nullptr);
    EXPECT_EQ(ShownPage(), 0);
    // The folder check comes before apply_settings, so neither attempt reached it.
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(HasVersion());
}

TEST_F(SettingFormTest, ARefusedHotkeyTurnsToTheHotkeyPageAndSavesNothing) {
    Open();
    SelectTab(3);
    EnterHotKey("PanicKey", MAKEWORD('P', HOTKEYF_CONTROL | HOTKEYF_ALT));
    // The holder has the modifiers in other bits than the field: Ctrl 0x4000 and Alt 0x8000 make
    // 0xC000, and with 'P' 0xC050.
    EXPECT_EQ(holder.PanicKey.HotKey(), 0xC000 | 'P');
    EXPECT_TRUE(Enabled("UpdateBtn"));
    SelectTab(0);
    refuse_hotkey = true;

    Click("UpdateBtn");
    EXPECT_EQ(errors.texts, std::vector<std::string>{"Ctrl+Alt+P は設定できません"});
    EXPECT_EQ(ShownPage(), 3);
    EXPECT_TRUE(Enabled("UpdateBtn"));

    SelectTab(1);
    Click("OKBtn");
    // Still one text: OK turns to the hotkey page and keeps the dialog open, but shows no second
    // message.
    EXPECT_EQ(errors.texts.size(), 1u);
    ASSERT_NE(form->Handle(), nullptr);
    EXPECT_EQ(ShownPage(), 3);
    // Both attempts reached apply_settings. That nothing was stored shows that settings are
    // applied first and saved after that has worked.
    EXPECT_EQ(applied, 2);
    EXPECT_FALSE(HasVersion());

    refuse_hotkey = false;
    // The entered key is still there, so once nothing refuses it the same OK applies, saves and
    // closes.
    Click("OKBtn");
    EXPECT_EQ(form->Handle(), nullptr);
    EXPECT_TRUE(HasVersion());
}

TEST_F(SettingFormTest, TemporaryFolderTooLongIsRefusedAfterOkTooAndARelativeOneMadeWhole) {
    Open();
    Click("JpegCheck");
    ASSERT_TRUE(Enabled("TempFolderEdit"));
    // A path of 253 characters. The edit is not left before OK, so the check has to read the text
    // as it stands in the window.
    Type("TempFolderEdit", "C:\\" + std::string(250, 't'));
    SelectTab(4);
    Click("OKBtn");
    EXPECT_EQ(errors.texts, std::vector<std::string>{kTempFolderTooLong});  // shown, not silent
    ASSERT_NE(form->Handle(), nullptr);
    EXPECT_EQ(ShownPage(), 1);
    // The length is checked before anything is applied, so applied stays 0 and the dialog turns to
    // the page with the edit.
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(HasVersion());

    Type("TempFolderEdit", "一時");
    Click("OKBtn");
    EXPECT_EQ(form->Handle(), nullptr);
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    // A relative folder is joined to the current directory before it is stored; otherwise it would
    // mean another place when the program is started from elsewhere.
    EXPECT_EQ(holder.TempFolderEdit.Text(), JoinPath(Narrow(current), "一時"));
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(HasVersion());
}

// Keys as the dialog's loop sees them: the modifiers held in the thread's key state, the key
// posted to a control and delivered through IsDialogMessage.
class HeldKeys {
public:
    // Copies the whole key table, then sets the high bit (0x80) of each held key, which
    // GetKeyState reports as down. Keys not named keep their state.
    explicit HeldKeys(std::initializer_list<int> keys) {
        GetKeyboardState(saved_);
        BYTE state[256];
        std::copy(saved_, saved_ + 256, state);
        for (int key : keys) state[key] = 0x80;
        SetKeyboardState(state);
    }
    // Puts the saved table back, so the posted key has to be processed while the object is still
    // in scope; later the modifiers would be up again.
    ~HeldKeys() { SetKeyboardState(saved_); }

private:
    BYTE saved_[256];
};

// The steps form one walk through the pages, each starting where the last ended. Ctrl+Tab and
// Ctrl+Page Down go forward, Ctrl+Shift+Tab and Ctrl+Page Up back, and both directions wrap
// between page 0 and page 6. The last two steps must leave the page alone: one without Ctrl, one
// with Alt held as well.
TEST_F(SettingFormTest, CtrlTabAndCtrlPageKeysTurnThePagesRound) {
    Open();
    struct Step {
        std::initializer_list<int> held;
        WPARAM key;
        int page;
    };
    const Step steps[] = {
        {{VK_CONTROL}, VK_TAB, 1},
        {{VK_CONTROL}, VK_TAB, 2},
        {{VK_CONTROL, VK_SHIFT}, VK_TAB, 1},
        {{VK_CONTROL}, VK_PRIOR, 0},
        {{VK_CONTROL}, VK_PRIOR, 6},  // round from the first page to the last
        {{VK_CONTROL}, VK_NEXT, 0},
        {{VK_CONTROL, VK_SHIFT}, VK_TAB, 6},
        {{VK_CONTROL}, VK_TAB, 0},
        {{}, VK_NEXT, 0},  // keys without Ctrl stay with the controls
        {{VK_CONTROL, VK_MENU}, VK_TAB, 0},
    };
    for (const Step& step : steps) {
        const HWND focus = GetFocus();
        {
            const HeldKeys keys(step.held);
            // Posted and not sent, because the keys are recognised in the message loop before they
            // reach a control. The tabs stand in when no control has the focus.
            PostMessageW(focus ? focus : W("PageControl1"), WM_KEYDOWN, step.key, 1);
            ProcessMessages();
        }
        EXPECT_EQ(ShownPage(), step.page) << step.key;
        EXPECT_EQ(holder.PageControl1.ItemIndex(), step.page);
    }
    // Page Down moves a track bar, so an unchanged position shows that the key was taken before
    // the bar got it.
    SetFocus(W("TimeBar"));
    const int position = holder.TimeBar.Position();
    {
        const HeldKeys keys({VK_CONTROL});
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_NEXT, 1);
        ProcessMessages();
    }
    EXPECT_EQ(ShownPage(), 1);
    EXPECT_TRUE(IsChild(W(kPageNames[1]), GetFocus())) << "the focus stayed on a hidden page";
    EXPECT_EQ(holder.TimeBar.Position(), position);  // the track bar never saw the key
    SetFocus(W("PageControl1"));
    {
        const HeldKeys keys({VK_CONTROL});
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_NEXT, 1);
        ProcessMessages();
    }
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_EQ(GetFocus(), W("PageControl1"));  // the tabs keep the focus
}

TEST_F(SettingFormTest, TurningThePagesIsNoChange) {
    // A hotkey field reports its value when it loses the focus. With a key stored, the test
    // catches a field that reports an unchanged value as a change.
    Seed([](SettingsHolder& s) { s.PanicKey.SetHotKey(scCtrl | scAlt | 'P'); });
    Open();
    ASSERT_FALSE(Enabled("UpdateBtn"));
    // Round twice with the focus in each page, then with it on the tabs.
    for (int i = 0; i < 2 * kPageCount; ++i) {
        // The table is set and put back on each turn, so the checks between turns do not depend on
        // held keys.
        const HeldKeys keys({VK_CONTROL});
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
        ProcessMessages();
        EXPECT_FALSE(Enabled("UpdateBtn")) << "turned to page " << ShownPage();
    }
    SetFocus(W("PageControl1"));
    for (int i = 0; i < kPageCount; ++i) {
        // Runs through pages 1 to 6 and then 0, as the walk above ended on page 0 after two full
        // rounds.
        SelectTab((i + 1) % kPageCount);
        EXPECT_FALSE(Enabled("UpdateBtn")) << "chose page " << ShownPage();
    }
    EXPECT_FALSE(holder.Modified());
}

// GetNextDlgTabItem gives the tab order without moving the focus. It skips disabled and hidden
// controls, so the fields of the other pages must not turn up, and UpdateBtn is in the round only
// because a hotkey was entered first.
TEST_F(SettingFormTest, TabGoesFromTheTabsThroughThePageAndTheButtonsBackToTheTabs) {
    Open();
    SelectTab(3);
    EnterHotKey("PanicKey", MAKEWORD('P', HOTKEYF_CONTROL | HOTKEYF_ALT));  // 更新 enabled
    ASSERT_TRUE(Enabled("UpdateBtn"));
    // Begins and ends with PanicKey to show that the round closes.
    const std::vector<std::string> order = {
        "PanicKey",  "ForceKey",  "SuspendKey", "PreviousKey",  "OKBtn",
        "CancelBtn", "UpdateBtn", "HelpBtn",    "PageControl1", "PanicKey"};
    HWND at = W("PageControl1");
    for (const std::string& name : order) {
        at = GetNextDlgTabItem(form->Handle(), at, FALSE);
        EXPECT_EQ(at, W(name)) << "expected " << name;
    }
    at = W("PageControl1");
    // Going back from the tabs, the first stop is HelpBtn. That is the third name from the end, so
    // PanicKey and PageControl1 are skipped with + 2.
    for (auto it = order.rbegin() + 2; it != order.rend(); ++it) {
        at = GetNextDlgTabItem(form->Handle(), at, TRUE);  // Shift+Tab: the other way
        EXPECT_EQ(at, W(*it)) << "expected " << *it;
    }
}

TEST_F(SettingFormTest, HotkeyFieldsTakeNoKeyWithoutCtrlOrAlt) {
    Open();
    SelectTab(3);
    const HWND field = W("PanicKey");
    SetFocus(field);
    // Sends a key as the keyboard would describe it: the scan code from bit 16 on and a repeat
    // count of 1. Sent messages do not change the thread's key state, so the field learns of the
    // modifiers from these messages alone.
    const auto key = [field](UINT msg, WPARAM vk) {
        SendMessageW(field, msg, vk, (MapVirtualKeyW(static_cast<UINT>(vk), 0) << 16) | 1);
    };
    const auto value = [field] { return LOWORD(SendMessageW(field, HKM_GETHOTKEY, 0, 0)); };

    key(WM_KEYDOWN, VK_CONTROL);
    key(WM_KEYDOWN, VK_MENU);
    key(WM_KEYDOWN, 'P');
    key(WM_KEYUP, 'P');
    key(WM_KEYUP, VK_MENU);
    key(WM_KEYUP, VK_CONTROL);
    EXPECT_EQ(value(), MAKEWORD('P', HOTKEYF_CONTROL | HOTKEYF_ALT));
    // The holder has the key before the field is left.
    EXPECT_EQ(holder.PanicKey.HotKey(), scCtrl | scAlt | 'P');

    // A bare letter: the field keeps what it had.
    key(WM_KEYDOWN, 'F');
    key(WM_CHAR, 'f');
    key(WM_KEYUP, 'F');
    EXPECT_EQ(value(), MAKEWORD('P', HOTKEYF_CONTROL | HOTKEYF_ALT));
    EXPECT_EQ(holder.PanicKey.HotKey(), scCtrl | scAlt | 'P');

    // Shift alone: the modifier starts a new entry, the key is not taken.
    key(WM_KEYDOWN, VK_SHIFT);
    key(WM_KEYDOWN, 'G');
    key(WM_KEYUP, 'G');
    key(WM_KEYUP, VK_SHIFT);
    EXPECT_EQ(value(), 0);
    EXPECT_EQ(holder.PanicKey.HotKey(), 0);

    // A function key needs Ctrl or Alt just as a letter does.
    key(WM_KEYDOWN, VK_F5);
    EXPECT_EQ(value(), 0);

    // Shift with Alt is a hotkey.
    key(WM_KEYDOWN, VK_SHIFT);
    key(WM_KEYDOWN, VK_MENU);
    // With Alt held and no Ctrl, Windows reports a key as WM_SYSKEYDOWN, so the field has to
    // accept both messages.
    key(WM_SYSKEYDOWN, 'G');
    key(WM_KEYUP, VK_MENU);
    key(WM_KEYUP, VK_SHIFT);
    EXPECT_EQ(value(), MAKEWORD('G', HOTKEYF_SHIFT | HOTKEYF_ALT));
    SendMessageW(field, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(holder.PanicKey.HotKey(), scShift | scAlt | 'G');
    EXPECT_TRUE(Enabled("UpdateBtn"));
}

// Compares the windows before the changes with those after a cancel and a new show. It then tells
// two ways of closing apart: without changes the store is not read, with a change it is.
TEST_F(SettingFormTest, CancelAfterChangesPutsEveryControlBack) {
    Seed([](SettingsHolder& s) {
        s.FolderListBox.Add("D:\\壁紙");
        s.TimeBar.SetPosition(30);
        s.PanicFileEdit.SetText("C:\\p.bmp");
        s.SplashCheck.SetChecked(true);
        s.SplashPosBox.SetItemIndex(2);
        // 0x4000 is Ctrl, so the stored key is Ctrl+F; the test later replaces it by Alt+G.
        s.ForceKey.SetHotKey(0x4000 | 'F');
    });
    Open();
    const auto stored = Snapshot();

    Click("NotTimerCheck");
    MoveTimeBar(99);
    Click("CenterRadio");
    Click("ArrayGroup2");
    Click("JpegCheck");
    Type("TempFolderEdit", "C:\\tmp");
    Type("PanicFileEdit", "C:\\other.bmp");
    Click("PCenterRadio");
    Click("PStretchCheck");
    EnterHotKey("ForceKey", MAKEWORD('G', HOTKEYF_ALT));
    Click("StartChangeCheck");
    Click("StartManSet");
    Click("EndChangeCheck");
    SelectCombo("SplashPosBox", 4);
    Click("IconRadio2");
    Click("Com3");
    SelectListItem("FolderListBox", 0);
    Click("DeleteBtn");
    // Makes sure that the clicks did change something; otherwise the comparison after the cancel
    // would prove nothing.
    ASSERT_NE(Snapshot(), stored);
    ASSERT_TRUE(Enabled("UpdateBtn"));

    Click("CancelBtn");
    EXPECT_EQ(form->Handle(), nullptr);
    EXPECT_FALSE(holder.Modified());
    ASSERT_TRUE(form->ShowModeless(nullptr));
    EXPECT_EQ(Snapshot(), stored);
    EXPECT_EQ(applied, 0);

    // The close box without changes reloads nothing: a store written meanwhile stays unread.
    Seed([](SettingsHolder& s) { s.TimeBar.SetPosition(77); });
    SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(form->Handle(), nullptr);
    // The holder still has 30 while the store has 77, so closing did not reload.
    EXPECT_EQ(holder.TimeBar.Position(), 30);

    // The close box after a change is a cancel.
    ASSERT_TRUE(form->ShowModeless(nullptr));
    Click("ZoomCheck");
    SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(form->Handle(), nullptr);
    // 77 comes from the store, read again because the changed box turned the close into a cancel.
    EXPECT_EQ(holder.TimeBar.Position(), 77);
    EXPECT_FALSE(holder.ZoomCheck.Checked());
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(SettingFormTest, OkWithoutChangesAppliesAndCloses) {
    Open();
    Click("OKBtn");
    // OK applies even with nothing changed, but leaves the store as it was.
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(form->Handle(), nullptr);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(HasVersion());  // nothing to save
}

TEST_F(SettingFormTest, BrowseButtonsUseTheirTitlesAndFillTheirEdits) {
    // Enables the row of the temporary folder, as it is for a user who can press its button.
    Seed([](SettingsHolder& s) { s.JpegCheck.SetChecked(true); });
    Open();
    Click("TempBrowseBtn");  // cancelled
    EXPECT_FALSE(Enabled("UpdateBtn"));
    next_folders = {"C:\\一時"};
    Click("TempBrowseBtn");
    EXPECT_EQ(Text("TempFolderEdit"), "C:\\一時");
    EXPECT_TRUE(Enabled("UpdateBtn"));

    struct Case {
        const char* button;
        const char* edit;
        const char* title;
    };
    const Case cases[] = {{"PanicBrouse", "PanicFileEdit", "ﾊﾟﾆｯｸ壁紙の選択"},
                          {"StartBmpBrouse", "StartBmpEdit", "起動時の壁紙の選択"},
                          {"EndBmpBrouse", "EndBmpEdit", "Windows終了時の壁紙の選択"}};
    titles.clear();
    for (const Case& c : cases) {
        const std::string picture = std::string("C:\\絵\\") + c.edit + ".bmp";
        next_picture = picture;
        // The start and end buttons are disabled here, because their change checks are off.
        // Windows keeps mouse and keyboard input from a disabled window, but a sent message still
        // arrives.
        SendMessageW(W(c.button), BM_CLICK, 0, 0);
        EXPECT_EQ(Text(c.edit), picture);
        EXPECT_EQ(titles.back(), c.title);
        next_picture.clear();
        SendMessageW(W(c.button), BM_CLICK, 0, 0);  // cancelled: the edit keeps its text
        EXPECT_EQ(Text(c.edit), picture);
    }
    // The open dialog starts from the file of its previous use.
    ASSERT_EQ(previous_pictures.size(), 6u);
    EXPECT_EQ(previous_pictures[0], "");
    EXPECT_EQ(previous_pictures[2], "C:\\絵\\PanicFileEdit.bmp");
    EXPECT_EQ(holder.StartBmpEdit.Text(), "C:\\絵\\StartBmpEdit.bmp");
}

TEST_F(SettingFormTest, HelpButtonsAndContextHelp) {
    Open();
    Click("HelpBtn");
    EXPECT_EQ(help_contents, 1);
    ASSERT_NE(form->Handle(), nullptr);

    // Sends the message F1 or the help cursor makes. With on_page the message names the parent
    // window, and the control has to be found from a point 2 pixels inside its corner.
    const auto help_on = [&](const std::string& name, bool on_page) {
        const HWND hwnd = W(name);
        RECT rc{};
        GetWindowRect(hwnd, &rc);
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        // A click on a label reaches the page under it.
        info.hItemHandle = on_page ? GetParent(hwnd) : hwnd;
        info.MousePos = POINT{rc.left + 2, rc.top + 2};
        SendMessageW(static_cast<HWND>(info.hItemHandle), WM_HELP, 0,
                     reinterpret_cast<LPARAM>(&info));
    };
    // Name, whether the message names the parent window, and the topic expected. With 0
    // show_context must not be called at all.
    const std::vector<std::tuple<const char*, bool, int>> cases = {
        {"TimeBar", false, 12}, {"Label8", true, 12},    {"FolderListBox", false, 11},
        {"ArrayGroup1", false, 24}, {"PanicKey", false, 41}, {"Com3", false, 73},
        {"Label1", true, 0},    {"Label4", true, 0},     {"OKBtn", false, 0},
        {"SStretchCheck", false, 52}, {"IconRadio2", false, 79}, {"ExcludedBtn", false, 10}};
    for (const auto& c : cases) {
        contexts.clear();
        context_points.clear();
        help_on(std::get<0>(c), std::get<1>(c));
        if (std::get<2>(c) == 0) {
            EXPECT_TRUE(contexts.empty()) << std::get<0>(c);
            continue;
        }
        ASSERT_EQ(contexts, std::vector<int>{std::get<2>(c)}) << std::get<0>(c);
        RECT rc{};
        GetWindowRect(W(std::get<0>(c)), &rc);
        // The point passed on is the control's top left corner, not the place of the click, which
        // was 2 pixels further in.
        EXPECT_EQ(context_points[0].x, rc.left);
        EXPECT_EQ(context_points[0].y, rc.top);
    }

    // AppSetBtn is off until AppCheck is checked.
    Click("AppCheck");
    Click("AppSetBtn");
    EXPECT_EQ(proc_checks, 1);
    EXPECT_TRUE(errors.texts.empty());
}

// Changes settings on every page, saves them with the update button, and loads the store into a
// second holder and form. Equal snapshots then mean that what the windows showed has survived the
// registry. A new setting needs a line here to be covered.
TEST_F(SettingFormTest, SavedThroughTheDialogALoadGivesEverySettingBack) {
    Open();
    Click("NotTimerCheck");
    MoveTimeBar(73);
    Click("AutoRadio");
    Type("Border", "42");
    Click("StretchCheck");
    Click("ArrayGroup3");
    Click("JpegCheck");
    Click("JpegTo8bit");
    Type("TempFolderEdit", "C:\\一時\\KYRC");
    Type("PanicFileEdit", "C:\\壁紙\\panic.bmp");
    Click("PCenterRadio");
    Click("PStretchCheck");
    Click("PSuspendCheck");
    Click("PanicBlack");
    EnterHotKey("PanicKey", MAKEWORD('P', HOTKEYF_CONTROL | HOTKEYF_ALT));
    EnterHotKey("ForceKey", MAKEWORD(VK_F5, HOTKEYF_SHIFT | HOTKEYF_CONTROL));
    EnterHotKey("SuspendKey", MAKEWORD('S', HOTKEYF_ALT));
    Click("StartChangeCheck");
    Click("StartManSet");
    Type("StartBmpEdit", "C:\\s.bmp");
    Click("SCenterRadio");
    Click("SStretchCheck");
    Click("EndChangeCheck");
    Click("EndManSet");
    Type("EndBmpEdit", "C:\\e.jpg");
    Click("SplashCheck");
    SelectCombo("SplashPosBox", 3);
    Click("IconRadio2");
    Click("ZoomCheck");
    Click("SSCheck");
    Click("AppCheck");
    Click("Com1");
    Click("Com5");
    Click("PerMonitorCheck");
    Click("SubFoldersCheck");
    SelectCombo("ScaleBox", 1);
    Click("NoEnlargeCheck");
    Click("ResumeCheck");
    Click("PngWebpCheck");
    SelectCombo("PScaleBox", 2);
    EnterHotKey("PreviousKey", MAKEWORD(VK_LEFT, HOTKEYF_ALT));
    SelectCombo("SScaleBox", 1);
    Click("RunAtLogonCheck");
    Click("FullScreenCheck");
    Click("BatteryCheck");
    Click("LockedCheck");
    // The same folder twice, so a store that merged duplicates would show up in the comparison.
    next_folders = {"D:\\表\\絵", "D:\\表\\絵"};
    Click("AddBtn");
    Click("AddBtn");
    Click("UpdateBtn");
    // The first text is read only if the assertion fails, and then there is one.
    ASSERT_TRUE(errors.texts.empty()) << errors.texts[0];
    EXPECT_FALSE(Enabled("UpdateBtn"));
    // Taken after the save, when UpdateBtn is disabled again as it will be after the load; a
    // snapshot from before would differ in that.
    const auto saved = Snapshot();
    Click("OKBtn");
    ASSERT_EQ(form->Handle(), nullptr);

    // A holder with none of the first one's values, so everything the second snapshot shows must
    // come from the store.
    SettingsHolder fresh_holder;
    form = std::make_unique<TSettingForm>(fresh_holder, registry, folders, callbacks);
    form->LoadAtStart(true);
    ASSERT_TRUE(form->ShowModeless(nullptr));
    EXPECT_EQ(Snapshot(), saved);
    // Shift 0x2000 and Ctrl 0x4000 make 0x6000.
    EXPECT_EQ(fresh_holder.ForceKey.HotKey(), 0x6000 | VK_F5);
    // The style is worked out from two controls, SCenterRadio and SStretchCheck; the scale after
    // it comes from row 2 of PScaleBox.
    EXPECT_EQ(fresh_holder.GetStartStyle(), wpStretch);
    EXPECT_EQ(fresh_holder.GetPanicScale(), ScaleMode::Fill);
    EXPECT_EQ(fresh_holder.PreviousKey.HotKey(), scAlt | VK_LEFT);
    EXPECT_TRUE(RunAtLogon(registry).IsOn());
    form.reset();  // before fresh_holder goes
}

TEST_F(SettingFormTest, AddedControlsFollowTheStretchBoxesAndTheImageFiles) {
    Open();
    // Off as before: the temporary folder follows JpegCheck alone.
    for (const char* name :
         {"TempFolderEdit", "TempBrowseBtn", "Label7", "PScaleBox", "SScaleBox", "EScaleBox"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_TRUE(Enabled("ScaleBox"));
    EXPECT_EQ(SendMessageW(W("ScaleBox"), CB_GETCOUNT, 0, 0), 3);
    wchar_t item[32] = {};
    SendMessageW(W("PScaleBox"), CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(Narrow(item), "画面を埋める");
    EXPECT_EQ(SendMessageW(W("ScaleBox"), CB_GETCURSEL, 0, 0), 0);

    Click("PngWebpCheck");  // PNG and WebP need the folder without JPEG
    EXPECT_TRUE(Enabled("TempFolderEdit") && Enabled("TempBrowseBtn") && Enabled("Label7"));
    // Reducing colours belongs to JPEG alone, while the folder is needed by either check box.
    EXPECT_FALSE(Enabled("JpegTo8bit"));
    EXPECT_TRUE(Enabled("UpdateBtn"));
    Click("PngWebpCheck");
    EXPECT_FALSE(Enabled("TempFolderEdit"));

    Click("PCenterRadio");
    EXPECT_TRUE(Enabled("PScaleBox"));
    Click("StartChangeCheck");
    Click("StartManSet");
    // The tile button is still chosen at this point, so enabling the frame is not enough for the
    // scale box.
    EXPECT_FALSE(Enabled("SScaleBox"));
    Click("SCenterRadio");
    EXPECT_TRUE(Enabled("SScaleBox"));
    Click("StartChangeCheck");  // the frame goes off with what it holds
    EXPECT_FALSE(Enabled("SScaleBox"));
    SelectCombo("ScaleBox", 2);
    // Row 2 of the box is ScaleMode::Fill, the same row whose text was checked in PScaleBox above.
    EXPECT_EQ(holder.GetScale(), ScaleMode::Fill);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(SettingFormTest, CaptionHelpButtonShowsThePagesTopic) {
    Open();
    for (int page : {0, 3, 6}) {
        SelectTab(page);
        // Windows would answer this command with its question mark cursor; the form shows the
        // topic of the current page instead.
        SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
    }
    EXPECT_EQ(topics, (std::vector<int>{10, 40, 70}));
    ASSERT_NE(form->Handle(), nullptr);  // the dialog stays as it was
    EXPECT_FALSE(Enabled("UpdateBtn"));
    // F1 on a control still shows the control's own topic.
    const HWND key = W("PreviousKey");
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    // The message names the control itself, so the mouse position can stay zero.
    info.hItemHandle = key;
    SendMessageW(key, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // The topic is that of the whole page, but it arrives through show_context, which tells it
    // from the caption button's call.
    EXPECT_EQ(contexts, std::vector<int>{40});
}

TEST_F(SettingFormTest, AddOpensAtTheSelectedFolderOrAtThePictures) {
    Seed([](SettingsHolder& s) { s.FolderListBox.SetItems({"C:\\壁紙", "D:\\写真"}); });
    std::vector<std::string> starts;
    // Replaces the fixture's browser before Open(). The path as passed in is the folder the
    // browser would open at, and returning false leaves the list unchanged.
    callbacks.browse_folder = [&](HWND, const std::string& title, std::string& path) {
        if (title == "追加するフォルダの選択") starts.push_back(path);
        return false;
    };
    Open();
    Click("AddBtn");
    SelectListItem("FolderListBox", 1);
    Click("AddBtn");
    Click("TempBrowseBtn");  // the temporary folder's browser as before: nothing preselected
    EXPECT_EQ(starts, (std::vector<std::string>{folders.Known(KnownFolder::Pictures), "D:\\写真"}));
    // Without this check an empty Pictures folder would match an empty start and the comparison
    // would pass.
    EXPECT_FALSE(starts[0].empty());
}

TEST_F(SettingFormTest, PreviousKeyFieldTakesNoKeyWithoutCtrlOrAlt) {
    Open();
    SelectTab(3);
    const HWND field = W("PreviousKey");
    SetFocus(field);
    const auto key = [field](UINT msg, WPARAM vk) {
        SendMessageW(field, msg, vk, (MapVirtualKeyW(static_cast<UINT>(vk), 0) << 16) | 1);
    };
    key(WM_KEYDOWN, 'B');
    key(WM_KEYUP, 'B');
    EXPECT_EQ(LOWORD(SendMessageW(field, HKM_GETHOTKEY, 0, 0)), 0);
    key(WM_KEYDOWN, VK_CONTROL);
    key(WM_KEYDOWN, 'B');
    key(WM_KEYUP, 'B');
    key(WM_KEYUP, VK_CONTROL);
    EXPECT_EQ(holder.PreviousKey.HotKey(), scCtrl | 'B');
    EXPECT_FALSE(Enabled("UpdateBtn"));  // marked when the field is left
    // Moving the focus sends WM_KILLFOCUS at once, so the button can be checked without running a
    // message loop.
    SetFocus(W("PanicKey"));
    EXPECT_TRUE(Enabled("UpdateBtn"));
}

TEST(HotKeyField, ShowsTheKeyWithTheProgramsNames) {
    // HOTKEYF_EXT marks an extended key such as an arrow and must not appear in the text. A value
    // with modifiers but no key ends in "+ ", which the field shows while a key is being entered.
    const std::vector<std::pair<WORD, const char*>> cases = {
        {0, "なし"},
        {MAKEWORD('F', HOTKEYF_CONTROL | HOTKEYF_ALT), "Ctrl + Alt + F"},
        {MAKEWORD(VK_SPACE, HOTKEYF_SHIFT | HOTKEYF_ALT), "Shift + Alt + スペース"},
        {MAKEWORD(VK_LEFT, HOTKEYF_ALT | HOTKEYF_EXT), "Alt + ←"},
        {MAKEWORD(VK_PRIOR, HOTKEYF_CONTROL | HOTKEYF_EXT), "Ctrl + Page Up"},
        {MAKEWORD(0, HOTKEYF_CONTROL | HOTKEYF_ALT), "Ctrl + Alt + "},  // the key is to come
    };
    for (const auto& c : cases) EXPECT_EQ(HotKeyField::Text(c.first), c.second) << c.first;
}

// Shift, Ctrl and Alt are 1, 2 and 4 in the field's high byte and 0x2000, 0x4000 and 0x8000 in a
// shortcut, so all three together are 0xE000. A shortcut has no bit for an extended key, which is
// why that flag travels beside it.
TEST(HotKeyValue, MapsModifierFlagsToShortCutBits) {
    struct Case {
        WORD value;
        uint16_t shortcut;
        bool extended;
    };
    const Case cases[] = {
        {0, 0, false},
        {MAKEWORD('A', HOTKEYF_CONTROL), 0x4000 | 'A', false},
        {MAKEWORD('A', HOTKEYF_SHIFT | HOTKEYF_ALT), 0xA000 | 'A', false},
        {MAKEWORD(VK_F12, HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT), 0xE000 | VK_F12, false},
        {MAKEWORD(VK_PRIOR, HOTKEYF_CONTROL | HOTKEYF_EXT), 0x4000 | VK_PRIOR, true},
    };
    for (const Case& c : cases) {
        // Starts from the wrong value, so the check fails if the function does not write it.
        bool extended = !c.extended;
        EXPECT_EQ(ShortCutFromHotKeyValue(c.value, extended), c.shortcut) << c.value;
        EXPECT_EQ(extended, c.extended);
        EXPECT_EQ(HotKeyValueFromShortCut(c.shortcut, c.extended), c.value);
    }
}

// ---- the modal loop, driven from a timer of the same thread ----

std::vector<std::function<void()>>* g_steps = nullptr;
// A timer callback gets no pointer of the caller's, so the steps and the form are handed to it
// through these globals.
TSettingForm* g_form = nullptr;

// One step per tick, once the dialog shows.
void CALLBACK NextStep(HWND, UINT, UINT_PTR, DWORD) {
    // Ticks that come before the dialog shows are passed over without using up a step.
    if (g_form && !g_form->Visible()) return;
    if (!g_steps || g_steps->empty()) return;
    auto step = g_steps->front();
    // Taken off the list before it runs: a step that handles messages may let another tick in,
    // which must find the next step and not this one again.
    g_steps->erase(g_steps->begin());
    step();
}

int CountDialogs() {
    int count = 0;
    HWND hwnd = nullptr;
    while ((hwnd = FindWindowExW(nullptr, hwnd, nullptr, L"ZADAzirodoの設定"))) ++count;
    return count;
}

// ShowModalOrActivate returns when the dialog closes, so the test acts from timer ticks that the
// dialog's own loop delivers. It goes through three showings of one form: closed with Esc, with
// Enter, and by CancelModal.
TEST_F(SettingFormTest, ModalDialogKeepsOneWindowAndTakesEnterAndEsc) {
    form = std::make_unique<TSettingForm>(holder, registry, folders, callbacks);
    form->LoadAtStart(true);
    std::vector<std::function<void()>> steps = {
        [&] {
            EXPECT_TRUE(form->Visible());
            form->ShowModalOrActivate(nullptr);  // a second request: the same window
            EXPECT_EQ(CountDialogs(), 1);
            Click("SSCheck");
            // Alt+X, the mnemonic of NotTimerCheck on the page shown.
            PostMessageW(GetFocus(), WM_SYSCHAR, 'x', 1 << 29);
        },
        [&] {
            EXPECT_TRUE(holder.NotTimerCheck.Checked());
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
        },
    };
    g_steps = &steps;
    g_form = form.get();
    // A timer without a window is delivered to its callback by whichever loop of this thread
    // dispatches it, here the modal one.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &NextStep);
    form->ShowModalOrActivate(nullptr);
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(holder.SSCheck.Checked());  // Esc cancelled the changes
    EXPECT_FALSE(holder.NotTimerCheck.Checked());
    EXPECT_EQ(applied, 0);

    // Refills the same vector, so the pointer in g_steps stays valid.
    steps = {[&] { PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0); }};
    form->ShowModalOrActivate(nullptr);
    EXPECT_EQ(applied, 1);  // Enter is OK

    steps = {[&] {
        Click("ZoomCheck");
        form->CancelModal();  // the main form closes: no reload
    }};
    form->ShowModalOrActivate(nullptr);
    KillTimer(nullptr, timer);
    g_steps = nullptr;
    g_form = nullptr;
    // CancelModal closes without reloading, so the change is still in the holder and still marked,
    // unlike after Esc.
    EXPECT_TRUE(holder.ZoomCheck.Checked());
    EXPECT_TRUE(holder.Modified());
    EXPECT_EQ(CountDialogs(), 0);
    EXPECT_TRUE(errors.texts.empty());
}

// ---- the real pickers ----

struct TextSearch {
    // Passed to both callbacks through their LPARAM; hit stays null until a window matches.
    const std::wstring* text;
    HWND hit;
};

// TRUE goes on to the next child and FALSE stops. A match gives the top-level window around the
// child, because the cancel has to go to the dialog and not to a label in it.
BOOL CALLBACK MatchChild(HWND child, LPARAM param) {
    auto* search = reinterpret_cast<TextSearch*>(param);
    wchar_t buffer[256] = {};
    GetWindowTextW(child, buffer, 256);
    if (*search->text != buffer) return TRUE;
    search->hit = GetAncestor(child, GA_ROOT);
    return FALSE;
}

BOOL CALLBACK MatchTop(HWND top, LPARAM param) {
    auto* search = reinterpret_cast<TextSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(top, &pid);
    // Windows of other processes and hidden ones are passed over, so nothing else that happens to
    // have the same text gets cancelled.
    if (pid != GetCurrentProcessId() || !IsWindowVisible(top)) return TRUE;
    wchar_t buffer[256] = {};
    GetWindowTextW(top, buffer, 256);
    if (*search->text == buffer) {
        search->hit = top;
        return FALSE;
    }
    // Some dialogs show the text in a label and not in the title, so the children are searched
    // too. The result is read from search, which MatchChild fills.
    EnumChildWindows(top, &MatchChild, param);
    return search->hit ? FALSE : TRUE;
}

// Finds the window of this process titled or holding the text, then cancels it.
void CancelWindowWithText(const std::wstring& text, std::atomic<bool>& found) {
    // 400 rounds of 25 ms give the picker about ten seconds to appear; a hit ends the loop early.
    for (int i = 0; i < 400 && !found; ++i) {
        Sleep(25);
        TextSearch search{&text, nullptr};
        EnumWindows(&MatchTop, reinterpret_cast<LPARAM>(&search));
        if (search.hit) {
            found = true;
            // Posted, as the dialog belongs to the other thread and this one should not wait while
            // it closes.
            PostMessageW(search.hit, WM_COMMAND, IDCANCEL, 0);
        }
    }
}

// A real picker blocks the calling thread until it closes, so a second thread finds its window and
// cancels it. Each picker must return false and leave the path as it was.
TEST(Pickers, ShowTheirTitlesAndReportACancel) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        std::atomic<bool> found{false};
        std::thread closer(CancelWindowWithText, std::wstring(L"追加するフォルダの選択"),
                           std::ref(found));
        std::string path = "unchanged";
        EXPECT_FALSE(BrowseForFolder(nullptr, "追加するフォルダの選択", path));
        // The thread holds a reference to found, so it has to end before found is read and goes
        // out of scope.
        closer.join();
        EXPECT_TRUE(found);
        EXPECT_EQ(path, "unchanged");
    }
    {
        std::atomic<bool> found{false};
        std::thread closer(CancelWindowWithText, std::wstring(L"ﾊﾟﾆｯｸ壁紙の選択"),
                           std::ref(found));
        std::string path = "C:\\windows\\none.bmp";
        EXPECT_FALSE(OpenPictureFile(nullptr, "ﾊﾟﾆｯｸ壁紙の選択", path));
        closer.join();
        EXPECT_TRUE(found);
        EXPECT_EQ(path, "C:\\windows\\none.bmp");
    }
    CoUninitialize();
}

}  // namespace
}  // namespace kyrc

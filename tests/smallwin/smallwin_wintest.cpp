// The small windows on the real API: the monitored-programs dialog, the scrolling list box,
// the splash notice, the about box, the list window and the help layer. Modal windows are
// driven from a timer inside their own loop, by the messages their controls would send.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/about_box_win.h"
#include "app/folder_list_form_win.h"
#include "app/splash_form_win.h"
#include "core/memory_registry.h"
#include "platform/error_box_win.h"
#include "platform/message_loop_win.h"
#include "platform/text_win.h"
#include "settings/proc_check_form_win.h"
#include "shell/help_win.h"
#include "shell/scl_list_box_win.h"
#include "tests/wine/win_test_support.h"

namespace kyrc {
namespace {

// A timer callback carries no pointer of its own, so the closure is handed over through this one
// static. There is room for one at a time, so WithWindow calls must not be nested.
std::function<void()>& Tick() {
    static std::function<void()> tick;
    return tick;
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    // A timer message already queued can still arrive after the closure was cleared, hence the
    // test for an empty function.
    if (Tick()) Tick()();
}

// Runs show (which blocks in a modal loop) and calls drive once a visible top-level window of
// that class and caption is up; drive ends the window.
void WithWindow(const wchar_t* window_class, const wchar_t* caption,
                const std::function<void()>& show, const std::function<void(HWND)>& drive) {
    bool driven = false;
    Tick() = [&] {
        const HWND w = FindWindowW(window_class, caption);
        if (driven || !w || !IsWindowVisible(w)) return;
        // Set before drive runs: drive may pump messages itself, and another tick would otherwise
        // drive the window a second time.
        driven = true;
        drive(w);
    };
    // Without a window the id passed in is ignored, so the returned one is needed to stop the
    // timer. The modal loop inside show dispatches the ticks on this same thread, so no locking is
    // needed.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &OnTick);
    show();
    KillTimer(nullptr, timer);
    // The closure refers to locals of this call and must not stay behind when it returns.
    Tick() = nullptr;
    // Catches a show that returned without its window having come up, in which case none of the
    // checks in drive ran.
    EXPECT_TRUE(driven) << Narrow(caption);
}

void Command(HWND dialog, int id) {
    // The same message a button sends when clicked: id in the low word, notification in the high
    // word, control in lParam. It is sent and not posted, so the handler is finished on return and
    // its effects can be checked at once.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Reads the control itself, so the order is the one shown on screen. Entries must be shorter than
// 512 characters, because LB_GETTEXT is not told the size of the buffer.
std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> items;
    const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t text[512] = {};
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(Narrow(text));
    }
    return items;
}

std::string Text(HWND dialog, int id) { return Narrow(WindowText(GetDlgItem(dialog, id))); }

// ---- the monitored-programs dialog ----

class FakeToolHelp : public ToolHelpFunctions {
public:
    // Each inner list is what one snapshot shows, in the order the snapshots are taken. At least
    // one is needed, since the lookup uses the last one as its limit.
    explicit FakeToolHelp(std::vector<std::vector<std::string>> shots) : shots_(std::move(shots)) {}
    bool CreateSnapshot(SnapshotId& id) override {
        id = ++taken_;
        return true;
    }
    bool First(SnapshotId id, ProcessEntry& e) override {
        pos_ = 0;
        // Ids start at 1, so id 1 reads the first list. Past the end the last list repeats: with
        // two lists, id 3 gives min(2, 1) = 1.
        current_ = std::min<size_t>(id - 1, shots_.size() - 1);
        // Going through Next makes an empty list report no first entry, as the end of a list does.
        return Next(id, e);
    }
    bool Next(SnapshotId, ProcessEntry& e) override {
        if (pos_ >= shots_[current_].size()) return false;
        e.exeFile = shots_[current_][pos_++];
        return true;
    }
    void Close(SnapshotId) override {}

private:
    std::vector<std::vector<std::string>> shots_;
    // There is one read position for all snapshots, so they have to be walked one after the other.
    size_t taken_ = 0, current_ = 0, pos_ = 0;
};

const char kOthers[] = "Software\\QAV Soft\\KYRC\\Others";

std::string StoredProcess(MemoryRegistry& registry) {
    RegValue v;
    auto key = registry.OpenKey(kOthers, RegAccess::Read);
    // A text of its own, so that a value that is absent or unreadable differs from a stored empty
    // list.
    if (!key || key->ReadValue("Process", v) != ReadStatus::Ok) return "(missing)";
    return StringFromData(v.data);
}

TEST(ProcCheckForm, ListRulesOkSavesCancelReloads) {
    MemoryRegistry registry;
    // Written before the form exists, because its constructor reads the list. Each name ends with
    // a semicolon, and the last one adds no empty entry.
    registry.CreateKey(kOthers)->WriteValue(RegValue{"Process", regtype::kSz, StringData("notepad.exe;")});
    // One list for each time the dialog is shown. The constructor must not take a snapshot, or the
    // first showing would already get the second list.
    auto fake = std::make_unique<FakeToolHelp>(std::vector<std::vector<std::string>>{
        {"C:\\Windows\\notepad.exe", "C:\\x\\calc.exe", "explorer.exe"}, {"C:\\y\\paint.exe"}});
    std::string browsed = "C:\\Apps\\myapp.exe";
    // Stands in for the file dialog. It reads browsed at the moment of the call, so the test can
    // pick another file between two presses.
    TProcCheckForm form(registry, std::move(fake), [&](HWND, std::string& path) {
        path = browsed;
        return true;
    });
    EXPECT_EQ(form.Items(), (std::vector<std::string>{"notepad.exe"}));

    using F = TProcCheckForm;
    const wchar_t caption[] = L"監視するｱﾌﾟﾘｹｰｼｮﾝの登録";
    WithWindow(L"#32770", caption, [&] { form.ShowModal(nullptr); }, [&](HWND dlg) {
        const HWND current = GetDlgItem(dlg, F::IDC_CURRENT_PROC_LIST);
        const HWND check = GetDlgItem(dlg, F::IDC_CHECK_PROC_LIST);
        EXPECT_FALSE(GetWindowLongPtrW(dlg, GWL_STYLE) & WS_SYSMENU);  // no close box
        RECT client;
        GetClientRect(dlg, &client);
        EXPECT_EQ(client.right, Scale(370));
        EXPECT_EQ(client.bottom, Scale(294));
        // The running programs appear without their folder, in capitals and sorted: C:\x\calc.exe
        // becomes CALC.EXE.
        EXPECT_EQ(ListItems(current),
                  (std::vector<std::string>{"CALC.EXE", "EXPLORER.EXE", "NOTEPAD.EXE"}));
        EXPECT_EQ(ListItems(check), (std::vector<std::string>{"notepad.exe"}));

        Command(dlg, F::IDC_ADD_BTN);  // nothing selected
        SendMessageW(current, LB_SETCURSEL, 2, 0);
        Command(dlg, F::IDC_ADD_BTN);  // NOTEPAD.EXE is there already, case ignored
        EXPECT_EQ(ListItems(check), (std::vector<std::string>{"notepad.exe"}));
        // Index 0 is CALC.EXE. Adding works where NOTEPAD.EXE was turned down, because no entry
        // equals it.
        SendMessageW(current, LB_SETCURSEL, 0, 0);
        Command(dlg, F::IDC_ADD_BTN);
        EXPECT_EQ(ListItems(check), (std::vector<std::string>{"CALC.EXE", "notepad.exe"}));
        // Edits take effect at once and not on OK. That is why Cancel has to reload the stored
        // list.
        EXPECT_EQ(form.Items(), ListItems(check));  // in force while the dialog is open
        Command(dlg, F::IDC_BROUSE_BTN);
        browsed = "D:\\notepad.exe";  // browsing adds an equal entry again
        Command(dlg, F::IDC_BROUSE_BTN);
        // Unlike the add button, browsing does not look for an equal entry, so NOTEPAD.EXE stands
        // beside notepad.exe. Its names are cut from the path and capitalised too.
        EXPECT_EQ(ListItems(check), (std::vector<std::string>{"CALC.EXE", "MYAPP.EXE",
                                                              "NOTEPAD.EXE", "notepad.exe"}));
        Command(dlg, F::IDC_DELETE_BTN);  // nothing selected
        SendMessageW(check, LB_SETCURSEL, 0, 0);
        Command(dlg, F::IDC_DELETE_BTN);
        EXPECT_EQ(ListItems(check), (std::vector<std::string>{"MYAPP.EXE", "NOTEPAD.EXE",
                                                              "notepad.exe"}));
        // A list that has entries must have a scroll width, or long names could not be scrolled
        // into view.
        EXPECT_GT(SendMessageW(check, LB_GETHORIZONTALEXTENT, 0, 0), 0);
        Command(dlg, IDOK);
    });
    // Saved in the order shown, with a semicolon after each name including the last.
    EXPECT_EQ(StoredProcess(registry), "MYAPP.EXE;NOTEPAD.EXE;notepad.exe;");

    // Shown again: a new snapshot; edits then Cancel bring back the stored list.
    WithWindow(L"#32770", caption, [&] { form.ShowModal(nullptr); }, [&](HWND dlg) {
        EXPECT_EQ(ListItems(GetDlgItem(dlg, F::IDC_CURRENT_PROC_LIST)),
                  (std::vector<std::string>{"PAINT.EXE"}));
        const HWND check = GetDlgItem(dlg, F::IDC_CHECK_PROC_LIST);
        // Each deletion clears the selection and moves the rest up, so index 0 is selected anew
        // every round until the list is empty.
        while (SendMessageW(check, LB_GETCOUNT, 0, 0) > 0) {
            SendMessageW(check, LB_SETCURSEL, 0, 0);
            Command(dlg, F::IDC_DELETE_BTN);
        }
        // The edit is in force here, so the full list after Cancel can only come from the
        // registry.
        EXPECT_TRUE(form.Items().empty());
        Command(dlg, IDCANCEL);
    });
    EXPECT_EQ(form.Items(), (std::vector<std::string>{"MYAPP.EXE", "NOTEPAD.EXE", "notepad.exe"}));
    EXPECT_EQ(StoredProcess(registry), "MYAPP.EXE;NOTEPAD.EXE;notepad.exe;");
}

TEST(ProcCheckForm, StoreErrorsGoToTheErrorBoxAndTheDialogGoesOn) {
    // Must exist before the form, as the constructor already reports the failed read.
    ErrorRecorder errors;
    MemoryRegistry registry;
    registry.CreateKey(kOthers)->WriteValue(RegValue{"Process", regtype::kSz, StringData("A.EXE;")});
    // The value exists but cannot be read, so A.EXE must not turn up in the form's list.
    registry.FailRead(kOthers, "Process");
    TProcCheckForm form(registry, nullptr, nullptr);  // no snapshot functions either
    ASSERT_EQ(errors.texts.size(), 1u);
    // An unreadable list gives the default one, as a missing one does.
    EXPECT_EQ(form.Items(), (std::vector<std::string>{"DEFRAG.EXE", "SCANDSKW.EXE"}));
    // Set after construction, so the failure hits the save on OK.
    registry.FailWrite(kOthers, "Process");
    WithWindow(L"#32770", L"監視するｱﾌﾟﾘｹｰｼｮﾝの登録", [&] { form.ShowModal(nullptr); },
               [&](HWND dlg) {
                   EXPECT_TRUE(ListItems(GetDlgItem(dlg, TProcCheckForm::IDC_CURRENT_PROC_LIST)).empty());
                   Command(dlg, IDOK);
               });
    // One error from loading and one from saving. ShowModal returned, so the failed save did not
    // keep the dialog open.
    EXPECT_EQ(errors.texts.size(), 2u);
}

// ---- the scrolling list box ----

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The parent is not made visible. The list box needs it just as a parent, and the tests
        // talk to the list through messages.
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                  nullptr, nullptr);
        font_ = MakeFont(L"MS UI Gothic", 12);
    }
    // Destroys the list box along with its parent. By then the TSclListBox in the test body is
    // gone, as locals end before TearDown runs.
    void TearDown() override { DestroyWindow(parent_); }
    HWND MakeList(DWORD style = 0) {
        return AddChild(parent_, L"LISTBOX", L"", WS_VSCROLL | WS_HSCROLL | style, 0, 0, 100, 100,
                        1, font_.Get());
    }
    static LRESULT Extent(HWND list) { return SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0); }
    static void Add(HWND list, const wchar_t* text) {
        // Bypasses the methods of TSclListBox on purpose: the extent can follow only if the class
        // notices messages sent straight to the control.
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    HWND parent_ = nullptr;
    GdiFont font_;
};

TEST_F(ListBoxTest, ExtentFollowsAddDeleteAndReset) {
    const HWND list = MakeList();
    TSclListBox box(list);
    // Expected widths are measured by the box itself, so the test needs no pixel numbers and holds
    // for whatever font is found.
    const auto width = [&](const wchar_t* t) { return static_cast<LRESULT>(box.ItemTextWidth(t)); };
    EXPECT_GT(width(L"WWWW"), width(L"W"));

    Add(list, L"WW");
    EXPECT_EQ(Extent(list), width(L"WW"));
    Add(list, L"WWWWWW");  // widest
    box.Insert(0, "W");    // narrower: no change
    EXPECT_EQ(Extent(list), width(L"WWWWWW"));
    EXPECT_EQ(box.Items(), (std::vector<std::string>{"W", "WW", "WWWWWW"}));

    // Index 2 is the six-letter item. What is left is W and WW, so the extent falls to the width
    // of WW.
    box.Delete(2);  // the widest goes: shrinks to the next widest
    EXPECT_EQ(Extent(list), width(L"WW"));
    box.Delete(0);  // narrower: no change
    EXPECT_EQ(Extent(list), width(L"WW"));
    box.Delete(0);  // the only item: the extent stays, the widest width starts again
    EXPECT_EQ(Extent(list), width(L"WW"));
    // The remembered width and the control's extent part here: 0 means the next item sets the
    // extent, however narrow it is.
    EXPECT_EQ(box.Widest(), 0u);
    Add(list, L"W");
    EXPECT_EQ(Extent(list), width(L"W"));

    Add(list, L"WWWWWWWW");
    box.Clear();  // kept until the next item, which sets it even when narrower
    EXPECT_EQ(Extent(list), width(L"WWWWWWWW"));
    Add(list, L"WWW");
    EXPECT_EQ(Extent(list), width(L"WWW"));
    // The control refuses index 5 in a list of one, and the wrapper must come through that without
    // measuring an item that is not there.
    SendMessageW(list, LB_DELETESTRING, 5, 0);  // no such item
    EXPECT_EQ(box.Count(), 1);
}

TEST_F(ListBoxTest, WithoutSizeAfterDelDeletionsNeverShrinkAndSortedListsMeasureTheSame) {
    const HWND list = MakeList(LBS_SORT);
    TSclListBox box(list);
    box.SetSizeAfterDel(false);
    Add(list, L"zzzzzzzz");
    Add(list, L"a");
    const LRESULT widest = static_cast<LRESULT>(box.ItemTextWidth(L"zzzzzzzz"));
    EXPECT_EQ(Extent(list), widest);
    // The list is sorted, so "a" went in front although it was added second. The wide item is
    // therefore the one at index 1.
    EXPECT_EQ(box.Item(1), "zzzzzzzz");
    box.Delete(1);
    // With this option off the extent stays at the deleted item's width, while the option on would
    // have shrunk it to "a".
    EXPECT_EQ(Extent(list), widest);
    box.Clear();
    Add(list, L"b");
    // Clearing starts the width again even with the option off, so the narrow "b" sets it.
    EXPECT_EQ(Extent(list), static_cast<LRESULT>(box.ItemTextWidth(L"b")));
}

// ---- the splash notice ----

TEST(SplashForm, ShowAtPlacesTopmostWithoutInput) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    const int w = Scale(208), h = Scale(63);
    // Position, then the expected left and top: 0 is the centre, 1 to 4 the corners from top left
    // to bottom right. An unknown value such as -1 falls back to the centre.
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
        // Disabled, so the notice takes no mouse or keyboard input while it is up.
        EXPECT_FALSE(IsWindowEnabled(splash.Handle()));
        EXPECT_TRUE(GetWindowLongPtrW(splash.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        // Taken before Close, so that the check afterwards looks at the window that was really on
        // screen.
        const HWND handle = splash.Handle();
        splash.Close();
        EXPECT_FALSE(IsWindow(handle));
    }
}

// ---- the about box and its link ----

TEST(AboutBox, TextsAndTheMailLink) {
    TAboutBox box;
    std::vector<std::string> opened;
    WithWindow(L"#32770", L"ﾊﾞｰｼﾞｮﾝ情報", [&] { box.ShowModal(nullptr); }, [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, TAboutBox::IDC_PRODUCT_NAME), "ZADAzirodo");
        EXPECT_EQ(Text(dlg, TAboutBox::IDC_VERSION), "Version 1.55");
        EXPECT_EQ(Text(dlg, TAboutBox::IDC_AUTHOR), kAboutAuthor);
        EXPECT_NE(Text(dlg, TAboutBox::IDC_LICENSES).find("LICENSES"), std::string::npos);
        RECT client;
        GetClientRect(dlg, &client);
        EXPECT_EQ(client.right, Scale(294));
        EXPECT_EQ(client.bottom, Scale(214));
        // The focus starts on OK and not on the link, so Enter closes the box.
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));

        // Asked for while the dialog is up, since the label wraps one of its controls.
        THLinkLabel* link = box.HLinkLabel1();
        ASSERT_NE(link, nullptr);
        // Every line shows its whole text inside the white panel, whichever face the font
        // fell back to (this prefix has no Japanese face by the asked name).
        const RECT panel{Scale(8), Scale(8), Scale(8 + 277), Scale(8 + 158)};
        for (const HWND line : {GetDlgItem(dlg, TAboutBox::IDC_VERSION),
                                GetDlgItem(dlg, TAboutBox::IDC_AUTHOR), link->Handle()}) {
            const std::wstring text = WindowText(line);
            const HDC dc = GetDC(line);
            // A fresh device context has the system font selected. The control's own font must go
            // in first, or the size measured would not be the size drawn, and the old one goes
            // back before the release.
            const HGDIOBJ old =
                SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(line, WM_GETFONT, 0, 0)));
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            SelectObject(dc, old);
            ReleaseDC(line, dc);
            RECT rc{};
            GetWindowRect(line, &rc);
            // Turns screen coordinates into the dialog's own, in which panel is given. The 2 makes
            // the call treat the rectangle as two points.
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
        // Takes the place of starting the mail program, so the test just records what would be
        // opened and for which window.
        link->SetOpener([&](HWND owner, const std::string& target) {
            EXPECT_EQ(owner, dlg);
            opened.push_back(target);
        });
        const HWND l = link->Handle();
        const LPARAM at = MAKELPARAM(5, 5);
        // A click is a press and a release that both fall inside the label, and it opens the link
        // once.
        SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(l, WM_LBUTTONUP, 0, at);
        EXPECT_EQ(opened.size(), 1u);
        SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(l, WM_LBUTTONUP, 0, MAKELPARAM(-50, 5));  // released outside: no click
        EXPECT_EQ(opened.size(), 1u);

        // From here a single click still fires OnClick but opens nothing, and the double click
        // takes over the opening.
        link->SetNeedDblClick(true);
        SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(l, WM_LBUTTONUP, 0, at);
        EXPECT_EQ(opened.size(), 1u);  // a single click does not open
        SendMessageW(l, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(l, WM_LBUTTONUP, 0, at);
        EXPECT_EQ(opened.size(), 2u);  // the double click opens once
        // One click before the setting changed and one after it. The release outside counts for
        // nothing, and neither does the release that ends the double click.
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
    // Lines are joined by a line break with none after the last, so an empty list gives an empty
    // text and not a blank line.
    struct Case { std::vector<std::string> items; const char* text; } cases[] = {
        {list, "C:\\壁紙\\a.bmp\r\nD:\\pictures\\b.jpg"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        TFolderListForm form(c.items);
        // Filled in by the closure when the modal loop ends, so it is checked after WithWindow and
        // not inside drive.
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
                       // This is the outer width with the frame, unlike the client sizes checked
                       // for the other dialogs.
                       EXPECT_EQ(r.right - r.left, Scale(435));
                       Command(dlg, IDOK);
                   });
        EXPECT_EQ(result, IDOK);
    }
}

// ---- help ----

std::string TempPath(const wchar_t* name) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // GetTempPathW ends its result with a backslash, so the name can be appended directly.
    return Narrow(std::wstring(dir) + name);
}

// Writes the bytes unchanged and replaces a file left by an earlier run. The assertion leaves just
// this helper, not the test that called it.
void WriteFile(const std::string& path, const std::string& bytes) {
    const HANDLE f = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

// Three topics, two of them under one group, with keywords separated by semicolons. 壁紙 is given
// for both 11 and 12, which the index count below depends on.
const char kHelp[] =
    "#title テストのヘルプ\n#topic 0 目次\n目次の本文\n#group 基本\n"
    "#topic 11 壁紙フォルダ\n#keywords フォルダ; 壁紙\n壁紙のフォルダを指定します。\n"
    "#topic 12 間隔\n#keywords 間隔; 壁紙\n変更の間隔です。\n";

TEST(Help, TopicsWindowContentsIndexAndSearch) {
    const std::string path = TempPath(L"help_test.hlp");
    WriteFile(path, kHelp);
    HelpSystem help(path);
    std::vector<std::string> notices;
    // Collects the messages, so a failure shows up in the list instead of stopping the test with a
    // message box.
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
    // An unknown topic is refused by the return value alone. No notice goes with it, as the empty
    // list at the end shows.
    EXPECT_FALSE(help.ShowTopic(99));

    const HWND keywords = GetDlgItem(w, HelpSystem::IDC_HELP_KEYWORDS);
    // フォルダ, 間隔 and 壁紙 twice make 4.
    EXPECT_EQ(ListItems(keywords).size(), 4u);  // 壁紙 names each of its two topics
    // Setting the text makes the edit control report a change, so the list is filtered at once
    // with no button press.
    SetDlgItemTextW(w, HelpSystem::IDC_HELP_FILTER, L"フォ");
    EXPECT_EQ(ListItems(keywords), (std::vector<std::string>{"フォルダ"}));
    SendMessageW(keywords, LB_SETCURSEL, 0, 0);
    // Selecting by message does not notify the parent, so the notification a user's click would
    // cause is sent by hand.
    SendMessageW(w, WM_COMMAND, MAKEWPARAM(HelpSystem::IDC_HELP_KEYWORDS, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(keywords));
    EXPECT_EQ(Text(w, HelpSystem::IDC_HELP_TITLE), "壁紙フォルダ");

    SetDlgItemTextW(w, HelpSystem::IDC_HELP_QUERY, L"間隔");
    Command(w, HelpSystem::IDC_HELP_SEARCH);
    EXPECT_EQ(ListItems(GetDlgItem(w, HelpSystem::IDC_HELP_HITS)), (std::vector<std::string>{"間隔"}));

    // Opened again: the same window comes back, at the contents.
    ShowWindow(w, SW_HIDE);
    ASSERT_TRUE(help.ShowContents());
    // The hidden window is reused and not made again, so the handle stays valid until CloseAll
    // destroys it.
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
    // The point is in screen coordinates, and the popup's top left corner lands exactly on it.
    ASSERT_TRUE(help.ShowContextPopup(11, POINT{120, 90}));
    const HWND p = help.PopupWindow();
    ASSERT_TRUE(IsWindowVisible(p));
    RECT r;
    GetWindowRect(p, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 90);
    EXPECT_NE(Narrow(WindowText(p)).find("壁紙のフォルダを指定します。"), std::string::npos);
    // Posted and not sent, so the key passes through the message loop. Pump runs that loop and
    // gives the popup time to close.
    PostMessageW(p, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump(200);
    EXPECT_FALSE(IsWindow(p));

    // Near the screen's corner it is kept on the screen.
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Five pixels from the corner there is no room for the popup, so it has to move left and up
    // instead of keeping the point.
    ASSERT_TRUE(help.ShowContextPopup(12, POINT{sw - 5, sh - 5}));
    GetWindowRect(help.PopupWindow(), &r);
    EXPECT_LE(r.right, sw);
    EXPECT_LE(r.bottom, sh);
    EXPECT_GE(r.left, 0);
    help.CloseAll();
}

TEST(Help, MissingOrBadFileIsReportedAndNothingOpens) {
    // A null content means no file at all. The other file has a topic without a number, which must
    // be reported with its line, here 1.
    struct Case { const char* content; const char* message; } cases[] = {
        {nullptr, "が見つかりません"},
        {"#topic x\n", "1 行目"},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath(L"help_bad.hlp");
        // Removes what an earlier run may have left, since the first case needs the file to be
        // absent.
        DeleteFileW(Widen(path).c_str());
        if (c.content) WriteFile(path, c.content);
        HelpSystem help(path);
        std::vector<std::string> notices;
        help.SetNotice([&](HWND, const std::string& t) { notices.push_back(t); });
        EXPECT_FALSE(help.ShowContents());
        EXPECT_FALSE(help.ShowContextPopup(11, POINT{0, 0}));
        // Both attempts report, so a failed load is not passed over in silence the second time.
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
    EXPECT_NE(path.find("smallwin_wintests.HLP"), std::string::npos) << path;
    std::string box_text;
    WithWindow(L"#32770", L"ZADAzirodo", [] { ShowHelpContents(); }, [&](HWND box) {
        // The message text is the box's static control.
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            const std::string t = Narrow(WindowText(c));
            // The box has other children, such as its button, so the message is picked out by what
            // it contains.
            if (t.find("KYRC") != std::string::npos || t.find(".HLP") != std::string::npos) box_text = t;
        }
        // Posted, so this closure can return before the box closes and ends the modal loop it runs
        // in.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_NE(box_text.find("見つかりません"), std::string::npos) << box_text;
}

}  // namespace
}  // namespace kyrc

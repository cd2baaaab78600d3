// The excluded pictures' dialog on the real API, driven inside its own modal loop by the
// messages a click on the list and on its buttons makes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/memory_registry.h"
#include "picture/picture_errors.h"
#include "platform/system_folders_win.h"
#include "settings/excluded_form_win.h"
#include "settings/setting_form_win.h"
#include "tests/wine/dialog_driver.h"
#include "tests/wine/win_test_support.h"

namespace kyrc {
namespace {

using Paths = std::vector<std::string>;
using F = TExcludedForm;

// #32770 is the class of standard Windows dialogs in general, so the tests need the caption to
// pick out this one.
const wchar_t kCaption[] = L"表示しない壁紙";
// Wide enough to need horizontal scrolling; the first test compares the list's extent with this
// path present and after it is gone.
const std::string kLong =
    "C:\\Users\\Public\\Pictures\\とても長いフォルダの名前が続くところ\\写真\\"
    "2019年の夏休みに海辺で撮った夕焼け.jpg";

// The program's side: its list, the take-backs asked for, and a picture it cannot take back.
struct FakeExcluded {
    Paths pictures;
    // Grows over the whole test and is not cleared between clicks, so expectations list the
    // earlier requests too.
    Paths asked;
    std::string unwritable;

    // Both functions capture this object by pointer, so it must outlive the form that is given
    // them.
    ExcludedPictureSource Source() {
        return ExcludedPictureSource{
            [this] { return pictures; },
            [this](const std::string& picture) {
                // Recorded before the failure check, so a refused request is listed as well.
                asked.push_back(picture);
                // Throwing before the erase leaves the picture in the list, as a failed save
                // would.
                if (picture == unwritable)
                    throw EInOutError("除外する壁紙の一覧を保存できません: C:\\excluded.txt");
                // The picture must be in the list: erasing the end iterator is undefined.
                pictures.erase(std::find(pictures.begin(), pictures.end(), picture));
            }};
    }
};

// Selects the items as clicks with Ctrl would, and tells the dialog.
void Select(HWND dlg, std::initializer_list<int> items) {
    const HWND list = GetDlgItem(dlg, F::IDC_EXCLUDED_LIST);
    // Index -1 addresses every item, so this clears the old selection before the wanted items are
    // set one by one.
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    for (const int item : items) SendMessageW(list, LB_SETSEL, TRUE, item);
    // A list box does not notify its parent of a selection set by message, so the notification is
    // sent by hand. Without it the dialog would not update its button.
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(F::IDC_EXCLUDED_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// SendMessageW returns after the click has been handled, so a test can check the result on its
// next line.
void ClickTakeBack(HWND dlg) {
    SendMessageW(GetDlgItem(dlg, F::IDC_TAKE_BACK_BTN), BM_CLICK, 0, 0);
}

bool TakeBackEnabled(HWND dlg) {
    return IsWindowEnabled(GetDlgItem(dlg, F::IDC_TAKE_BACK_BTN)) != FALSE;
}

// LB_GETSEL gives a positive number for a selected item, 0 for an unselected one and -1 on error,
// so only positive answers count.
std::vector<int> Selected(HWND dlg) {
    const HWND list = GetDlgItem(dlg, F::IDC_EXCLUDED_LIST);
    std::vector<int> items;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) items.push_back(i);
    return items;
}

// The left edge of a client rectangle is 0, so its right edge is the width. The scroll extent has
// to exceed this for there to be anything to scroll.
int ListWidth(HWND list) {
    RECT client{};
    GetClientRect(list, &client);
    return client.right;
}

// Runs one form object through two modal sessions: the first takes pictures back and ends with
// Cancel, the second shows that the list is read again.
TEST(ExcludedForm, ShowsThePicturesAndTakesTheSelectedOnesBack) {
    FakeExcluded program;
    program.pictures = {"C:\\壁紙\\夏.jpg", kLong, "D:\\w\\a.bmp", "D:\\w\\b.bmp"};
    TExcludedForm form(program.Source());
    INT_PTR result = 0;
    // ShowModal blocks until the dialog ends, so the checks run in the second function while the
    // first is still inside the call. The result is set only when that call returns.
    WithWindow(L"#32770", kCaption, [&] { result = form.ShowModal(nullptr); }, [&](HWND dlg) {
        const HWND list = GetDlgItem(dlg, F::IDC_EXCLUDED_LIST);
        EXPECT_EQ(ListItems(list), program.pictures);
        EXPECT_EQ(Text(dlg, F::IDC_TAKE_BACK_BTN), "元に戻す(&R)");
        EXPECT_EQ(Text(dlg, F::IDC_CLOSE_BTN), "閉じる");
        // LB_SETSEL, which Select relies on, works only on a list box with multiple selection.
        EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & LBS_EXTENDEDSEL);
        // The long path can be scrolled to its end.
        EXPECT_GT(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), ListWidth(list));

        // A fresh dialog has no selection. The click and the direct command are both tried, since
        // the command does not depend on the button being enabled.
        EXPECT_FALSE(TakeBackEnabled(dlg));
        ClickTakeBack(dlg);
        Command(dlg, F::IDC_TAKE_BACK_BTN);  // and its command: nothing is selected
        EXPECT_TRUE(program.asked.empty());

        Select(dlg, {0});
        EXPECT_TRUE(TakeBackEnabled(dlg));
        ClickTakeBack(dlg);
        EXPECT_EQ(program.asked, Paths{"C:\\壁紙\\夏.jpg"});
        EXPECT_EQ(ListItems(list), (Paths{kLong, "D:\\w\\a.bmp", "D:\\w\\b.bmp"}));
        // Taking a picture back also drops the selection, so the button greys until something is
        // selected again.
        EXPECT_FALSE(TakeBackEnabled(dlg));

        // The indexes count in the shortened list: 0 is now the long path and 1 is a.bmp, which
        // leaves b.bmp alone.
        Select(dlg, {0, 1});
        ClickTakeBack(dlg);
        EXPECT_EQ(program.asked, (Paths{"C:\\壁紙\\夏.jpg", kLong, "D:\\w\\a.bmp"}));
        EXPECT_EQ(ListItems(list), Paths{"D:\\w\\b.bmp"});
        EXPECT_LT(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), ListWidth(list))
            << "the extent follows the widest picture left";
        EXPECT_FALSE(TakeBackEnabled(dlg));
        Select(dlg, {0});
        Select(dlg, {});  // a selection taken away greys the button again
        EXPECT_FALSE(TakeBackEnabled(dlg));
        Command(dlg, IDCANCEL);  // Esc, the close box
    });
    EXPECT_EQ(result, IDCANCEL);

    // Opened again it reads the program's list anew; 閉じる closes it.
    program.pictures.push_back("E:\\新.png");
    WithWindow(L"#32770", kCaption, [&] { result = form.ShowModal(nullptr); }, [&](HWND dlg) {
        EXPECT_EQ(ListItems(GetDlgItem(dlg, F::IDC_EXCLUDED_LIST)),
                  (Paths{"D:\\w\\b.bmp", "E:\\新.png"}));
        SendMessageW(GetDlgItem(dlg, F::IDC_CLOSE_BTN), BM_CLICK, 0, 0);
    });
    // The close button ends with IDOK, unlike the IDCANCEL of the first session.
    EXPECT_EQ(result, IDOK);
}

// Covers a refused picture first by itself, then in the middle of a selection of three.
TEST(ExcludedForm, ATakeBackThatCannotBeWrittenIsShownAndStaysInTheList) {
    ErrorRecorder errors;
    FakeExcluded program;
    program.pictures = {"C:\\a.jpg", "C:\\表\\b.jpg", "C:\\c.jpg"};
    program.unwritable = "C:\\表\\b.jpg";
    TExcludedForm form(program.Source());
    WithWindow(L"#32770", kCaption, [&] { form.ShowModal(nullptr); }, [&](HWND dlg) {
        const HWND list = GetDlgItem(dlg, F::IDC_EXCLUDED_LIST);
        Select(dlg, {1});
        ClickTakeBack(dlg);
        EXPECT_EQ(errors.texts, Paths{"除外する壁紙の一覧を保存できません: C:\\excluded.txt"});
        EXPECT_EQ(ListItems(list), (Paths{"C:\\a.jpg", "C:\\表\\b.jpg", "C:\\c.jpg"}));
        // The selection survives the failure, which is why the button stays enabled.
        EXPECT_EQ(Selected(dlg), std::vector<int>{1});
        EXPECT_TRUE(TakeBackEnabled(dlg)) << "it can be tried again";

        // Of several, those before it go back; it and those after it stay, still selected.
        Select(dlg, {0, 1, 2});
        ClickTakeBack(dlg);
        EXPECT_EQ(errors.texts.size(), 2u) << "one box";
        // The first entry is from the earlier click. The second click takes a.jpg back, fails on
        // b.jpg and stops, so c.jpg is never asked for.
        EXPECT_EQ(program.asked, (Paths{"C:\\表\\b.jpg", "C:\\a.jpg", "C:\\表\\b.jpg"}));
        EXPECT_EQ(ListItems(list), (Paths{"C:\\表\\b.jpg", "C:\\c.jpg"}));
        // With a.jpg gone the two left move up from 1 and 2 to 0 and 1, and their selection moves
        // with them.
        EXPECT_EQ(Selected(dlg), (std::vector<int>{0, 1}));
        Command(dlg, IDOK);
    });
}

// The settings dialog's button opens it over the dialog, on the program's list; taking a
// picture back is no change of the settings.
TEST(ExcludedForm, OpensFromTheSettingsDialogsFirstPage) {
    ErrorRecorder errors;
    FakeExcluded program;
    program.pictures = {"C:\\壁紙\\夏.jpg", "D:\\w\\a.bmp"};
    MemoryRegistry registry;
    Win32SystemFolders folders;
    SettingsHolder holder;
    TSettingForm::Callbacks callbacks;
    callbacks.excluded = program.Source();
    TSettingForm settings(holder, registry, folders, callbacks);
    settings.LoadAtStart(true);
    // Shown modeless so that the call returns and the test itself can press the button.
    ASSERT_TRUE(settings.ShowModeless(nullptr));
    const HWND button = settings.Control("ExcludedBtn");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(GetParent(button), settings.Control("BasePage"));
    EXPECT_EQ(Narrow(WindowText(button)), "表示しない壁紙...");
    // Greyed as long as there is no change to apply; it is checked again after the take-back.
    const HWND update = settings.Control("UpdateBtn");
    EXPECT_FALSE(IsWindowEnabled(update));

    // The click does not return until the excluded pictures' dialog closes, so it takes the place
    // ShowModal has in the other tests.
    WithWindow(L"#32770", kCaption, [&] { SendMessageW(button, BM_CLICK, 0, 0); }, [&](HWND dlg) {
        // The settings dialog must be the owner, which keeps the new dialog above it.
        EXPECT_EQ(GetWindow(dlg, GW_OWNER), settings.Handle());
        EXPECT_EQ(ListItems(GetDlgItem(dlg, F::IDC_EXCLUDED_LIST)), program.pictures);
        Select(dlg, {1});
        ClickTakeBack(dlg);
        Command(dlg, IDOK);
    });
    EXPECT_EQ(program.asked, Paths{"D:\\w\\a.bmp"});
    EXPECT_EQ(program.pictures, Paths{"C:\\壁紙\\夏.jpg"});
    EXPECT_FALSE(IsWindowEnabled(update));
    EXPECT_TRUE(errors.texts.empty());
    settings.CancelModal();
}

}  // namespace
}  // namespace kyrc

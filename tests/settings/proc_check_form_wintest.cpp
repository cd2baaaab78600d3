// The monitored-programs dialog on the real API, driven inside its own modal loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_registry.h"
#include "platform/system_folders_win.h"
#include "settings/proc_check_form_win.h"
#include "settings/setting_form_win.h"
#include "tests/wine/dialog_driver.h"
#include "tests/wine/win_test_support.h"

namespace kyrc {
namespace {

// Plays back one list of files per snapshot, so a test can change what is running between two
// showings of the dialog.
class FakeToolHelp : public ToolHelpFunctions {
public:
    explicit FakeToolHelp(std::vector<std::vector<std::string>> shots) : shots_(std::move(shots)) {}
    bool CreateSnapshot(SnapshotId& id) override {
        id = ++taken_;
        return true;
    }
    bool First(SnapshotId id, ProcessEntry& e) override {
        pos_ = 0;
        // Ids count from 1, so id 1 reads list 0. Later ids stay on the last list: with two lists,
        // id 3 gives min(2, 1) = 1. At least one list is required, since size() - 1 would wrap
        // around on none.
        current_ = std::min<size_t>(id - 1, shots_.size() - 1);
        return Next(id, e);
    }
    bool Next(SnapshotId, ProcessEntry& e) override {
        if (pos_ >= shots_[current_].size()) return false;
        e.exe_file = shots_[current_][pos_++];
        return true;
    }
    void Close(SnapshotId) override {}

private:
    std::vector<std::vector<std::string>> shots_;
    size_t taken_ = 0, current_ = 0, pos_ = 0;
};

const char kOthers[] = "Software\\QAV Soft\\KYRC\\Others";

// A missing key or value comes back as "(missing)", so a save that did not happen shows up as a
// plain mismatch in the comparison.
std::string StoredProcess(MemoryRegistry& registry) {
    RegValue v;
    auto key = registry.OpenKey(kOthers, RegAccess::Read);
    if (!key || key->ReadValue("Process", v) != ReadStatus::Ok) return "(missing)";
    return StringFromData(v.data);
}

// Follows one form through two showings: edits kept with OK, then edits dropped with Cancel.
TEST(ProcCheckForm, ListRulesOkSavesCancelReloads) {
    MemoryRegistry registry;
    registry.CreateKey(kOthers)->WriteValue(RegValue{"Process", regtype::kSz, StringData("notepad.exe;")});
    auto fake = std::make_unique<FakeToolHelp>(std::vector<std::vector<std::string>>{
        {"C:\\Windows\\notepad.exe", "C:\\x\\calc.exe", "explorer.exe"}, {"C:\\y\\paint.exe"}});
    // The browse function captures this by reference, so assigning a new path changes what the
    // next browse picks.
    std::string browsed = "C:\\Apps\\myapp.exe";
    TProcCheckForm form(registry, std::move(fake), [&](HWND, std::string& path) {
        path = browsed;
        return true;
    });
    // The constructor has already loaded the stored list, before the dialog is ever shown.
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
        // Sorted, upper-cased and without folders. The indexes selected below count in this order:
        // 0 is CALC.EXE and 2 is NOTEPAD.EXE.
        EXPECT_EQ(ListItems(current),
                  (std::vector<std::string>{"CALC.EXE", "EXPLORER.EXE", "NOTEPAD.EXE"}));
        EXPECT_EQ(ListItems(check), (std::vector<std::string>{"notepad.exe"}));

        Command(dlg, F::IDC_ADD_BTN);  // nothing selected
        SendMessageW(current, LB_SETCURSEL, 2, 0);
        Command(dlg, F::IDC_ADD_BTN);  // NOTEPAD.EXE is there already, case ignored
        EXPECT_EQ(ListItems(check), (std::vector<std::string>{"notepad.exe"}));
        SendMessageW(current, LB_SETCURSEL, 0, 0);
        Command(dlg, F::IDC_ADD_BTN);
        EXPECT_EQ(ListItems(check), (std::vector<std::string>{"CALC.EXE", "notepad.exe"}));
        // The buttons edit the form's own list at once, so Cancel has to undo them by reloading.
        EXPECT_EQ(form.Items(), ListItems(check));  // in force while the dialog is open
        Command(dlg, F::IDC_BROUSE_BTN);
        // It becomes NOTEPAD.EXE and is kept beside notepad.exe; the check for equal entries
        // applies only to adding from the running programs.
        browsed = "D:\\notepad.exe";  // browsing adds an equal entry again
        Command(dlg, F::IDC_BROUSE_BTN);
        EXPECT_EQ(ListItems(check), (std::vector<std::string>{"CALC.EXE", "MYAPP.EXE",
                                                              "NOTEPAD.EXE", "notepad.exe"}));
        // Must remove nothing: after the next delete only CALC.EXE may be gone.
        Command(dlg, F::IDC_DELETE_BTN);  // nothing selected
        SendMessageW(check, LB_SETCURSEL, 0, 0);
        Command(dlg, F::IDC_DELETE_BTN);
        EXPECT_EQ(ListItems(check), (std::vector<std::string>{"MYAPP.EXE", "NOTEPAD.EXE",
                                                              "notepad.exe"}));
        EXPECT_GT(SendMessageW(check, LB_GETHORIZONTALEXTENT, 0, 0), 0);
        Command(dlg, IDOK);
    });
    // OK writes the list in its sorted order, with a semicolon after each entry, the last one
    // included.
    EXPECT_EQ(StoredProcess(registry), "MYAPP.EXE;NOTEPAD.EXE;notepad.exe;");

    // Shown again: a new snapshot; edits then Cancel bring back the stored list.
    WithWindow(L"#32770", caption, [&] { form.ShowModal(nullptr); }, [&](HWND dlg) {
        // Only the second snapshot's program is listed, so each showing starts from the programs
        // running at that time.
        EXPECT_EQ(ListItems(GetDlgItem(dlg, F::IDC_CURRENT_PROC_LIST)),
                  (std::vector<std::string>{"PAINT.EXE"}));
        const HWND check = GetDlgItem(dlg, F::IDC_CHECK_PROC_LIST);
        // Item 0 is selected anew on each round, because a delete needs a selection. The loop ends
        // only if every delete removes an entry.
        while (SendMessageW(check, LB_GETCOUNT, 0, 0) > 0) {
            SendMessageW(check, LB_SETCURSEL, 0, 0);
            Command(dlg, F::IDC_DELETE_BTN);
        }
        // The form's list is empty here while the registry still has three entries, which is what
        // Cancel goes back to.
        EXPECT_TRUE(form.Items().empty());
        Command(dlg, IDCANCEL);
    });
    EXPECT_EQ(form.Items(), (std::vector<std::string>{"MYAPP.EXE", "NOTEPAD.EXE", "notepad.exe"}));
    EXPECT_EQ(StoredProcess(registry), "MYAPP.EXE;NOTEPAD.EXE;notepad.exe;");
}

// Counts the error boxes through four steps: the settings load, a form on the shared list, a form
// on its own list, and a failed save.
TEST(ProcCheckForm, StoreErrorsGoToTheErrorBoxAndTheDialogGoesOn) {
    ErrorRecorder errors;
    MemoryRegistry registry;
    registry.CreateKey(kOthers)->WriteValue(RegValue{"Process", regtype::kSz, StringData("A.EXE;")});
    // Has to be set before the settings are loaded, since that load is the one expected to report
    // the failure.
    registry.FailRead(kOthers, "Process");
    // The settings load reads the list with the other values and tells of it in its box.
    SettingsHolder holder;
    Win32SystemFolders folders;
    TSettingForm settings(holder, registry, folders, {});
    settings.LoadAtStart(true);
    // An ASSERT, because the next check indexes the first text and must not run without one.
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("'Others\\Process' の取得に失敗しました"), std::string::npos)
        << errors.texts[0];
    // This form works on the list the settings have already loaded, so the failure is not reported
    // twice.
    TProcCheckForm form(registry, holder.CheckProcList, nullptr, nullptr);  // no snapshot either
    EXPECT_EQ(errors.texts.size(), 1u);  // no second box
    // An unreadable list gives the default one, as a missing one does.
    EXPECT_EQ(form.Items(), (std::vector<std::string>{"DEFRAG.EXE", "SCANDSKW.EXE"}));
    TProcCheckForm alone(registry, nullptr, nullptr);  // a list of its own, read quietly
    EXPECT_EQ(alone.Items(), form.Items());
    EXPECT_EQ(errors.texts.size(), 1u);
    // Set only now, so that the save made by OK is the one that fails; it brings the count from 1
    // to 2.
    registry.FailWrite(kOthers, "Process");
    WithWindow(L"#32770", L"監視するｱﾌﾟﾘｹｰｼｮﾝの登録", [&] { form.ShowModal(nullptr); },
               [&](HWND dlg) {
                   // Without snapshot functions the dialog still opens, with an empty list of
                   // running programs.
                   EXPECT_TRUE(ListItems(GetDlgItem(dlg, TProcCheckForm::IDC_CURRENT_PROC_LIST)).empty());
                   Command(dlg, IDOK);
               });
    EXPECT_EQ(errors.texts.size(), 2u);
}

}  // namespace
}  // namespace kyrc

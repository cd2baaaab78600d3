// TProcCheckForm: the dialog "監視するｱﾌﾟﾘｹｰｼｮﾝの登録". Its monitored list CheckProcList lives
// from creation to exit; the change cycle reads it through Items() at every tick.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/registry.h"
#include "platform/window_win.h"
#include "platform/form_layout_win.h"
#include "settings/proc_check_form.h"
#include "shell/scl_list_box_win.h"

namespace kyrc {

class TProcCheckForm : public Dialog {
public:
    // The file dialog of BrouseBtn: false when the user cancels.
    using Browse = std::function<bool(HWND owner, std::string& path)>;

    enum ControlId : int {
        IDC_CURRENT_PROC_LIST = 2100,
        IDC_CHECK_PROC_LIST,
        IDC_ADD_BTN,
        IDC_RELOAD_BTN,
        IDC_BROUSE_BTN,
        IDC_DELETE_BTN,
        IDC_LABEL1,
        IDC_LABEL2,
        IDC_BEVEL1,
        IDC_OK_BTN = IDOK,
        IDC_CANCEL_BTN = IDCANCEL,
    };

    // On the monitored list that the settings load read (SettingsHolder::CheckProcList),
    // which the dialog edits in place.
    TProcCheckForm(Registry& registry, CheckProcList& list);
    // With the snapshot functions (null: none) and the file dialog given.
    TProcCheckForm(Registry& registry, CheckProcList& list,
                   std::unique_ptr<ToolHelpFunctions> functions, Browse browse);
    // With a list of its own, read from the store now. A value that cannot be read gives the
    // default list; telling of it is the settings load's, which reads the value as well.
    explicit TProcCheckForm(Registry& registry);
    TProcCheckForm(Registry& registry, std::unique_ptr<ToolHelpFunctions> functions,
                   Browse browse);
    ~TProcCheckForm() override;

    // Modal; OK saves the list, Cancel (and Esc) reloads it.
    void ShowModal(HWND owner);
    // CheckProcList's items in list order, edits of an open dialog included.
    std::vector<std::string> Items() const { return check_.Items(); }

protected:
    INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

private:
    void Build();
    void ReloadBtnClick();
    void AddBtnClick();
    void BrouseBtnClick();
    void DeleteBtnClick();
    void OkBtnClick();
    void CancelBtnClick();

    Registry& registry_;
    TToolHelp help_;  // THelp
    Browse browse_;
    CheckProcList own_;      // the list when the dialog was given none
    CheckProcList& check_;   // CheckProcList
    GdiFont font_;
    std::unique_ptr<TSclListBox> current_list_;  // CurrentProcList
    std::unique_ptr<TSclListBox> check_list_;    // CheckProcList, mirroring check_
};

// GetOpenFileNameW with the filter of executable files and all files.
bool BrowseForProgram(HWND owner, std::string& path);

}  // namespace kyrc

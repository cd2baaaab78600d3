// TFolderListForm: "壁紙リスト一覧", a snapshot of the wallpaper list, one path a line, in a
// read-only text box. Sizeable; modal; closed by OK or the close box.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/window_win.h"
#include "platform/form_layout_win.h"

namespace kyrc {

class TFolderListForm : public Dialog {
public:
    enum ControlId : int { IDC_LIST_MEMO = 2200, IDC_OK_BTN = IDOK };

    // The list is copied: later changes of the wallpaper list do not show.
    explicit TFolderListForm(std::vector<std::string> list) : list_(std::move(list)) {}
    // Modal; IDOK or IDCANCEL (close box, Esc).
    INT_PTR ShowModal(HWND owner);

protected:
    INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

private:
    void Build();
    void Layout();

    std::vector<std::string> list_;
    GdiFont font_;
};

}  // namespace kyrc

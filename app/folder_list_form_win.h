// TFolderListForm: "壁紙リスト一覧", a snapshot of the wallpaper list, one path a line, in a
// read-only text box, the picture shown marked and scrolled into view. Sizeable; modal;
// closed by OK or the close box.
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

    // The list is copied: later changes of the wallpaper list do not show. The line equal to
    // current, if any, is selected and shown.
    explicit TFolderListForm(std::vector<std::string> list, std::string current = std::string())
        : list_(std::move(list)), current_(std::move(current)) {}
    // Modal; IDOK or IDCANCEL (close box, Esc).
    INT_PTR ShowModal(HWND owner);

protected:
    INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

private:
    void Build();
    void Layout();

    void MarkCurrent(HWND memo);

    std::vector<std::string> list_;
    std::string current_;
    GdiFont font_;
};

}  // namespace kyrc

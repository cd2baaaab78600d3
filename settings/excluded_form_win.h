// TExcludedForm: "表示しない壁紙", the pictures the user asked never to be shown again, one full
// path a line; 元に戻す(&R) takes the selected ones back into the wallpaper list. Modal; closed
// by 閉じる, Esc or the close box.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/form_layout_win.h"
#include "platform/window_win.h"
#include "shell/scl_list_box_win.h"

namespace kyrc {

// The excluded pictures, as the program keeps them.
struct ExcludedPictureSource {
    // In the order to show them.
    std::function<std::vector<std::string>()> list;
    // Takes one picture back. Throws when that cannot be kept (the picture stays excluded).
    std::function<void(const std::string& picture)> take_back;
};

class TExcludedForm : public Dialog {
public:
    enum ControlId : int {
        IDC_EXCLUDED_LIST = 2400,
        IDC_TAKE_BACK_BTN,
        IDC_CLOSE_BTN = IDOK,
    };

    explicit TExcludedForm(ExcludedPictureSource source);
    ~TExcludedForm() override;

    // The list is read when the dialog opens. IDOK, or IDCANCEL (Esc, the close box).
    INT_PTR ShowModal(HWND owner);

protected:
    INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

private:
    void Build();
    // 元に戻す enabled exactly while pictures are selected.
    void UpdateTakeBackBtn();
    void TakeBackBtnClick();

    ExcludedPictureSource source_;
    GdiFont font_;
    std::unique_ptr<TSclListBox> list_;
};

}  // namespace kyrc

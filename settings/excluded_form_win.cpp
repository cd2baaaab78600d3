/*
 * Runs a modal dialog that lists the excluded pictures and hands the selected ones back through
 * the callbacks in source_. ShowModal runs the dialog, and WM_INITDIALOG makes the controls and
 * fills the list once. From then on the list box holds the state: a selection change refreshes the
 * button, and a take-back works from the selected rows. list_ exists from Build until ShowModal
 * returns, so the methods that use it need the dialog to be open.
 */
#include "settings/excluded_form_win.h"

#include <exception>
#include <utility>

#include "platform/error_box_win.h"

namespace kyrc {

namespace {

constexpr int kClientWidth = 440;
constexpr int kClientHeight = 256;

}  // namespace

TExcludedForm::TExcludedForm(ExcludedPictureSource source) : source_(std::move(source)) {}

TExcludedForm::~TExcludedForm() = default;

INT_PTR TExcludedForm::ShowModal(HWND owner) {
    const DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_DLGMODALFRAME,
                           L"表示しない壁紙");
    const INT_PTR result = Dialog::ShowModal(GetModuleHandleW(nullptr), t.Get(), owner);
    // The wrapper belongs to the list box of the dialog that has just ended; the next ShowModal
    // makes a new one in Build.
    list_.reset();
    return result;
}

void TExcludedForm::Build() {
    const HWND h = Handle();
    font_ = MakeFont(L"MS UI Gothic", 12);
    const HFONT f = font_.Get();
    const HWND list = AddChild(
        h, L"LISTBOX", L"",
        WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT,
        8, 8, 424, 204, IDC_EXCLUDED_LIST, f, WS_EX_CLIENTEDGE);
    AddChild(h, L"BUTTON", L"元に戻す(&R)", WS_TABSTOP | BS_PUSHBUTTON, 8, 222, 100, 25,
             IDC_TAKE_BACK_BTN, f);
    AddChild(h, L"BUTTON", L"閉じる", WS_TABSTOP | BS_DEFPUSHBUTTON, 357, 222, 75, 25,
             IDC_CLOSE_BTN, f);
    list_ = std::make_unique<TSclListBox>(list);
    if (source_.list)
        for (const std::string& picture : source_.list()) list_->Add(picture);
    // Nothing is selected in a freshly filled list, so the button starts out disabled.
    UpdateTakeBackBtn();
    SetClientSizeCentred(h, kClientWidth, kClientHeight);
}

void TExcludedForm::UpdateTakeBackBtn() {
    const HWND button = GetDlgItem(Handle(), IDC_TAKE_BACK_BTN);
    const bool selected = SendMessageW(list_->Handle(), LB_GETSELCOUNT, 0, 0) > 0;
    // A button that goes grey while it has the focus hands it to the list.
    if (!selected && GetFocus() == button)
        SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list_->Handle()), TRUE);
    EnableWindow(button, selected);
}

// Each selected picture is taken back in turn and leaves the list; the first that cannot be
// stays, selected, with those after it.
void TExcludedForm::TakeBackBtnClick() {
    const HWND list = list_->Handle();
    const LRESULT count = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
    if (count <= 0 || !source_.take_back) return;
    std::vector<int> selected(static_cast<size_t>(count));
    const LRESULT got = SendMessageW(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                     reinterpret_cast<LPARAM>(selected.data()));
    // LB_ERR is negative and leaves the vector empty, so the loop then takes nothing back.
    selected.resize(got > 0 ? static_cast<size_t>(got) : 0);
    int taken = 0;
    try {
        for (const int index : selected) {
            // The indexes were read before any deletion, and each deleted row moves the later ones
            // up by one. With rows 2, 5 and 6 selected, the rows handled are 2, 4 and 4. This
            // needs the indexes in ascending order.
            const int at = index - taken;
            // The callback comes before the deletion: when it throws, the row is still in the list
            // and the loop ends there.
            source_.take_back(list_->Item(at));
            list_->Delete(at);
            ++taken;
        }
    } catch (const std::exception& e) {
        HandleException(e);
    }
    // Reached after an error too, since some rows may have gone before it.
    UpdateTakeBackBtn();
}

INT_PTR TExcludedForm::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_INITDIALOG: Build(); return TRUE;  // the list has the focus
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_EXCLUDED_LIST:
            if (HIWORD(wparam) == LBN_SELCHANGE) UpdateTakeBackBtn();
            return TRUE;
        case IDC_TAKE_BACK_BTN: TakeBackBtnClick(); return TRUE;
        // IDC_CLOSE_BTN has the value of IDOK, so the close button and Enter arrive here as IDOK,
        // Esc and the close box as IDCANCEL.
        case IDOK:
        case IDCANCEL: EndDialog(Handle(), LOWORD(wparam)); return TRUE;
        default: return FALSE;
        }
    default: return Dialog::HandleMessage(msg, wparam, lparam);
    }
}

}  // namespace kyrc

/*
 * Shows a list of paths as the lines of a read-only edit control in a sizeable modal dialog. Build
 * creates the controls at provisional places, sizes the window, lets Layout place them and then
 * scrolls to the wanted line; WM_SIZE calls Layout again. MarkCurrent relies on a path's index in
 * list_ being its line number in the control.
 */
#include "app/folder_list_form_win.h"

#include <algorithm>

#include "platform/text_win.h"

namespace kyrc {

namespace {
constexpr int kWidth = 435;  // outer size
constexpr int kHeight = 300;
constexpr int kPanelHeight = 33;
}  // namespace

INT_PTR TFolderListForm::ShowModal(HWND owner) {
    const DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME,
                           0, L"壁紙リスト一覧");
    return Dialog::ShowModal(GetModuleHandleW(nullptr), t.Get(), owner);
}

void TFolderListForm::Build() {
    const HWND h = Handle();
    font_ = MakeFont(L"MS UI Gothic", 12);
    std::wstring text;
    for (const std::string& path : list_) {
        // The break goes between the paths, so no blank line follows the last one.
        if (!text.empty()) text += L"\r\n";
        text += Widen(path);
    }
    // ES_AUTOHSCROLL keeps a long path from wrapping, which would upset the line numbers
    // MarkCurrent uses. ES_NOHIDESEL keeps the marked line visible while the focus is on the OK
    // button.
    const HWND memo = AddChild(h, L"EDIT", L"", WS_VSCROLL | WS_HSCROLL | WS_TABSTOP |
                               ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL |
                               ES_NOHIDESEL,
                               0, 0, 10, 10, IDC_LIST_MEMO, font_.Get(), WS_EX_CLIENTEDGE);
    // Zero asks for the largest limit the control allows instead of its default.
    SendMessageW(memo, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(memo, text.c_str());
    AddChild(h, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 176, 0, 75, 25, IDOK,
             font_.Get());
    CentreOnScreen(h, Scale(kWidth), Scale(kHeight));
    // Called directly as well, so that the text box has its real size before the scrolling below,
    // whether or not the sizing sent WM_SIZE.
    Layout();
    // Shown from its first line and column, or at the picture shown.
    SendMessageW(memo, EM_SETSEL, 0, 0);
    SendMessageW(memo, WM_VSCROLL, SB_TOP, 0);
    MarkCurrent(memo);
    SendMessageW(memo, WM_HSCROLL, SB_LEFT, 0);
    SetFocus(GetDlgItem(h, IDOK));
}

void TFolderListForm::MarkCurrent(HWND memo) {
    if (current_.empty()) return;
    // An exact comparison, case included; of equal paths the first is marked.
    const auto found = std::find(list_.begin(), list_.end(), current_);
    if (found == list_.end()) return;
    const auto line = static_cast<WPARAM>(found - list_.begin());
    const LRESULT start = SendMessageW(memo, EM_LINEINDEX, line, 0);
    if (start < 0) return;
    // EM_LINELENGTH wants a character index, not a line number, hence start.
    const LRESULT length = SendMessageW(memo, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    // The caret at the line's start, so that scrolling to it keeps the first column.
    SendMessageW(memo, EM_SETSEL, static_cast<WPARAM>(start + length), start);
    // A few lines of context above it where there are any.
    const LRESULT first = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LPARAM above = static_cast<LPARAM>(line) - 3 - first;
    if (above > 0) SendMessageW(memo, EM_LINESCROLL, 0, above);
}

void TFolderListForm::Layout() {
    RECT r;
    GetClientRect(Handle(), &r);
    const int panel = Scale(kPanelHeight);
    // A window lower than the button strip would give a negative height, so it stops at 0.
    MoveWindow(GetDlgItem(Handle(), IDC_LIST_MEMO), 0, 0, r.right, std::max<int>(0, r.bottom - panel),
               TRUE);
    MoveWindow(GetDlgItem(Handle(), IDOK), Scale(176), r.bottom - panel + Scale(4), Scale(75),
               Scale(25), TRUE);
}

INT_PTR TFolderListForm::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
        case WM_INITDIALOG:
            Build();
            return FALSE;  // the focus is set
        case WM_SIZE:
            Layout();
            return TRUE;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            info->ptMinTrackSize = POINT{Scale(200), Scale(120)};
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wparam) == IDOK) {
                // OKBtnClick empties the text box, then the button closes the window.
                SetDlgItemTextW(Handle(), IDC_LIST_MEMO, L"");
                EndDialog(Handle(), IDOK);
                return TRUE;
            }
            if (LOWORD(wparam) == IDCANCEL) {
                EndDialog(Handle(), IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return Dialog::HandleMessage(msg, wparam, lparam);
    }
}

}  // namespace kyrc

/*
 * Runs the modal dialog that edits the list of monitored programs. Opening it builds the child
 * windows and fills the left box from a process snapshot. The buttons then change check_ first and
 * repeat the change at the same index in the right box, so that one index names the same entry in
 * both. OK writes check_ to the store. Cancel has to load the stored list again, because the edits
 * are made in place.
 */
#include "settings/proc_check_form_win.h"

#include <commdlg.h>

#include "core/errors.h"
#include "platform/common_controls_win.h"
#include "platform/error_box_win.h"
#include "platform/text_win.h"
#include "platform/process_snapshot_win.h"

namespace kyrc {

namespace {

// The client area around the coordinates in Build: the right column ends at 212 + 150 = 362 and
// the lowest buttons at 264 + 25 = 289, which leaves margins of 8 and 5.
constexpr int kClientWidth = 370;
constexpr int kClientHeight = 294;

// "実行ﾌｧｲﾙ|*.exe;*.com;*.scr;*.pif|全てのﾌｧｲﾙ|*.*" in the system's form.
const wchar_t kFilter[] = L"実行ﾌｧｲﾙ\0*.exe;*.com;*.scr;*.pif\0全てのﾌｧｲﾙ\0*.*\0";

}  // namespace

bool BrowseForProgram(HWND owner, std::string& path) {
    // The buffer starts zeroed because the file dialog also reads it, as the name to show first.
    std::wstring file(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = &file[0];
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (!cc::GetOpenFileNameW(&ofn)) return false;
    // c_str() ends the text at the first zero; file itself would pass on all 32768 characters.
    path = Narrow(file.c_str());
    return !path.empty();
}

TProcCheckForm::TProcCheckForm(Registry& registry, CheckProcList& list)
    : TProcCheckForm(registry, list, BindToolHelpFunctions(), &BrowseForProgram) {}

TProcCheckForm::TProcCheckForm(Registry& registry, CheckProcList& list,
                               std::unique_ptr<ToolHelpFunctions> functions, Browse browse)
    : registry_(registry), help_(std::move(functions)), browse_(std::move(browse)), check_(list) {}

TProcCheckForm::TProcCheckForm(Registry& registry)
    : TProcCheckForm(registry, BindToolHelpFunctions(), &BrowseForProgram) {}

// own_ is handed on before it is constructed, so the delegated constructor may do no more than
// bind check_ to it. Load waits for the body, when own_ exists.
TProcCheckForm::TProcCheckForm(Registry& registry, std::unique_ptr<ToolHelpFunctions> functions,
                               Browse browse)
    : TProcCheckForm(registry, own_, std::move(functions), std::move(browse)) {
    try {
        own_.Load(registry_);
    } catch (const ERegistryException&) {
        // The default list is in place; the settings load has told of the value.
    }
}

TProcCheckForm::~TProcCheckForm() = default;

void TProcCheckForm::ShowModal(HWND owner) {
    // No system menu, so no close box; Esc is the cancel button.
    const DialogTemplate t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, WS_EX_DLGMODALFRAME,
                           L"監視するｱﾌﾟﾘｹｰｼｮﾝの登録");
    Dialog::ShowModal(GetModuleHandleW(nullptr), t.Get(), owner);
    // The windows are gone once the modal call returns, so their wrappers go too; the next showing
    // makes new ones in Build.
    current_list_.reset();
    check_list_.reset();
}

void TProcCheckForm::Build() {
    const HWND h = Handle();
    font_ = MakeFont(L"MS UI Gothic", 12);
    const HFONT f = font_.Get();
    // LBS_SORT is left out on purpose of the indexes: SortedItems decides the order, and a box
    // sorting by the system's rules could put an entry at another index than check_ does.
    const DWORD list_style = WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY |
                             LBS_NOINTEGRALHEIGHT;
    AddChild(h, L"STATIC", L"実行中のプロセス", SS_LEFT, 8, 8, 150, 14, IDC_LABEL1, f);
    const HWND current = AddChild(h, L"LISTBOX", L"", list_style, 8, 24, 150, 196,
                                  IDC_CURRENT_PROC_LIST, f, WS_EX_CLIENTEDGE);
    AddChild(h, L"BUTTON", L"->", WS_TABSTOP | BS_PUSHBUTTON, 166, 104, 38, 25, IDC_ADD_BTN, f);
    AddChild(h, L"STATIC", L"監視するプロセス", SS_LEFT, 212, 8, 150, 14, IDC_LABEL2, f);
    const HWND check = AddChild(h, L"LISTBOX", L"", list_style, 212, 24, 150, 196,
                                IDC_CHECK_PROC_LIST, f, WS_EX_CLIENTEDGE);
    AddChild(h, L"BUTTON", L"リストの更新(&U)", WS_TABSTOP | BS_PUSHBUTTON, 8, 226, 150, 25,
             IDC_RELOAD_BTN, f);
    AddChild(h, L"BUTTON", L"参照(&B)", WS_TABSTOP | BS_PUSHBUTTON, 212, 226, 72, 25,
             IDC_BROUSE_BTN, f);
    AddChild(h, L"BUTTON", L"削除(&D)", WS_TABSTOP | BS_PUSHBUTTON, 290, 226, 72, 25,
             IDC_DELETE_BTN, f);
    AddChild(h, L"STATIC", L"", SS_ETCHEDHORZ, 8, 258, 354, 2, IDC_BEVEL1, f);
    AddChild(h, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 206, 264, 75, 25, IDOK, f);
    AddChild(h, L"BUTTON", L"キャンセル", WS_TABSTOP | BS_PUSHBUTTON, 287, 264, 75, 25,
             IDCANCEL, f);
    current_list_ = std::make_unique<TSclListBox>(current);
    check_list_ = std::make_unique<TSclListBox>(check);
    for (const std::string& item : check_.Items()) check_list_->Add(item);
    SetClientSizeCentred(h, kClientWidth, kClientHeight);
}

// Clearing first makes a reload replace the names. Without a snapshot the box stays empty instead
// of showing old processes.
void TProcCheckForm::ReloadBtnClick() {
    current_list_->Clear();
    const SortedItems running = ListRunningProcesses(help_);
    for (const std::string& name : running.Items()) current_list_->Add(name);
}

void TProcCheckForm::AddBtnClick() {
    const int selected = current_list_->Selected();
    if (selected < 0) return;
    const std::string name = current_list_->Item(selected);
    const int at = check_.AddRunning(name);
    // The index is the sorted position: B.EXE added to A.EXE and C.EXE gives 1 in check_ and in
    // the box. At -1 neither changes.
    if (at >= 0) check_list_->Insert(at, name);
}

void TProcCheckForm::BrouseBtnClick() {
    std::string path;
    if (!browse_ || !browse_(Handle(), path)) return;
    const int at = check_.AddFile(path);
    // AddFile accepts duplicates, so there is no -1 to test for. The text is read back from check_
    // because the stored name differs from the path: c:\tools\myapp.exe is listed as MYAPP.EXE.
    check_list_->Insert(at, check_.Items()[static_cast<size_t>(at)]);
}

void TProcCheckForm::DeleteBtnClick() {
    const int selected = check_list_->Selected();
    if (selected >= 0 && check_.Delete(selected)) check_list_->Delete(selected);
}

// A store error is shown, and the dialog closes all the same.
void TProcCheckForm::OkBtnClick() {
    try {
        // The edits stay in check_ even when saving fails, so Items() goes on returning them.
        check_.Save(registry_);
    } catch (const ERegistryException& e) {
        HandleException(e);
    }
    EndDialog(Handle(), IDOK);
}

void TProcCheckForm::CancelBtnClick() {
    try {
        // When Load throws, the default list remains, not the one from before the dialog opened.
        check_.Load(registry_);
    } catch (const ERegistryException& e) {
        HandleException(e);
    }
    EndDialog(Handle(), IDCANCEL);
}

INT_PTR TProcCheckForm::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
        case WM_INITDIALOG:
            Build();
            // Needs current_list_, which Build makes, so it must come second.
            ReloadBtnClick();
            return TRUE;
        case WM_COMMAND:
            // The notification code is not looked at: the buttons lack BS_NOTIFY, so their
            // commands are clicks, and list box notifications end in the default branch.
            switch (LOWORD(wparam)) {
                case IDC_ADD_BTN: AddBtnClick(); return TRUE;
                case IDC_RELOAD_BTN: ReloadBtnClick(); return TRUE;
                case IDC_BROUSE_BTN: BrouseBtnClick(); return TRUE;
                case IDC_DELETE_BTN: DeleteBtnClick(); return TRUE;
                case IDOK: OkBtnClick(); return TRUE;
                case IDCANCEL: CancelBtnClick(); return TRUE;
                default: return FALSE;
            }
        default:
            return Dialog::HandleMessage(msg, wparam, lparam);
    }
}

}  // namespace kyrc

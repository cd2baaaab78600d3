/*
 * Runs the settings dialog between its windows and the SettingsHolder, which keeps the values
 * while no window exists. InitDialog builds the pages and controls, subscribes to the holder and
 * mirrors its values into the windows; after that, control messages arrive through ControlMessage
 * and are taken into the holder. OK, Update and Cancel pass the holder to the functions that
 * confirm, store or reload the settings. Teardown undoes InitDialog, so the same object can be
 * shown again. The flags modal_ and closing_ tell the steps how the dialog was opened and whether
 * it is on its way out.
 */
#include "settings/setting_form_win.h"

#include <commctrl.h>

#include "core/errors.h"
#include "platform/common_controls_win.h"
#include "platform/error_box_win.h"
#include "platform/form_layout_win.h"
#include "platform/text_win.h"
#include "settings/pickers_win.h"
#include "settings/setting_form_controls.h"
#include "settings/setting_form_layout_win.h"
#include "settings/settings_store.h"
#include "shell/help_win.h"

namespace kyrc {

namespace {

// The dialog: its controls are made in code, in pixels.
DialogTemplate FormTemplate() {
    return DialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK,
                          WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT, L"ZADAzirodoの設定", 100, 100);
}

}  // namespace

TSettingForm::TSettingForm(SettingsHolder& holder, Registry& registry, const SystemFolders& folders,
                           Callbacks callbacks, Icons icons)
    : holder_(holder),
      registry_(registry),
      folders_(folders),
      callbacks_(std::move(callbacks)),
      binding_(holder),
      icon_names_{icons.icon1, icons.icon2} {
    // These three callbacks are called later without a check, so each gets a default here. The
    // other optional ones are tested where they are used.
    if (!callbacks_.browse_folder) callbacks_.browse_folder = &BrowseForFolder;
    if (!callbacks_.open_picture) callbacks_.open_picture = &OpenPictureFile;
    if (!callbacks_.show_topic) callbacks_.show_topic = &ShowHelpTopic;

    // The buttons on the pages and what they do, bound once.
    const auto click = [this](const char* name, std::function<void()> handler) {
        // Handlers are filed under the control's id, which OnCommand looks up on a click. A name
        // that the form does not have is passed over without an error.
        if (const Bound* button = binding_.ByName(name)) clicks_[button->id] = std::move(handler);
    };
    click("AddBtn", [this] { AddBtnClick(); });
    click("DeleteBtn", [this] { DeleteBtnClick(); });
    click("TempBrowseBtn", [this] { TempBrowseBtnClick(); });
    click("PanicBrouse", [this] { PanicBrouseClick("ﾊﾟﾆｯｸ壁紙の選択", holder_.PanicFileEdit); });
    click("StartBmpBrouse",
          [this] { PanicBrouseClick("起動時の壁紙の選択", holder_.StartBmpEdit); });
    click("EndBmpBrouse",
          [this] { PanicBrouseClick("Windows終了時の壁紙の選択", holder_.EndBmpEdit); });
    click("AppSetBtn", [this] {
        if (callbacks_.show_proc_check) callbacks_.show_proc_check();
    });
    click("ExcludedBtn", [this] { ExcludedBtnClick(); });
}

// Teardown can run twice, once on WM_DESTROY and once here. The second run finds the listener at 0
// and the lists empty.
TSettingForm::~TSettingForm() {
    if (Handle()) {
        if (modal_)
            EndDialog(Handle(), IDCANCEL);
        else
            Dialog::Destroy();
    }
    Teardown();
}

// Only registry errors are held back here, so that the program can start with defaults; any other
// exception goes on to the caller.
void TSettingForm::LoadAtStart(bool app_check_available) {
    try {
        CreateSettings(holder_, registry_, folders_, app_check_available);
    } catch (const ERegistryException& e) {
        // The values that could not be loaded have their defaults now; the box tells which.
        HandleException(e);
    }
}

// The common controls load with the first window that needs them, not with the program.
void TSettingForm::RegisterControlClasses() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS |
                                             ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
    cc::InitCommonControlsEx(&icc);
}

// Blocks until the dialog closes, unless it is already open: then it is restored if minimised,
// brought to the front, and the call returns at once.
void TSettingForm::ShowModalOrActivate(HWND owner) {
    if (Handle()) {
        if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
        ShowWindow(Handle(), SW_SHOW);
        SetForegroundWindow(Handle());
        return;
    }
    const DialogTemplate form = FormTemplate();
    RegisterControlClasses();
    // Set before the window exists, because InitDialog and Close, which both run inside ShowModal,
    // read it.
    modal_ = true;
    ShowModal(GetModuleHandleW(nullptr), form.Get(), owner);
    modal_ = false;
}

// Returns at once after creation. An open dialog counts as success and is left as it is; false
// means that the window could not be made.
bool TSettingForm::ShowModeless(HWND owner) {
    if (Handle()) return true;
    const DialogTemplate form = FormTemplate();
    RegisterControlClasses();
    modal_ = false;
    if (!CreateModeless(GetModuleHandleW(nullptr), form.Get(), owner)) return false;
    // The template has no WS_VISIBLE, and unlike a modal dialog a modeless one is not shown by the
    // system.
    ShowWindow(Handle(), SW_SHOW);
    return true;
}

bool TSettingForm::Visible() const { return Handle() && IsWindowVisible(Handle()); }

// Closes the dialog in either mode without calling CancelSettings, so the holder's values are not
// reloaded here as they are by the Cancel button.
void TSettingForm::CancelModal() {
    if (Handle()) Close(IDCANCEL);
}

// Finds a window by page name, by control name, or by control name plus ".UpDown": "TimeEdit"
// gives the edit and "TimeEdit.UpDown" the arrows beside it. The result is null for a name that
// the form does not have.
HWND TSettingForm::Control(const std::string& name) const {
    for (int i = 0; i < kPageCount && i < static_cast<int>(pages_.Pages().size()); ++i)
        if (name == kPageNames[i]) return pages_.Pages()[static_cast<size_t>(i)];
    static const std::string kUpDown = ".UpDown";
    // The name must be longer than the suffix, so ".UpDown" alone is looked up as it stands and
    // not as an empty control name.
    const bool updown = name.size() > kUpDown.size() &&
                        name.compare(name.size() - kUpDown.size(), kUpDown.size(), kUpDown) == 0;
    const Bound* control = binding_.ByName(updown ? name.substr(0, name.size() - kUpDown.size())
                                                  : name);
    if (!control) return nullptr;
    return updown ? control->updown : control->hwnd;
}

void TSettingForm::Close(INT_PTR result) {
    if (!Handle()) return;
    // Set before the windows go, since their destruction moves the focus. LeaveEdit and
    // LeaveHotKey would otherwise run for a field of a dialog that is closing.
    closing_ = true;
    if (modal_) {
        // EndDialog only marks the dialog to end; the window goes after the message has been
        // handled. The modeless branch destroys it before Close returns.
        EndDialog(Handle(), result);
    } else {
        Dialog::Destroy();
    }
}

INT_PTR TSettingForm::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = 0;
    switch (msg) {
    case WM_INITDIALOG: InitDialog(); return FALSE;  // InitDialog set the focus
    case WM_DESTROY: Teardown(); return FALSE;
    case WM_WINDOWPOSCHANGING: {
        // The dialog keeps the size it had when it was made.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
        // The width is 0 until InitDialog has measured the window, which lets the first sizing
        // through. From then on each size change is overwritten with the stored size, while moves
        // are left alone.
        if (fixed_width_ && !(pos->flags & SWP_NOSIZE)) {
            pos->cx = fixed_width_;
            pos->cy = fixed_height_;
        }
        return FALSE;
    }
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off: 0xF063
        // becomes 0xF060, which is SC_CLOSE.
        if ((wparam & 0xFFF0) == SC_CLOSE) {
            CancelBtnClick();
            return TRUE;
        }
        if ((wparam & 0xFFF0) == SC_CONTEXTHELP) {
            // The caption's help button: the help of the page shown.
            const int page = holder_.PageControl1.ItemIndex();
            if (page >= 0 && page < kPageCount) callbacks_.show_topic(kPageHelpContexts[page]);
            // Reporting the command as handled keeps Windows from starting its own question-mark
            // pointer.
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lparam);
        if (header->hwndFrom == pages_.Tabs() && header->code == TCN_SELCHANGE) {
            // TCN_SELCHANGE comes after the tab has changed, so the new choice can be read from
            // the control. The holder gets it first, and the page shown next is the one the holder
            // names.
            holder_.PageControl1.SetItemIndex(pages_.Chosen());
            pages_.Show(holder_.PageControl1.ItemIndex());
            return TRUE;
        }
        break;
    }
    case WM_HELP:
        // The pages pass their help requests on to here.
        OnHelp(*reinterpret_cast<const HELPINFO*>(lparam));
        SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, TRUE);
        return TRUE;
    default: break;
    }
    if (ControlMessage(msg, wparam, lparam, result)) {
        SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, result);
        return TRUE;
    }
    return Dialog::HandleMessage(msg, wparam, lparam);
}

// Serves two senders: the form's own messages, from the buttons below the pages, and those that
// the pages pass on. The result parameter is not set, so the caller's 0 stands.
bool TSettingForm::ControlMessage(UINT msg, WPARAM wparam, LPARAM lparam, INT_PTR&) {
    switch (msg) {
    case WM_COMMAND:
        OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
        return true;
    case WM_HSCROLL: {
        Bound* bar = binding_.ByWindow(reinterpret_cast<HWND>(lparam));
        // While the binding writes values into the windows, a scroll message is only an echo of
        // that and must not go back to the holder.
        if (!bar || !bar->kinds.track_bar || binding_.Syncing()) return false;
        // The position is asked from the bar because WM_HSCROLL carries it only for some of its
        // codes, not for arrow or page steps.
        bar->kinds.track_bar->SetPosition(
            static_cast<int>(SendMessageW(bar->hwnd, TBM_GETPOS, 0, 0)));
        return true;
    }
    default: return false;
    }
}

// ---- building the window ----

void TSettingForm::InitDialog() {
    const HWND dlg = Handle();
    closing_ = false;

    // The client keeps its size at the system DPI, centred like our other windows.
    SetClientSizeCentred(dlg, kFormClientWidth, kFormClientHeight);
    RECT outer{};
    GetWindowRect(dlg, &outer);
    // Measured after the client has been sized. Once these are set, WM_WINDOWPOSCHANGING holds the
    // dialog to them.
    fixed_width_ = outer.right - outer.left;
    fixed_height_ = outer.bottom - outer.top;

    font_ = MakeFont(L"MS UI Gothic", 12);
    SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);

    Bound& tabs = *binding_.ByName("PageControl1");
    // The pages must come before CreateFormControls, which uses their windows as parents.
    pages_.Create(dlg, *tabs.def, tabs.id, font_.Get(),
                  [this](UINT msg, WPARAM wparam, LPARAM lparam, INT_PTR& result) {
                      return ControlMessage(msg, wparam, lparam, result);
                  });
    binding_.SetWindows(tabs, pages_.Tabs(), nullptr);

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const int icon_size = Scale(32);
    std::vector<HICON> pictures;
    for (int i = 0; i < 2; ++i) {
        // Without a name the handle stays empty, but a null picture is still added, so the second
        // picture keeps its place for Icon2.
        if (icon_names_[i])
            icons_[i].Reset(static_cast<HICON>(
                LoadImageW(instance, icon_names_[i], IMAGE_ICON, icon_size, icon_size, 0)));
        pictures.push_back(icons_[i].Get());
    }
    CreateFormControls(dlg, pages_.Pages(), font_.Get(), pictures, binding_);
    for (Bound& c : binding_.Controls()) {
        if (c.def->kind == ControlKind::List) {
            folder_list_ = std::make_unique<TSclListBox>(c.hwnd);
        } else if (c.def->kind == ControlKind::HotKey) {
            // The events below keep this pointer, so the binding's controls must stay where they
            // are for as long as the hotkey fields exist.
            Bound* field = &c;
            HotKeyField::Events events;
            events.refused = [this, field] { binding_.TakeHotKey(*field); };
            events.entered = [field] { field->kinds.hot_key->BeginEdit(); };
            events.left = [this, field] {
                // Focus lost while values are being mirrored or the dialog is closing is not the
                // user leaving the field.
                if (!binding_.Syncing() && !closing_) LeaveHotKey(*field);
            };
            hotkeys_.push_back(std::make_unique<HotKeyField>(c.hwnd, std::move(events)));
        }
    }
    // Tab order is z-order: the page shown (pages lie above the tabs), the four buttons, then
    // the tabs last, so Tab goes round from the tabs into the page.
    SetWindowPos(pages_.Tabs(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pages_.Show(holder_.PageControl1.ItemIndex());

    // Subscribed once the windows exist. A change of PageControl1 is handled by showing the page;
    // every other control's change is mirrored into its window.
    listener_ = holder_.Subscribe([this](ControlState& control, ChangeKind kind) {
        if (&control != &holder_.PageControl1) return binding_.Mirror(control, kind);
        if (kind == ChangeKind::ItemIndex) pages_.Show(holder_.PageControl1.ItemIndex());
    });
    binding_.MirrorAll();
    // Starts the edit from the value just mirrored, so that a later EndEdit compares with the key
    // the dialog opened with.
    for (Bound& c : binding_.Controls())
        if (c.kinds.hot_key) c.kinds.hot_key->BeginEdit();
    SendMessageW(dlg, DM_SETDEFID, IDOK, 0);
    // The page index is used without a check, so the holder must name one of the seven pages by
    // now.
    const HWND first = GetNextDlgTabItem(
        pages_.Pages()[static_cast<size_t>(holder_.PageControl1.ItemIndex())], nullptr, FALSE);
    if (first) SetFocus(first);

    PageKeys::Watch(dlg, [this](int step) { TurnPage(step); });
    // A second start allowed this process the foreground.
    if (modal_) SetForegroundWindow(dlg);
}

// Runs on WM_DESTROY and from the destructor. Keys and listener are cut off first, so that no page
// turn or change of the holder reaches windows that are going away. The wrappers around windows go
// before the handles are forgotten, and the font, which the controls were using, is released last.
void TSettingForm::Teardown() {
    PageKeys::Stop(Handle());
    if (listener_) holder_.Unsubscribe(listener_);
    listener_ = 0;
    hotkeys_.clear();
    folder_list_.reset();
    binding_.Forget();
    pages_.Forget();
    // Back to 0, or the size lock would act on the next showing before its window has been sized.
    fixed_width_ = fixed_height_ = 0;
    for (IconHandle& icon : icons_) icon.Reset();
    font_.Reset();
}

void TSettingForm::TurnPage(int step) {
    const std::vector<HWND>& pages = pages_.Pages();
    const int count = static_cast<int>(pages.size());
    if (count == 0) return;
    const int from = holder_.PageControl1.ItemIndex();
    const HWND focus = GetFocus();
    // Noted before the switch, because hiding the page takes the focus away and the answer would
    // be lost.
    const bool in_page = focus && from >= 0 && from < count &&
                         IsChild(pages[static_cast<size_t>(from)], focus);
    // Adding count keeps the remainder from being negative: with 7 pages, page 0 and step -1 give
    // (-1 + 7) % 7 = 6, and page 6 with step 1 gives 0.
    const int to = ((from + step) % count + count) % count;
    holder_.PageControl1.SetItemIndex(to);
    pages_.Show(holder_.PageControl1.ItemIndex());
    // The focus leaves a page that is hidden now for the first control of the new one.
    if (in_page) {
        const HWND first = GetNextDlgTabItem(pages[static_cast<size_t>(to)], nullptr, FALSE);
        // WM_NEXTDLGCTL moves the focus the dialog's own way, which also keeps the default
        // button's look right; a plain SetFocus would not. With TRUE the first parameter is a
        // window handle.
        SendMessageW(Handle(), WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(first ? first : pages_.Tabs()), TRUE);
    }
}

// ---- controls -> holder ----

void TSettingForm::OnCommand(int id, int code, HWND hwnd) {
    // The four fixed ids come before the tests below, because Enter and Esc arrive as IDOK and
    // IDCANCEL and must work whatever the binding is doing.
    if (id == IDOK) return OKBtnClick();
    if (id == IDCANCEL) return CancelBtnClick();
    if (id == kUpdateBtnId) return UpdateBtnClick();
    if (id == IDHELP) {
        if (callbacks_.show_help_contents) callbacks_.show_help_contents();
        return;
    }
    if (binding_.Syncing() || !hwnd) return;
    Bound* c = binding_.ByWindow(hwnd);
    // Only the control's main window counts here, not a partner such as its up-down.
    if (!c || c->hwnd != hwnd) return;
    switch (c->def->kind) {
    case ControlKind::Button: {
        if (code != BN_CLICKED) return;
        const auto click = clicks_.find(c->id);
        if (click != clicks_.end()) click->second();
        return;
    }
    case ControlKind::Edit:
    case ControlKind::Spin:
        // Leaving the field ends the edit, and only then is a number brought into range, so
        // half-typed values are not corrected under the user's hands.
        if (code == EN_KILLFOCUS) {
            if (!closing_) LeaveEdit(*c);
            return;
        }
        binding_.Take(*c, code);
        return;
    default: binding_.Take(*c, code); return;
    }
}

// The spin edits bring their values into range when left; TimeEdit moves TimeBar too.
void TSettingForm::LeaveEdit(Bound& control) {
    // TimeEdit is a spin edit as well, so it has to be tested first to get its own exit.
    if (control.state == &holder_.TimeEdit)
        holder_.TimeEditExit();
    else if (control.kinds.spin_edit)
        control.kinds.spin_edit->Exit();
}

// Leaving a hotkey field marks the dialog changed, when its key was changed.
void TSettingForm::LeaveHotKey(Bound& control) {
    // The key in the window is taken first, because EndEdit decides from the holder's value
    // whether anything changed. PanicKeyExit serves all four hotkey fields, not only the panic
    // key.
    binding_.TakeHotKey(control);
    if (control.kinds.hot_key->EndEdit()) holder_.PanicKeyExit();
}

// Enter clicks OK without moving the focus: the control being left ends its edit first.
void TSettingForm::CommitFocused() {
    // Only spin and hotkey fields have something to finish; for other kinds, or with the focus
    // outside the bound controls, nothing happens.
    Bound* focused = binding_.ByWindow(GetFocus());
    if (!focused || focused->hwnd != GetFocus()) return;
    if (focused->def->kind == ControlKind::Spin)
        LeaveEdit(*focused);
    else if (focused->def->kind == ControlKind::HotKey)
        LeaveHotKey(*focused);
}

void TSettingForm::OnHelp(const HELPINFO& info) {
    if (info.iContextType != HELPINFO_WINDOW) return;
    HWND target = static_cast<HWND>(info.hItemHandle);
    // A click on a label or a frame lands on the page: take the smallest control there.
    if (pages_.IsPage(target)) {
        const HWND page = target;
        long long best_area = -1;
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT rc{};
            GetWindowRect(child, &rc);
            if (!IsWindowVisible(child) || !PtInRect(&rc, info.MousePos)) continue;
            const long long area = static_cast<long long>(rc.right - rc.left) *
                                   (rc.bottom - rc.top);
            // A label of 44 by 16 (704) beats the frame around it of 380 by 86 (32680), so the
            // innermost control is chosen. The starting -1 lets the first hit in, and between
            // equal areas the first found stays.
            if (best_area < 0 || area < best_area) {
                best_area = area;
                target = child;
            }
        }
    }
    const Bound* control = binding_.ByWindow(target);
    // A control whose help number is 0 shows nothing.
    if (!control || !control->help || !callbacks_.show_context) return;
    RECT rc{};
    GetWindowRect(target, &rc);
    callbacks_.show_context(control->help, POINT{rc.left, rc.top});
}

// ---- the buttons ----

void TSettingForm::AddBtnClick() {
    // The browser opens at the folder selected in the list, or at the user's pictures.
    const ListBoxState& list = holder_.FolderListBox;
    // The path works both ways: it carries the starting folder in and the chosen one out. An
    // ItemIndex below 0 means that no folder is selected.
    std::string path = list.ItemIndex() >= 0 ? list.Items()[static_cast<size_t>(list.ItemIndex())]
                                             : folders_.Known(KnownFolder::Pictures);
    if (!callbacks_.browse_folder(Handle(), "追加するフォルダの選択", path)) return;
    holder_.AddFolder(path);
}

void TSettingForm::DeleteBtnClick() { holder_.DeleteSelectedFolder(); }

void TSettingForm::ExcludedBtnClick() {
    if (!callbacks_.excluded.list) return;
    TExcludedForm form(callbacks_.excluded);
    form.ShowModal(Handle());
}

void TSettingForm::TempBrowseBtnClick() {
    std::string path;
    if (!callbacks_.browse_folder(Handle(), "テンポラリフォルダの選択", path)) return;
    holder_.TempFolderEdit.SetText(path);
    holder_.MarkModified();
}

// Shared by the panic, start and end pictures. The last choice is remembered across all three and
// offered as the next starting point; cancelling changes neither it nor the field.
void TSettingForm::PanicBrouseClick(const char* title, EditState& edit) {
    std::string path = last_picture_;
    if (!callbacks_.open_picture(Handle(), title, path)) return;
    last_picture_ = path;
    edit.SetText(path);
}

void TSettingForm::UpdateBtnClick() {
    CommitFocused();
    // An error is shown by the dialog's procedure; the dialog stays open on its page.
    UpdateSettings(holder_, registry_, folders_, callbacks_.apply_settings);
}

void TSettingForm::OKBtnClick() {
    CommitFocused();
    bool confirmed = false;
    try {
        confirmed = ConfirmSettings(holder_, registry_, folders_, callbacks_.apply_settings);
    } catch (const EInvalidSetting&) {
        // Passed on so that Close below is not reached; the handler for other errors would set
        // confirmed and let the dialog go.
        throw;  // shown, and the dialog stays open on the setting's page
    } catch (const std::exception& e) {
        // Any other error is shown, and the dialog closes all the same.
        HandleException(e);
        confirmed = true;
    }
    if (confirmed) Close(IDOK);
}

// Also reached by Esc and the caption's close button. The settings are reloaded first, so that the
// holder drops the unsaved edits before the window closes.
void TSettingForm::CancelBtnClick() {
    try {
        CancelSettings(holder_, registry_, folders_);
    } catch (const ERegistryException& e) {
        // Values that could not be reloaded are told; the dialog closes all the same.
        HandleException(e);
    }
    Close(IDCANCEL);
}

}  // namespace kyrc

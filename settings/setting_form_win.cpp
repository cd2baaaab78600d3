#include "settings/setting_form_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "core/shortcut.h"
#include "platform/common_controls_win.h"
#include "platform/error_box_win.h"
#include "platform/form_layout_win.h"
#include "platform/text_win.h"
#include "platform/waiting_window_win.h"
#include "settings/pickers_win.h"
#include "settings/setting_form_controls.h"
#include "settings/settings_store.h"

namespace kyrc {

namespace {

using Kind = ControlKind;

constexpr int kFirstId = 1100;
constexpr int kUpDownOffset = 500;
constexpr int kUpdateId = 1001;
constexpr int kTabId = 1002;

int IdOf(size_t index) {
    const char* name = FormControls()[index].name;
    if (!std::strcmp(name, "OKBtn")) return IDOK;
    if (!std::strcmp(name, "CancelBtn")) return IDCANCEL;
    if (!std::strcmp(name, "UpdateBtn")) return kUpdateId;
    if (!std::strcmp(name, "HelpBtn")) return IDHELP;
    if (!std::strcmp(name, "PageControl1")) return kTabId;
    return kFirstId + static_cast<int>(index);
}

// The dialog and its pages: the controls are made in code, in pixels.
DialogTemplate FormTemplate() {
    return DialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK,
                          WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT, L"ZADAzirodoの設定", 100, 100);
}

DialogTemplate PageTemplate() {
    return DialogTemplate(WS_CHILD | DS_CONTROL | DS_3DLOOK, WS_EX_CONTROLPARENT, L"", 100, 100);
}

}  // namespace

// ---- hotkey values ----

uint16_t ShortCutFromHotKeyValue(WORD value, bool& extended) {
    const unsigned flags = HIBYTE(value);
    extended = (flags & HOTKEYF_EXT) != 0;
    uint16_t shortcut = LOBYTE(value);
    if (!shortcut) return 0;
    if (flags & HOTKEYF_SHIFT) shortcut |= scShift;
    if (flags & HOTKEYF_CONTROL) shortcut |= scCtrl;
    if (flags & HOTKEYF_ALT) shortcut |= scAlt;
    return shortcut;
}

WORD HotKeyValueFromShortCut(uint16_t shortcut, bool extended) {
    const unsigned key = shortcut & 0xFF;
    if (!key) return 0;
    unsigned flags = 0;
    if (shortcut & scShift) flags |= HOTKEYF_SHIFT;
    if (shortcut & scCtrl) flags |= HOTKEYF_CONTROL;
    if (shortcut & scAlt) flags |= HOTKEYF_ALT;
    if (extended) flags |= HOTKEYF_EXT;
    return MAKEWORD(key, flags);
}

// ---- TSettingForm ----

namespace {

// The dialog whose keys the message filter looks at; one is shown at a time.
TSettingForm* filtered_form = nullptr;
HookHandle key_filter;

}  // namespace

TSettingForm::TSettingForm(SettingsHolder& holder, Registry& registry,
                           const SystemFolders& folders, Callbacks callbacks, Icons icons)
    : holder_(holder), registry_(registry), folders_(folders),
      callbacks_(std::move(callbacks)), icon_names_{icons.icon1, icons.icon2} {
    if (!callbacks_.browse_folder) callbacks_.browse_folder = &BrowseForFolder;
    if (!callbacks_.open_picture) callbacks_.open_picture = &OpenPictureFile;
}

TSettingForm::~TSettingForm() {
    if (Handle()) {
        if (modal_) EndDialog(Handle(), IDCANCEL);
        else Dialog::Destroy();
    }
    Teardown();
}

void TSettingForm::LoadAtStart(bool app_check_available) {
    RunGuarded([&] { CreateSettings(holder_, registry_, folders_, app_check_available); });
}

// The common controls load with the first window that needs them, not with the program.
void TSettingForm::RegisterControlClasses() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS |
                                             ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
    cc::InitCommonControlsEx(&icc);
}

void TSettingForm::ShowModalOrActivate(HWND owner) {
    if (Handle()) {
        if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
        ShowWindow(Handle(), SW_SHOW);
        SetForegroundWindow(Handle());
        return;
    }
    const DialogTemplate form = FormTemplate();
    RegisterControlClasses();
    modal_ = true;
    ShowModal(GetModuleHandleW(nullptr), form.Get(), owner);
    modal_ = false;
}

bool TSettingForm::ShowModeless(HWND owner) {
    if (Handle()) return true;
    const DialogTemplate form = FormTemplate();
    RegisterControlClasses();
    modal_ = false;
    if (!CreateModeless(GetModuleHandleW(nullptr), form.Get(), owner)) return false;
    ShowWindow(Handle(), SW_SHOW);
    return true;
}

bool TSettingForm::Visible() const { return Handle() && IsWindowVisible(Handle()); }

void TSettingForm::CancelModal() {
    if (Handle()) Close(IDCANCEL);
}

HWND TSettingForm::Control(const std::string& name) const {
    const auto found = windows_.find(name);
    return found == windows_.end() ? nullptr : found->second;
}

void TSettingForm::Close(INT_PTR result) {
    if (!Handle()) return;
    closing_ = true;
    if (modal_) {
        EndDialog(Handle(), result);
    } else {
        Dialog::Destroy();
    }
}

INT_PTR TSettingForm::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = 0;
    switch (msg) {
    case WM_INITDIALOG:
        InitDialog();
        return FALSE;  // InitDialog set the focus
    case WM_DESTROY:
        Teardown();
        return FALSE;
    case WM_WINDOWPOSCHANGING: {
        // The dialog keeps the size it had when it was made.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
        if (fixed_width_ && !(pos->flags & SWP_NOSIZE)) {
            pos->cx = fixed_width_;
            pos->cy = fixed_height_;
        }
        return FALSE;
    }
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_CLOSE) {
            CancelBtnClick();
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lparam);
        if (header->hwndFrom == tab_ && header->code == TCN_SELCHANGE) {
            const int index = static_cast<int>(SendMessageW(tab_, TCM_GETCURSEL, 0, 0));
            holder_.PageControl1.SetItemIndex(index);
            ShowPage(holder_.PageControl1.ItemIndex());
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    if (ControlMessage(msg, wparam, lparam, result)) {
        SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, result);
        return TRUE;
    }
    return Dialog::HandleMessage(msg, wparam, lparam);
}

// A page: a child dialog whose controls' messages the form handles.
class TSettingForm::Page : public Dialog {
public:
    explicit Page(TSettingForm& form) : form_(form) {}
    using Dialog::CreateChild;

protected:
    INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
        if (msg == WM_INITDIALOG) return FALSE;
        // A handler that fails has still handled the message.
        return RunGuarded(INT_PTR(TRUE), [&]() -> INT_PTR {
            INT_PTR result = 0;
            if (!form_.ControlMessage(msg, wparam, lparam, result)) return FALSE;
            SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, result);
            return TRUE;
        });
    }

private:
    TSettingForm& form_;
};

// A hotkey control: what it refuses is not taken, and leaving it ends its edit.
class TSettingForm::HotKeyEdit : public Subclass {
public:
    HotKeyEdit(TSettingForm& form, HWND control) : form_(form) { Attach(control); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
        if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == WM_CHAR || msg == WM_SYSCHAR) {
            // The control's rules turn a refused combination into a bare key, which a global
            // hotkey would take from every program: such a key is not taken at all.
            const WORD before = LOWORD(SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0));
            const LRESULT result = CallOriginal(msg, wparam, lparam);
            bool extended = false;
            const uint16_t now = ShortCutFromHotKeyValue(
                LOWORD(SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0)), extended);
            if (now && !IsGlobalShortCut(now)) {
                SendMessageW(Handle(), HKM_SETHOTKEY, before, 0);
                RunGuarded([&] { form_.ReadHotKey(Handle()); });
            }
            return result;
        }
        if (msg == WM_KILLFOCUS) {
            const LRESULT result = CallOriginal(msg, wparam, lparam);
            RunGuarded([&] {
                if (!form_.syncing_ && !form_.closing_) form_.OnHotKeyExit(Handle());
            });
            return result;
        }
        return CallOriginal(msg, wparam, lparam);
    }

private:
    TSettingForm& form_;
};

bool TSettingForm::ControlMessage(UINT msg, WPARAM wparam, LPARAM lparam, INT_PTR& result) {
    switch (msg) {
    case WM_COMMAND:
        OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
        return true;
    case WM_HSCROLL: {
        const HWND bar = reinterpret_cast<HWND>(lparam);
        if (bar && bar == Control("TimeBar") && !syncing_) {
            holder_.TimeBar.SetPosition(static_cast<int>(SendMessageW(bar, TBM_GETPOS, 0, 0)));
            return true;
        }
        return false;
    }
    case WM_HELP:
        OnHelp(*reinterpret_cast<const HELPINFO*>(lparam));
        result = TRUE;
        return true;
    default:
        return false;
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
    fixed_width_ = outer.right - outer.left;
    fixed_height_ = outer.bottom - outer.top;

    font_ = MakeFont(L"MS UI Gothic", 12);
    SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);

    CreateControls();
    listener_ = holder_.Subscribe(
        [this](ControlState& control, ChangeKind kind) { Mirror(control, kind); });
    SyncAll();
    SendMessageW(dlg, DM_SETDEFID, IDOK, 0);
    const HWND first = GetNextDlgTabItem(pages_[static_cast<size_t>(
                                             holder_.PageControl1.ItemIndex())],
                                         nullptr, FALSE);
    if (first) SetFocus(first);

    // The dialog loops pass every key through IsDialogMessage, which asks the message filter
    // first: the page keys are taken there, before the focused control sees them.
    filtered_form = this;
    if (!key_filter)
        key_filter.Reset(
            SetWindowsHookExW(WH_MSGFILTER, &KeyFilter, nullptr, GetCurrentThreadId()));
    // A second start allowed this process the foreground.
    if (modal_) SetForegroundWindow(dlg);
}

LRESULT CALLBACK TSettingForm::KeyFilter(int code, WPARAM wparam, LPARAM lparam) {
    // A key whose page turn fails is taken all the same.
    if (code == MSGF_DIALOGBOX && filtered_form &&
        RunGuarded(true, [&] {
            return filtered_form->PageKey(*reinterpret_cast<const MSG*>(lparam));
        }))
        return TRUE;
    return CallNextHookEx(key_filter.Get(), code, wparam, lparam);
}

bool TSettingForm::PageKey(const MSG& msg) {
    const HWND dlg = Handle();
    if (msg.message != WM_KEYDOWN || !dlg || pages_.empty()) return false;
    if (msg.hwnd != dlg && !IsChild(dlg, msg.hwnd)) return false;
    const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    if (!down(VK_CONTROL) || down(VK_MENU)) return false;
    switch (msg.wParam) {
    case VK_TAB: TurnPage(down(VK_SHIFT) ? -1 : 1); return true;
    case VK_NEXT: TurnPage(1); return true;
    case VK_PRIOR: TurnPage(-1); return true;
    default: return false;
    }
}

void TSettingForm::TurnPage(int step) {
    const int count = static_cast<int>(pages_.size());
    const int from = holder_.PageControl1.ItemIndex();
    const HWND focus = GetFocus();
    const bool in_page = focus && from >= 0 && from < count &&
                         IsChild(pages_[static_cast<size_t>(from)], focus);
    const int to = ((from + step) % count + count) % count;
    holder_.PageControl1.SetItemIndex(to);
    ShowPage(holder_.PageControl1.ItemIndex());
    // The focus leaves a page that is hidden now for the first control of the new one.
    if (in_page) {
        const HWND first = GetNextDlgTabItem(pages_[static_cast<size_t>(to)], nullptr, FALSE);
        SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first ? first : tab_),
                     TRUE);
    }
}

void TSettingForm::CreateControls() {
    const HWND dlg = Handle();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    HFONT font = font_ ? font_.Get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    auto set_font = [font](HWND hwnd) {
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    };

    const FormControl& tabs = *FindFormControl("PageControl1");
    tab_ = CreateWindowExW(0, WC_TABCONTROLW, L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | TCS_MULTILINE,
                           Scale(tabs.x), Scale(tabs.y), Scale(tabs.w), Scale(tabs.h), dlg,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabId)), instance,
                           nullptr);
    set_font(tab_);
    windows_[tabs.name] = tab_;
    names_[tab_] = tabs.name;
    for (int i = 0; i < kPageCount; ++i) {
        std::wstring caption = Widen(kPageCaptions[i]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = &caption[0];
        SendMessageW(tab_, TCM_INSERTITEMW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&item));
    }
    RECT display{Scale(tabs.x), Scale(tabs.y), Scale(tabs.x + tabs.w), Scale(tabs.y + tabs.h)};
    SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));

    // The windows of the last showing are gone: so are their pages' bindings.
    page_dialogs_.clear();
    pages_.clear();
    const DialogTemplate page_template = PageTemplate();
    for (int i = 0; i < kPageCount; ++i) {
        page_dialogs_.push_back(std::make_unique<Page>(*this));
        page_dialogs_.back()->CreateChild(instance, page_template.Get(), dlg);
        const HWND page = page_dialogs_.back()->Handle();
        SetWindowPos(page, HWND_TOP, display.left, display.top, display.right - display.left,
                     display.bottom - display.top, SWP_NOACTIVATE);
        set_font(page);
        pages_.push_back(page);
        windows_[kPageNames[i]] = page;
        names_[page] = kPageNames[i];
    }

    const int icon_size = Scale(32);
    Kind previous = Kind::Frame;
    const std::vector<FormControl>& controls = FormControls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const FormControl& def = controls[i];
        if (def.kind == Kind::Tabs) continue;  // made above
        const HWND parent = def.page == kFormPage ? dlg : pages_[static_cast<size_t>(def.page)];
        const wchar_t* cls = L"BUTTON";
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD ex_style = 0;
        switch (def.kind) {
        case Kind::Frame: style |= BS_GROUPBOX; break;
        case Kind::Label: cls = L"STATIC"; style |= SS_LEFT; break;
        case Kind::Check: style |= BS_AUTOCHECKBOX | WS_TABSTOP; break;
        case Kind::Radio: style |= BS_AUTORADIOBUTTON; break;
        case Kind::Button:
            style |= WS_TABSTOP | (IdOf(i) == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case Kind::Edit:
            cls = L"EDIT";
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            ex_style = WS_EX_CLIENTEDGE;
            break;
        case Kind::Spin:
            cls = L"EDIT";
            style |= WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER;
            ex_style = WS_EX_CLIENTEDGE;
            break;
        case Kind::Track:
            cls = TRACKBAR_CLASSW;
            style |= WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM;
            break;
        case Kind::List:
            cls = L"LISTBOX";
            style |= WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
            ex_style = WS_EX_CLIENTEDGE;
            break;
        case Kind::Combo:
            cls = L"COMBOBOX";
            style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
            break;
        case Kind::HotKey:
            cls = HOTKEY_CLASSW;
            style |= WS_TABSTOP;
            ex_style = WS_EX_CLIENTEDGE;
            break;
        case Kind::Icon: cls = L"STATIC"; style |= SS_ICON | SS_CENTERIMAGE; break;
        case Kind::Tabs: break;
        }
        // Radio buttons in a row form one group; everything else starts its own.
        if (def.kind != Kind::Radio) style |= WS_GROUP;
        else if (previous != Kind::Radio) style |= WS_GROUP | WS_TABSTOP;
        previous = def.kind;

        const int id = IdOf(i);
        const HWND hwnd = CreateWindowExW(
            ex_style, cls, Widen(def.caption).c_str(), style, Scale(def.x), Scale(def.y),
            def.kind == Kind::Icon ? icon_size : Scale(def.w),
            def.kind == Kind::Icon ? icon_size : Scale(def.h), parent,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        set_font(hwnd);
        windows_[def.name] = hwnd;
        names_[hwnd] = def.name;

        if (def.kind == Kind::Spin) {
            const SpinEditState& spin = def.name == std::string("TimeEdit") ? holder_.TimeEdit
                                                                            : holder_.Border;
            const HWND updown = CreateWindowExW(
                0, UPDOWN_CLASSW, L"",
                WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                    UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                0, 0, 0, 0, parent,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id + kUpDownOffset)), instance,
                nullptr);
            SendMessageW(updown, UDM_SETRANGE32, static_cast<WPARAM>(spin.MinValue()),
                         spin.MaxValue());
            windows_[std::string(def.name) + ".UpDown"] = updown;
            names_[updown] = def.name;
        } else if (def.kind == Kind::Track) {
            SendMessageW(hwnd, TBM_SETRANGEMIN, FALSE, holder_.TimeBar.Min());
            SendMessageW(hwnd, TBM_SETRANGEMAX, FALSE, holder_.TimeBar.Max());
            SendMessageW(hwnd, TBM_SETPAGESIZE, 0, 5);
            SendMessageW(hwnd, TBM_SETTICFREQ, 10, 0);
        } else if (def.kind == Kind::HotKey) {
            // Refused: a key without modifier and a key with Shift alone; no default modifier.
            SendMessageW(hwnd, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(0, 0));
            hotkeys_.push_back(std::make_unique<HotKeyEdit>(*this, hwnd));
        } else if (def.kind == Kind::Combo) {
            for (const char* item : kSplashPositions)
                SendMessageW(hwnd, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(Widen(item).c_str()));
        } else if (def.kind == Kind::Icon) {
            const int slot = def.name == std::string("Icon1") ? 0 : 1;
            if (icon_names_[slot])
                icons_[slot].Reset(static_cast<HICON>(LoadImageW(
                    instance, icon_names_[slot], IMAGE_ICON, icon_size, icon_size, 0)));
            if (icons_[slot])
                SendMessageW(hwnd, STM_SETICON, reinterpret_cast<WPARAM>(icons_[slot].Get()), 0);
        }
        if (def.kind == Kind::List) folder_list_ = std::make_unique<TSclListBox>(hwnd);
    }
    // Tab order is z-order: the page shown (pages lie above the tabs), the four buttons, then
    // the tabs last, so Tab goes round from the tabs into the page.
    SetWindowPos(tab_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowPage(holder_.PageControl1.ItemIndex());
}

void TSettingForm::Teardown() {
    if (filtered_form == this) {
        filtered_form = nullptr;
        key_filter.Reset();
    }
    if (listener_) holder_.Unsubscribe(listener_);
    listener_ = 0;
    hotkeys_.clear();
    folder_list_.reset();
    windows_.clear();
    names_.clear();
    pages_.clear();
    tab_ = nullptr;
    fixed_width_ = fixed_height_ = 0;
    for (IconHandle& icon : icons_) icon.Reset();
    font_.Reset();
}

void TSettingForm::ShowPage(int index) {
    if (!tab_) return;
    if (SendMessageW(tab_, TCM_GETCURSEL, 0, 0) != index)
        SendMessageW(tab_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    for (size_t i = 0; i < pages_.size(); ++i)
        ShowWindow(pages_[i], static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
}

// ---- holder -> controls ----

void TSettingForm::SyncAll() {
    for (ControlState* control : holder_.Controls()) {
        for (ChangeKind kind : {ChangeKind::Checked, ChangeKind::Position, ChangeKind::Text,
                                ChangeKind::Items, ChangeKind::ItemIndex, ChangeKind::HotKey})
            Mirror(*control, kind);
        MirrorEnabled(*control);
    }
}

void TSettingForm::MirrorEnabled(const ControlState& control) {
    const std::string& name = control.Name();
    if (name == "PageControl1") return;
    // A disabled frame makes what it holds unusable, whatever their own state.
    const FormControl* def = FindFormControl(name);
    bool enabled = control.Enabled();
    if (def && def->container) {
        if (const ControlState* frame = holder_.Find(def->container))
            enabled = enabled && frame->Enabled();
    }
    if (const HWND hwnd = Control(name)) EnableWindow(hwnd, enabled);
    if (const HWND updown = Control(name + ".UpDown")) EnableWindow(updown, enabled);
    if (name == "ArrayGroup" || name == "StartGroupBox" || name == "EndGroupBox") {
        for (const FormControl& inner : FormControls()) {
            if (!inner.container || name != inner.container) continue;
            if (const ControlState* state = holder_.Find(inner.name)) MirrorEnabled(*state);
            else if (const HWND hwnd = Control(inner.name)) EnableWindow(hwnd, control.Enabled());
        }
    }
}

void TSettingForm::Mirror(ControlState& control, ChangeKind kind) {
    if (!Handle()) return;
    const std::string& name = control.Name();
    ++syncing_;
    struct Guard {
        int& n;
        ~Guard() { --n; }
    } guard{syncing_};
    if (kind == ChangeKind::Enabled) {
        MirrorEnabled(control);
        return;
    }
    if (name == "PageControl1") {
        if (kind == ChangeKind::ItemIndex) ShowPage(holder_.PageControl1.ItemIndex());
        return;
    }
    if (name == "ArrayGroup") {
        if (kind != ChangeKind::ItemIndex) return;
        for (int i = 0; i < 4; ++i) {
            if (const HWND radio = Control("ArrayGroup" + std::to_string(i)))
                SendMessageW(radio, BM_SETCHECK,
                             holder_.ArrayGroup.ItemIndex() == i ? BST_CHECKED : BST_UNCHECKED,
                             0);
        }
        return;
    }
    const HWND hwnd = Control(name);
    if (!hwnd) return;
    switch (kind) {
    case ChangeKind::Checked:
        if (auto* button = dynamic_cast<CheckBoxState*>(&control))
            SendMessageW(hwnd, BM_SETCHECK, button->Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    case ChangeKind::Position:
        if (auto* bar = dynamic_cast<TrackBarState*>(&control))
            SendMessageW(hwnd, TBM_SETPOS, TRUE, bar->Position());
        break;
    case ChangeKind::Text:
        if (auto* edit = dynamic_cast<EditState*>(&control)) {
            const std::wstring text = Widen(edit->Text());
            if (WindowText(hwnd) != text) SetWindowTextW(hwnd, text.c_str());
        }
        break;
    case ChangeKind::Items:
        if (auto* list = dynamic_cast<ListBoxState*>(&control)) {
            SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
            for (const std::string& item : list->Items())
                SendMessageW(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
            SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(list->ItemIndex()), 0);
        }
        break;
    case ChangeKind::ItemIndex:
        if (auto* list = dynamic_cast<ListBoxState*>(&control)) {
            SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(list->ItemIndex()), 0);
        } else if (auto* items = dynamic_cast<ItemIndexState*>(&control)) {
            SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(items->ItemIndex()), 0);
        }
        break;
    case ChangeKind::HotKey:
        if (auto* key = dynamic_cast<HotKeyState*>(&control)) {
            const WORD value = HotKeyValueFromShortCut(key->HotKey(), key->Extended());
            if (LOWORD(SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0)) != value)
                SendMessageW(hwnd, HKM_SETHOTKEY, value, 0);
        }
        break;
    case ChangeKind::Enabled:
        break;
    }
}

// ---- controls -> holder ----

void TSettingForm::OnCommand(int id, int code, HWND hwnd) {
    if (id == IDOK) return OKBtnClick();
    if (id == IDCANCEL) return CancelBtnClick();
    if (id == kUpdateId) return UpdateBtnClick();
    if (id == IDHELP) {
        if (callbacks_.show_help_contents) callbacks_.show_help_contents();
        return;
    }
    if (syncing_ || !hwnd) return;
    const auto found = names_.find(hwnd);
    if (found == names_.end()) return;
    const std::string name = found->second;
    const FormControl* def = FindFormControl(name);
    if (!def) return;

    switch (def->kind) {
    case Kind::Check:
    case Kind::Radio:
        if (code != BN_CLICKED) return;
        {
            const bool checked = SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if (def->container && std::string(def->container) == "ArrayGroup") {
                if (checked) holder_.ArrayGroup.SetItemIndex(name.back() - '0');
            } else if (auto* button = dynamic_cast<CheckBoxState*>(holder_.Find(name))) {
                button->SetChecked(checked);
            }
        }
        return;
    case Kind::Edit:
    case Kind::Spin:
        if (code == EN_CHANGE) {
            if (auto* edit = dynamic_cast<EditState*>(holder_.Find(name)))
                edit->SetText(Narrow(WindowText(hwnd)));
        } else if (code == EN_KILLFOCUS && !closing_) {
            if (name == "TimeEdit") holder_.TimeEditExit();
            else if (name == "Border") holder_.Border.Exit();
        }
        return;
    case Kind::List:
        if (code == LBN_SELCHANGE)
            holder_.FolderListBox.SetItemIndex(
                static_cast<int>(SendMessageW(hwnd, LB_GETCURSEL, 0, 0)));
        return;
    case Kind::Combo:
        if (code == CBN_SELCHANGE)
            holder_.SplashPosBox.SetItemIndex(
                static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0)));
        return;
    case Kind::HotKey:
        if (code == EN_CHANGE) ReadHotKey(hwnd);
        return;
    case Kind::Button:
        if (code != BN_CLICKED) return;
        if (name == "AddBtn") AddBtnClick();
        else if (name == "DeleteBtn") DeleteBtnClick();
        else if (name == "TempBrowseBtn") TempBrowseBtnClick();
        else if (name == "PanicBrouse" || name == "StartBmpBrouse" || name == "EndBmpBrouse")
            PanicBrouseClick(name);
        else if (name == "AppSetBtn" && callbacks_.show_proc_check)
            callbacks_.show_proc_check();
        return;
    default:
        return;
    }
}

void TSettingForm::ReadHotKey(HWND hwnd) {
    const auto found = names_.find(hwnd);
    if (found == names_.end()) return;
    auto* key = dynamic_cast<HotKeyState*>(holder_.Find(found->second));
    if (!key) return;
    bool extended = false;
    const uint16_t shortcut =
        ShortCutFromHotKeyValue(LOWORD(SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0)), extended);
    key->SetHotKey(shortcut, extended);
}

void TSettingForm::OnHotKeyExit(HWND hwnd) {
    ReadHotKey(hwnd);
    holder_.PanicKeyExit();
}

void TSettingForm::OnHelp(const HELPINFO& info) {
    if (info.iContextType != HELPINFO_WINDOW) return;
    HWND target = static_cast<HWND>(info.hItemHandle);
    // A click on a label or a frame lands on the page: take the smallest control there.
    if (std::find(pages_.begin(), pages_.end(), target) != pages_.end()) {
        const HWND page = target;
        long long best_area = -1;
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT rc{};
            GetWindowRect(child, &rc);
            if (!IsWindowVisible(child) || !PtInRect(&rc, info.MousePos)) continue;
            const long long area =
                static_cast<long long>(rc.right - rc.left) * (rc.bottom - rc.top);
            if (best_area < 0 || area < best_area) {
                best_area = area;
                target = child;
            }
        }
    }
    const auto found = names_.find(target);
    if (found == names_.end()) return;
    const int context = HelpContextOf(found->second);
    if (!context || !callbacks_.show_context) return;
    RECT rc{};
    GetWindowRect(target, &rc);
    callbacks_.show_context(context, POINT{rc.left, rc.top});
}

// ---- the buttons ----

void TSettingForm::AddBtnClick() {
    std::string path;
    if (!callbacks_.browse_folder(Handle(), "追加するフォルダの選択", path)) return;
    holder_.AddFolder(path);
}

void TSettingForm::DeleteBtnClick() { holder_.DeleteSelectedFolder(); }

void TSettingForm::TempBrowseBtnClick() {
    std::string path;
    if (!callbacks_.browse_folder(Handle(), "テンポラリフォルダの選択", path)) return;
    holder_.TempFolderEdit.SetText(path);
    holder_.MarkModified();
}

void TSettingForm::PanicBrouseClick(const std::string& sender) {
    const char* title = "ﾊﾟﾆｯｸ壁紙の選択";
    EditState* edit = &holder_.PanicFileEdit;
    if (sender == "StartBmpBrouse") {
        title = "起動時の壁紙の選択";
        edit = &holder_.StartBmpEdit;
    } else if (sender == "EndBmpBrouse") {
        title = "Windows終了時の壁紙の選択";
        edit = &holder_.EndBmpEdit;
    }
    std::string path = last_picture_;
    if (!callbacks_.open_picture(Handle(), title, path)) return;
    last_picture_ = path;
    edit->SetText(path);
}

// Enter clicks OK without moving the focus: the control being left ends its edit first.
void TSettingForm::CommitFocused() {
    const HWND focus = GetFocus();
    if (!focus) return;
    if (focus == Control("TimeEdit")) holder_.TimeEditExit();
    else if (focus == Control("Border")) holder_.Border.Exit();
    else if (focus == Control("PanicKey") || focus == Control("ForceKey") ||
             focus == Control("SuspendKey"))
        OnHotKeyExit(focus);
}

void TSettingForm::UpdateBtnClick() {
    CommitFocused();
    RunGuarded([&] { UpdateSettings(holder_, registry_, folders_, callbacks_.apply_settings); });
}

void TSettingForm::OKBtnClick() {
    CommitFocused();
    bool confirmed = false;
    bool invalid = false;
    const bool ran = RunGuarded([&] {
        try {
            confirmed = ConfirmSettings(holder_, registry_, folders_, callbacks_.apply_settings);
        } catch (const EInvalidSetting&) {
            invalid = true;
            throw;
        }
    });
    // An error is shown and closes the dialog, but an invalid setting keeps it open on the
    // setting's page.
    if (ran ? confirmed : !invalid) Close(IDOK);
}

void TSettingForm::CancelBtnClick() {
    RunGuarded([&] { CancelSettings(holder_, registry_, folders_); });
    Close(IDCANCEL);
}

}  // namespace kyrc

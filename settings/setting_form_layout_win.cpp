/*
 * Turns the rows of the form's table into windows. CreateFormControls walks the binding's controls
 * in order, asks KindOf for the window class and styles, makes the window on its page or on the
 * form, gives it its range, items or picture, and records the handles in the binding. The page
 * windows must exist before the call. The order of creation sets the z-order, and with it the
 * order in which Tab visits the controls.
 */
#include "settings/setting_form_layout_win.h"

#include <commctrl.h>

#include "platform/form_layout_win.h"
#include "platform/text_win.h"

namespace kyrc {

namespace {

using Kind = ControlKind;

// Added to a spin edit's id to form the id of its up-down, so no other control may have an id
// exactly this far above a spin edit's.
constexpr int kUpDownOffset = 500;

struct WindowKind {
    const wchar_t* window_class;
    DWORD style;
    DWORD ex_style;
};

// Gives only what is particular to a kind; the caller adds the child, visible and group styles.
// Radio buttons carry no WS_TABSTOP here because only the first of a run gets it. Tabs falls
// through to a plain static, but the caller skips that kind.
WindowKind KindOf(const FormBinding::Control& c) {
    switch (c.def->kind) {
    case Kind::Frame: return {L"BUTTON", BS_GROUPBOX, 0};
    case Kind::Label: return {L"STATIC", SS_LEFT, 0};
    case Kind::Check: return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case Kind::Radio: return {L"BUTTON", BS_AUTORADIOBUTTON, 0};
    case Kind::Button: {
        const DWORD push = c.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        return {L"BUTTON", WS_TABSTOP | push, 0};
    }
    case Kind::Edit: return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case Kind::Spin: return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER, WS_EX_CLIENTEDGE};
    case Kind::Track:
        return {TRACKBAR_CLASSW, WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM, 0};
    case Kind::List:
        return {L"LISTBOX",
                WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                WS_EX_CLIENTEDGE};
    case Kind::Combo: return {L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    case Kind::HotKey: return {HOTKEY_CLASSW, WS_TABSTOP, WS_EX_CLIENTEDGE};
    case Kind::Icon: return {L"STATIC", SS_ICON | SS_CENTERIMAGE, 0};
    case Kind::Tabs: break;
    }
    return {L"STATIC", 0, 0};
}

}  // namespace

void CreateFormControls(HWND form, const std::vector<HWND>& pages, HFONT font,
                        const std::vector<HICON>& icons, FormBinding& binding) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const int icon_size = Scale(32);
    size_t next_icon = 0;
    Kind previous = Kind::Frame;
    for (FormBinding::Control& c : binding.Controls()) {
        const FormControl& def = *c.def;
        if (def.kind == Kind::Tabs) continue;  // the pages' own
        // kFormPage is -1 and would become a huge index in the cast, so it is tested first.
        const HWND parent = def.page == kFormPage ? form : pages[static_cast<size_t>(def.page)];
        const WindowKind kind = KindOf(c);
        DWORD style = WS_CHILD | WS_VISIBLE | kind.style;
        // Radio buttons in a row form one group; everything else starts its own.
        if (def.kind != Kind::Radio)
            style |= WS_GROUP;
        else if (previous != Kind::Radio)
            style |= WS_GROUP | WS_TABSTOP;
        // Lets the next row see whether a run of radio buttons goes on. TileRadio follows a frame
        // and opens a group, CenterRadio and AutoRadio join it, and Label4 ends it with its own
        // WS_GROUP.
        previous = def.kind;

        const bool icon = def.kind == Kind::Icon;
        const HWND hwnd = CreateWindowExW(
            kind.ex_style, kind.window_class, Widen(def.caption).c_str(), style, Scale(def.x),
            Scale(def.y), icon ? icon_size : Scale(def.w), icon ? icon_size : Scale(def.h), parent,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

        HWND updown = nullptr;
        if (def.kind == Kind::Spin && c.kinds.spin_edit) {
            // UDS_AUTOBUDDY takes the window just before in z-order as partner, so the up-down
            // must be made directly after its edit.
            updown = CreateWindowExW(
                0, UPDOWN_CLASSW, L"",
                WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                    UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                0, 0, 0, 0, parent,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id + kUpDownOffset)), instance,
                nullptr);
            SendMessageW(updown, UDM_SETRANGE32, static_cast<WPARAM>(c.kinds.spin_edit->MinValue()),
                         c.kinds.spin_edit->MaxValue());
        } else if (def.kind == Kind::Track && c.kinds.track_bar) {
            SendMessageW(hwnd, TBM_SETRANGEMIN, FALSE, c.kinds.track_bar->Min());
            SendMessageW(hwnd, TBM_SETRANGEMAX, FALSE, c.kinds.track_bar->Max());
            SendMessageW(hwnd, TBM_SETPAGESIZE, 0, 5);
            SendMessageW(hwnd, TBM_SETTICFREQ, 10, 0);
        } else if (def.kind == Kind::Combo) {
            for (const char* item : ComboItems(def.name))
                SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
        } else if (icon) {
            const HICON picture = next_icon < icons.size() ? icons[next_icon] : nullptr;
            // Counts on even when there is no picture, so that a missing first icon does not move
            // the second into its place.
            ++next_icon;
            if (picture) SendMessageW(hwnd, STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
        }
        binding.SetWindows(c, hwnd, updown);
    }
}

}  // namespace kyrc

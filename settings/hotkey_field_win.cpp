/*
 * Translates between the hotkey control's value and shortcut codes, and subclasses the control to
 * refuse some keys and to draw its own caption. A key message goes to the control first; the field
 * then reads the value back and restores the earlier one if the key cannot be a global shortcut.
 * Painting reads the same value, so the field keeps no copy of the key that could get out of step.
 * Focus changes are reported through the entered and left events.
 */
#include "settings/hotkey_field_win.h"

#include <commctrl.h>

#include <utility>

#include "core/shortcut.h"
#include "platform/text_win.h"

namespace kyrc {

// The low byte is the virtual key, the high byte the flags. Ctrl + Alt + A, 0x0641, becomes
// 0xC041. Without a key the result is 0 whatever modifiers are held, but extended is set even
// then.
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

// The inverse: Shift + Alt + Left, 0xA025, with extended set becomes 0x0D25. A code without a key
// gives 0, and its modifiers and the extended mark are dropped.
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

HotKeyField::HotKeyField(HWND control, Events events) : events_(std::move(events)) {
    // A bare key and Shift with a key are declared invalid, and the modifier put in their place is
    // 0. Shift + A would thus be stored as plain A, which is the result HandleMessage looks for.
    SendMessageW(control, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(0, 0));
    Attach(control);
}

WORD HotKeyField::Value() const { return LOWORD(SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0)); }

// There are three cases: 0x0641 has a key and gets the full caption, 0x0600 shows Ctrl and Alt
// alone, and 0 shows なし. The modifiers are gathered separately because ShortCutFromHotKeyValue
// returns 0 without a key.
std::string HotKeyField::Text(WORD value) {
    bool extended = false;
    const unsigned flags = HIBYTE(value);
    // The modifiers held while the key is still to come show on their own.
    uint16_t modifiers = 0;
    if (flags & HOTKEYF_SHIFT) modifiers |= scShift;
    if (flags & HOTKEYF_CONTROL) modifiers |= scCtrl;
    if (flags & HOTKEYF_ALT) modifiers |= scAlt;
    if (LOBYTE(value)) return ShortCutCaption(ShortCutFromHotKeyValue(value, extended));
    return modifiers ? ModifierCaption(modifiers) : "なし";
}

// The text is measured with the font selected in dc, so Paint must call this before it puts the
// old font back. Without the focus the caret is not this window's to move.
void HotKeyField::PlaceCaret(HDC dc, const std::wstring& text) {
    if (GetFocus() != Handle()) return;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SetCaretPos(GetSystemMetrics(SM_CXBORDER) + size.cx + 1, GetSystemMetrics(SM_CYBORDER));
}

// As the control paints itself, with our text: the parent's brush for an edit (or for a
// static while disabled), the text in the control's font, the caret after it.
void HotKeyField::Paint() {
    PAINTSTRUCT ps{};
    const HDC dc = BeginPaint(Handle(), &ps);
    const bool enabled = IsWindowEnabled(Handle()) != FALSE;
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(Handle()), enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                     reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Handle())));
    if (!brush) brush = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    RECT client{};
    GetClientRect(Handle(), &client);
    FillRect(dc, &client, brush);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
    const HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
    // Set after the colour message, so these settings win over a text colour or background mode
    // the parent put into dc.
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    const std::wstring text = Widen(Text(Value()));
    TextOutW(dc, GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER), text.c_str(),
             static_cast<int>(text.size()));
    PlaceCaret(dc, text);
    if (old_font) SelectObject(dc, old_font);
    EndPaint(Handle(), &ps);
}

LRESULT HotKeyField::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR: {
        // The control's rules turn a refused combination into a bare key, which a global
        // hotkey would take from every program: such a key is not taken at all.
        const WORD before = Value();
        // The control changes its value while it handles the message, so the value to restore is
        // read before this call and the check is made after it.
        const LRESULT result = CallOriginal(msg, wparam, lparam);
        bool extended = false;
        const uint16_t now = ShortCutFromHotKeyValue(Value(), extended);
        // While only modifiers are held now is 0, so a combination still being typed is neither
        // rolled back nor reported as refused.
        if (now && !IsGlobalShortCut(now)) {
            SendMessageW(Handle(), HKM_SETHOTKEY, before, 0);
            if (events_.refused) events_.refused();
        }
        return result;
    }
    case WM_PAINT: Paint(); return 0;
    case WM_SETFOCUS: {
        if (events_.entered) events_.entered();
        const LRESULT result = CallOriginal(msg, wparam, lparam);
        InvalidateRect(Handle(), nullptr, TRUE);  // the caret goes after our text
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = CallOriginal(msg, wparam, lparam);
        if (events_.left) events_.left();
        return result;
    }
    default: return CallOriginal(msg, wparam, lparam);
    }
}

}  // namespace kyrc

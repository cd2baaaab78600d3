#include "settings/hotkey_field_win.h"

#include <commctrl.h>

#include <utility>

#include "core/shortcut.h"

namespace kyrc {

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

HotKeyField::HotKeyField(HWND control, Events events) : events_(std::move(events)) {
    SendMessageW(control, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(0, 0));
    Attach(control);
}

WORD HotKeyField::Value() const { return LOWORD(SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0)); }

LRESULT HotKeyField::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR: {
        // The control's rules turn a refused combination into a bare key, which a global
        // hotkey would take from every program: such a key is not taken at all.
        const WORD before = Value();
        const LRESULT result = CallOriginal(msg, wparam, lparam);
        bool extended = false;
        const uint16_t now = ShortCutFromHotKeyValue(Value(), extended);
        if (now && !IsGlobalShortCut(now)) {
            SendMessageW(Handle(), HKM_SETHOTKEY, before, 0);
            if (events_.refused) events_.refused();
        }
        return result;
    }
    case WM_SETFOCUS:
        if (events_.entered) events_.entered();
        return CallOriginal(msg, wparam, lparam);
    case WM_KILLFOCUS: {
        const LRESULT result = CallOriginal(msg, wparam, lparam);
        if (events_.left) events_.left();
        return result;
    }
    default: return CallOriginal(msg, wparam, lparam);
    }
}

}  // namespace kyrc

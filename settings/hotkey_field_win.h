// A hotkey field of the settings dialog: the system's hotkey control (msctls_hotkey32), whose
// Shift/Ctrl/Alt flags map to the TShortCut bits. A combination that a global hotkey may not
// take (no Ctrl or Alt) is not taken at all, and leaving the field ends its edit. The field
// shows the key with the program's own key names ("Ctrl + Alt + F", "Alt + ←", "なし").
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/window_win.h"

namespace kyrc {

// The hotkey control's value and the TShortCut code: HOTKEYF_SHIFT/CONTROL/ALT in the high
// byte <-> scShift, scCtrl, scAlt; HOTKEYF_EXT is the extended mark.
uint16_t ShortCutFromHotKeyValue(WORD value, bool& extended);
WORD HotKeyValueFromShortCut(uint16_t shortcut, bool extended);

class HotKeyField : private Subclass {
public:
    struct Events {
        std::function<void()> refused;  // a refused key put the last value back
        std::function<void()> entered;  // the focus came to the field
        std::function<void()> left;     // the focus left the field
    };

    // Refuses a key without modifier and a key with Shift alone; no default modifier.
    HotKeyField(HWND control, Events events);

    HWND Handle() const { return Subclass::Handle(); }

    // What the field shows for a value of the control.
    static std::string Text(WORD value);

private:
    LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;
    WORD Value() const;
    void Paint();
    // The caret after the text, as the control keeps it.
    void PlaceCaret(HDC dc, const std::wstring& text);

    Events events_;
};

}  // namespace kyrc

// The Win32 hotkeys: per binding a hidden window of its own and a global atom, named by the
// decimal value of the window handle, as the RegisterHotKey identifier.
#pragma once

#include <windows.h>

#include "shell/global_hotkey.h"

namespace kyrc {

// The process's hotkey system for TGlobalHotkey.
HotkeySystem& Win32Hotkeys();

// The window and identifier of a component's binding (for tests posting WM_HOTKEY).
HWND HotkeyWindow(const TGlobalHotkey& hotkey);
ATOM HotkeyAtom(const TGlobalHotkey& hotkey);

}  // namespace kyrc

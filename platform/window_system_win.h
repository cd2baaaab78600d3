// The desktop's windows through user32.
#pragma once

#include <windows.h>

#include "platform/window_system.h"

namespace kyrc {

inline HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle ToWindowHandle(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// The system's windows; stateless, lives for the whole run.
const WindowSystem& SystemWindows();

}  // namespace kyrc

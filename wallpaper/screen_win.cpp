/*
 * Answers from GetSystemMetrics and stores nothing, so a changed resolution shows at the next
 * call.
 */
#include "wallpaper/screen_win.h"

#include <windows.h>

namespace kyrc {

int32_t Win32Screen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int32_t Win32Screen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

}  // namespace kyrc

// The Win32 shell of the tray icons: Shell_NotifyIconW, and the one hidden callback window
// of the process ("KyrcTrayCallback"), which receives WM_TRAYNOTIFY for every icon.
#pragma once

#include <windows.h>

#include "shell/tray_icon.h"

namespace kyrc {

// The process's tray shell for TTrayIcon.
TrayShell& Win32Tray();

// The callback window while a tray icon is alive, else nullptr.
HWND TrayCallbackWindow();

// The message the callback window gets at the end of a single-click wait.
constexpr UINT WM_TRAYCLICKDONE = WM_APP + 0x4C8;

}  // namespace kyrc

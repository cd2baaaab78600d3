// The thread's message loop.
#pragma once

#include <windows.h>

namespace kyrc {

// Gets and dispatches messages until WM_QUIT; returns its exit code.
int RunMessageLoop();

// Dispatches the messages waiting now and returns. A WM_QUIT met on the way is posted again
// so the main loop still ends; returns false then.
bool ProcessMessages();

// Modeless dialogs whose keyboard messages both loops pass through IsDialogMessageW.
void AddModelessDialog(HWND dialog);
void RemoveModelessDialog(HWND dialog);

}  // namespace kyrc

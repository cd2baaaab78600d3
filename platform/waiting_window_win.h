// Windows of ours that wait for the user's answer: an error box, a modal dialog, a picker.
// Whatever asks for the user's attention brings the innermost of them to the front first, so
// that nothing covers a window the rest of the program is waiting on.
#pragma once

#include <windows.h>

namespace kyrc {

// Marks a modal call (a message box, a modal dialog, a picker) while it runs. Its window is
// the first top-level window of this thread activated within the scope.
class WaitScope {
public:
    // on_pointer_monitor: the window opens restored and centred on the monitor that holds the
    // mouse pointer, whatever its owner's place.
    explicit WaitScope(bool on_pointer_monitor = false);
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

// The innermost waiting window that is on screen, or nullptr.
HWND WaitingWindow();

// Restores the window and its owners, then activates it in the foreground.
void BringToFront(HWND window);

// MessageBoxW inside a WaitScope, opened in front and centred on the monitor with the mouse
// pointer. An owner that is hidden or minimized is not used: the box would share its place.
int WaitingMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT type);

}  // namespace kyrc

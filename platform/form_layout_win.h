// What our windows share: sizes given in 96-DPI pixels scaled to the system DPI, fonts with a
// Japanese fallback, dialogs built in memory whose controls are made in code, one rule for
// centring a window, and a window's text.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/handles_win.h"

namespace kyrc {

// The system DPI (the program is system DPI aware) and a 96-DPI length scaled to it.
int SystemDpi();
int Scale(int pixels96);

enum FontStyle : unsigned { fsPlain = 0, fsBold = 1, fsItalic = 2, fsUnderline = 4 };

// A font whose characters are height pixels high at 96 DPI. Asks for the Shift-JIS
// character set, so a missing face falls back to a Japanese one.
GdiFont MakeFont(const wchar_t* face, int height, unsigned style = fsPlain);

// A dialog template in memory, in dialog units: without controls for a dialog that makes
// them at WM_INITDIALOG, or with statics (a file dialog's hook template).
class DialogTemplate {
public:
    DialogTemplate(DWORD style, DWORD ex_style, const wchar_t* title, short cx = 0,
                   short cy = 0);
    // A STATIC control without text; WS_CHILD | WS_VISIBLE are added.
    void AddStatic(int id, DWORD style, short x, short y, short cx, short cy);
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Append(const void* data, size_t bytes);
    std::vector<WORD> words_;
};

// A child control at a 96-DPI rectangle, with the font; WS_CHILD | WS_VISIBLE are added.
HWND AddChild(HWND parent, const wchar_t* window_class, const wchar_t* text, DWORD style,
              int x, int y, int width, int height, int id, HFONT font, DWORD ex_style = 0);

// Gives the window this outer size in pixels, centred on the primary monitor.
void CentreOnScreen(HWND window, int width, int height);

// Gives the window a client area of 96-DPI size and centres it on the screen.
void SetClientSizeCentred(HWND window, int width, int height);

std::wstring WindowText(HWND window);

}  // namespace kyrc

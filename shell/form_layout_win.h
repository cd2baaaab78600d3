// What the small dialogs share: sizes given in 96-DPI pixels scaled to the system DPI, fonts
// with a Japanese fallback, and dialogs built in memory whose controls are made in code.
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

// The template of a dialog without controls; the dialog makes them at WM_INITDIALOG.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, DWORD ex_style, const wchar_t* title);
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(data_.data()); }

private:
    std::vector<DWORD> data_;  // DWORD-aligned as the system wants it
};

// A child control at a 96-DPI rectangle, with the font; WS_CHILD | WS_VISIBLE are added.
HWND AddChild(HWND parent, const wchar_t* window_class, const wchar_t* text, DWORD style,
              int x, int y, int width, int height, int id, HFONT font, DWORD ex_style = 0);

// Gives the window a client area of 96-DPI size and centres it on the screen.
void SetClientSizeCentred(HWND window, int width, int height);

std::wstring WindowText(HWND window);

}  // namespace kyrc

/*
 * Turns sizes written for 96 DPI into pixels of the running system and makes fonts, controls and
 * windows with them. MakeFont, AddChild and SetClientSizeCentred pass their lengths through Scale,
 * which takes its factor from SystemDpi, so callers hand over unscaled values or they are scaled
 * twice. A dialog starts from an in-memory template without controls and gets them from AddChild
 * once its window exists.
 */
#include "shell/form_layout_win.h"

#include <cstring>

namespace kyrc {

int SystemDpi() {
    // Measured at the first call and then kept. Without a screen DC or a positive value it is 96,
    // which leaves lengths unscaled.
    static const int dpi = [] {
        const WindowDc dc = GetWindowDc(nullptr);
        const int value = dc ? GetDeviceCaps(dc.Get(), LOGPIXELSY) : 96;
        return value > 0 ? value : 96;
    }();
    return dpi;
}

// MulDiv rounds to the nearest: at 144 DPI a length of 13 gives 19.5, so 20.
int Scale(int pixels96) { return MulDiv(pixels96, SystemDpi(), 96); }

GdiFont MakeFont(const wchar_t* face, int height, unsigned style) {
    LOGFONTW lf{};
    // Negative asks for the height of the characters; a positive value would mean the cell with
    // its internal leading.
    lf.lfHeight = -Scale(height);
    lf.lfWeight = (style & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (style & fsUnderline) ? TRUE : FALSE;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // lf was zeroed, so the last element stays 0 and ends a name that had to be cut.
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return GdiFont(font);
}

DialogTemplate::DialogTemplate(DWORD style, DWORD ex_style, const wchar_t* title) {
    const size_t title_len = wcslen(title) + 1;
    // DLGTEMPLATE, then menu, class and title as WORD arrays.
    const size_t bytes = sizeof(DLGTEMPLATE) + 2 * sizeof(WORD) + title_len * sizeof(wchar_t);
    // Rounded up to whole DWORDs plus a spare one. The title "A" needs 18 + 4 + 4 = 26 bytes,
    // which gives 7 + 1 DWORDs.
    data_.assign((bytes + sizeof(DWORD) - 1) / sizeof(DWORD) + 1, 0);
    auto* t = reinterpret_cast<DLGTEMPLATE*>(data_.data());
    // With DS_SETFONT the system would expect a font size and face after the title, and none are
    // written.
    t->style = style & ~DS_SETFONT;
    t->dwExtendedStyle = ex_style;
    t->cdit = 0;
    auto* words = reinterpret_cast<WORD*>(t + 1);
    words[0] = 0;  // no menu
    words[1] = 0;  // the dialog class
    std::memcpy(words + 2, title, title_len * sizeof(wchar_t));
}

HWND AddChild(HWND parent, const wchar_t* window_class, const wchar_t* text, DWORD style,
              int x, int y, int width, int height, int id, HFONT font, DWORD ex_style) {
    const HWND child = CreateWindowExW(
        ex_style, window_class, text, style | WS_CHILD | WS_VISIBLE, Scale(x), Scale(y),
        Scale(width), Scale(height), parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (child && font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

void SetClientSizeCentred(HWND window, int width, int height) {
    RECT r{0, 0, Scale(width), Scale(height)};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    // The frame grows outwards from the client area, so left and top go negative and the size is
    // taken from differences.
    AdjustWindowRectEx(&r, style, FALSE, ex_style);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    SetWindowPos(window, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring WindowText(HWND window) {
    // The extra element takes the terminating null. The reported length can exceed the real one,
    // so the count copied sets the final size.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

}  // namespace kyrc

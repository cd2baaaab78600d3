/*
 * Builds fonts, in-memory dialog templates and child controls, and sizes and centres windows.
 * Lengths given at 96 DPI go through Scale, which uses a DPI read once and kept. CentreOnScreen is
 * the exception: it takes real pixels, and SetClientSizeCentred scales before calling it.
 */
#include "platform/form_layout_win.h"

#include <cstring>

#include "platform/displays_win.h"

namespace kyrc {

int SystemDpi() {
    static const int dpi = [] {
        const WindowDc dc = GetWindowDc(nullptr);
        const int value = dc ? GetDeviceCaps(dc.Get(), LOGPIXELSY) : 96;
        return value > 0 ? value : 96;
    }();
    return dpi;
}

// MulDiv rounds to the nearest pixel: at 144 DPI, 5 becomes 7.5 and so 8.
int Scale(int pixels96) { return MulDiv(pixels96, SystemDpi(), 96); }

GdiFont MakeFont(const wchar_t* face, int height, unsigned style) {
    LOGFONTW lf{};
    // A negative height asks for the character height, a positive one for the cell height with its
    // internal leading. At 144 DPI, 12 gives -18.
    lf.lfHeight = -Scale(height);
    lf.lfWeight = (style & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (style & fsUnderline) ? TRUE : FALSE;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // At most 31 characters are copied; the zeroed structure supplies the terminator.
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&lf);
    // The returned GdiFont will also call DeleteObject on this stock font, which Windows permits
    // without harm.
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return GdiFont(font);
}

DialogTemplate::DialogTemplate(DWORD style, DWORD ex_style, const wchar_t* title, short cx,
                               short cy) {
    DLGTEMPLATE t{};
    t.style = style & ~DS_SETFONT;  // no font follows the title
    t.dwExtendedStyle = ex_style;
    t.cx = cx;
    t.cy = cy;
    Append(&t, sizeof t);
    words_.insert(words_.end(), {0, 0});  // no menu, the dialog class
    for (const wchar_t* c = title; *c; ++c) words_.push_back(static_cast<WORD>(*c));
    words_.push_back(0);
}

void DialogTemplate::AddStatic(int id, DWORD style, short x, short y, short cx, short cy) {
    // The header takes 9 words, menu and class 2, then the title and its null: the title "A" makes
    // 13 words, so one is added. Adding items can move the buffer, so call Get only after the last
    // AddStatic.
    if (words_.size() % 2) words_.push_back(0);  // items start on a DWORD
    DLGITEMTEMPLATE item{};
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = static_cast<WORD>(id);
    Append(&item, sizeof item);
    words_.insert(words_.end(), {0xFFFF, 0x0082, 0, 0});  // STATIC, no text, no data
    // The header is looked up again here, after the insertions that may have moved it.
    ++reinterpret_cast<DLGTEMPLATE*>(words_.data())->cdit;
}

void DialogTemplate::Append(const void* data, size_t bytes) {
    const size_t at = words_.size();
    // Rounds up to whole words: 3 bytes take 2.
    words_.resize(at + (bytes + 1) / 2);
    std::memcpy(&words_[at], data, bytes);
}

HWND AddChild(HWND parent, const wchar_t* window_class, const wchar_t* text, DWORD style,
              int x, int y, int width, int height, int id, HFONT font, DWORD ex_style) {
    const HWND child = CreateWindowExW(
        ex_style, window_class, text, style | WS_CHILD | WS_VISIBLE, Scale(x), Scale(y),
        Scale(width), Scale(height), parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // The control does not take over the font, so the caller must keep it alive as long as the
    // control uses it.
    if (child && font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

void CentreOnScreen(HWND window, int width, int height) {
    // Centres on the full bounds, taskbar included: a window 800 wide on a 1920 screen starts at x
    // = 560.
    const DisplayRect screen = PrimaryMonitor(SystemDisplays()).bounds;
    const int x = screen.left + (screen.Width() - width) / 2;
    const int y = screen.top + (screen.Height() - height) / 2;
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetClientSizeCentred(HWND window, int width, int height) {
    RECT r{0, 0, Scale(width), Scale(height)};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    AdjustWindowRectEx(&r, style, FALSE, ex_style);
    // The adjusted left and top are usually negative, so the outer size is the difference of the
    // edges.
    CentreOnScreen(window, r.right - r.left, r.bottom - r.top);
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // The extra character held the null that GetWindowTextW writes. Resizing to the count it
    // returns drops that, and leaves an empty string on failure.
    text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

}  // namespace kyrc

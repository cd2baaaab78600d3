/*
 * Paints a window's own text as a link and hands the link to a replaceable opener, ShellExecuteW
 * by default. HandleMessage turns a press and release inside the client area into Click and a
 * double click into DblClick. Both fire their event first; NeedDblClick then decides which of the
 * two goes on to Open. The caption is kept as the window text, while font and colours are members
 * read by Paint, so changing one of them invalidates the window.
 */
#include "shell/hlink_label_win.h"

#include <shellapi.h>

#include "core/errors.h"
#include "platform/text_win.h"

namespace kyrc {

namespace {

const wchar_t kClass[] = L"KyrcHLinkLabel";

void ShellOpen(HWND owner, const std::string& link) {
    const std::wstring target = Widen(link);
    // The result is not examined: a link that cannot be opened reports nothing.
    ShellExecuteW(owner, nullptr, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

THLinkLabel::THLinkLabel(HWND parent, int x, int y, int width, int height, int id)
    : background_(GetSysColor(COLOR_BTNFACE)), opener_(&ShellOpen) {
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK; without it a second press is one
    // more WM_LBUTTONDOWN and DblClick is not reached by the mouse.
    if (!RegisterWindowClass(kClass, CS_DBLCLKS, nullptr, LoadCursorW(nullptr, IDC_HAND)) ||
        !Create(kClass, L"", WS_CHILD | WS_VISIBLE, 0, Scale(x), Scale(y), Scale(width),
                Scale(height), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)))) {
        throw EOutOfResources("リンクを作成できません: " + SystemErrorText(GetLastError()));
    }
    SetFont(L"ＭＳ Ｐゴシック", 12, fsItalic | fsUnderline);
}

std::string THLinkLabel::Caption() const { return Narrow(WindowText(Handle())); }

void THLinkLabel::SetCaption(const std::string& caption) {
    SetWindowTextW(Handle(), Widen(caption).c_str());
    InvalidateRect(Handle(), nullptr, TRUE);
}

void THLinkLabel::SetFont(const wchar_t* face, int height, unsigned style) {
    font_ = MakeFont(face, height, style);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void THLinkLabel::SetColor(COLORREF color) {
    color_ = color;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void THLinkLabel::SetBackground(COLORREF color) {
    background_ = color;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void THLinkLabel::Click() {
    // The event comes before Open, which reads link_ afresh, so a handler may still set the link
    // that is about to be opened.
    if (OnClick) OnClick();
    if (!need_dbl_click_) Open();
}

void THLinkLabel::DblClick() {
    if (OnDblClick) OnDblClick();
    if (need_dbl_click_) Open();
}

void THLinkLabel::Open() {
    if (!link_.empty() && opener_) opener_(GetParent(Handle()), link_);
}

void THLinkLabel::Paint() {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(Handle(), &ps);
    RECT r;
    GetClientRect(Handle(), &r);
    const GdiBrush brush(CreateSolidBrush(background_));
    FillRect(dc, &r, brush.Get());
    const HGDIOBJ old = SelectObject(dc, font_.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color_);
    const std::wstring text = WindowText(Handle());
    // DT_NOPREFIX draws an ampersand as it stands, so "a&b" does not become "ab" with an
    // underlined b.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(Handle(), &ps);
}

LRESULT THLinkLabel::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased, because Paint fills the whole client area itself;
            // erasing here too would only flicker.
            return 1;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_.Get());
        case WM_LBUTTONDOWN:
            pressed_ = true;
            // With the capture, a release outside the label still arrives here and ends the press.
            SetCapture(Handle());
            return 0;
        case WM_LBUTTONUP: {
            // Saved first: ReleaseCapture sends WM_CAPTURECHANGED, whose case clears pressed_.
            const bool was_pressed = pressed_;
            pressed_ = false;
            if (GetCapture() == Handle()) ReleaseCapture();
            RECT r;
            GetClientRect(Handle(), &r);
            // The coordinates are signed while captured: 5 pixels left of the label comes as
            // 65531, which the cast turns back into -5.
            const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
            if (was_pressed && PtInRect(&r, p)) Click();
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            // The second press of a double click: no second Click, as the label's.
            pressed_ = false;
            DblClick();
            return 0;
        case WM_CAPTURECHANGED:
            pressed_ = false;
            return 0;
        default:
            return Window::HandleMessage(msg, wparam, lparam);
    }
}

}  // namespace kyrc

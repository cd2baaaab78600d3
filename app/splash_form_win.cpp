/*
 * Shows a small topmost popup and paints it by hand, without child controls. ShowAt makes the font
 * and the window on first use, and later calls only move the existing window and show it again.
 * Painting is forced before ShowAt returns, so the text is visible even if the calling thread then
 * works without pumping messages. Close destroys the window, and the next ShowAt makes a new one.
 */
#include "app/splash_form_win.h"

#include "app/splash_form.h"
#include "platform/displays_win.h"

namespace kyrc {

namespace {
const wchar_t kClass[] = L"TSplashForm";
constexpr int kWidth = 208;
constexpr int kHeight = 63;
}  // namespace

TSplashForm::~TSplashForm() { Close(); }

bool TSplashForm::ShowAt(RECT area, int position) {
    if (!font_.Get()) font_ = MakeFont(L"ＭＳ Ｐゴシック", 20, fsBold);
    const int w = Scale(kWidth), h = Scale(kHeight);
    // The centred position counts from (0, 0), which is where Windows puts the primary monitor's
    // corner, so its size is the one to use.
    const DisplayRect screen = PrimaryMonitor(Win32Displays()).bounds;
    const SplashPoint at = SplashOrigin({area.left, area.top, area.right, area.bottom}, position,
                                        w, h, screen.Width(), screen.Height());
    if (!Handle()) {
        if (!RegisterWindowClass(kClass, 0, nullptr, nullptr, GetSysColorBrush(COLOR_BTNFACE)) ||
            !Create(kClass, L"壁紙を変更中．．．", WS_POPUP | WS_DISABLED,
                    WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, at.x, at.y, w, h,
                    nullptr))
            return false;
    }
    // Needed after creation too, since WS_POPUP without WS_VISIBLE makes a hidden window.
    // SWP_NOACTIVATE leaves the focus with the window the user is working in.
    SetWindowPos(Handle(), HWND_TOPMOST, at.x, at.y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(Handle());
    return true;
}

void TSplashForm::Close() { Destroy(); }

void TSplashForm::Paint(HDC dc) {
    RECT all;
    GetClientRect(Handle(), &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &all, BDR_RAISEDOUTER | BDR_RAISEDINNER, BF_RECT);  // Bevel2
    // At unscaled size this leaves 13 at the left and right (208 - 195) and 11 above and below (63
    // - 52).
    RECT inner{Scale(13), Scale(11), Scale(13 + 182), Scale(11 + 41)};
    DrawEdge(dc, &inner, BDR_SUNKENOUTER, BF_RECT);  // Bevel1
    // Label1's text, centred in the lowered bevel; a fallback face that draws it wider than
    // the bevel gets a smaller size so nothing runs over the edge.
    RECT label{inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2};
    const wchar_t text[] = L"壁紙を変更中．．．";
    const HGDIOBJ old = SelectObject(dc, font_.Get());
    SIZE size{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    GdiFont smaller;
    // Tries heights 19 down to 10 and stops at the first that fits; at 10 the text is drawn even
    // if it is still too wide.
    for (int height = 19; size.cx > label.right - label.left && height >= 10; --height) {
        smaller = MakeFont(L"ＭＳ Ｐゴシック", height, fsBold);
        SelectObject(dc, smaller.Get());
        GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, text, -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

LRESULT TSplashForm::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(Handle(), &ps);
            Paint(dc);
            EndPaint(Handle(), &ps);
            return 0;
        }
        // Claims the background as erased: Paint fills the whole client area itself, and a
        // separate erase would flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        default:
            return Window::HandleMessage(msg, wparam, lparam);
    }
}

}  // namespace kyrc

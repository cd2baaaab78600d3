#include "app/splash_form_win.h"

#include "app/splash_form.h"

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
    const SplashPoint at = SplashOrigin({area.left, area.top, area.right, area.bottom}, position,
                                        w, h, GetSystemMetrics(SM_CXSCREEN),
                                        GetSystemMetrics(SM_CYSCREEN));
    if (!Handle()) {
        if (!RegisterWindowClass(kClass, 0, nullptr, nullptr, GetSysColorBrush(COLOR_BTNFACE)) ||
            !Create(kClass, L"壁紙を変更中．．．", WS_POPUP | WS_DISABLED,
                    WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, at.x, at.y, w, h,
                    nullptr))
            return false;
    }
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
    RECT inner{Scale(13), Scale(11), Scale(13 + 182), Scale(11 + 41)};
    DrawEdge(dc, &inner, BDR_SUNKENOUTER, BF_RECT);  // Bevel1
    RECT label{Scale(21), Scale(21), Scale(21 + 166), Scale(21 + 20)};
    const HGDIOBJ old = SelectObject(dc, font_.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, L"壁紙を変更中．．．", -1, &label, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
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
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        default:
            return Window::HandleMessage(msg, wparam, lparam);
    }
}

}  // namespace kyrc

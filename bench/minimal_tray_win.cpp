// minimal_tray: the smallest tray program, the baseline of the idle benchmark. A hidden window,
// one notification icon, a message loop and nothing else. WM_CLOSE ends it.
#include <windows.h>

#include <shellapi.h>

namespace {

constexpr UINT kIconId = 1;
constexpr UINT kNotifyMessage = WM_APP + 1;

// Used for both adding and deleting: the shell knows an icon by its window and uID together, so
// both calls must pass the same pair.
NOTIFYICONDATAW IconData(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = kIconId;
    // Tells the shell which members are filled in; without its flag, a member below is ignored.
    data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    data.uCallbackMessage = kNotifyMessage;
    data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpynW(data.szTip, L"minimal tray", sizeof data.szTip / sizeof data.szTip[0]);
    return data;
}

// WM_CLOSE goes to DefWindowProcW, which destroys the window and so brings WM_DESTROY here. The
// icon is removed while its window handle still exists, then the quit message ends the loop.
// Notifications from the icon get only the default handling.
LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_DESTROY) {
        NOTIFYICONDATAW data = IconData(window);
        Shell_NotifyIconW(NIM_DELETE, &data);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, msg, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"MinimalTray";
    if (!RegisterClassW(&wc)) return 1;
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0,
                                        0, 0, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    NOTIFYICONDATAW data = IconData(window);
    if (!Shell_NotifyIconW(NIM_ADD, &data)) return 1;
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 on an error; the comparison stops at both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

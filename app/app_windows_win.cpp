#include "app/app_windows_win.h"

#include "app/about_box_win.h"
#include "app/folder_list_form_win.h"
#include "app/res/resource.h"
#include "core/errors.h"
#include "platform/error_box_win.h"
#include "platform/window_win.h"
#include "shell/help_win.h"

namespace kyrc {

namespace {

constexpr int kOkId = IDOK;

class FontHandle {
public:
    explicit FontHandle(HFONT font) : font_(font) {}
    ~FontHandle() {
        if (font_) DeleteObject(font_);
    }
    FontHandle(const FontHandle&) = delete;
    FontHandle& operator=(const FontHandle&) = delete;
    HFONT get() const { return font_; }

private:
    HFONT font_;
};

HFONT CreateUiFont() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS UI Gothic");
}

}  // namespace

// Stands in for the settings dialog: a small window with a note and an OK button, shown
// modally in a loop of its own that keeps dispatching every window's messages.
class Win32AppWindows::SettingsWindow : public Window {
public:
    explicit SettingsWindow(HINSTANCE instance) : font_(CreateUiFont()) {
        static const wchar_t kClass[] = L"KyrcSettingsStandIn";
        const int width = 360, height = 150;
        const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        if (!RegisterWindowClass(kClass, 0, LoadIconW(instance, MAKEINTRESOURCEW(IDI_KYRC)),
                                 LoadCursorW(nullptr, IDC_ARROW),
                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) ||
            !Create(kClass, kSettingsTitle, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, x, y,
                    width, height, nullptr))
            throw EOutOfResources("設定ダイアログを作成できません。");
        RECT client{};
        GetClientRect(Handle(), &client);
        const HWND note = CreateWindowExW(0, L"STATIC", L"設定ダイアログは準備中です。",
                                          WS_CHILD | WS_VISIBLE, 16, 20, client.right - 32, 24,
                                          Handle(), nullptr, instance, nullptr);
        const HWND ok = CreateWindowExW(
            0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
            client.right - 96, client.bottom - 40, 80, 26, Handle(),
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOkId)), instance, nullptr);
        for (HWND child : {note, ok})
            if (child && font_.get())
                SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }

    ~SettingsWindow() override { Destroy(); }

    void ShowModal() {
        ShowWindow(Handle(), SW_SHOWNORMAL);
        SetForegroundWindow(Handle());
        while (!done_) {
            MSG msg;
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {
                // The main loop must still see the end.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (got < 0) break;
            if (!IsDialogMessageW(Handle(), &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        ShowWindow(Handle(), SW_HIDE);
    }

    void End() {
        done_ = true;
        // Wakes the loop when End comes from a nested one.
        PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
    }

    bool Visible() const { return !done_ && IsWindowVisible(Handle()); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
        if (msg == WM_COMMAND && (LOWORD(wparam) == kOkId || LOWORD(wparam) == IDCANCEL)) {
            End();
            return 0;
        }
        if (msg == WM_CLOSE) {
            End();
            return 0;
        }
        return Window::HandleMessage(msg, wparam, lparam);
    }

private:
    FontHandle font_;
    bool done_ = false;
};

Win32AppWindows::Win32AppWindows(HINSTANCE instance) : instance_(instance) {}

Win32AppWindows::~Win32AppWindows() = default;

void Win32AppWindows::CreateProcCheckForm() {
    if (!proc_check_) proc_check_ = std::make_unique<TProcCheckForm>(registry_);
}

std::vector<std::string> Win32AppWindows::MonitoredPrograms() {
    return proc_check_ ? proc_check_->Items() : std::vector<std::string>();
}

void Win32AppWindows::ShowHelpContents() { kyrc::ShowHelpContents(); }

void Win32AppWindows::ShowAbout() {
    TAboutBox box;
    box.ShowModal(owner_);
}

void Win32AppWindows::ShowWallpaperList(const std::vector<std::string>& list) {
    TFolderListForm form(list);
    form.ShowModal(owner_);
}

void Win32AppWindows::ShowSplash(int position) {
    splash_ = std::make_unique<TSplashForm>();
    splash_->ShowAt(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
                    position);
}

void Win32AppWindows::CloseSplash() { splash_.reset(); }

void Win32AppWindows::ShowSettings() {
    if (settings_) {
        const HWND window = settings_->Handle();
        if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
        if (GetActiveWindow() != window) SetForegroundWindow(window);
        return;
    }
    SettingsWindow window(instance_);
    settings_ = &window;
    window.ShowModal();
    settings_ = nullptr;
}

bool Win32AppWindows::SettingsVisible() { return settings_ && settings_->Visible(); }

void Win32AppWindows::CancelSettings() {
    if (settings_) settings_->End();
}

}  // namespace kyrc

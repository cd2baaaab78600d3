/*
 * Connects the tray icons to the Win32 shell through one hidden window that they share. Outgoing
 * calls become Shell_NotifyIconW requests that name this window as the receiver; what comes back
 * as window messages goes on to the static methods of TTrayIcon. The window lasts from the first
 * Attach to the matching last Detach, so an icon has to attach before it is added, or the request
 * carries a null window.
 */
#include "shell/tray_icon_win.h"

#include <shellapi.h>

#include <cwchar>
#include <memory>

#include "core/errors.h"
#include "platform/handles_win.h"
#include "platform/message_loop_win.h"
#include "platform/text_win.h"
#include "platform/window_win.h"

namespace kyrc {

namespace {

constexpr UINT_PTR kRetryTimer = 1;

// The callback window of all tray icons: the shell's notifications, the end of single-click
// waits, the retries of a refused add and the shell's "TaskbarCreated" broadcast.
std::unique_ptr<HiddenWindow> MakeCallbackWindow() {
    const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
    auto handler = [taskbar_created](UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
        if (msg == WM_TRAYNOTIFY) {
            TTrayIcon::DispatchNotify(static_cast<unsigned>(wparam), static_cast<unsigned>(lparam));
        } else if (msg == WM_TRAYCLICKDONE) {
            TTrayIcon::SingleClickDone();
        } else if (msg == WM_TIMER && wparam == kRetryTimer) {
            TTrayIcon::RetryAdd();
        } else if (msg == taskbar_created && msg != 0) {
            // RegisterWindowMessageW gives 0 when it fails; without the test for 0, a WM_NULL
            // would then pass for a restarted taskbar.
            TTrayIcon::ShellRestarted();
        } else {
            return false;
        }
        result = 0;
        return true;
    };
    return std::make_unique<HiddenWindow>(handler, L"KyrcTrayCallback",
                                          "タスクトレイにアイコンを登録できません。");
}

// TSingleClick: waits out the double-click time on its own thread, then tells the callback
// window. It touches nothing else, and frees itself.
DWORD WINAPI SingleClickThread(void* param) {
    // With a double-click time of 500 ms the message is posted after about 550 ms, when a second
    // click would come too late.
    Sleep(GetDoubleClickTime() + 50);
    PostMessageW(static_cast<HWND>(param), WM_TRAYCLICKDONE, 0, 0);
    return 0;
}

class Win32TrayShell : public TrayShell {
public:
    void Attach() override {
        if (users_ == 0) window_ = MakeCallbackWindow();
        // Counted only once the window is made: if making it throws, users_ stays 0 and the next
        // Attach tries again.
        ++users_;
    }

    void Detach() override {
        if (users_ > 0 && --users_ == 0) window_.reset();
    }

    bool NotifyIcon(TrayAction action, const TrayRecord& record) override {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = Handle();
        data.uID = record.id;
        data.uFlags = record.flags;
        data.uCallbackMessage = WM_TRAYNOTIFY;
        data.hIcon = static_cast<HICON>(record.icon);
        const std::wstring tip = Widen(record.tip);
        // The record starts zeroed and the copy stops one element short of the field, so a cut
        // text still ends in a zero; the balloon fields below rely on the same.
        wcsncpy(data.szTip, tip.c_str(), sizeof data.szTip / sizeof data.szTip[0] - 1);
        if (record.flags & NIF_INFO) {
            const std::wstring title = Widen(record.balloon_title);
            const std::wstring text = Widen(record.balloon_text);
            wcsncpy(data.szInfoTitle, title.c_str(),
                    sizeof data.szInfoTitle / sizeof data.szInfoTitle[0] - 1);
            wcsncpy(data.szInfo, text.c_str(), sizeof data.szInfo / sizeof data.szInfo[0] - 1);
            data.dwInfoFlags = NIIF_INFO;
        }
        const DWORD message = action == TrayAction::Add      ? NIM_ADD
                              : action == TrayAction::Modify ? NIM_MODIFY
                                                             : NIM_DELETE;
        return Shell_NotifyIconW(message, &data) != FALSE;
    }

    void CursorPos(int& x, int& y) override {
        POINT p{};
        GetCursorPos(&p);
        x = p.x;
        y = p.y;
    }

    void StartClickWait() override {
        const KernelHandle thread(
            CreateThread(nullptr, 0, &SingleClickThread, Handle(), 0, nullptr));
    }

    void PrepareMenuOwner(TComponent* owner) override {
        // A form is a component that is also a window of ours.
        if (auto* form = dynamic_cast<Window*>(owner); form && form->Handle()) {
            // A tray menu whose owner is not in the foreground stays open when the user clicks
            // elsewhere.
            SetForegroundWindow(form->Handle());
            ProcessMessages();
        }
    }

    std::size_t TipCharBytes(char32_t c) override { return ShiftJisBytes(c); }

    void StartRetryTimer(unsigned milliseconds) override {
        // A timer set again with the same window and id replaces the old one, so a second start
        // does not double the ticks. Without a window SetTimer would ignore kRetryTimer, and the
        // handler would not get its ticks.
        if (Handle()) SetTimer(Handle(), kRetryTimer, milliseconds, nullptr);
    }

    void StopRetryTimer() override {
        if (Handle()) KillTimer(Handle(), kRetryTimer);
    }

    HWND Handle() const { return window_ ? window_->Handle() : nullptr; }

private:
    std::unique_ptr<HiddenWindow> window_;
    int users_ = 0;
};

Win32TrayShell& Shell() {
    static Win32TrayShell shell;
    return shell;
}

}  // namespace

TrayShell& Win32Tray() { return Shell(); }

HWND TrayCallbackWindow() { return Shell().Handle(); }

}  // namespace kyrc

#include "platform/waiting_window_win.h"

#include <vector>

#include "platform/handles_win.h"

namespace kyrc {

namespace {

// The open scopes, innermost last, each with its window once it has been activated.
std::vector<HWND>& Scopes() {
    static std::vector<HWND> scopes;
    return scopes;
}

HookHandle activation_hook;

LRESULT CALLBACK WatchActivation(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE) {
        const HWND window = reinterpret_cast<HWND>(wparam);
        auto& scopes = Scopes();
        if (!scopes.empty() && !scopes.back() && !(GetWindowLongW(window, GWL_STYLE) & WS_CHILD))
            scopes.back() = window;
    }
    return CallNextHookEx(activation_hook.Get(), code, wparam, lparam);
}

}  // namespace

WaitScope::WaitScope() {
    Scopes().push_back(nullptr);
    if (!activation_hook)
        activation_hook.Reset(
            SetWindowsHookExW(WH_CBT, &WatchActivation, nullptr, GetCurrentThreadId()));
}

WaitScope::~WaitScope() {
    auto& scopes = Scopes();
    scopes.pop_back();
    if (scopes.empty()) activation_hook.Reset();
}

HWND WaitingWindow() {
    const auto& scopes = Scopes();
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
        if (*it && IsWindow(*it) && IsWindowVisible(*it)) return *it;
    return nullptr;
}

void BringToFront(HWND window) {
    for (HWND w = window; w; w = GetWindow(w, GW_OWNER))
        if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
    SetForegroundWindow(window);
    SetActiveWindow(window);
}

int WaitingMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT type) {
    const WaitScope scope;
    return MessageBoxW(owner, text, title, type);
}

}  // namespace kyrc

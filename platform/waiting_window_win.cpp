/*
 * Keeps a stack of the modal calls in progress and finds out which window belongs to each. A
 * thread hook sees windows being activated and gives the first suitable one to the innermost
 * scope, centring it if asked; WaitingWindow then searches the stack. The stack has no lock and
 * the hook covers just the thread that opened the first scope, so scopes belong on one thread.
 */
#include "platform/waiting_window_win.h"

#include <algorithm>
#include <vector>

#include "platform/displays_win.h"
#include "platform/handles_win.h"

namespace kyrc {

namespace {

struct Scope {
    HWND window = nullptr;  // once it has been activated
    bool on_pointer_monitor = false;
};

// The open scopes, innermost last.
std::vector<Scope>& Scopes() {
    static std::vector<Scope> scopes;
    return scopes;
}

// Centres the window on the work area of the monitor that holds the mouse pointer.
void PlaceOnPointerMonitor(HWND window) {
    POINT pointer{};
    if (!GetCursorPos(&pointer)) return;
    const DisplayRect work = MonitorNearest(Win32Displays(), pointer.x, pointer.y).work_area;
    RECT r{};
    if (!GetWindowRect(window, &r)) return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // An 800 wide window on a 1920 wide work area starts 560 from its left edge. One wider than
    // the area starts at the edge itself, so its title bar does not begin off the monitor.
    const int x = work.left + std::max(0, (work.Width() - w) / 2);
    const int y = work.top + std::max(0, (work.Height() - h) / 2);
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HookHandle activation_hook;

LRESULT CALLBACK WatchActivation(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE) {
        const HWND window = reinterpret_cast<HWND>(wparam);
        auto& scopes = Scopes();
        // Only the first activation counts: once the scope has its window, later ones do not
        // replace it.
        if (!scopes.empty() && !scopes.back().window &&
            !(GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
            scopes.back().window = window;
            if (scopes.back().on_pointer_monitor) {
                if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
                PlaceOnPointerMonitor(window);
            }
        }
    }
    return CallNextHookEx(activation_hook.Get(), code, wparam, lparam);
}

}  // namespace

WaitScope::WaitScope(bool on_pointer_monitor) {
    Scopes().push_back(Scope{nullptr, on_pointer_monitor});
    // Nested scopes share the hook that the outermost one installed.
    if (!activation_hook)
        activation_hook.Reset(
            SetWindowsHookExW(WH_CBT, &WatchActivation, nullptr, GetCurrentThreadId()));
}

WaitScope::~WaitScope() {
    auto& scopes = Scopes();
    // Removes the last entry whichever scope is ending, so scopes must end in the reverse order of
    // their start.
    scopes.pop_back();
    if (scopes.empty()) activation_hook.Reset();
}

HWND WaitingWindow() {
    const auto& scopes = Scopes();
    // A scope keeps its handle after the window has closed, hence the check that it still exists.
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
        if (it->window && IsWindow(it->window) && IsWindowVisible(it->window)) return it->window;
    return nullptr;
}

void BringToFront(HWND window) {
    // Owners are restored too, since an owned window stays hidden while its owner is minimized.
    for (HWND w = window; w; w = GetWindow(w, GW_OWNER))
        if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
    SetForegroundWindow(window);
    SetActiveWindow(window);
}

int WaitingMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT type) {
    const WaitScope scope(true);
    if (owner && (!IsWindowVisible(owner) || IsIconic(owner))) owner = nullptr;
    return MessageBoxW(owner, text, title, type | MB_SETFOREGROUND);
}

}  // namespace kyrc

/*
 * Turns a tree of menu items into a native pop-up menu, shows it, and returns the chosen command.
 * Track builds the menu anew each time and runs it modally on a lazily made hidden window. Work
 * that must wait for the menu to go is queued in after_menu_ and started by a message posted to
 * that window.
 */
#include "platform/menu_win.h"

#include "platform/text_win.h"
#include "platform/window_win.h"

namespace kyrc {

namespace {

void AppendItems(HMENU menu, const TMenuItem& parent) {
    // Counts appended entries, not source items, because hidden ones are skipped: with a hidden
    // item, a separator and a default item, the default is at position 1, not 2.
    UINT position = 0;
    for (int i = 0; i < parent.Count(); ++i) {
        const TMenuItem& item = parent.Items(i);
        if (!item.Visible()) continue;
        if (item.IsSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            ++position;
            continue;
        }
        UINT flags = MF_STRING;
        if (!item.Enabled()) flags |= MF_GRAYED;
        if (item.Checked()) flags |= MF_CHECKED;
        const std::wstring caption = Widen(item.Caption());
        if (item.Count() > 0) {
            MenuHandle sub(CreatePopupMenu());
            AppendItems(sub.Get(), item);
            if (AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Get()),
                            caption.c_str()))
                sub.Release();  // the parent menu owns it now
        } else {
            AppendMenuW(menu, flags, item.Command(), caption.c_str());
        }
        if (item.Default()) SetMenuDefaultItem(menu, position, TRUE);
        ++position;
    }
}

}  // namespace

MenuHandle BuildPopupMenu(const TMenuItem& root) {
    MenuHandle menu(CreatePopupMenu());
    if (menu.Get()) AppendItems(menu.Get(), root);
    return menu;
}

namespace {

constexpr UINT WM_AFTERMENU = WM_APP + 0x3E0;

}  // namespace

HWND Win32MenuTracker::WindowHandle() {
    if (!window_) {
        window_.reset(new HiddenWindow([this](UINT msg, WPARAM, LPARAM, LRESULT& result) {
            if (msg != WM_AFTERMENU) return false;
            RunAfterMenu();
            result = 0;
            return true;
        }));
    }
    return window_->Handle();
}

unsigned Win32MenuTracker::Track(const TMenuItem& root, int x, int y) {
    const HWND owner = WindowHandle();
    const MenuHandle menu = BuildPopupMenu(root);
    if (!menu.Get()) return 0;
    SetForegroundWindow(owner);
    tracking_ = true;
    // TPM_RETURNCMD makes the call return the chosen identifier, or 0 when nothing was chosen,
    // instead of sending WM_COMMAND.
    const int chosen = static_cast<int>(TrackPopupMenu(
        menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr));
    tracking_ = false;
    PostMessageW(owner, WM_NULL, 0, 0);
    // Posted only after the menu loop has ended; posted earlier, it could be dispatched while the
    // menu is still open.
    if (!after_menu_.empty()) PostMessageW(owner, WM_AFTERMENU, 0, 0);
    return chosen > 0 ? static_cast<unsigned>(chosen) : 0;
}

void Win32MenuTracker::CloseThen(std::function<void()> action) {
    after_menu_.push_back(std::move(action));
    if (tracking_) {
        EndMenu();
    } else {
        PostMessageW(WindowHandle(), WM_AFTERMENU, 0, 0);
    }
}

void Win32MenuTracker::RunAfterMenu() {
    std::vector<std::function<void()>> actions;
    // Swapping first lets an action call CloseThen without changing the vector being walked. A
    // second WM_AFTERMENU then finds an empty list and does nothing.
    actions.swap(after_menu_);
    for (const auto& action : actions) action();
}

Win32MenuTracker& Win32Menus() {
    static Win32MenuTracker tracker;
    return tracker;
}

}  // namespace kyrc

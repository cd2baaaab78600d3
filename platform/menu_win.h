// Pop-up menus on CreatePopupMenu and TrackPopupMenu.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/menu.h"
#include "platform/handles_win.h"
#include "platform/window_win.h"

namespace kyrc {

// The visible sub-items of root as a pop-up menu: captions, separators, submenus, enabled,
// checked and default states, each item's Command as its identifier.
MenuHandle BuildPopupMenu(const TMenuItem& root);

// Shows menus with TrackPopupMenu. Its hidden window owns the menu: brought to the foreground
// first, so the menu closes when the user clicks elsewhere, and sent WM_NULL afterwards.
class Win32MenuTracker : public MenuTracker {
public:
    unsigned Track(const TMenuItem& root, int x, int y) override;
    HWND WindowHandle();

    // Whether a menu is open now (a message handled meanwhile runs inside the menu's loop).
    bool Tracking() const { return tracking_; }
    // Ends the open menu; action then runs from the message loop, once the menu has gone.
    void CloseThen(std::function<void()> action);

private:
    void RunAfterMenu();

    std::unique_ptr<HiddenWindow> window_;
    bool tracking_ = false;
    std::vector<std::function<void()>> after_menu_;
};

// The process's tracker for TPopupMenu.
Win32MenuTracker& Win32Menus();

}  // namespace kyrc

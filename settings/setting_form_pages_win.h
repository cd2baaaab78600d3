// The pages of the settings dialog: the tab control PageControl1 with a child dialog per
// page, whose controls' notifications go to the form; and the keys that turn the pages.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/window_win.h"
#include "settings/setting_form_controls.h"

namespace kyrc {

class SettingFormPages {
public:
    // A control's message that a page passes on; true when handled, with its result.
    using Handler = std::function<bool(UINT msg, WPARAM wparam, LPARAM lparam, INT_PTR& result)>;

    SettingFormPages();
    ~SettingFormPages();
    SettingFormPages(const SettingFormPages&) = delete;
    SettingFormPages& operator=(const SettingFormPages&) = delete;

    // Makes the tabs at the place of tabs, with the pages' captions, and the pages inside
    // them; the windows of a previous showing must be gone.
    void Create(HWND form, const FormControl& tabs, int tabs_id, HFONT font, Handler handler);
    // The windows are gone (the dialog was destroyed).
    void Forget();

    HWND Tabs() const { return tabs_; }
    const std::vector<HWND>& Pages() const { return pages_; }
    bool IsPage(HWND hwnd) const;
    // The tab chosen in the tab control.
    int Chosen() const;
    // Shows the page and chooses its tab.
    void Show(int index);

private:
    class Page;
    Handler handler_;
    HWND tabs_ = nullptr;
    std::vector<std::unique_ptr<Page>> page_dialogs_;  // bound to their windows until they go
    std::vector<HWND> pages_;
};

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp, pressed in the dialog or any of
// its windows, turn its pages round. While a dialog is watched its loop hands every key to
// the filter first (IsDialogMessage asks the message filter), so the page keys are taken
// before the focused control sees them. One dialog is watched at a time.
class PageKeys {
public:
    // turn gets +1 or -1.
    static void Watch(HWND dialog, std::function<void(int step)> turn);
    static void Stop(HWND dialog);
    // The step of a key message in the dialog: +1, -1, or 0 for no page key.
    static int Step(const MSG& msg, HWND dialog);
};

}  // namespace kyrc

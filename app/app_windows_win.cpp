/*
 * Creates, shows and destroys the program's secondary windows behind the AppWindows interface. The
 * settings and monitored-programs dialogs are made once and kept, the about box and the list
 * window live on the stack for one modal call, and the splash lives from ShowSplash to
 * CloseSplash. The modal windows use owner_, so SetOwner has to come before they are shown. Until
 * CreateSettingForm has run, SettingsVisible gives false and CancelSettings does nothing.
 */
#include "app/app_windows_win.h"

#include "app/about_box_win.h"
#include "app/folder_list_form_win.h"
#include "app/res/resource.h"
#include "platform/displays_win.h"
#include "platform/menu_win.h"
#include "platform/shell_folder_win.h"
#include "platform/waiting_window_win.h"
#include "shell/help_win.h"

namespace kyrc {

Win32AppWindows::Win32AppWindows() = default;

Win32AppWindows::~Win32AppWindows() = default;

void Win32AppWindows::CreateSettingForm(SettingsHolder& holder, Registry& registry,
                                        const SystemFolders& folders,
                                        std::function<void()> apply_settings,
                                        bool app_check_available, ExcludedPictureSource excluded) {
    TSettingForm::Callbacks callbacks;
    callbacks.apply_settings = std::move(apply_settings);
    callbacks.excluded = std::move(excluded);
    callbacks.show_help_contents = [] { kyrc::ShowHelpContents(); };
    callbacks.show_context = [](int context, POINT top_left) {
        ShowContextHelp(context, top_left);
    };
    // Both pointers are looked up when the callback runs, so CreateProcCheckForm may come after
    // this method; until then the callback does nothing.
    callbacks.show_proc_check = [this] {
        if (proc_check_ && setting_form_) proc_check_->ShowModal(setting_form_->Handle());
    };
    const TSettingForm::Icons icons{MAKEINTRESOURCEW(IDI_NORMAL), MAKEINTRESOURCEW(IDI_OLD)};
    setting_form_ = std::make_unique<TSettingForm>(holder, registry, folders, callbacks, icons);
    // Loading starts after setting_form_ is assigned, so a callback that runs meanwhile already
    // finds the form.
    setting_form_->LoadAtStart(app_check_available);
}

void Win32AppWindows::ReleaseSettingForm() { setting_form_.reset(); }

void Win32AppWindows::CreateProcCheckForm(CheckProcList& list) {
    // A second call keeps the first form and ignores the new list.
    if (!proc_check_) proc_check_ = std::make_unique<TProcCheckForm>(registry_, list);
}

// An open menu would leave the dialog deaf to the mouse until it closes, so it closes first.
// A window that waits for the user (an error box, a dialog, a picker, or the settings dialog
// itself) comes to the front instead of a dialog above it.
void Win32AppWindows::ShowSettings() {
    Win32MenuTracker& menus = Win32Menus();
    if (menus.Tracking()) {
        // The whole request runs again once the menu has closed, so the check for a waiting window
        // is made at that moment.
        menus.CloseThen([this] { ShowSettings(); });
        return;
    }
    if (const HWND waiting = WaitingWindow()) {
        BringToFront(waiting);
        return;
    }
    if (setting_form_) setting_form_->ShowModalOrActivate(owner_);
}

bool Win32AppWindows::SettingsVisible() { return setting_form_ && setting_form_->Visible(); }

void Win32AppWindows::CancelSettings() {
    if (setting_form_) setting_form_->CancelModal();
}

// The qualifier picks the free function; without it the name would find this member, which would
// call itself without end.
void Win32AppWindows::ShowHelpContents() { kyrc::ShowHelpContents(); }

void Win32AppWindows::ShowAbout() {
    TAboutBox box;
    box.ShowModal(owner_);
}

void Win32AppWindows::ShowWallpaperList(const std::vector<std::string>& list,
                                         const std::string& current) {
    TFolderListForm form(list, current);
    form.ShowModal(owner_);
}

void Win32AppWindows::ShowInFolder(const std::string& picture) { ShowFileInFolder(picture); }

void Win32AppWindows::ShowSplash(int position) {
    // A splash that is still up is replaced and destroyed here.
    splash_ = std::make_unique<TSplashForm>();
    const DisplayRect screen = PrimaryMonitor(Win32Displays()).bounds;
    splash_->ShowAt(RECT{screen.left, screen.top, screen.right, screen.bottom}, position);
}

void Win32AppWindows::CloseSplash() { splash_.reset(); }

}  // namespace kyrc

// The main form's window: class "TKyrcMainForm", hidden for the whole run except as the black
// full-screen curtain of the panic. It owns the real components and carries out the decisions
// of TKyrcMainForm through MainFormServices.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>

#include "app/app_windows_win.h"
#include "app/main_form.h"
#include "core/component.h"
#include "core/icon.h"
#include "core/menu.h"
#include "platform/clock_win.h"
#include "platform/directory_win.h"
#include "platform/displays_win.h"
#include "platform/local_files.h"
#include "platform/registry_win.h"
#include "platform/timer_win.h"
#include "platform/window_win.h"
#include "settings/settings_holder.h"
#include "platform/system_folders_win.h"
#include "shell/global_hotkey.h"
#include "shell/tray_icon.h"
#include "wallpaper/picture_prep.h"
#include "wallpaper/wallpaper_change.h"
#include "wallpaper/wallpaper_writer_win.h"
#include "watchers/stop_conditions_win.h"

namespace kyrc {

constexpr const wchar_t* kMainFormClass = L"TKyrcMainForm";

// Posted by a second instance: open the settings dialog.
constexpr UINT WM_SHOWSETTINGS = 0x0565;

class Win32MainForm : public TComponent, public Window, private MainFormServices {
public:
    // Creates the window (hidden), the components and the settings dialog, which loads the
    // settings. An error of the settings load is shown and creation goes on; only a window
    // that cannot be made throws. A tray icon that the taskbar refuses is added once the
    // taskbar is there.
    Win32MainForm(HINSTANCE instance, Win32AppWindows& windows);
    ~Win32MainForm() override;

    // The form's creation once its window is made: apply, tips and the start-up change.
    void FormCreate() { form_.FormCreate(); }

    const TKyrcMainForm& Form() const { return form_; }
    SettingsHolder& Settings() { return settings_; }
    TPopupMenu& PopupMenu1() { return *popup_menu_; }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

private:
    void CreateComponents();
    void BuildMenu();
    // Before the menu shows: with a picture per monitor, the folder and exclude items open a
    // submenu naming each monitor's picture.
    void UpdateMenu();
    void FormClose();

    // MainFormServices
    void ShowError(const std::exception& error) override;
    void ShowMessage(const std::string& text) override;
    uint32_t TimerInterval() override;
    void SetTimerInterval(uint32_t milliseconds) override;
    void SetTrayTip(const std::string& tip) override;
    void SetTrayIcon(TrayPicture picture) override;
    void SetSuspendPopCaption(const std::string& caption) override;
    void EnableSuspendPop(bool enabled) override;
    void SetHotkey(HotkeySlot slot, uint16_t shortcut) override;
    void ShowCurtain(bool visible) override;
    void ShowBalloon(const std::string& text) override;
    void CloseMainForm() override;

    HINSTANCE instance_;
    Win32AppWindows& windows_;
    bool closing_ = false;

    // The settings and where they come from.
    Win32Registry registry_;
    Win32SystemFolders folders_;
    SettingsHolder settings_;

    // Where the wallpaper list comes from, and what it leaves out.
    Win32DirectoryEnumerator directory_;
    Win32Clock clock_;
    LocalFileProbe files_;
    LocalFolderSystem local_folders_;
    ExcludedPictures excluded_;

    // The change of the wallpaper: JpegToBmp's preparation, WallPaper1, the screen.
    Win32Displays displays_;
    PicturePreparer preparer_;
    Win32Wallpaper WallPaper1;
    WallpaperChange change_;

    // Ssdetect1, RunApp and the maximized-window search.
    Win32StopConditionSources stop_sources_;

    // NormalIcon, SuspendIcon, OldIcon, OldIconX, by TrayPicture.
    std::array<TIcon, 4> icons_;

    // Owned components, deleted before the window goes.
    TPopupMenu* popup_menu_ = nullptr;
    TMenuItem* ForcePop = nullptr;
    TMenuItem* SuspendPop = nullptr;
    TMenuItem* PreviousPop = nullptr;
    TMenuItem* OpenFolderPop = nullptr;
    TMenuItem* ExcludePop = nullptr;
    TTrayIcon* TrayIcon1 = nullptr;
    TTimer* Timer1 = nullptr;
    TGlobalHotkey* PanicKey = nullptr;
    TGlobalHotkey* ForceKey = nullptr;
    TGlobalHotkey* SuspendKey = nullptr;
    TGlobalHotkey* PreviousKey = nullptr;

    TKyrcMainForm form_;
};

}  // namespace kyrc

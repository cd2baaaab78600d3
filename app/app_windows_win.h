// The program's other windows on Win32: the settings dialog, the help, the about box, the list
// window, the splash notice and the monitored-programs dialog.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_windows.h"
#include "app/splash_form_win.h"
#include "core/registry.h"
#include "platform/registry_win.h"
#include "settings/proc_check_form_win.h"
#include "settings/setting_form_win.h"
#include "settings/settings_holder.h"
#include "platform/system_folders.h"

namespace kyrc {

class Win32AppWindows : public AppWindows {
public:
    Win32AppWindows();
    ~Win32AppWindows() override;

    // The modal windows' owner: the main form.
    void SetOwner(HWND owner) { owner_ = owner; }

    // The settings dialog's creation: it loads the store into the holder (a load error is
    // shown). apply_settings is the main form's ApplySettings; excluded, the pictures its
    // 表示しない壁紙 dialog shows and takes back.
    void CreateSettingForm(SettingsHolder& holder, Registry& registry,
                           const SystemFolders& folders, std::function<void()> apply_settings,
                           bool app_check_available, ExcludedPictureSource excluded = {});
    // Destroys the settings dialog; only from the main loop, once the main form has closed
    // (an open dialog's loop must have ended) and before the holder goes.
    void ReleaseSettingForm();
    // The monitored-programs dialog's creation: it edits list, which the settings load read.
    void CreateProcCheckForm(CheckProcList& list);

    TSettingForm* SettingForm() { return setting_form_.get(); }
    TProcCheckForm* ProcCheckForm() { return proc_check_.get(); }

    void ShowSettings() override;
    bool SettingsVisible() override;
    void CancelSettings() override;
    void ShowHelpContents() override;
    void ShowAbout() override;
    void ShowWallpaperList(const std::vector<std::string>& list,
                           const std::string& current) override;
    void ShowInFolder(const std::string& picture) override;
    void ShowSplash(int position) override;
    void CloseSplash() override;

private:
    HWND owner_ = nullptr;
    Win32Registry registry_;
    std::unique_ptr<TSettingForm> setting_form_;
    std::unique_ptr<TProcCheckForm> proc_check_;
    std::unique_ptr<TSplashForm> splash_;
};

}  // namespace kyrc

// The program's other windows on Win32: the help, the about box, the list window, the splash
// notice and the monitored-programs dialog. The settings dialog is for now a small stand-in
// window titled "ZADAzirodoの設定" until the real dialog takes its place.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_windows.h"
#include "app/splash_form_win.h"
#include "platform/registry_win.h"
#include "settings/proc_check_form_win.h"

namespace kyrc {

constexpr const wchar_t* kSettingsTitle = L"ZADAzirodoの設定";

class Win32AppWindows : public AppWindows {
public:
    explicit Win32AppWindows(HINSTANCE instance);
    ~Win32AppWindows() override;

    // The modal windows' owner: the main form.
    void SetOwner(HWND owner) { owner_ = owner; }

    // The monitored-programs dialog's creation: its list is read from the store. A read error
    // is shown and the list stays empty.
    void CreateProcCheckForm();
    // Null before CreateProcCheckForm.
    TProcCheckForm* ProcCheckForm() { return proc_check_.get(); }

    void ShowSettings() override;
    bool SettingsVisible() override;
    void CancelSettings() override;
    void ShowHelpContents() override;
    void ShowAbout() override;
    void ShowWallpaperList(const std::vector<std::string>& list) override;
    void ShowSplash(int position) override;
    void CloseSplash() override;
    std::vector<std::string> MonitoredPrograms() override;

private:
    class SettingsWindow;

    HINSTANCE instance_;
    HWND owner_ = nullptr;
    Win32Registry registry_;
    std::unique_ptr<TProcCheckForm> proc_check_;
    std::unique_ptr<TSplashForm> splash_;
    SettingsWindow* settings_ = nullptr;  // while its modal loop runs
};

}  // namespace kyrc

// The program's other windows on Win32. For now the settings dialog is a small stand-in
// window titled "ZADAzirodoの設定", the monitored programs come straight from the store, and
// the help, about, list and splash windows do nothing; the real windows replace these.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_windows.h"
#include "platform/registry_win.h"

namespace kyrc {

constexpr const wchar_t* kSettingsTitle = L"ZADAzirodoの設定";

class Win32AppWindows : public AppWindows {
public:
    explicit Win32AppWindows(HINSTANCE instance);
    ~Win32AppWindows() override;

    // The monitored-programs dialog's creation: its list is read from the store. A read error
    // is shown and the list stays empty.
    void CreateProcCheckForm();

    void ShowSettings() override;
    bool SettingsVisible() override;
    void CancelSettings() override;
    void ShowHelpContents() override {}
    void ShowAbout() override {}
    void ShowWallpaperList(const std::vector<std::string>&) override {}
    void ShowSplash(int) override {}
    void CloseSplash() override {}
    std::vector<std::string> MonitoredPrograms() override { return processes_; }

private:
    class SettingsWindow;

    HINSTANCE instance_;
    Win32Registry registry_;
    std::vector<std::string> processes_;
    SettingsWindow* settings_ = nullptr;  // while its modal loop runs
};

}  // namespace kyrc

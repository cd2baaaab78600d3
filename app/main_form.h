// The main form's behaviour: start-up, the change cycle, the menu commands, panic and suspend.
//
// TKyrcMainForm decides; the window that hosts it (main_form_win) owns the real components and
// carries the decisions out through MainFormServices. Settings are read from the holder at the
// moment each step needs them. Errors of a handler go to its caller, which shows them in the
// application's error box after the handler has tidied up (splash closed, curtain down).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/wp_style.h"

namespace kyrc {

class SettingsHolder;
class WallpaperChooser;

// Tags of the sources that share Timer1Timer.
constexpr int kTimerTag = 0;
constexpr int kForceTag = 9000;

// The application title; it begins every tray tip.
extern const char* const kAppTitle;

// The four tray pictures.
enum class TrayPicture { NormalIcon, SuspendIcon, OldIcon, OldIconX };

// The three global hotkeys, in the order ApplySettings gives them their keys.
enum class HotkeySlot { PanicKey, ForceKey, SuspendKey };

// What the main form needs of the running system; one call per component action.
class MainFormServices {
public:
    virtual ~MainFormServices() = default;

    // Stop conditions.
    virtual bool IsComPortBusy(const std::string& port) = 0;
    virtual bool MaximizedWindowExists() = 0;
    virtual bool IsScreenSaverRunning() = 0;
    // True when a program whose file name is in names (compared without regard to case) runs.
    virtual bool MonitoredProgramRunning(const std::vector<std::string>& names) = 0;
    virtual std::vector<std::string> MonitoredPrograms() = 0;  // CheckProcList's items

    // Pictures and the desktop.
    virtual std::string PreparePicture(const std::string& picture) = 0;
    virtual TWpStyle ChooseStyle(const std::string& file) = 0;
    virtual bool SetWallPaper(const std::string& file, TWpStyle style) = 0;
    virtual bool StoreWallPaper(const std::string& file, TWpStyle style) = 0;
    virtual std::string GetWallPaper() = 0;

    // The splash notice during a change (position: SplashPosBox's item index).
    virtual void ShowSplash(int position) = 0;
    virtual void CloseSplash() = 0;

    // Timer1: the interval in milliseconds, 0 while stopped.
    virtual uint32_t TimerInterval() = 0;
    virtual void SetTimerInterval(uint32_t milliseconds) = 0;

    // The tray icon, the menu and the hotkeys.
    virtual void SetTrayTip(const std::string& tip) = 0;
    virtual void SetTrayIcon(TrayPicture picture) = 0;
    virtual void SetSuspendPopCaption(const std::string& caption) = 0;
    virtual void EnableSuspendPop(bool enabled) = 0;
    // Registers the key (0: none); throws EInvalidOperation when the system refuses it.
    virtual void SetHotkey(HotkeySlot slot, uint16_t shortcut) = 0;

    // The black curtain of the panic.
    virtual void ShowCurtain(bool visible) = 0;

    // The windows the menu opens, and the end of the program.
    virtual void ShowSettings() = 0;
    virtual void ShowHelpContents() = 0;
    virtual void ShowAbout() = 0;
    virtual void ShowWallpaperList(const std::vector<std::string>& list) = 0;
    virtual void CloseMainForm() = 0;
};

class TKyrcMainForm {
public:
    TKyrcMainForm(SettingsHolder& settings, WallpaperChooser& chooser, MainFormServices& services);

    // Steps 5 to 9 of the form's creation, after the settings were loaded: apply, tips, and the
    // start-up change. An error of ApplySettings ends it and goes to the caller.
    void FormCreate();

    // The end of the Windows session (wparam: the session really ends).
    void EndSession(bool ending);

    // The change cycle, shared by Timer1 (kTimerTag), ForcePop and ForceKey (kForceTag).
    void Timer1Timer(int tag);

    // Menu commands and the other triggers.
    void SettingPopClick();
    void ContentsPopClick();
    void About2Click();
    void UpdateListPopClick();
    void ListUpPopClick();
    void SuspendPopClick();
    void ClsPopClick();
    void QuitPopClick();
    void TrayIcon1DblClick();  // the panic, also PanicKey

    void ApplySettings();
    void SuspendTimer();
    void ResumeTimer();
    void UpdateTrayIcon(bool running);

    bool Running() { return services_.TimerInterval() != 0; }

private:
    bool StopConditionHolds();

    SettingsHolder& settings_;
    WallpaperChooser& chooser_;
    MainFormServices& services_;
};

// Timer1's interval for a TimeBar position: minutes * 60000 + 1 milliseconds.
uint32_t ChangeInterval(int minutes);

// "ZADAzirodo - " followed by text.
std::string TrayTip(const std::string& text);

}  // namespace kyrc

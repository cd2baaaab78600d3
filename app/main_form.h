// The main form's behaviour: start-up, the change cycle, the menu commands, panic and suspend.
//
// TKyrcMainForm decides; the window that hosts it (main_form_win) owns the real components and
// carries the decisions out through MainFormServices. Settings are read from the holder at the
// moment each step needs them.
//
// Nothing of the user's is lost by a fault: only ClsPopClick clears the wallpaper; with no
// picture to show the desktop stays as it is and the tray tip says why. The errors of a change,
// the panic and the start-up are shown by the form itself after it has tidied up (splash
// closed, curtain down), one box at a time: while one is open, changes that run meanwhile (the
// box's loop still dispatches the timer) show none of their own. ApplySettings throws its
// error to the caller, after everything else has been applied.
#pragma once

#include <cstdint>
#include <exception>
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

// What the tray tip says when a change has no picture to show.
extern const char* const kNoPictureTip;
extern const char* const kTempFolderTip;
extern const char* const kNoStartPictureTip;
extern const char* const kNoPanicPictureTip;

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

    // Pictures and the desktop. PreparePicture gives "" for a picture only when the
    // temporary folder cannot be made, and shows nothing itself; a conversion error is thrown.
    virtual std::string PreparePicture(const std::string& picture) = 0;
    virtual TWpStyle ChooseStyle(const std::string& file) = 0;
    virtual bool SetWallPaper(const std::string& file, TWpStyle style) = 0;
    virtual bool StoreWallPaper(const std::string& file, TWpStyle style) = 0;
    virtual std::string GetWallPaper() = 0;
    // Removes what a conversion cut short by the end of the last run left in the folder.
    virtual void RemoveTempLeftover(const std::string& temp_folder) = 0;

    // The application's error box, and a plain message box; both modal.
    virtual void ShowError(const std::exception& error) = 0;
    virtual void ShowMessage(const std::string& text) = 0;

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

    // The form's creation after the settings were loaded: the temporary folder's leftover
    // removed, apply, tips, and the start-up change. A hotkey that cannot be registered costs
    // only that key: the rest still runs, and the error is shown at the end.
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

    // Every hotkey the system takes is registered, then the list is built and the timer set;
    // the keys it refused are then thrown (one refusal as it came, several as one
    // EInvalidOperation listing each).
    void ApplySettings();
    void SuspendTimer();
    void ResumeTimer();
    void UpdateTrayIcon(bool running);

    bool Running() { return services_.TimerInterval() != 0; }

private:
    // A picture made ready for the writer: file is "" when it cannot be shown, then error
    // holds a conversion error, or else the temporary folder could not be made.
    struct Prepared {
        std::string file;
        std::exception_ptr error;
    };

    bool StopConditionHolds();
    void StartUpChange();
    Prepared Prepare(const std::string& picture);
    // The tip and the box for a picture that could not be prepared.
    void ExplainUnprepared(const Prepared& prepared);
    void Report(const std::exception& error);
    void Report(const std::exception_ptr& error);
    void ReportMessage(const std::string& text);

    SettingsHolder& settings_;
    WallpaperChooser& chooser_;
    MainFormServices& services_;
    bool box_open_ = false;
};

// Timer1's interval for a TimeBar position: minutes * 60000 + 1 milliseconds.
uint32_t ChangeInterval(int minutes);

// "ZADAzirodo - " followed by text.
std::string TrayTip(const std::string& text);

}  // namespace kyrc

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

#include "app/app_windows.h"
#include "app/excluded_pictures.h"
#include "app/wallpaper_chooser.h"
#include "app/wallpaper_history.h"
#include "core/clock.h"
#include "wallpaper/wallpaper_change.h"
#include "watchers/stop_conditions.h"

namespace kyrc {

class SettingsHolder;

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
extern const char* const kNoPreviousTip;
// The box for a picture that cannot be read; its path and what its reader said follow.
extern const char* const kSkippedPictureText;
extern const char* const kUnreadPictureText;
// While the list is being built: the text, then the count of pictures found so far.
extern const char* const kBuildingListTip;

// Why a change found nothing to show, said in a balloon from the tray icon.
extern const char* const kNoFolderBalloon;
extern const char* const kNoPictureBalloon;
extern const char* const kUnreadableBalloon;
// At most one such balloon in this long.
constexpr uint32_t kBalloonQuietMs = 60000;

// The four tray pictures.
enum class TrayPicture { NormalIcon, SuspendIcon, OldIcon, OldIconX };

// The global hotkeys, in the order ApplySettings gives them their keys.
enum class HotkeySlot { PanicKey, ForceKey, SuspendKey, PreviousKey };

// What the main form needs of its window: the tray icon and its menu, the timer, the hotkeys,
// the curtain and the boxes. One call per component action.
class MainFormServices {
public:
    virtual ~MainFormServices() = default;

    // The application's error box, and a plain message box; both modal.
    virtual void ShowError(const std::exception& error) = 0;
    virtual void ShowMessage(const std::string& text) = 0;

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

    // A balloon from the tray icon with one sentence; a click on it opens the settings.
    virtual void ShowBalloon(const std::string& text) = 0;

    // Ends the program once the message loop is back.
    virtual void CloseMainForm() = 0;
};

// What the main form is made of besides its window.
struct MainFormParts {
    SettingsHolder& settings;
    // Where WallpaperList comes from and how it is ordered.
    PathCollation collation;
    const DirectoryEnumerator& directory;
    const Clock& clock;
    // Whether a picture of the history is still there; the pictures never to be shown again.
    const FileProbe& files;
    ExcludedPictures& excluded;
    // Where the state to go on from after a restart is kept ("" for nowhere).
    std::string data_folder;
    FolderSystem& folders;
    // The change of the wallpaper, the stop conditions' questions, the other windows.
    WallpaperChange& change;
    StopConditionSources& stop_sources;
    AppWindows& windows;
    MainFormServices& services;
};

class TKyrcMainForm {
public:
    explicit TKyrcMainForm(const MainFormParts& parts);
    TKyrcMainForm(const TKyrcMainForm&) = delete;
    TKyrcMainForm& operator=(const TKyrcMainForm&) = delete;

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
    // The way back: the wallpaper shown before (PreviousKey too), the folder of a picture
    // shown, a picture shown never to be shown again (then a change follows). monitor: the
    // index in ShownPictures.
    void PreviousPopClick();
    void OpenFolderPopClick(size_t monitor);
    void ExcludePopClick(size_t monitor);
    // An excluded picture taken back: back in the wallpaper list at once. Throws the
    // EInOutError of a file that cannot be written, and the picture then stays excluded, as
    // the file still says.
    void TakeBackPicture(const std::string& picture);
    // The pictures on the desktop now, the primary monitor's first; empty before the first
    // change of this run.
    const PictureSet& ShownPictures() const { return shown_; }

    // The monitors have changed (after a burst of display changes has settled): a desktop
    // the program made for the monitors is made again for the new ones without moving the
    // list. Monitors that remain keep their pictures, a new one takes the next picture.
    void DisplaysChanged();

    // The list built off the window's thread: pictures found so far, and a list (or the end of
    // the build) that waits to be taken. A change asked for while there was no list runs now.
    void ListProgress(size_t found);
    void WallpaperListReady();

    // Every hotkey the system takes is registered, then the list is built and the timer set;
    // the keys it refused are then thrown (one refusal as it came, several as one
    // EInvalidOperation listing each).
    void ApplySettings();
    void SuspendTimer();
    void ResumeTimer();
    void UpdateTrayIcon(bool running);

    bool Running() { return services_.TimerInterval() != 0; }

    // WallpaperList, CurrentWallpaper and the orders.
    WallpaperChooser& Chooser() { return chooser_; }
    const WallpaperChooser& Chooser() const { return chooser_; }

private:
    bool StopConditionHolds();
    // The change cycle; may_build: an empty list may start a build (not when the change was
    // waiting for one that has just ended).
    void RunChange(int tag, bool may_build);
    // The list built anew from the settings: here, or off the window's thread. The first
    // build of the run may start from the list kept by the last run, and goes on from where
    // that run stood.
    void RebuildList();
    // The first list of the run: where the last run stood, when it is to be gone on from.
    void ResumeOnce();
    // The state to go on from, after a change that showed pictures.
    void KeepState();
    void Tip(const std::string& tip);
    // The balloon saying why there is nothing to show: no folder, no picture of a kind that
    // is shown, or every picture unreadable. Not while the user is busy in full screen, and
    // not twice within a minute.
    void SayNothingToShow(const char* reason);
    void SayIfListEmpty();
    // The pictures a change failed on since the last one shown; when every picture of the list
    // has failed, the user is told (say: the change was asked for by the user).
    void NoteFailures(const PictureSet& pictures, const ChangeResult& result, bool say);
    void StartUpChange();
    // A change of one picture with the style settings of its source: by size from the
    // basic pages, or a page's given style.
    ChangeResult Change(ChangeReason reason, const PictureSet& pictures, bool automatic,
                        TWpStyle given = wpCenter, ScaleMode given_scale = ScaleMode::Stretch);
    // The pictures of an automatic change: one, or with a picture per monitor one for each
    // monitor, in the list's order and none twice while the list has enough. Empty when the
    // list is.
    PictureSet NextPictures();
    // Takes out of the list the picture a change failed on.
    void DropFailed(const PictureSet& pictures, const ChangeResult& result);
    // The tip and the box for a change refused before or while writing.
    // A picture that failed is named, and whether it was skipped (it left the list).
    void ExplainRefusal(const ChangeResult& result, const PictureSet& pictures = PictureSet(),
                        bool skipped = false);
    // A change that showed pictures: they are the ones shown now, and the newest of the
    // history.
    void Shown(const PictureSet& pictures);
    void Report(const std::exception& error);
    void Report(const std::exception_ptr& error);
    void ReportMessage(const std::string& text);

    // How the pictures shown were placed, to place them again for other monitors.
    struct Placement {
        bool automatic = true;
        TWpStyle given = wpCenter;
        ScaleMode given_scale = ScaleMode::Stretch;
        bool prepared = false;             // the program made the bitmap for the monitors
        std::vector<std::string> devices;  // each picture's monitor, with one per monitor
    };

    SettingsHolder& settings_;
    WallpaperChange& change_;
    StopConditionSources& stop_sources_;
    const Clock& clock_;
    AppWindows& windows_;
    MainFormServices& services_;
    ExcludedPictures& excluded_;
    WallpaperChooser chooser_;
    WallpaperHistory history_;
    PictureSet shown_;
    Placement placement_;  // of shown_
    Placement asked_;      // of the change running now
    std::string data_folder_;
    FolderSystem& folders_;
    std::string tip_;          // the tip that a finished list build gives back
    bool said_ = false;        // a balloon was shown at said_at_
    uint32_t said_at_ = 0;     // milliseconds since midnight
    bool say_when_built_ = false;  // the list build under way was asked for by the user
    std::vector<std::string> failed_;  // pictures failed since the last one shown
    bool first_build_ = true;  // no list built in this run yet
    bool resume_pending_ = true;
    bool start_pending_ = false;  // the start-up change waits for the list
    int change_pending_ = -1;     // a change's tag that waits for the list
    bool box_open_ = false;
};

// Timer1's interval for a TimeBar position: minutes * 60000 + 1 milliseconds.
uint32_t ChangeInterval(int minutes);

// "ZADAzirodo - " followed by text.
std::string TrayTip(const std::string& text);

// A menu item's caption with its hotkey after a tab ("強制変更\tCtrl+Alt+F"); the caption
// alone for no key. A key shown before is replaced.
std::string CaptionWithKey(const std::string& caption, uint16_t shortcut);

}  // namespace kyrc

// The current settings: the state of every control of the settings dialog TSettingForm that
// holds a setting or whose enabled state changes, named as the controls are.
//
// The holder lives for the whole run; every part of the program reads a setting from the
// member that holds it, at the moment it acts (an unapplied edit is in force at once). The
// dialog's window mirrors the holder both ways: it writes what the user does through the
// setters and follows the holder's changes through Subscribe.
//
// The holder keeps the dialog's rules by itself, on every change, whoever makes it (the user,
// LoadSettings, a radio button of the same group taking over):
// - radio buttons: turning one on turns the other radio buttons of its parent off;
// - the group rule of the group check boxes and group radio buttons (AutoRadio, JpegCheck,
//   PCenterRadio, SCenterRadio, ECenterRadio, SplashCheck, AppCheck): the controls of the
//   same parent with the same Tag are enabled exactly while the group control is checked;
// - the change and click handlers of the dialog (NotTimerCheckClick, StartChangeCheckClick,
//   EndChangeCheckClick, TimeBarChange, and MarkModified for the others). They run on every
//   change of the checked state, on and off alike, so the enabling rules hold after a reload
//   too; SStretchCheck and EStretchCheck are enabled exactly while their page's change check
//   box is checked, its given-picture radio button is on and the centre radio button is on.
// - the mark of unapplied changes is the enabled state of UpdateBtn (Modified()).
// Hotkey controls mark nothing when they change: the dialog calls PanicKeyExit when the
// focus leaves one of them, and TimeEditExit when it leaves TimeEdit.
//
// A disabled frame (StartGroupBox, EndGroupBox) makes everything inside it unusable although
// the controls inside keep their own enabled state (StartBmpEdit, EndBmpEdit stay enabled).
//
// Each control's name, parent and Tag are those of the form (settings/setting_form_controls.h).
// Before a load the states are those of the dialog's form description.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/scale_mode.h"
#include "core/wp_style.h"
#include "settings/control_state.h"
#include "settings/proc_check_form.h"

namespace kyrc {

// The pages of the dialog, in tab order; PageControl1's item index.
enum class SettingPage { BasePage, BasePage2, PanicPage, HotkeyPage, StartPage, EndPage, OtherPage };

// The most folders that AddFolder accepts; a loaded list may hold more.
constexpr int kMaxFolders = 20;

class SettingsHolder : private ControlOwner {
public:
    using Listener = std::function<void(ControlState& control, ChangeKind kind)>;

    SettingsHolder();
    ~SettingsHolder();
    SettingsHolder(const SettingsHolder&) = delete;
    SettingsHolder& operator=(const SettingsHolder&) = delete;

    // Listeners hear every real change of every control, the rules' own changes included,
    // in the order they happen. A listener may change controls; it must not destroy the holder.
    int Subscribe(Listener listener);
    void Unsubscribe(int id);

    // Every control, in the order of the form; Find is by exact name, nullptr when unknown.
    using ControlOwner::Controls;
    ControlState* Find(const std::string& name) const;

    // The mark of unapplied changes (UpdateBtn enabled).
    void MarkModified() { UpdateBtn.SetEnabled(true); }
    void ClearModified() { UpdateBtn.SetEnabled(false); }
    bool Modified() const { return UpdateBtn.Enabled(); }

    // Placement styles: tile radio button on gives wpTile, else the stretch check box
    // (enabled or not) gives wpStretch, else wpCenter.
    TWpStyle GetPanicStyle() const;
    TWpStyle GetStartStyle() const;
    TWpStyle GetEndStyle() const;
    // How a stretched picture is stretched: the item of ScaleBox, PScaleBox, SScaleBox,
    // EScaleBox (none selected counts as Stretch).
    ScaleMode GetScale() const;
    ScaleMode GetPanicScale() const;
    ScaleMode GetStartScale() const;
    ScaleMode GetEndScale() const;

    // Handlers the dialog calls for events that are not state changes.
    void TimeEditExit();   // focus leaves TimeEdit: TimeBar takes its value, both in range
    void PanicKeyExit();   // focus leaves a hotkey control
    // A folder chosen with AddBtn: added at the end, then AddBtn/DeleteBtn and the mark.
    void AddFolder(const std::string& path);
    // DeleteBtn: deletes the selected folder; false (and nothing marked) when none is selected.
    bool DeleteSelectedFolder();
    // AddBtn enabled exactly below kMaxFolders items, DeleteBtn exactly with at least one.
    void UpdateFolderButtons();

    // The steps after LoadSettings at the dialog's creation: TimeEdit shows TimeBar, the
    // folder buttons, the interval and start/end rules, AppCheck greyed unless the monitored
    // programs can be watched, and no unapplied changes.
    void AfterLoad(bool app_check_available);
    // The steps after LoadSettings when changes are cancelled.
    void AfterReload();

    // The dialog's handlers; each also runs on the changes that the form wires to it.
    void NotTimerCheckClick();
    // JpegCheck and PngWebpCheck: the temporary folder is used by either.
    void ImageFilesClick();
    void StartChangeCheckClick();
    void EndChangeCheckClick();
    void TimeBarChange();

    // ---- the controls, page by page ----
    ItemIndexState PageControl1;

    // BasePage
    ListBoxState FolderListBox;
    ControlState AddBtn;
    ControlState DeleteBtn;
    CheckBoxState SubFoldersCheck;  // the folders' subfolders too
    TrackBarState TimeBar;        // 1..120, the interval in minutes
    SpinEditState TimeEdit;       // second face of TimeBar, never stored
    ControlState Label8;
    CheckBoxState NotTimerCheck;
    CheckBoxState PerMonitorCheck;  // a wallpaper of its own on every monitor

    // BasePage2
    RadioButtonState TileRadio;
    RadioButtonState CenterRadio;
    RadioButtonState AutoRadio;   // group, Tag 25
    ControlState Label4;
    SpinEditState Border;         // 0..100
    ControlState Label5;
    CheckBoxState StretchCheck;
    ItemIndexState ScaleBox;       // how StretchCheck stretches (ScaleMode); enabled with it
    CheckBoxState NoEnlargeCheck;  // small pictures keep their size
    ItemIndexState ArrayGroup;    // 4 items, -1 for none
    CheckBoxState ResumeCheck;    // the order goes on after a restart
    CheckBoxState JpegCheck;      // group, Tag 2002
    CheckBoxState PngWebpCheck;   // PNG and WebP files too; uses the temporary folder
    CheckBoxState JpegTo8bit;
    ControlState Label7;
    EditState TempFolderEdit;
    ControlState TempBrowseBtn;

    // PanicPage
    EditState PanicFileEdit;
    RadioButtonState PTileRadio;
    RadioButtonState PCenterRadio;  // group, Tag 35
    CheckBoxState PStretchCheck;
    ItemIndexState PScaleBox;  // enabled with PStretchCheck
    CheckBoxState PSuspendCheck;
    CheckBoxState PanicBlack;

    // HotkeyPage
    HotKeyState PanicKey;
    HotKeyState ForceKey;
    HotKeyState SuspendKey;
    HotKeyState PreviousKey;  // back to the wallpaper before

    // StartPage
    CheckBoxState StartChangeCheck;
    RadioButtonState StartAutoSet;
    RadioButtonState StartManSet;
    ControlState StartGroupBox;
    EditState StartBmpEdit;
    ControlState StartBmpBrouse;
    RadioButtonState STileRadio;
    RadioButtonState SCenterRadio;  // group, Tag 65
    CheckBoxState SStretchCheck;
    ItemIndexState SScaleBox;       // enabled with SStretchCheck
    CheckBoxState RunAtLogonCheck;  // the program's Run value, no value of the store

    // EndPage
    CheckBoxState EndChangeCheck;
    RadioButtonState EndAutoSet;
    RadioButtonState EndManSet;
    ControlState EndGroupBox;
    EditState EndBmpEdit;
    ControlState EndBmpBrouse;
    RadioButtonState ETileRadio;
    RadioButtonState ECenterRadio;  // group, Tag 75
    CheckBoxState EStretchCheck;
    ItemIndexState EScaleBox;  // enabled with EStretchCheck

    // OtherPage
    CheckBoxState SplashCheck;      // group, Tag 50
    ControlState Label9;
    ItemIndexState SplashPosBox;    // 5 items, -1 for none
    RadioButtonState IconRadio1;
    RadioButtonState IconRadio2;
    CheckBoxState ZoomCheck;
    CheckBoxState SSCheck;
    CheckBoxState AppCheck;         // group, Tag 55
    ControlState AppSetBtn;
    CheckBoxState FullScreenCheck;  // hold back while a full-screen program runs
    CheckBoxState BatteryCheck;     // ... on battery or in power saving
    CheckBoxState LockedCheck;      // ... while the session is locked
    CheckBoxState Com1;
    CheckBoxState Com2;
    CheckBoxState Com3;
    CheckBoxState Com4;
    CheckBoxState Com5;

    // Below the pages
    ControlState OKBtn;
    ControlState CancelBtn;
    ControlState UpdateBtn;
    ControlState HelpBtn;

    // The monitored programs of TProcCheckForm, read with the settings at the creation and
    // kept by that dialog (its OK saves them, its cancel reads them again).
    kyrc::CheckProcList CheckProcList;

private:
    using Handler = void (SettingsHolder::*)();
    void ControlChanged(ControlState& control, ChangeKind kind) override;
    void Wire(const ControlState& control, Handler handler);
    void EnableGroup(const ControlState& self, bool enable);
    void UpdateStartPage();
    void UpdateEndPage();
    void UpdateTimerControls();
    void UpdateTempFolderControls();

    std::map<const ControlState*, Handler> handlers_;
    std::map<const ControlState*, std::vector<RadioButtonState*>> radio_siblings_;
    std::map<const ControlState*, std::vector<ControlState*>> tag_groups_;
    std::map<const ControlState*, ControlState*> followers_;  // enabled exactly as the key
    std::map<int, Listener> listeners_;
    int next_listener_ = 1;
};

}  // namespace kyrc

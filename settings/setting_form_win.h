// TSettingForm: the settings dialog "ZADAzirodoの設定", the window of the settings holder.
//
// The window exists only while the dialog is shown; the holder keeps the settings the whole
// run. While shown, every user action goes into the holder through its setters, and every
// change of the holder (its own rules included) comes back to the controls through its
// listener. The flows of the buttons are those of settings/settings_store.h.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/registry.h"
#include "platform/handles_win.h"
#include "platform/window_win.h"
#include "settings/settings_holder.h"
#include "settings/system_folders.h"
#include "shell/scl_list_box_win.h"

namespace kyrc {

// The shell's folder browser over the whole namespace, file-system folders only, nothing
// preselected. False when cancelled.
bool BrowseForFolder(HWND owner, const std::string& title, std::string& path);

// The picture open dialog with a preview: path holds the previous file name on entry and the
// chosen file on success. False when cancelled.
bool OpenPictureFile(HWND owner, const std::string& title, std::string& path);

class TSettingForm : private Dialog {
public:
    struct Callbacks {
        std::function<void()> applySettings;     // the main form's ApplySettings
        std::function<void()> showHelpContents;  // the help file's topics window
        // A control's pop-up help topic at the control's top left corner (screen pixels).
        std::function<void(int helpContext, POINT topLeftOfControlOnScreen)> showContext;
        std::function<void()> showProcCheck;     // the monitored programs dialog, modal
        // The two pickers; empty ones use BrowseForFolder and OpenPictureFile.
        std::function<bool(HWND owner, const std::string& title, std::string& path)>
            browseFolder;
        std::function<bool(HWND owner, const std::string& title, std::string& path)>
            openPicture;
    };

    TSettingForm(SettingsHolder& holder, Registry& registry, const SystemFolders& folders,
                 Callbacks callbacks);
    ~TSettingForm() override;

    // The dialog's creation: the store into the holder (CreateSettings). A load error goes
    // to the application's error box and the rest of the creation steps do not run.
    void LoadAtStart(bool appCheckAvailable);

    // Shows the dialog modally and returns when it is closed; when it is already open it is
    // restored and activated instead.
    void ShowModalOrActivate(HWND owner);
    // The same dialog without its own loop (the caller's message loop drives it).
    bool ShowModeless(HWND owner);
    bool Visible() const;
    // Ends the dialog as cancelled without reloading anything (the main form is closing).
    void CancelModal();

    HWND Handle() const { return Dialog::Handle(); }
    // The window of a control by its name (holder names, plus the frames and labels);
    // nullptr while the dialog is not shown or for an unknown name.
    HWND Control(const std::string& name) const;
    // The help topic of a control: its own number or that of its nearest container.
    static int HelpContextOf(const std::string& name);

private:
    static void RegisterControlClasses();
    struct Page;
    INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;
    // Messages of the page windows and of the dialog itself that concern the controls.
    bool ControlMessage(UINT msg, WPARAM wparam, LPARAM lparam, INT_PTR& result);

    void InitDialog();
    void CreateControls();
    void Teardown();
    void Close(INT_PTR result);
    int Scale(int pixels) const;

    void SyncAll();
    void Mirror(ControlState& control, ChangeKind kind);
    void MirrorEnabled(const ControlState& control);
    void ShowPage(int index);
    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp turn the pages, round.
    bool PageKey(const MSG& msg);
    void TurnPage(int step);
    static LRESULT CALLBACK KeyFilter(int code, WPARAM wparam, LPARAM lparam);

    void OnCommand(int id, int code, HWND hwnd);
    void OnHotKeyExit(HWND hwnd);
    void CommitFocused();
    void ReadHotKey(HWND hwnd);
    void OnHelp(const HELPINFO& info);

    void AddBtnClick();
    void DeleteBtnClick();
    void TempBrowseBtnClick();
    void PanicBrouseClick(const std::string& sender);
    void UpdateBtnClick();
    void OKBtnClick();
    void CancelBtnClick();

    static LRESULT CALLBACK HotKeyProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR id, DWORD_PTR data);
    static INT_PTR CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

    SettingsHolder& holder_;
    Registry& registry_;
    const SystemFolders& folders_;
    Callbacks callbacks_;

    bool modal_ = false;
    bool closing_ = false;   // focus changes of the closing window are no edits
    int listener_ = 0;
    int syncing_ = 0;        // > 0 while the controls are written from the holder
    int dpi_ = 96;
    int fixed_width_ = 0;    // FixedWidth, FixedHeight: the outer size at creation
    int fixed_height_ = 0;
    std::string last_picture_;
    GdiFont font_;
    IconHandle icons_[2];
    HWND tab_ = nullptr;
    std::vector<HWND> pages_;
    std::map<std::string, HWND> windows_;  // control name -> window
    std::map<HWND, std::string> names_;    // window -> control name
    std::unique_ptr<TSclListBox> folder_list_;  // keeps FolderListBox's horizontal extent
};

// The hotkey control's value and the TShortCut code: HOTKEYF_SHIFT/CONTROL/ALT <-> $2000,
// $4000, $8000 in the high byte; HOTKEYF_EXT is the extended mark.
uint16_t ShortCutFromHotKeyValue(WORD value, bool& extended);
WORD HotKeyValueFromShortCut(uint16_t shortcut, bool extended);

}  // namespace kyrc

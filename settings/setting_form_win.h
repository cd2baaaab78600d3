// TSettingForm: the settings dialog "ZADAzirodoの設定", the window of the settings holder.
//
// The window exists only while the dialog is shown; the holder keeps the settings the whole
// run. The controls are bound to the holder once, when the form is made (FormBinding); while
// shown, every user action goes into the holder through its setters, and every change of the
// holder (its own rules included) comes back to the controls through its listener. The flows
// of the buttons are those of settings/settings_store.h.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/registry.h"
#include "platform/handles_win.h"
#include "platform/system_folders.h"
#include "platform/window_win.h"
#include "settings/excluded_form_win.h"
#include "settings/hotkey_field_win.h"
#include "settings/setting_form_binding_win.h"
#include "settings/setting_form_pages_win.h"
#include "settings/settings_holder.h"
#include "shell/scl_list_box_win.h"

namespace kyrc {

class TSettingForm : private Dialog {
public:
    struct Callbacks {
        std::function<void()> apply_settings;      // the main form's ApplySettings
        std::function<void()> show_help_contents;  // the help file's topics window
        // A control's pop-up help topic at the control's top left corner (screen pixels).
        std::function<void(int help_context, POINT top_left_of_control_on_screen)> show_context;
        // The topics window at a topic: the page's, from the caption's help button. Empty:
        // the application's help (shell/help_win.h).
        std::function<void(int help_context)> show_topic;
        std::function<void()> show_proc_check;  // the monitored programs dialog, modal
        // The pictures never to be shown again, for ExcludedBtn's dialog; without a list the
        // button does nothing.
        ExcludedPictureSource excluded;
        // The two pickers; empty ones use BrowseForFolder and OpenPictureFile
        // (settings/pickers_win.h).
        std::function<bool(HWND owner, const std::string& title, std::string& path)> browse_folder;
        std::function<bool(HWND owner, const std::string& title, std::string& path)> open_picture;
    };

    // The pictures beside IconRadio1 and IconRadio2: icon resources of the program, loaded at
    // the dialog's size. Without them the places stay empty.
    struct Icons {
        const wchar_t* icon1;
        const wchar_t* icon2;
    };

    TSettingForm(SettingsHolder& holder, Registry& registry, const SystemFolders& folders,
                 Callbacks callbacks, Icons icons = Icons{nullptr, nullptr});
    ~TSettingForm() override;

    // The dialog's creation: the store into the holder (CreateSettings). The values that could
    // not be loaded are told in the application's error box, and the program goes on.
    void LoadAtStart(bool app_check_available);

    // Shows the dialog modally and returns when it is closed; when it is already open it is
    // restored and activated instead.
    void ShowModalOrActivate(HWND owner);
    // The same dialog without its own loop (the caller's message loop drives it).
    bool ShowModeless(HWND owner);
    bool Visible() const;
    // Ends the dialog as cancelled without reloading anything (the main form is closing).
    void CancelModal();

    HWND Handle() const { return Dialog::Handle(); }
    // The window of a control by its name: the form's controls, the pages by their names, a
    // spin edit's arrows as "name.UpDown"; nullptr while the dialog is not shown or for an
    // unknown name.
    HWND Control(const std::string& name) const;

private:
    using Bound = FormBinding::Control;

    static void RegisterControlClasses();
    INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;
    // The controls' messages, of the pages and of the dialog itself.
    bool ControlMessage(UINT msg, WPARAM wparam, LPARAM lparam, INT_PTR& result);

    void InitDialog();
    void Teardown();
    void Close(INT_PTR result);
    void TurnPage(int step);

    void OnCommand(int id, int code, HWND hwnd);
    void LeaveEdit(Bound& control);
    void LeaveHotKey(Bound& control);
    void CommitFocused();
    void OnHelp(const HELPINFO& info);

    void AddBtnClick();
    void DeleteBtnClick();
    void ExcludedBtnClick();
    void TempBrowseBtnClick();
    void PanicBrouseClick(const char* title, EditState& edit);
    void UpdateBtnClick();
    void OKBtnClick();
    void CancelBtnClick();

    SettingsHolder& holder_;
    Registry& registry_;
    const SystemFolders& folders_;
    Callbacks callbacks_;
    FormBinding binding_;
    std::map<int, std::function<void()>> clicks_;  // the buttons on the pages, by id

    bool modal_ = false;
    bool closing_ = false;  // focus changes of the closing window are no edits
    int listener_ = 0;
    int fixed_width_ = 0;  // FixedWidth, FixedHeight: the outer size at creation
    int fixed_height_ = 0;
    std::string last_picture_;
    const wchar_t* icon_names_[2];
    GdiFont font_;
    IconHandle icons_[2];
    SettingFormPages pages_;
    std::unique_ptr<TSclListBox> folder_list_;  // keeps FolderListBox's horizontal extent
    std::vector<std::unique_ptr<HotKeyField>> hotkeys_;
};

}  // namespace kyrc

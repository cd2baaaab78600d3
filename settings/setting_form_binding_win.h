// The settings dialog's controls bound to the settings holder once, when the dialog is made:
// for every control of the form its id, its state in the holder typed by kind, the frame
// around it and its help topic; and, while the dialog is shown, its window. The binding
// writes the holder into the windows and the windows' notifications into the holder.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "settings/control_state.h"
#include "settings/setting_form_controls.h"
#include "settings/settings_holder.h"

namespace kyrc {

// The ids of the controls below the pages that the dialog manager knows.
constexpr int kUpdateBtnId = 1001;
constexpr int kPageControlId = 1002;

class FormBinding {
public:
    struct Control {
        const FormControl* def = nullptr;
        int id = 0;
        int help = 0;                   // HelpContext, its frames' taken into account
        ControlState* state = nullptr;  // nullptr for what the holder does not keep
        StateKinds kinds;
        const ControlState* frame = nullptr;  // the holder's state of the frame around it
        // A radio button of a radio group (ArrayGroup): the group's index and its item.
        ItemIndexState* group = nullptr;
        int group_item = -1;
        std::vector<Control*> inner;  // what a frame that the holder keeps holds
        HWND hwnd = nullptr;          // while shown
        HWND updown = nullptr;        // a spin edit's arrows
    };

    explicit FormBinding(SettingsHolder& holder);
    FormBinding(const FormBinding&) = delete;
    FormBinding& operator=(const FormBinding&) = delete;

    // In the order of the form.
    std::vector<Control>& Controls() { return controls_; }
    // nullptr when unknown.
    Control* ById(int id);
    Control* ByName(const std::string& name);
    const Control* ByName(const std::string& name) const;
    Control* ByWindow(HWND hwnd);

    // The windows of a showing: each control's window is recorded once it is made; Forget
    // drops them all when the dialog goes.
    void SetWindows(Control& control, HWND hwnd, HWND updown);
    void Forget();

    // Holder -> windows. True while a window is being written, so that its echo is no edit.
    void MirrorAll();
    void Mirror(const ControlState& state, ChangeKind kind);
    bool Syncing() const { return syncing_ > 0; }

    // Window -> holder: a control's notification code (BN_CLICKED, EN_CHANGE, LBN_SELCHANGE,
    // CBN_SELCHANGE) taken into its state.
    void Take(Control& control, int code);
    // A hotkey field's value, also outside its notifications.
    void TakeHotKey(Control& control);

private:
    void MirrorEnabled(const Control& control);
    void MirrorValue(const Control& control, ChangeKind kind);

    std::vector<Control> controls_;
    std::map<int, Control*> by_id_;
    std::map<std::string, Control*> by_name_;
    std::map<const ControlState*, Control*> by_state_;
    std::map<HWND, Control*> by_window_;
    int syncing_ = 0;
};

}  // namespace kyrc

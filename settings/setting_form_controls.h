// The settings dialog TSettingForm as data: every control's page, name, kind, caption, place,
// help topic, container and Tag. The settings holder takes its controls' names, parents and
// Tags from here, the dialog's window everything else.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "settings/control_state.h"

namespace kyrc {

enum class ControlKind {
    Tabs, Frame, Label, Check, Radio, Button, Edit, Spin, Track, List, Combo, HotKey, Icon
};

// The page of the controls below the pages (the buttons, the tabs themselves).
constexpr int kFormPage = -1;

struct FormControl {
    int page;               // SettingPage index, or kFormPage
    const char* name;
    ControlKind kind;
    const char* caption;
    int x, y, w, h;         // 96-DPI pixels inside the page (inside the client for kFormPage)
    int help;               // HelpContext; 0 takes the container's
    const char* container;  // the frame around the control; nullptr for the page
    int tag;                // Tag
};

// The client of the dialog and the tabs' height, in 96-DPI pixels.
constexpr int kFormClientWidth = 412;
constexpr int kFormClientHeight = 353;

constexpr int kPageCount = 7;
// The pages' names (PageControl1's children) and their tabs' captions, in SettingPage order.
extern const char* const kPageNames[kPageCount];
extern const char* const kPageCaptions[kPageCount];
// Each page's help topic, shown by the caption's help button.
extern const int kPageHelpContexts[kPageCount];
// SplashPosBox's items.
constexpr int kSplashPositionCount = 5;
extern const char* const kSplashPositions[kSplashPositionCount];
// The items of the drop-downs beside the stretch check boxes (ScaleBox, PScaleBox, SScaleBox,
// EScaleBox): stretched, fitted in whole, filling the screen.
constexpr int kScaleCount = 3;
extern const char* const kScaleItems[kScaleCount];

// Every control in tab order: frames come before what they hold, a label before the control
// it names; PageControl1 last.
const std::vector<FormControl>& FormControls();

// By exact name; nullptr when the form has no such control.
const FormControl* FindFormControl(const std::string& name);

// The control whose direct child it is: its frame, its page, or "TSettingForm".
const char* ParentOf(const FormControl& control);

// The name, parent and Tag of a control of the form; throws std::logic_error for a name the
// form does not have.
ControlPlace FormPlace(const char* name);

// The help topic of a control: its own number or that of its nearest container; 0 for none.
int HelpContextOf(const std::string& name);

// The items of a drop-down list of the form, in order; none for any other control.
const std::vector<const char*>& ComboItems(const std::string& name);

}  // namespace kyrc

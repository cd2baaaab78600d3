/*
 * Holds the table of form controls to what it must agree with: the controls kept by
 * SettingsHolder, its own rules for names and frames, and the topics of the help file. The first
 * test walks the holder and the table in both directions, so a control added on one side alone
 * fails under its own name. Help topics are looked up by control name, and the last test searches
 * for each of them in KYRC.HLP. The tests create no window themselves.
 */
#include "settings/setting_form_controls.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "settings/settings_holder.h"

namespace kyrc {
namespace {

// The kinds of the form that can show a state of the holder's kind.
bool KindHoldsState(ControlKind kind, const ControlState& state) {
    // The first cast that fits decides, so a state type derived from another has to be asked for
    // before its base.
    if (dynamic_cast<const RadioButtonState*>(&state)) return kind == ControlKind::Radio;
    if (dynamic_cast<const CheckBoxState*>(&state)) return kind == ControlKind::Check;
    if (dynamic_cast<const SpinEditState*>(&state)) return kind == ControlKind::Spin;
    if (dynamic_cast<const EditState*>(&state)) return kind == ControlKind::Edit;
    if (dynamic_cast<const TrackBarState*>(&state)) return kind == ControlKind::Track;
    if (dynamic_cast<const ListBoxState*>(&state)) return kind == ControlKind::List;
    if (dynamic_cast<const HotKeyState*>(&state)) return kind == ControlKind::HotKey;
    // The tabs, the order's radio group (a frame of radio buttons) and the position list.
    if (dynamic_cast<const ItemIndexState*>(&state))
        return kind == ControlKind::Tabs || kind == ControlKind::Frame ||
               kind == ControlKind::Combo;
    // A state matched by none of the casts ends here, so a new state class for another kind of
    // control fails until it gets its own line above.
    return kind == ControlKind::Label || kind == ControlKind::Button ||
           kind == ControlKind::Frame;
}

TEST(SettingFormControls, EveryHolderControlIsAControlOfTheForm) {
    SettingsHolder holder;
    for (const ControlState* state : holder.Controls()) {
        const FormControl* control = FindFormControl(state->Name());
        ASSERT_NE(control, nullptr) << state->Name();
        EXPECT_EQ(state->Parent(), ParentOf(*control)) << state->Name();
        EXPECT_EQ(state->Tag(), control->tag) << state->Name();
        EXPECT_TRUE(KindHoldsState(control->kind, *state)) << state->Name();
    }
    // And the other way: every control of the form that holds a setting is in the holder,
    // but the radio buttons of ArrayGroup, whose index the holder keeps.
    for (const FormControl& control : FormControls()) {
        // Kinds that hold no setting are listed by hand; a new kind counts as holding one until it
        // is added here.
        const bool holds = control.kind != ControlKind::Frame &&
                           control.kind != ControlKind::Label &&
                           control.kind != ControlKind::Button &&
                           control.kind != ControlKind::Icon;
        // The container is null outside a frame, and a std::string must not be built from null.
        const bool in_group = control.container && std::string(control.container) == "ArrayGroup";
        if (holds && !in_group) {
            EXPECT_NE(holder.Find(control.name), nullptr) << control.name;
        }
    }
}

TEST(SettingFormControls, NamesAreUniqueAndContainersAreFramesOfTheSamePage) {
    std::set<std::string> names;
    for (const FormControl& control : FormControls()) {
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
        if (!control.container) continue;
        const FormControl* frame = FindFormControl(control.container);
        ASSERT_NE(frame, nullptr) << control.name;
        EXPECT_EQ(frame->kind, ControlKind::Frame) << control.name;
        EXPECT_EQ(frame->page, control.page) << control.name;
        // Comparing addresses gives table order because both entries lie in the one table.
        EXPECT_LT(frame, &control) << "a frame comes before what it holds: " << control.name;
    }
    EXPECT_EQ(FindFormControl("NoSuchControl"), nullptr);
    EXPECT_THROW(FormPlace("NoSuchControl"), std::logic_error);
}

TEST(SettingFormControls, HelpTopicIsTheControlsOrItsNearestContainers) {
    // A topic of 0 means none, both for a control without one (Label4) and for an unknown name
    // (NoSuch).
    const struct {
        const char* name;
        int help;
    } cases[] = {{"FolderListBox", 11}, {"Label8", 12},  {"ArrayGroup0", 24}, {"Com3", 73},
                 {"AutoRadio", 22},     {"Label4", 0},   {"OKBtn", 0},        {"NoSuch", 0}};
    for (const auto& c : cases) EXPECT_EQ(HelpContextOf(c.name), c.help) << c.name;
}

// The caption's help button and F1 find their topics in the help file that ships.
TEST(SettingFormControls, EveryHelpTopicOfTheFormIsInTheHelpFile) {
    std::ifstream in(KYRC_SOURCE_DIR "/help/KYRC.HLP", std::ios::binary);
    ASSERT_TRUE(in) << "help/KYRC.HLP missing";
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The added line feed lets a topic on the very first line match; the space after the number
    // keeps 1 from matching "#topic 10 ".
    const std::string text = "\n" + buffer.str();
    std::set<int> contexts(kPageHelpContexts, kPageHelpContexts + kPageCount);
    for (const FormControl& control : FormControls()) contexts.insert(HelpContextOf(control.name));
    contexts.erase(0);
    for (int context : contexts)
        EXPECT_NE(text.find("\n#topic " + std::to_string(context) + " "), std::string::npos)
            << context;
}

}  // namespace
}  // namespace kyrc

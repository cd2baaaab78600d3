// The states of the settings dialog's controls, kept without any window.
//
// Every state object belongs to an owner (the settings holder) and reports each real change
// to it: a setter that leaves the state as it was reports nothing, so a window that mirrors
// the state and echoes it back cannot loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kyrc {

// What of a control changed.
enum class ChangeKind { Enabled, Checked, Position, Text, Items, ItemIndex, HotKey };

class ControlState;
class CheckBoxState;
class RadioButtonState;
class TrackBarState;
class EditState;
class SpinEditState;
class ListBoxState;
class ItemIndexState;
class HotKeyState;

// A state seen as each kind it is: a radio button is a check box too, a spin edit an edit.
// The kinds it is not stay nullptr.
struct StateKinds {
    CheckBoxState* check_box = nullptr;
    RadioButtonState* radio_button = nullptr;
    TrackBarState* track_bar = nullptr;
    EditState* edit = nullptr;
    SpinEditState* spin_edit = nullptr;
    ListBoxState* list_box = nullptr;
    ItemIndexState* item_index = nullptr;
    HotKeyState* hot_key = nullptr;
};

// Receives every change of the controls it owns, and lists them.
class ControlOwner {
public:
    virtual void ControlChanged(ControlState& control, ChangeKind kind) = 0;

    // Every control of the owner, in the order they were made.
    const std::vector<ControlState*>& Controls() const { return controls_; }

protected:
    ControlOwner() = default;
    ~ControlOwner() = default;
    ControlOwner(const ControlOwner&) = delete;
    ControlOwner& operator=(const ControlOwner&) = delete;

private:
    friend class ControlState;
    std::vector<ControlState*> controls_;
};

// Where a control sits in its form. parent names the container whose direct child the
// control is; the group rule and the radio buttons look for siblings among the controls of
// the same parent.
struct ControlPlace {
    const char* name;
    const char* parent;
    int tag;
};

// A plain control: name, parent container, Tag and enabled state (labels, buttons, frames).
class ControlState {
public:
    ControlState(ControlOwner& owner, const ControlPlace& place, bool enabled = true);
    virtual ~ControlState() = default;
    ControlState(const ControlState&) = delete;
    ControlState& operator=(const ControlState&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Parent() const { return parent_; }
    int Tag() const { return tag_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // What the state is, typed; a plain control is none of the kinds.
    virtual StateKinds Kinds() { return StateKinds{}; }

protected:
    void Changed(ChangeKind kind) { owner_.ControlChanged(*this, kind); }
    ControlOwner& owner_;

private:
    std::string name_;
    std::string parent_;
    int tag_;
    bool enabled_;
};

// A check box (two states). group: a group check box that drives the siblings of its Tag.
class CheckBoxState : public ControlState {
public:
    CheckBoxState(ControlOwner& owner, const ControlPlace& place, bool enabled = true,
                  bool checked = false, bool group = false);

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    // A group check box or group radio button (enables the siblings with its Tag).
    bool IsGroupControl() const { return group_; }
    StateKinds Kinds() override;

private:
    bool checked_;
    bool group_;
};

// A radio button. Its owner keeps the radio rule: turning one on turns every other radio
// button of the same parent off; turning one off affects only itself.
class RadioButtonState : public CheckBoxState {
public:
    using CheckBoxState::CheckBoxState;
    StateKinds Kinds() override;
};

// A track bar; the position is kept within Min..Max.
class TrackBarState : public ControlState {
public:
    TrackBarState(ControlOwner& owner, const ControlPlace& place, int min, int max, int position);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetPosition(int position);
    StateKinds Kinds() override;

private:
    int min_, max_, position_;
};

// An edit: its text.
class EditState : public ControlState {
public:
    using ControlState::ControlState;
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    StateKinds Kinds() override;

protected:
    std::string text_;
};

// A spin edit: an edit whose text is read as a number within MinValue..MaxValue.
class SpinEditState : public EditState {
public:
    SpinEditState(ControlOwner& owner, const ControlPlace& place, bool enabled, int min_value,
                  int max_value, int value);
    int MinValue() const { return min_value_; }
    int MaxValue() const { return max_value_; }
    // The text as an integer, MinValue when it is none; not brought into range.
    int Value() const;
    // Writes the value brought into range as text.
    void SetValue(int value);
    // What the spin edit does when it loses the focus: a value out of range is brought in.
    void Exit();
    StateKinds Kinds() override;

private:
    int Clamp(int value) const;
    int min_value_, max_value_;
};

// A list box: items in list order and the selected index (-1 for none).
class ListBoxState : public ControlState {
public:
    using ControlState::ControlState;
    const std::vector<std::string>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear();
    void Add(const std::string& item);
    // Deletes the item at index (nothing when out of range); the selection is cleared.
    void Delete(int index);
    void SetItems(const std::vector<std::string>& items);
    int ItemIndex() const { return item_index_; }
    // An index outside the items selects nothing.
    void SetItemIndex(int index);
    StateKinds Kinds() override;

private:
    std::vector<std::string> items_;
    int item_index_ = -1;
};

// A radio group or a drop-down list: a fixed number of items and the selected index.
// A radio group brings an index into -1..count-1; a drop-down list selects nothing for an
// index outside 0..count-1.
class ItemIndexState : public ControlState {
public:
    enum class OutOfRange { Clamp, SelectNone };
    ItemIndexState(ControlOwner& owner, const ControlPlace& place, bool enabled, int count,
                   int item_index, OutOfRange rule);
    int Count() const { return count_; }
    int ItemIndex() const { return item_index_; }
    void SetItemIndex(int index);
    StateKinds Kinds() override;

private:
    int count_, item_index_;
    OutOfRange rule_;
};

// A hotkey control: the 16-bit shortcut code (virtual key in the low byte, $2000 Shift,
// $4000 Ctrl, $8000 Alt; 0 for none) and the extended-key mark, which is not stored.
class HotKeyState : public ControlState {
public:
    using ControlState::ControlState;
    uint16_t HotKey() const { return hotkey_; }
    bool Extended() const { return extended_; }
    void SetHotKey(uint16_t shortcut, bool extended = false);
    StateKinds Kinds() override;

    // The field's edit: what it held when the edit began, and whether the key differs from
    // that when it ends (then the next edit begins from the key as it is).
    void BeginEdit();
    bool EndEdit();

private:
    uint16_t hotkey_ = 0;
    bool extended_ = false;
    uint16_t edit_start_ = 0;
    bool edit_start_extended_ = false;
};

}  // namespace kyrc

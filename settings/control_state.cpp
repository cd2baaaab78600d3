/*
 * Holds the state of dialog controls as plain objects, apart from any real window. Each object
 * registers with its owner when built, and its setters bring the value into range where there is
 * one, compare it with the stored one, store it and only then call Changed. Setting an equal value
 * therefore reports nothing, and whatever Changed reaches already sees the new state. Kinds gives
 * typed pointers to the object, so a caller can find out what it is without a cast.
 */
#include "settings/control_state.h"

#include <algorithm>

#include "settings/int_text.h"

namespace kyrc {

ControlState::ControlState(ControlOwner& owner, const ControlPlace& place, bool enabled)
    : owner_(owner), name_(place.name), parent_(place.parent), tag_(place.tag), enabled_(enabled) {
    // The derived part is not constructed yet, so at this point the pointer may be stored but not
    // used as the full control.
    owner_.controls_.push_back(this);
}

void ControlState::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Changed(ChangeKind::Enabled);
}

CheckBoxState::CheckBoxState(ControlOwner& owner, const ControlPlace& place, bool enabled,
                             bool checked, bool group)
    : ControlState(owner, place, enabled), checked_(checked), group_(group) {}

StateKinds CheckBoxState::Kinds() {
    StateKinds kinds;
    kinds.check_box = this;
    return kinds;
}

StateKinds RadioButtonState::Kinds() {
    // Starts from the base answer, so a radio button is found both as a check box and as a radio
    // button.
    StateKinds kinds = CheckBoxState::Kinds();
    kinds.radio_button = this;
    return kinds;
}

void CheckBoxState::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    Changed(ChangeKind::Checked);
}

// The position is stored as given; only SetPosition clamps it.
TrackBarState::TrackBarState(ControlOwner& owner, const ControlPlace& place, int min, int max,
                             int position)
    : ControlState(owner, place), min_(min), max_(max), position_(position) {}

StateKinds TrackBarState::Kinds() {
    StateKinds kinds;
    kinds.track_bar = this;
    return kinds;
}

void TrackBarState::SetPosition(int position) {
    // Clamped before the comparison: with a range of 0 to 10 and the position at 10, setting 15
    // becomes 10 and reports nothing.
    position = std::min(std::max(position, min_), max_);
    if (position_ == position) return;
    position_ = position;
    Changed(ChangeKind::Position);
}

StateKinds EditState::Kinds() {
    StateKinds kinds;
    kinds.edit = this;
    return kinds;
}

void EditState::SetText(const std::string& text) {
    if (text_ == text) return;
    text_ = text;
    Changed(ChangeKind::Text);
}

SpinEditState::SpinEditState(ControlOwner& owner, const ControlPlace& place, bool enabled,
                             int min_value, int max_value, int value)
    : EditState(owner, place, enabled), min_value_(min_value), max_value_(max_value) {
    // Writes text_ directly and not through SetText, so construction reports no change.
    text_ = std::to_string(Clamp(value));
}

StateKinds SpinEditState::Kinds() {
    StateKinds kinds = EditState::Kinds();
    kinds.spin_edit = this;
    return kinds;
}

int SpinEditState::Clamp(int value) const {
    return std::min(std::max(value, min_value_), max_value_);
}

// The result is not clamped: while the user types, it can lie outside the range until Exit runs.
int SpinEditState::Value() const { return StrToIntDef(Text(), min_value_); }

void SpinEditState::SetValue(int value) { SetText(std::to_string(Clamp(value))); }

void SpinEditState::Exit() {
    const int value = Value();
    // With a range of 1 to 100 and the text "250", Value gives 250 and Clamp 100, so the text
    // becomes "100" and one Text change is reported.
    if (Clamp(value) != value) SetValue(value);
}

StateKinds ListBoxState::Kinds() {
    StateKinds kinds;
    kinds.list_box = this;
    return kinds;
}

void ListBoxState::Clear() {
    if (items_.empty() && item_index_ == -1) return;
    items_.clear();
    item_index_ = -1;
    Changed(ChangeKind::Items);
}

void ListBoxState::Add(const std::string& item) {
    items_.push_back(item);
    Changed(ChangeKind::Items);
}

void ListBoxState::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    // The selection is dropped whichever item goes, and the Items change is the only report of it.
    item_index_ = -1;
    Changed(ChangeKind::Items);
}

void ListBoxState::SetItems(const std::vector<std::string>& items) {
    // An equal list returns here and so keeps the current selection.
    if (items_ == items) return;
    items_ = items;
    item_index_ = -1;
    Changed(ChangeKind::Items);
}

void ListBoxState::SetItemIndex(int index) {
    if (index < 0 || index >= Count()) index = -1;
    if (item_index_ == index) return;
    item_index_ = index;
    Changed(ChangeKind::ItemIndex);
}

ItemIndexState::ItemIndexState(ControlOwner& owner, const ControlPlace& place, bool enabled,
                               int count, int item_index, OutOfRange rule)
    : ControlState(owner, place, enabled),
      count_(count),
      item_index_(item_index),
      rule_(rule) {}

StateKinds ItemIndexState::Kinds() {
    StateKinds kinds;
    kinds.item_index = this;
    return kinds;
}

void ItemIndexState::SetItemIndex(int index) {
    // With three items, index 7 becomes 2 under Clamp and -1 under the other rule; -5 becomes -1
    // under both. With no items, Clamp also ends at -1, as count_ - 1 is the upper bound.
    if (rule_ == OutOfRange::Clamp) {
        index = std::min(std::max(index, -1), count_ - 1);
    } else if (index < 0 || index >= count_) {
        index = -1;
    }
    if (item_index_ == index) return;
    item_index_ = index;
    Changed(ChangeKind::ItemIndex);
}

StateKinds HotKeyState::Kinds() {
    StateKinds kinds;
    kinds.hot_key = this;
    return kinds;
}

void HotKeyState::SetHotKey(uint16_t shortcut, bool extended) {
    if (hotkey_ == shortcut && extended_ == extended) return;
    hotkey_ = shortcut;
    extended_ = extended;
    Changed(ChangeKind::HotKey);
}

// Remembers the hot key as it stands, as the baseline that EndEdit compares with.
void HotKeyState::BeginEdit() {
    edit_start_ = hotkey_;
    edit_start_extended_ = extended_;
}

bool HotKeyState::EndEdit() {
    // Compares only start and end, so a key changed and then set back counts as unchanged.
    const bool changed = hotkey_ != edit_start_ || extended_ != edit_start_extended_;
    // Moves the baseline to the current key, so a second EndEdit without a new change returns
    // false.
    BeginEdit();
    return changed;
}

}  // namespace kyrc

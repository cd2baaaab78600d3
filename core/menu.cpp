#include "core/menu.h"

#include <algorithm>

namespace kyrc {

namespace {

// Menu command numbers stay below 0x8000 so that they read the same as a WM_COMMAND word.
unsigned NextCommand() {
    static unsigned last = 0;
    last = last % 0x7FFF + 1;
    return last;
}

}  // namespace

TMenuItem::TMenuItem(TComponent* owner, const std::string& caption)
    : TComponent(owner), caption_(caption), command_(NextCommand()) {}

TMenuItem& TMenuItem::Add(const std::string& caption, TNotifyEvent on_click) {
    auto* item = new TMenuItem(this, caption);
    item->OnClick = std::move(on_click);
    items_.push_back(item);
    return *item;
}

TMenuItem& TMenuItem::Insert(int index, const std::string& caption, TNotifyEvent on_click) {
    auto* item = new TMenuItem(this, caption);
    item->OnClick = std::move(on_click);
    const size_t at = index < 0 ? 0 : std::min(size_t(index), items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), item);
    return *item;
}

int TMenuItem::IndexOf(const TMenuItem& item) const {
    const auto found = std::find(items_.begin(), items_.end(), &item);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TMenuItem::Clear() {
    // Each deletion takes the item out of items_ through the removal notice.
    while (!items_.empty()) delete items_.back();
}

TMenuItem* TMenuItem::FindCommand(unsigned command) {
    if (command == command_) return this;
    for (TMenuItem* item : items_)
        if (TMenuItem* found = item->FindCommand(command)) return found;
    return nullptr;
}

void TMenuItem::Click() {
    if (enabled_ && OnClick) OnClick(*this);
}

void TMenuItem::Notification(TComponent& component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove)
        items_.erase(std::remove(items_.begin(), items_.end(), &component), items_.end());
}

TPopupMenu::TPopupMenu(TComponent* owner, MenuTracker& tracker)
    : TComponent(owner), tracker_(&tracker), items_(new TMenuItem(this)) {}

void TPopupMenu::Popup(int x, int y) {
    if (OnPopup) OnPopup(*this);
    const unsigned chosen = tracker_->Track(*items_, x, y);
    // The menu may have changed while it was open: look the item up now.
    if (chosen == 0 || chosen == items_->Command()) return;
    if (TMenuItem* item = items_->FindCommand(chosen)) item->Click();
}

}  // namespace kyrc

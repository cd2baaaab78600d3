/*
 * Keeps the ownership tree of components and the links between components that do not own each
 * other. Destruction drives most of it: a dying component tells those linked to it, deletes what
 * it owns, then leaves its owner, which passes the notice down to the rest. Lists are copied
 * before calls that may change them, and pointers in a copy are looked up again before use where a
 * component may have gone meanwhile.
 */
#include "core/component.h"

#include <algorithm>

#include "core/text.h"

namespace kyrc {

namespace {

void Erase(std::vector<TComponent*>& list, TComponent* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    // Everyone linked to this one learns of its removal, then forgets it.
    const std::vector<TComponent*> linked = free_notifies_;
    // Emptied before the first notice, so handlers may change links without disturbing the loop
    // over the copy.
    free_notifies_.clear();
    for (TComponent* other : linked) {
        Erase(other->free_notifies_, this);
        other->Notification(*this, opRemove);
    }
    // The derived part is gone by now, so notices from these deletions reach only TComponent's own
    // Notification.
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    // An empty name matches nothing, so unnamed components cannot be found.
    for (TComponent* c : components_)
        if (!name.empty() && SameTextAscii(c->name_, name)) return c;
    return nullptr;
}

// The link is stored on both sides, once each, so whichever goes first can take itself out of the
// other's list.
void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) return;
    if (std::find(free_notifies_.begin(), free_notifies_.end(), other) == free_notifies_.end())
        free_notifies_.push_back(other);
    if (std::find(other->free_notifies_.begin(), other->free_notifies_.end(), this) ==
        other->free_notifies_.end())
        other->free_notifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other) return;
    Erase(free_notifies_, other);
    Erase(other->free_notifies_, this);
}

bool TComponent::Loading() const {
    for (const TComponent* c = this; c; c = c->owner_)
        if (c->loading_) return true;
    return false;
}

void TComponent::BeginLoading() { loading_ = true; }

// Loading is a flag, not a count: one call ends it however often it was begun, and a second call
// does nothing.
void TComponent::EndLoading() {
    if (!loading_) return;
    loading_ = false;
    CallLoaded();
}

void TComponent::CallLoaded() {
    // A component created during Loaded of another is not walked again.
    const std::vector<TComponent*> owned = components_;
    for (TComponent* c : owned)
        if (std::find(components_.begin(), components_.end(), c) != components_.end())
            c->CallLoaded();
    Loaded();
}

// Each destructor takes its component out of the list through RemoveComponent, which is what ends
// the loop. The last entry is read anew each time, as a destructor may delete siblings too.
void TComponent::DestroyComponents() {
    while (!components_.empty()) delete components_.back();
}

void TComponent::Notification(TComponent& component, TOperation operation) {
    const std::vector<TComponent*> owned = components_;
    for (TComponent* c : owned)
        if (std::find(components_.begin(), components_.end(), c) != components_.end())
            c->Notification(component, operation);
}

// Taken off the list first, so the notice goes to the remaining components and not to the one
// being destroyed.
void TComponent::RemoveComponent(TComponent* component) {
    Erase(components_, component);
    component->owner_ = nullptr;
    Notification(*component, opRemove);
}

}  // namespace kyrc

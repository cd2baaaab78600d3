// Components: an owner that destroys what it owns, and removal notices for the references
// that are not owned.
//
// A component created with an owner belongs to it: the owner deletes its components, newest
// first, when it is destroyed. A component may also be deleted on its own; it then leaves its
// owner's list. While a component goes, every component that asked for it with
// FreeNotification, and its owner with all the owner's other components, receive
// Notification(component, opRemove), so a stored pointer to it can be cleared.
//
// The notice arrives from ~TComponent, when the derived parts of the component are already
// gone: compare the reference with what you hold and touch nothing else of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kyrc {

class TComponent;

// An event handler; sender is the component that fires it.
using TNotifyEvent = std::function<void(TComponent& sender)>;

enum TOperation { opInsert, opRemove };

class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // The components this one owns, in creation order.
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(index); }
    // The owned component of that name (ASCII case ignored), or nullptr.
    TComponent* FindComponent(const std::string& name) const;

    // Asks for a removal notice when other goes (and gives other one when this goes).
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    // True between BeginLoading and EndLoading of this component or of an owner above it.
    bool Loading() const;
    // Marks the set-up of this component and its components; EndLoading then calls Loaded on
    // every owned component (depth first, in creation order) and on this one.
    void BeginLoading();
    void EndLoading();

    // Deletes the owned components, newest first. A derived class whose components call back
    // into it calls this from its own destructor, while it is still whole.
    void DestroyComponents();

protected:
    // Default: forwards the notice to every owned component.
    virtual void Notification(TComponent& component, TOperation operation);
    // Called once the owner has set this component up (see BeginLoading).
    virtual void Loaded() {}

private:
    void RemoveComponent(TComponent* component);
    void CallLoaded();

    TComponent* owner_;
    std::string name_;
    int tag_ = 0;
    bool loading_ = false;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> free_notifies_;
};

}  // namespace kyrc

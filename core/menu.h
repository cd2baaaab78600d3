// Pop-up menus: a tree of TMenuItem under a TPopupMenu. How the menu is shown is up to a
// MenuTracker (the Win32 one in platform/menu_win.h); the menu fires the chosen item's
// OnClick with the item as sender.
#pragma once

#include <string>
#include <vector>

#include "core/component.h"

namespace kyrc {

class TMenuItem : public TComponent {
public:
    // A caption "-" makes a separator.
    explicit TMenuItem(TComponent* owner, const std::string& caption = std::string());

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption) { caption_ = caption; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }
    bool Default() const { return default_; }
    void SetDefault(bool value) { default_ = value; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool IsSeparator() const { return caption_ == "-"; }

    TNotifyEvent OnClick;

    // Sub-items, owned by this item; an item with sub-items opens a submenu.
    TMenuItem& Add(const std::string& caption, TNotifyEvent on_click = TNotifyEvent());
    TMenuItem& AddSeparator() { return Add("-"); }
    // The same at position index (0 first; past the end appends). The command number is the
    // next one, wherever the item stands, so the numbers of the items made before stay.
    TMenuItem& Insert(int index, const std::string& caption, TNotifyEvent on_click = TNotifyEvent());
    // The position of a sub-item, -1 when it is not one.
    int IndexOf(const TMenuItem& item) const;
    // Deletes every sub-item.
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem& Items(int index) const { return *items_.at(index); }

    // The item's menu command number, unique among the items alive in the process.
    unsigned Command() const { return command_; }
    // This item or the one below it with that command, or nullptr.
    TMenuItem* FindCommand(unsigned command);

    // Fires OnClick when the item is enabled.
    void Click();

protected:
    void Notification(TComponent& component, TOperation operation) override;

private:
    std::string caption_;
    bool enabled_ = true;
    bool checked_ = false;
    bool default_ = false;
    bool visible_ = true;
    unsigned command_;
    std::vector<TMenuItem*> items_;
};

class MenuTracker {
public:
    virtual ~MenuTracker() = default;
    // Shows the sub-items of root at screen point x, y until the user closes the menu; returns
    // the Command of the chosen item, 0 for none.
    virtual unsigned Track(const TMenuItem& root, int x, int y) = 0;
};

class TPopupMenu : public TComponent {
public:
    TPopupMenu(TComponent* owner, MenuTracker& tracker);

    TMenuItem& Items() { return *items_; }
    void SetTracker(MenuTracker& tracker) { tracker_ = &tracker; }

    // Fired before the menu shows, so captions and states can be brought up to date.
    TNotifyEvent OnPopup;

    // Shows the menu at screen point x, y, then clicks the chosen item.
    void Popup(int x, int y);

private:
    MenuTracker* tracker_;
    TMenuItem* items_;
};

}  // namespace kyrc

/*
 * Keeps the tray icons of the process in one list and turns their state into add, modify and
 * delete requests to a TrayShell. Changes of visibility, tip or image lead to UpdateTray, which on
 * a refused add or modify either throws or leaves the icon pending for one retry timer shared by
 * them all. Mouse messages come in through DispatchNotify, which looks the icon up by number and
 * lets Dispatch fire an event or open a menu. List, current icon and retry state have no lock, so
 * calls must stay on one thread.
 */
#include "shell/tray_icon.h"

#include <algorithm>
#include <string>

#include "core/errors.h"
#include "core/menu.h"
#include "shell/tray_tip.h"

namespace kyrc {

namespace {

const char kCannotRegister[] = "タスクトレイにアイコンを登録できません。";
constexpr std::size_t kMaxIcons = 100;

TTrayIcon::TrayIconEntries& Entries() {
    // Made at first use, so an icon constructed during static initialisation already finds the
    // list.
    static TTrayIcon::TrayIconEntries entries;
    return entries;
}

// The icon the latest notification was for.
TTrayIcon* current_icon = nullptr;

// The one retry timer of the process, on the shell of the icon whose refusal started it.
struct RetryState {
    // Null while no retry is running.
    TrayShell* shell = nullptr;
    unsigned tries_left = 0;
};
RetryState retry;

bool AnyAddPending() {
    for (const auto& entry : Entries())
        if (entry.second->AddPending()) return true;
    return false;
}

}  // namespace

TTrayIcon::TTrayIcon(TComponent* owner, TrayShell& shell) : TComponent(owner), shell_(shell) {
    auto& entries = Entries();
    // Thrown before Attach, since a failed constructor runs no destructor and so no Detach.
    if (entries.size() >= kMaxIcons) throw EOutOfResources(kCannotRegister);
    // One more than the last entry, not the count: with 1, 2, 3 and 2 destroyed, the next is 4 and
    // cannot clash with 3. New entries go to the end, so the last number is the highest.
    id_ = entries.empty() ? 1 : static_cast<unsigned>(std::stoul(entries.back().first)) + 1;
    shell_.Attach();
    entries.emplace_back(std::to_string(id_), this);
    icon_.OnChange = [this] { IconChanged(); };
}

TTrayIcon::~TTrayIcon() {
    // The hook holds this, so it is dropped before anything is torn down.
    icon_.OnChange = nullptr;
    if (registered_) UpdateTray(TrayAction::Delete);
    auto& entries = Entries();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [this](const auto& e) { return e.second == this; }),
                  entries.end());
    // Otherwise SingleClickDone would reach a destroyed icon.
    if (current_icon == this) current_icon = nullptr;
    // Checked after the erase, so that this icon's own pending add no longer keeps the timer
    // running.
    if (retry.shell && !AnyAddPending()) RetryFinished();
    shell_.Detach();
}

const TTrayIcon::TrayIconEntries& TTrayIcon::TrayIconList() { return Entries(); }

void TTrayIcon::SetAnimateIcons(TComponent* images) {
    animate_icons_ = images;
    // Asks for the opRemove call to Notification when the list is destroyed, which clears the
    // pointer.
    if (images) FreeNotification(images);
}

void TTrayIcon::SetAnimateRate(int ms) {
    // The rate is at least 100 ms: 50 is stored as 100.
    if (ms != animate_rate_) animate_rate_ = std::max(ms, 100);
}

void TTrayIcon::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) click_pending_ = false;
}

void TTrayIcon::SetIcon(const TIcon* icon) {
    if (icon == &icon_) return;
    if (icon) {
        icon_.Assign(*icon);
    } else {
        icon_.Clear();
        SetVisible(false);
    }
}

void TTrayIcon::SetLBPopupMenu(TPopupMenu* menu) {
    lb_popup_ = menu;
    if (menu) FreeNotification(menu);
}

void TTrayIcon::SetRBPopupMenu(TPopupMenu* menu) {
    rb_popup_ = menu;
    if (menu) FreeNotification(menu);
}

void TTrayIcon::SetTipHelp(const std::string& tip) {
    const std::string cut =
        CutToByteLimit(tip, kTipBytes, [this](char32_t c) { return shell_.TipCharBytes(c); });
    // Compared after the cut, so tips that differ only beyond the byte limit cause no request.
    if (cut == tip_) return;
    tip_ = cut;
    if (registered_) UpdateTray(TrayAction::Modify);
}

void TTrayIcon::SetVisible(bool visible) {
    if (visible == visible_) return;
    // An icon without an image cannot be shown: visible_ then stays false even when true was asked
    // for.
    visible_ = visible && icon_.HasHandle();
    if (!visible_) add_pending_ = false;
    // While loading only the wish is stored; Loaded sends the add once the properties are in.
    if (Loading()) return;
    if (visible_)
        UpdateTray(TrayAction::Add);
    else if (registered_)
        UpdateTray(TrayAction::Delete);
}

void TTrayIcon::Loaded() {
    UpdateTray(TrayAction::Add);
    TComponent::Loaded();
}

void TTrayIcon::Notification(TComponent& component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (lb_popup_ == &component) lb_popup_ = nullptr;
    if (rb_popup_ == &component) rb_popup_ = nullptr;
    if (animate_icons_ == &component) animate_icons_ = nullptr;
}

void TTrayIcon::IconChanged() {
    if (registered_) UpdateTray(TrayAction::Modify);
}

TrayRecord TTrayIcon::Record() const {
    TrayRecord record;
    record.id = id_;
    record.icon = icon_.Handle();
    record.tip = tip_;
    record.flags = kNifMessage | kNifIcon | (tip_.empty() ? 0u : kNifTip);
    return record;
}

void TTrayIcon::UpdateTray(TrayAction action) {
    const TrayRecord record = Record();
    switch (action) {
    case TrayAction::Add:
        // A hidden icon is no failure here, so Loaded can call this without checking visible_.
        if (!visible_ || TryAdd()) return;
        if (!wait_for_taskbar_) throw EOutOfResources(kCannotRegister);
        // Every refusal gives the taskbar the full retry time again.
        add_pending_ = true;
        retry.shell = &shell_;
        retry.tries_left = kAddRetryTries;
        shell_.StartRetryTimer(kAddRetryMs);
        break;
    case TrayAction::Modify:
        if (shell_.NotifyIcon(TrayAction::Modify, record)) break;
        if (!wait_for_taskbar_) throw EOutOfResources(kCannotRegister);
        // The taskbar lost the icon (it is being made anew): it is added again once it is
        // there.
        registered_ = false;
        // registered_ is cleared first because a refused add leaves it as it was. While it is
        // false, changes of tip or image send nothing; the later add carries them, as Record is
        // built anew.
        UpdateTray(TrayAction::Add);
        break;
    case TrayAction::Delete:
        // The answer is ignored: the icon counts as unregistered even if the shell no longer held
        // it.
        shell_.NotifyIcon(TrayAction::Delete, record);
        registered_ = false;
        break;
    }
}

bool TTrayIcon::TryAdd() {
    const TrayRecord record = Record();
    // A shell too busy to answer at logon may have taken the icon all the same: a modify
    // succeeds only for an icon it holds.
    if (shell_.NotifyIcon(TrayAction::Add, record) ||
        (wait_for_taskbar_ && shell_.NotifyIcon(TrayAction::Modify, record))) {
        registered_ = true;
        add_pending_ = false;
        return true;
    }
    return false;
}

void TTrayIcon::DispatchNotify(unsigned id, unsigned mouse_message) {
    const std::string key = std::to_string(id);
    for (const auto& entry : Entries()) {
        if (entry.first != key) continue;
        current_icon = entry.second;
        if (entry.second->enabled_) entry.second->Dispatch(mouse_message);
        // Leaves the loop at once, because a handler may have created or destroyed icons and so
        // changed the list being walked.
        return;
    }
}

// Every branch fires at most one event and returns: a handler may destroy this icon.
bool TTrayIcon::ShowBalloon(const std::string& title, const std::string& text) {
    if (!registered_) return false;
    // The balloon goes into this copy only, so later modifies for a tip or image do not show it
    // again.
    TrayRecord record = Record();
    record.flags |= kNifInfo;
    record.balloon_title = title;
    record.balloon_text = text;
    return shell_.NotifyIcon(TrayAction::Modify, record);
}

void TTrayIcon::Dispatch(unsigned mouse_message) {
    int x = 0, y = 0;
    shell_.CursorPos(x, y);
    switch (mouse_message) {
    case 0x0200:  // WM_MOUSEMOVE
        if (OnMouseMove) OnMouseMove(*this, 0, x, y);
        break;
    case 0x0201:  // WM_LBUTTONDOWN
        if (lb_popup_ && auto_popup_)
            ShowMenu(*lb_popup_, x, y);
        else if (OnMouseDown)
            OnMouseDown(*this, mbLeft, ssLeft, x, y);
        break;
    case 0x0202:  // WM_LBUTTONUP
        if (OnMouseUp)
            OnMouseUp(*this, mbLeft, ssLeft, x, y);
        else
            ClickRule();
        break;
    case 0x0203:  // WM_LBUTTONDBLCLK
        // Makes ClickRule take the coming release as the end of the double click, not as a new
        // click.
        click_pending_ = true;
        if (OnDblClick) OnDblClick(*this);
        break;
    case 0x0204:  // WM_RBUTTONDOWN
        if (rb_popup_ && auto_popup_)
            ShowMenu(*rb_popup_, x, y);
        else if (OnMouseDown)
            OnMouseDown(*this, mbRight, ssRight, x, y);
        break;
    case 0x0205:  // WM_RBUTTONUP
        if (OnMouseUp) OnMouseUp(*this, mbRight, ssRight, x, y);
        break;
    case 0x0207:  // WM_MBUTTONDOWN
        if (OnMouseDown) OnMouseDown(*this, mbMiddle, ssMiddle, x, y);
        break;
    case 0x0208:  // WM_MBUTTONUP
        if (OnMouseUp) OnMouseUp(*this, mbMiddle, ssMiddle, x, y);
        break;
    case kBalloonUserClick:
        if (OnBalloonClick) OnBalloonClick(*this);
        break;
    default:  // WM_RBUTTONDBLCLK and everything else
        break;
    }
}

void TTrayIcon::ShowMenu(TPopupMenu& menu, int x, int y) {
    shell_.PrepareMenuOwner(Owner());
    menu.Popup(x, y);
}

// Tells single from double clicks. The first release sets click_pending_ and starts the wait; if
// SingleClickDone then finds it still set, OnClick fires. In a double click the second release
// clears it, so only OnDblClick is fired. Reached only without an OnMouseUp handler.
void TTrayIcon::ClickRule() {
    if (!OnClick) {
        click_pending_ = false;
    } else if (click_pending_) {
        click_pending_ = false;  // this release ends a double click
    } else {
        click_pending_ = true;
        shell_.StartClickWait();
    }
}

void TTrayIcon::SingleClickDone() {
    TTrayIcon* icon = current_icon;
    if (!icon) return;
    const bool fire = icon->OnClick && icon->click_pending_;
    // Cleared before the call, since the handler may destroy the icon.
    icon->click_pending_ = false;
    if (fire) icon->OnClick(*icon);
}

void TTrayIcon::ShellRestarted() {
    const TrayIconEntries entries = Entries();
    for (const auto& entry : entries) {
        TTrayIcon* icon = entry.second;
        if (!icon->visible_ || icon->Loading()) continue;
        // A new taskbar may not know the icon; the delete is harmless then and clears registered_
        // before the add.
        if (icon->registered_) icon->UpdateTray(TrayAction::Delete);
        try {
            icon->UpdateTray(TrayAction::Add);
        } catch (const Error&) {
            // The shell may not be ready yet; the icon stays unregistered.
        }
    }
    // Stops the timer when the adds above left nothing waiting.
    if (retry.shell && !AnyAddPending()) RetryFinished();
}

// One tick of the retry timer. It calls TryAdd and not UpdateTray, so a refusal neither throws nor
// refills tries_left: with 3 tries left, the third refused tick reaches 0 and ends the retries.
void TTrayIcon::RetryAdd() {
    if (retry.tries_left > 0) --retry.tries_left;
    for (const auto& entry : Entries()) {
        TTrayIcon* icon = entry.second;
        if (icon->add_pending_) icon->TryAdd();
    }
    if (retry.tries_left == 0 || !AnyAddPending()) RetryFinished();
}

// Icons still waiting then come with the next "TaskbarCreated".
void TTrayIcon::RetryFinished() {
    if (retry.shell) retry.shell->StopRetryTimer();
    // The null shell marks the timer as stopped, so a further call does nothing.
    retry = RetryState();
}

}  // namespace kyrc

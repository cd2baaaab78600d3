// TTrayIcon: one icon with a tip in the notification area. It turns the shell's mouse
// notifications into events, pops a menu up on a button press, and tells a single left click
// from a double click. The shell itself is reached through TrayShell (the Win32 one is
// Win32Tray() in shell/tray_icon_win.h); all icons of a process use the same shell.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/component.h"
#include "core/icon.h"

namespace kyrc {

class TPopupMenu;
class TTrayIcon;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Shift state of a mouse event, as bits.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 0x01;
constexpr TShiftState ssAlt = 0x02;
constexpr TShiftState ssCtrl = 0x04;
constexpr TShiftState ssLeft = 0x08;
constexpr TShiftState ssRight = 0x10;
constexpr TShiftState ssMiddle = 0x20;

using TMouseEvent =
    std::function<void(TComponent& sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TComponent& sender, TShiftState shift, int x, int y)>;

// The callback message the shell sends for every tray icon of the process.
constexpr unsigned WM_TRAYNOTIFY = 0x04C8;

// Notify flags of the shell record.
constexpr unsigned kNifMessage = 0x1;
constexpr unsigned kNifIcon = 0x2;
constexpr unsigned kNifTip = 0x4;
constexpr unsigned kNifInfo = 0x10;

// The shell's notification for a click on the icon's balloon (NIN_BALLOONUSERCLICK).
constexpr unsigned kBalloonUserClick = 0x0405;

// Longest tip, in Shift-JIS bytes (the shell's field holds 64 with the terminating zero).
constexpr std::size_t kTipBytes = 62;

// An icon waiting for the taskbar tries its add again this often, for this many tries after
// a refusal (five minutes); "TaskbarCreated" adds it at any time.
constexpr unsigned kAddRetryMs = 2000;
constexpr unsigned kAddRetryTries = 150;

enum class TrayAction { Add, Modify, Delete };

// What UpdateTray hands to the shell; the callback window and message are the shell's part.
struct TrayRecord {
    unsigned id = 0;
    unsigned flags = 0;
    void* icon = nullptr;
    std::string tip;
    // With kNifInfo: a balloon from the icon, with an information picture.
    std::string balloon_title;
    std::string balloon_text;
};

class TrayShell {
public:
    virtual ~TrayShell() = default;
    // A tray icon came or went; the shell keeps its callback window while any is alive.
    virtual void Attach() = 0;
    virtual void Detach() = 0;
    // The shell's add, modify or delete; false when it refuses.
    virtual bool NotifyIcon(TrayAction action, const TrayRecord& record) = 0;
    // The mouse position in screen coordinates.
    virtual void CursorPos(int& x, int& y) = 0;
    // Waits out the double-click time, then calls TTrayIcon::SingleClickDone on this thread.
    virtual void StartClickWait() = 0;
    // Before a menu pops up: brings the owner's window to the foreground if it is a form.
    virtual void PrepareMenuOwner(TComponent* owner) = 0;
    // Bytes of one character in Shift-JIS, for the tip's limit.
    virtual std::size_t TipCharBytes(char32_t c) = 0;
    // Calls TTrayIcon::RetryAdd every interval on this thread until stopped.
    virtual void StartRetryTimer(unsigned milliseconds) = 0;
    virtual void StopRetryTimer() = 0;
};

class TTrayIcon : public TComponent {
public:
    // Fails with EOutOfResources when 100 tray icons are alive.
    TTrayIcon(TComponent* owner, TrayShell& shell);
    ~TTrayIcon() override;

    TComponent* AnimateIcons() const { return animate_icons_; }
    void SetAnimateIcons(TComponent* images);
    int AnimateRate() const { return animate_rate_; }
    void SetAnimateRate(int ms);
    bool AutoPopup() const { return auto_popup_; }
    void SetAutoPopup(bool value) { auto_popup_ = value; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // The own picture; SetIcon copies another one into it, nullptr empties it and hides.
    const TIcon& Icon() const { return icon_; }
    void SetIcon(const TIcon* icon);
    TPopupMenu* LBPopupMenu() const { return lb_popup_; }
    void SetLBPopupMenu(TPopupMenu* menu);
    TPopupMenu* RBPopupMenu() const { return rb_popup_; }
    void SetRBPopupMenu(TPopupMenu* menu);
    const std::string& TipHelp() const { return tip_; }
    // Keeps the longest leading part of at most 62 Shift-JIS bytes.
    void SetTipHelp(const std::string& tip);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // A program started before the taskbar: a refused add, or a refused modify of an icon the
    // taskbar lost, raises nothing and is tried again as an add (RetryAdd, ShellRestarted)
    // until the shell takes the icon.
    bool WaitForTaskbar() const { return wait_for_taskbar_; }
    void SetWaitForTaskbar(bool wait) { wait_for_taskbar_ = wait; }

    // A balloon from the icon with a title and one sentence; false when the icon is not on
    // the taskbar (nothing is shown then, and nothing is kept for later).
    bool ShowBalloon(const std::string& title, const std::string& text);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnBalloonClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    unsigned Identifier() const { return id_; }
    bool Registered() const { return registered_; }
    // Visible, waiting for the taskbar, not yet added.
    bool AddPending() const { return add_pending_; }

    // The live icons by the decimal text of their identifiers, in creation order.
    using TrayIconEntries = std::vector<std::pair<std::string, TTrayIcon*>>;
    static const TrayIconEntries& TrayIconList();

    // The callback window's work: a WM_TRAYNOTIFY for icon id with a mouse message.
    static void DispatchNotify(unsigned id, unsigned mouse_message);
    // The end of a single-click wait.
    static void SingleClickDone();
    // The taskbar was created again: every visible icon is added anew, failures silently.
    static void ShellRestarted();
    // A tick of the retry timer: the icons waiting for the taskbar try their add again.
    static void RetryAdd();

protected:
    void Loaded() override;
    void Notification(TComponent& component, TOperation operation) override;

private:
    void IconChanged();
    TrayRecord Record() const;
    void UpdateTray(TrayAction action);
    bool TryAdd();
    static void RetryFinished();
    void ShowMenu(TPopupMenu& menu, int x, int y);
    void Dispatch(unsigned mouse_message);
    void ClickRule();

    TrayShell& shell_;
    unsigned id_ = 0;
    TComponent* animate_icons_ = nullptr;
    int animate_rate_ = 500;
    bool auto_popup_ = true;
    bool enabled_ = true;
    TIcon icon_;
    TPopupMenu* lb_popup_ = nullptr;
    TPopupMenu* rb_popup_ = nullptr;
    std::string tip_ = "TipHelp";
    bool visible_ = false;
    bool registered_ = false;
    bool wait_for_taskbar_ = false;
    bool add_pending_ = false;
    bool click_pending_ = false;
};

}  // namespace kyrc

// TGlobalHotkey: one system-wide key combination that fires OnHotkeyPress whichever program
// has the focus. Each component has its own binding to the system (on Windows a hidden window
// and a global atom as identifier, see shell/global_hotkey_win.h).
#pragma once

#include <functional>
#include <memory>

#include "core/component.h"
#include "core/shortcut.h"

namespace kyrc {

// One identifier with the system; at most one key is registered under it.
class HotkeyBinding {
public:
    virtual ~HotkeyBinding() = default;
    virtual bool Register(unsigned modifiers, unsigned key) = 0;
    virtual void Unregister() = 0;
};

class HotkeySystem {
public:
    virtual ~HotkeySystem() = default;
    // A new identifier; on_press runs on this thread on every press of its key.
    virtual std::unique_ptr<HotkeyBinding> Bind(std::function<void()> on_press) = 0;
};

class TGlobalHotkey : public TComponent {
public:
    TGlobalHotkey(TComponent* owner, HotkeySystem& system);
    ~TGlobalHotkey() override;

    bool Enabled() const { return enabled_; }
    // True registers Hotkey; a refusal raises EInvalidOperation and leaves Enabled false.
    void SetEnabled(bool enabled);
    TShortCut Hotkey() const { return hotkey_; }
    // Registers the new key while enabled (0 releases it). A refusal, by the system or of a
    // key without Ctrl or Alt, raises EInvalidOperation "<key>は設定できません" and keeps the
    // previous key registered.
    void SetHotkey(TShortCut hotkey);

    TNotifyEvent OnHotkeyPress;

    // Whether a key is registered with the system now.
    bool Registered() const { return registered_; }
    const HotkeyBinding& Binding() const { return *binding_; }

private:
    void RegisterKey(TShortCut hotkey);
    void Pressed();

    std::unique_ptr<HotkeyBinding> binding_;
    bool enabled_ = true;
    TShortCut hotkey_ = 0;
    bool registered_ = false;
};

}  // namespace kyrc

#include "shell/global_hotkey.h"

#include "core/errors.h"

namespace kyrc {

TGlobalHotkey::TGlobalHotkey(TComponent* owner, HotkeySystem& system)
    : TComponent(owner), binding_(system.Bind([this] { Pressed(); })) {}

TGlobalHotkey::~TGlobalHotkey() { binding_->Unregister(); }

void TGlobalHotkey::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    if (enabled) {
        RegisterKey(hotkey_);
    } else {
        binding_->Unregister();
        registered_ = false;
    }
    enabled_ = enabled;
}

void TGlobalHotkey::SetHotkey(TShortCut hotkey) {
    if (!enabled_) {
        hotkey_ = hotkey;
    } else if (hotkey != hotkey_) {
        RegisterKey(hotkey);
    }
}

void TGlobalHotkey::RegisterKey(TShortCut hotkey) {
    if (hotkey == 0) {
        binding_->Unregister();
        registered_ = false;
        hotkey_ = 0;
        return;
    }
    // Plain typing stays with the programs: such a key is refused before the system sees it.
    if (!IsGlobalShortCut(hotkey))
        throw EInvalidOperation(ShortCutToText(hotkey) + "は設定できません");
    // A second registration under one identifier would leave the old key active too on
    // Windows, so the old key goes first and comes back if the new one is refused.
    const bool had = registered_;
    if (had) binding_->Unregister();
    registered_ = false;
    if (binding_->Register(HotkeyModifiers(hotkey), ShortCutKey(hotkey))) {
        hotkey_ = hotkey;
        registered_ = true;
        return;
    }
    if (had) registered_ = binding_->Register(HotkeyModifiers(hotkey_), ShortCutKey(hotkey_));
    throw EInvalidOperation(ShortCutToText(hotkey) + "は設定できません");
}

void TGlobalHotkey::Pressed() {
    if (OnHotkeyPress) OnHotkeyPress(*this);
}

}  // namespace kyrc

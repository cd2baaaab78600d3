/*
 * Checks how a TGlobalHotkey turns its shortcut and enabled state into register and unregister
 * calls, seen through the log and key table of FakeHotkeys. While enabled, setting a shortcut
 * registers it at once, and a refusal throws and keeps the old one; while disabled it is stored,
 * and enabling makes the attempt. The fake is declared before the keys that use it, because their
 * bindings refer to it until they are destroyed. Clearing the log after the setup leaves just the
 * calls of the step being checked.
 */
#include "shell/global_hotkey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "fake_shell.h"

namespace kyrc {
namespace {

// Alt counts 1, Control 2 and Shift 4, so Ctrl+Alt is 3 and Ctrl+Shift is 6.
const TShortCut kCtrlAltP = scCtrl | scAlt | 'P';  // modifiers 3, key 80
const TShortCut kCtrlShiftF5 = scCtrl | scShift | 0x74;  // modifiers 6, key 116

using Log = std::vector<std::string>;

TEST(GlobalHotkey, RegistersOnceAndReleasesOnZero) {
    FakeHotkeys system;
    TGlobalHotkey key(nullptr, system);
    EXPECT_TRUE(key.Enabled());
    EXPECT_EQ(key.Hotkey(), 0);
    EXPECT_TRUE(system.log.empty());  // nothing registered at construction

    key.SetHotkey(kCtrlAltP);
    // Setting the same key again must make no call; the fake would refuse a key that is still
    // active.
    key.SetHotkey(kCtrlAltP);
    EXPECT_EQ(system.log, (Log{"register 3+80"}));
    EXPECT_TRUE(system.IsActive({3, 80}));

    system.log.clear();
    // Zero means no key: the old one is released, and setting it afterwards registers it anew.
    key.SetHotkey(0);
    key.SetHotkey(kCtrlAltP);
    EXPECT_EQ(system.log, (Log{"unregister", "register 3+80"}));
    EXPECT_EQ(key.Hotkey(), kCtrlAltP);
}

TEST(GlobalHotkey, AChangeLeavesOnlyTheNewKeyAndARefusalKeepsTheOld) {
    FakeHotkeys system;
    TGlobalHotkey key(nullptr, system);
    key.SetHotkey(kCtrlAltP);
    key.SetHotkey(kCtrlShiftF5);
    EXPECT_FALSE(system.IsActive({3, 80}));
    EXPECT_TRUE(system.IsActive({6, 116}));

    system.taken.insert({kModControl, 'Q'});
    try {
        key.SetHotkey(scCtrl | 'Q');
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Ctrl+Qは設定できません");
    }
    // These checks look at the end state and not at the log, so they hold whether the old key
    // stayed registered or was registered again.
    EXPECT_EQ(key.Hotkey(), kCtrlShiftF5);
    EXPECT_TRUE(system.IsActive({6, 116}));
    EXPECT_TRUE(key.Registered());
}

TEST(GlobalHotkey, AKeyWithoutCtrlOrAltIsRefusedAndNeverRegistered) {
    struct Case {
        TShortCut shortcut;
        const char* error;
    };
    // Shift alone does not count as a modifier here, whether with a letter or with Space, and a
    // function key gets no exception.
    const Case cases[] = {
        {'F', "Fは設定できません"},
        {scShift | 'G', "Shift+Gは設定できません"},
        {0x74, "F5は設定できません"},
        {scShift | 0x20, "Shift+Spaceは設定できません"},
    };
    for (const Case& c : cases) {
        FakeHotkeys system;
        TGlobalHotkey key(nullptr, system);
        key.SetHotkey(kCtrlAltP);
        system.log.clear();
        try {
            key.SetHotkey(c.shortcut);
            ADD_FAILURE() << "accepted " << c.error;
        } catch (const EInvalidOperation& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_TRUE(system.log.empty()) << c.error;  // the system never saw it
        EXPECT_EQ(key.Hotkey(), kCtrlAltP);
        EXPECT_TRUE(system.IsActive({3, 80}));

        // Stored while disabled, it is refused when the key is enabled.
        TGlobalHotkey stored(nullptr, system);
        // Disabled first, so that SetHotkey stores the shortcut without throwing and the refusal
        // comes from SetEnabled, which leaves the key disabled.
        stored.SetEnabled(false);
        system.log.clear();
        stored.SetHotkey(c.shortcut);
        EXPECT_THROW(stored.SetEnabled(true), EInvalidOperation);
        EXPECT_FALSE(stored.Enabled());
        EXPECT_FALSE(stored.Registered());
        EXPECT_TRUE(system.log.empty()) << c.error;
    }
}

TEST(GlobalHotkey, WhileDisabledTheKeyIsOnlyStored) {
    FakeHotkeys system;
    TGlobalHotkey key(nullptr, system);
    key.SetEnabled(false);
    system.log.clear();
    key.SetHotkey(kCtrlShiftF5);
    EXPECT_TRUE(system.log.empty());
    EXPECT_EQ(key.Hotkey(), kCtrlShiftF5);
    key.SetEnabled(true);
    EXPECT_EQ(system.log, (Log{"register 6+116"}));

    key.SetEnabled(false);
    EXPECT_FALSE(system.IsActive({6, 116}));
    // Disabling released the key, so another program can take it in the meantime and enabling has
    // to fail.
    system.taken.insert({6, 116});
    try {
        key.SetEnabled(true);
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        // The name puts Shift before Ctrl, whatever the order in the constant.
        EXPECT_STREQ(e.what(), "Shift+Ctrl+F5は設定できません");
    }
    EXPECT_FALSE(key.Enabled());
    EXPECT_EQ(key.Hotkey(), kCtrlShiftF5);
}

TEST(GlobalHotkey, ComponentsSideBySideEachFireWithItselfAsSender) {
    FakeHotkeys system;
    TComponent form(nullptr);
    auto* panic = new TGlobalHotkey(&form, system);
    auto* force = new TGlobalHotkey(&form, system);
    // Tells the two senders apart: panic keeps the tag 0.
    force->SetTag(9000);
    std::vector<int> tags;
    const TNotifyEvent handler = [&](TComponent& sender) { tags.push_back(sender.Tag()); };
    panic->OnHotkeyPress = handler;
    force->OnHotkeyPress = handler;
    panic->SetHotkey(kCtrlAltP);
    force->SetHotkey(kCtrlShiftF5);
    EXPECT_THROW(force->SetHotkey(kCtrlAltP), EInvalidOperation);  // taken by panic
    ASSERT_EQ(system.bindings.size(), 2u);
    // Bindings are listed in creation order, panic at 0 and force at 1. Pressing them in reverse
    // gives the tags 9000, then 0.
    system.bindings[1]->press();
    system.bindings[0]->press();
    EXPECT_EQ(tags, (std::vector<int>{9000, 0}));
    // Destroying the component destroys its binding, which frees Ctrl+Alt+P, so force can now take
    // the key it was refused above.
    delete panic;  // unregisters
    EXPECT_FALSE(system.IsActive({3, 80}));
    force->SetHotkey(kCtrlAltP);
    EXPECT_EQ(force->Hotkey(), kCtrlAltP);
}

}  // namespace
}  // namespace kyrc

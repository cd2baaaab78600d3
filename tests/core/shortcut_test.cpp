/*
 * Checks how a key and its modifiers are packed into one number and read back as text, as
 * captions, as hotkey flags and as a yes or no on global use. The low byte holds the key code and
 * higher bits hold the modifiers. A value with modifiers but no key counts as no shortcut
 * throughout, except in ModifierCaption, which describes the modifiers by themselves.
 */
#include "core/shortcut.h"

#include <gtest/gtest.h>

namespace kyrc {
namespace {

TEST(ShortCut, TextNamesModifiersInOrderThenTheKey) {
    struct Case {
        TShortCut shortcut;
        const char* text;
    };
    // The arguments after the key are shift, ctrl and alt, in that order. Function keys count up
    // from 0x70 for F1, so 0x74 is F5 and 0x87 is F24.
    const Case cases[] = {
        {0, ""},
        {ShortCut('P', false, true, true), "Ctrl+Alt+P"},
        {ShortCut(0x74, true, false, false), "Shift+F5"},
        {ShortCut('1', true, true, true), "Shift+Ctrl+Alt+1"},
        {0x87, "F24"},
        {0x0D, "Enter"},
        {scCtrl | 0x21, "Ctrl+PgUp"},
        {scAlt | 0x2E, "Alt+Del"},
        {0x20, "Space"},
        {0x1B, "Esc"},
        {0x08, "BkSp"},
        {0x63, "3"},  // numeric pad digits read as digits
        {0x6A, "Num *"},
        {0xBC, ","},
        {scCtrl | 0xE8, "Ctrl+0xE8"},  // a key without a name
        {scShift, ""},                 // modifiers alone are no key
    };
    for (const Case& c : cases) EXPECT_EQ(ShortCutToText(c.shortcut), c.text) << c.shortcut;
}

// Captions put Ctrl before Shift, while ShortCutToText puts Shift first, so the two outputs are
// not interchangeable.
TEST(ShortCut, CaptionsUseTheNamesOfAJapaneseKeyboard) {
    struct Case {
        TShortCut shortcut;
        const char* field;  // as a hotkey field shows it
        const char* menu;   // as a menu shows it
    };
    const Case cases[] = {
        {0, "", ""},
        {ShortCut('F', false, true, true), "Ctrl + Alt + F", "Ctrl+Alt+F"},
        {ShortCut('1', true, true, true), "Ctrl + Shift + Alt + 1", "Ctrl+Shift+Alt+1"},
        {scShift | scAlt | 0x20, "Shift + Alt + スペース", "Shift+Alt+スペース"},
        {scCtrl | 0x0D, "Ctrl + Enter", "Ctrl+Enter"},
        {scAlt | 0x25, "Alt + ←", "Alt+←"},
        {scAlt | 0x28, "Alt + ↓", "Alt+↓"},
        {scCtrl | 0x21, "Ctrl + Page Up", "Ctrl+Page Up"},
        {scCtrl | 0x2E, "Ctrl + Delete", "Ctrl+Delete"},
        {scCtrl | 0x65, "Ctrl + テンキー 5", "Ctrl+テンキー 5"},
        {scCtrl | 0x6B, "Ctrl + テンキー +", "Ctrl+テンキー +"},
        {scAlt | 0x1C, "Alt + 変換", "Alt+変換"},
        {scCtrl | 0xDC, "Ctrl + ¥", "Ctrl+¥"},
        {scCtrl | 0x7B, "Ctrl + F12", "Ctrl+F12"},
        {scCtrl | 0xE8, "Ctrl + 0xE8", "Ctrl+0xE8"},  // a key without a name
        {scCtrl | scAlt, "", ""},                     // modifiers alone are no key
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCutCaption(c.shortcut), c.field) << c.shortcut;
        // The second argument replaces the default separator " + " between the parts.
        EXPECT_EQ(ShortCutCaption(c.shortcut, "+"), c.menu) << c.shortcut;
    }
    // The trailing separator leaves room for the key still to come; a key without modifiers gives
    // an empty string.
    EXPECT_EQ(ModifierCaption(scAlt | scCtrl), "Ctrl + Alt + ");  // while a key is typed
    EXPECT_EQ(ModifierCaption('F'), "");
}

TEST(ShortCut, ModifierBitsMapToHotkeyFlags) {
    EXPECT_EQ(HotkeyModifiers('A'), 0u);
    EXPECT_EQ(HotkeyModifiers(scShift | 'A'), kModShift);
    EXPECT_EQ(HotkeyModifiers(scCtrl | 'A'), kModControl);
    EXPECT_EQ(HotkeyModifiers(scAlt | 'A'), kModAlt);
    // The flags add up: 4 for Shift, 2 for Ctrl and 1 for Alt make 7. They are the values
    // RegisterHotKey expects, and their order differs from the shortcut's own bits.
    EXPECT_EQ(HotkeyModifiers(scShift | scCtrl | scAlt | 'A'), 7u);
    EXPECT_EQ(kModShift, 4u);
    EXPECT_EQ(kModControl, 2u);
    EXPECT_EQ(kModAlt, 1u);
    EXPECT_EQ(ShortCutKey(scShift | scCtrl | scAlt | 0x74), 0x74u);
    // The three modifier bits together are 0xE000, and the key 0x74 fills the low byte.
    EXPECT_EQ(ShortCut(0x74, true, true, true), 0xE074);
}

// Shift alone is not enough, as Shift+F is ordinary typing.
TEST(ShortCut, OnlyKeysWithCtrlOrAltAreGlobal) {
    struct Case {
        TShortCut shortcut;
        bool global;
    };
    const Case cases[] = {
        {'F', false},
        {scShift | 'F', false},
        {0x74, false},  // F5 alone
        {scShift | 0x74, false},
        {scCtrl | 'F', true},
        {scAlt | 'F', true},
        {scShift | scAlt | 'F', true},
        {scCtrl | scAlt | 'P', true},
        {0, false},
        {scCtrl | scAlt, false},  // modifiers without a key
    };
    for (const Case& c : cases) EXPECT_EQ(IsGlobalShortCut(c.shortcut), c.global) << c.shortcut;
}

}  // namespace
}  // namespace kyrc

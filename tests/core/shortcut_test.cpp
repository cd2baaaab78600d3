#include "core/shortcut.h"

#include <gtest/gtest.h>

namespace kyrc {
namespace {

TEST(ShortCut, TextNamesModifiersInOrderThenTheKey) {
    struct Case {
        TShortCut shortcut;
        const char* text;
    };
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

TEST(ShortCut, ModifierBitsMapToHotkeyFlags) {
    EXPECT_EQ(HotkeyModifiers('A'), 0u);
    EXPECT_EQ(HotkeyModifiers(scShift | 'A'), kModShift);
    EXPECT_EQ(HotkeyModifiers(scCtrl | 'A'), kModControl);
    EXPECT_EQ(HotkeyModifiers(scAlt | 'A'), kModAlt);
    EXPECT_EQ(HotkeyModifiers(scShift | scCtrl | scAlt | 'A'), 7u);
    EXPECT_EQ(kModShift, 4u);
    EXPECT_EQ(kModControl, 2u);
    EXPECT_EQ(kModAlt, 1u);
    EXPECT_EQ(ShortCutKey(scShift | scCtrl | scAlt | 0x74), 0x74u);
    EXPECT_EQ(ShortCut(0x74, true, true, true), 0xE074);
}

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

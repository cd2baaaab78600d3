/*
 * Checks how the desktop background colour is read from text such as "58 110 165", using a
 * registry held in memory. The first test gives each text to the parser directly and then through
 * a stored value. The second walks one registry through several states, so its steps depend on
 * their order.
 */
#include "platform/desktop_colour.h"

#include <gtest/gtest.h>

#include "core/memory_registry.h"

namespace kyrc {
namespace {

RgbColour Read(MemoryRegistry& reg) { return ReadDesktopBackground(reg); }

// Creates the key if needed and replaces the value, so a test can call it repeatedly on one
// registry.
void Store(MemoryRegistry& reg, uint32_t type, const std::vector<uint8_t>& data) {
    auto key = reg.CreateKey(kColorsKey);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->WriteValue({kBackgroundValue, type, data}));
}

TEST(DesktopBackground, ReadsTheSystemsText) {
    struct Case {
        const char* text;
        bool ok;
        RgbColour colour;
    };
    // Numbers are decimal even with a leading zero (0255 is 255), blanks and tabs may repeat, and
    // a refused text reads as the default colour.
    const Case cases[] = {
        {"58 110 165", true, {58, 110, 165}},
        {"0 0 0", true, {0, 0, 0}},
        {"255 255 255", true, {255, 255, 255}},
        {"  1\t2   3 ", true, {1, 2, 3}},
        {"0255 7 8", true, {255, 7, 8}},
        {"256 0 0", false, {}},
        {"1 2", false, {}},
        {"1 2 3 4", false, {}},
        {"1,2,3", false, {}},
        {"-1 2 3", false, {}},
        {"1 2 3x", false, {}},
        {"99999999999 1 1", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RgbColour got{9, 9, 9};
        EXPECT_EQ(ParseRgbText(c.text, got), c.ok);
        if (c.ok) {
            EXPECT_TRUE(got == c.colour);
        }
        MemoryRegistry reg;
        Store(reg, regtype::kSz, StringData(c.text));
        EXPECT_TRUE(Read(reg) == (c.ok ? c.colour : RgbColour{}));
    }
}

// Black whenever the value cannot be had as text.
TEST(DesktopBackground, BlackWhenMissingOrUnreadable) {
    MemoryRegistry reg;
    EXPECT_TRUE(Read(reg) == RgbColour{});  // no key
    reg.CreateKey(kColorsKey);
    EXPECT_TRUE(Read(reg) == RgbColour{});  // no value
    Store(reg, regtype::kDword, {1, 2, 3, 0});
    EXPECT_TRUE(Read(reg) == RgbColour{});  // not text
    // Expandable text counts as text too.
    Store(reg, regtype::kExpandSz, StringData("10 20 30"));
    EXPECT_TRUE((Read(reg) == RgbColour{10, 20, 30}));
    // The stored value is still good here; the failing read alone must give black.
    reg.FailRead(kColorsKey, kBackgroundValue);
    EXPECT_TRUE(Read(reg) == RgbColour{});
    MemoryRegistry denied;
    Store(denied, regtype::kSz, StringData("10 20 30"));
    denied.DenyOpen(kColorsKey);
    EXPECT_TRUE(Read(denied) == RgbColour{});
}

}  // namespace
}  // namespace kyrc

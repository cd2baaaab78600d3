#include "shell/tray_tip.h"

#include <gtest/gtest.h>

#include <string>

namespace kyrc {
namespace {

std::size_t Bytes(const std::string& utf8) {
    std::size_t n = 0;
    // Sums the measure over the whole text (nothing is cut with this limit).
    CutToByteLimit(utf8, static_cast<std::size_t>(-1), [&](char32_t c) {
        n += ShiftJisCharBytes(c);
        return ShiftJisCharBytes(c);
    });
    return n;
}

std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

TEST(TrayTip, CutsBeforeTheFirstCharacterThatCrossesTheLimit) {
    const std::string title = "ZADAzirodo - ";  // 13 bytes
    struct Case {
        std::string text;
        std::string cut;
    };
    const Case cases[] = {
        {"", ""},
        {Repeat("a", 62), Repeat("a", 62)},
        {Repeat("a", 63), Repeat("a", 62)},
        {Repeat("ｶ", 70), Repeat("ｶ", 62)},                    // half-width kana: 1 byte each
        {Repeat("a", 61) + "壁", Repeat("a", 61)},             // kanji would straddle byte 62
        {Repeat("a", 60) + "壁紙", Repeat("a", 60) + "壁"},    // kanji ends exactly on byte 62
        {Repeat("壁", 31) + "a", Repeat("壁", 31)},
        {title + Repeat("海", 25), title + Repeat("海", 24)},  // 13 + 48 = 61, next would be 63
        {Repeat("a", 61) + "ｶ壁", Repeat("a", 61) + "ｶ"},
    };
    for (const Case& c : cases) {
        const std::string got = CutToByteLimit(c.text, 62, ShiftJisCharBytes);
        EXPECT_EQ(got, c.cut) << c.text;
        EXPECT_LE(Bytes(got), 62u) << c.text;
    }
}

TEST(TrayTip, MalformedBytesCountAsOneCharacterEach) {
    const std::string broken = "ab\xE5\xA3";  // a kanji missing its last byte
    EXPECT_EQ(CutToByteLimit(broken, 62, ShiftJisCharBytes), broken);
    // U+FFFD measures 2 bytes: with 3 bytes left only "ab" fits after one
    EXPECT_EQ(CutToByteLimit(broken, 4, ShiftJisCharBytes), "ab\xE5");
}

}  // namespace
}  // namespace kyrc

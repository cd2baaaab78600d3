/*
 * Checks conversion between UTF-8 and UTF-16, and the zero-terminated byte form of strings.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include "core/registry.h"

namespace kyrc {
namespace {

TEST(Text, RoundTripsJapaneseAndAstralCharacters) {
    const std::string text = "C:\\表\\壁紙 ZADAzirodo　😀";
    const std::u16string wide = Utf8ToUtf16(text);
    // The drive letter, colon and backslash take units 0 to 2.
    EXPECT_EQ(wide[3], u'表');
    EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(Text, MalformedInputBecomesReplacementCharacter) {
    // The literal is split because b would otherwise be read as another hex digit of \xff.
    EXPECT_EQ(Utf8ToUtf16("a\xff" "b"), u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xe8\xa1"), u"\uFFFD");  // truncated sequence
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Text, StringDataIsZeroTerminatedUtf16) {
    const auto data = StringData("A表");
    // U+8868 is stored low byte first, as 0x68, 0x88.
    const std::vector<uint8_t> expected = {'A', 0, 0x68, 0x88, 0, 0};
    EXPECT_EQ(data, expected);
    EXPECT_EQ(StringFromData(data), "A表");
    EXPECT_EQ(StringFromData({'x', 0, 0, 0, 'y', 0}), "x");  // ends at the first zero
    EXPECT_EQ(StringFromData({}), "");
}

}  // namespace
}  // namespace kyrc

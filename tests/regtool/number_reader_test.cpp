/*
 * Feeds ReadNumber bytes from a FakeConsole and checks the 32-bit number it returns or the exact
 * text of the EConvertError it throws. The cases cover where a token starts and ends, which
 * notations count as a number, how the limit of 32 characters is applied in each encoding, and how
 * much input is used up.
 */
#include "regtool/number_reader.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "tests/regtool/fake_console.h"

namespace kyrc {
namespace {

struct NumberCase {
    std::string input;
    int32_t value;
};

TEST(ReadNumber, ReadsTheFirstToken) {
    // Blanks and line ends before the token are skipped, and input without a token reads as 0.
    // Hexadecimal after "$" may fill all 32 bits, so $FFFFFFFF comes out as -1. The Ctrl+Z literal
    // is written in two pieces because "\x1a2" would be taken as one longer escape.
    const NumberCase cases[] = {
        {"2\n", 2},
        {"   2\r\n", 2},
        {"\r\n\r\n\n\t 2\r\n", 2},
        {"+3", 3},
        {"$9", 9},
        {"$a\n", 10},
        {"$FFFFFFFF", -1},
        {"-1", -1},
        {"-0", 0},
        {"0009", 9},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"", 0},
        {"  \r\n\n", 0},
        {"\x1a" "2", 0},  // Ctrl+Z ends console input
        {"1 abc", 1},     // only the first token is read
        {"3\x01rest", 3},  // any byte up to 32 ends the token
        {std::string(32, '0') + " ", 0},
    };
    for (const auto& c : cases) {
        FakeConsole console(c.input);
        EXPECT_EQ(ReadNumber(console), c.value) << "input '" << c.input << "'";
    }
}

TEST(ReadNumber, RejectsTokensThatAreNoInteger) {
    // A sign cannot be combined with "$". The two long decimals lie one step outside the 32-bit
    // range, $100000000 needs a 33rd bit, and the last token is a full-width digit.
    const std::string bad[] = {
        "abc", "2x", "+", "-", "$", "$9G", "--1", "+$9", "1.5", "0x10",
        "2147483648", "-2147483649", "$100000000", "１",
    };
    for (const auto& token : bad) {
        // The blanks and the line end around the token must not show up in the message.
        FakeConsole console("  " + token + "\r\n");
        try {
            ReadNumber(console);
            // Not fatal, so the remaining tokens are still tried.
            ADD_FAILURE() << "accepted '" << token << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.what(), "'" + token + "' は正しい整数ではありません。");
        }
    }
}

TEST(ReadNumber, TokenLongerThan32CharactersIsAnError) {
    // 33 digits whose first 32 would read as 0
    FakeConsole console(std::string(32, '0') + "1\n");
    try {
        ReadNumber(console);
        FAIL() << "accepted a 33-character token";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.what(), "'" + std::string(32, '0') + "…' は正しい整数ではありません。");
    }
}

// Repeats a whole byte sequence, which the fill constructor of std::string cannot do for a
// character of several bytes.
std::string Times(int n, const std::string& text) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

TEST(ReadNumber, TheLimitCountsCharactersOfEitherEncodingAndNeverSplitsOne) {
    const std::string a_utf8 = "\xE3\x81\x82", a_sjis = "\x82\xA0";  // あ
    struct Case {
        const char* what;
        InputEncoding encoding;
        std::string input;
        std::string shown;  // the quoted token of the error
    };
    // Exactly 32 characters are quoted whole; the 33rd brings the "…". Characters count, not
    // bytes: 32 kana take 96 bytes in UTF-8 and 64 in Shift_JIS. In "digits then kana" 31 digits
    // and one two-byte kana make 32, and the "x" is one too many. A lead byte followed by a line
    // end forms no pair, so the token ends there.
    const Case cases[] = {
        {"console, 33 kana", InputEncoding::Utf8, Times(33, a_utf8) + "\r\n",
         Times(32, a_utf8) + "…"},
        {"console, 32 kana", InputEncoding::Utf8, Times(32, a_utf8) + "\r\n", Times(32, a_utf8)},
        {"pipe, 33 kana", InputEncoding::ShiftJis, Times(33, a_sjis) + "\r\n",
         Times(32, a_sjis) + "…"},
        {"pipe, 32 kana", InputEncoding::ShiftJis, Times(32, a_sjis) + "\r\n", Times(32, a_sjis)},
        {"pipe, digits then kana", InputEncoding::ShiftJis, std::string(31, '1') + a_sjis + "x",
         std::string(31, '1') + a_sjis + "…"},
        {"pipe, half-width kana", InputEncoding::ShiftJis, std::string(40, '\xB1'),
         std::string(32, '\xB1') + "…"},
        {"console, a 4-byte character", InputEncoding::Utf8,
         "\xF0\x9F\x98\x80" + std::string(32, '7'), "\xF0\x9F\x98\x80" + std::string(31, '7') + "…"},
        {"pipe, a lead byte before the line end", InputEncoding::ShiftJis, "12\x82\r\n",
         "12\x82"},
    };
    for (const Case& c : cases) {
        // FakeConsole decodes nothing, so the quoted token keeps the bytes of the input.
        FakeConsole console(c.input, c.encoding);
        try {
            ReadNumber(console);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.what(), "'" + c.shown + "' は正しい整数ではありません。") << c.what;
        }
    }
}

TEST(ReadNumber, StopsReadingAfterTheToken) {
    FakeConsole console("12 34\n");
    EXPECT_EQ(ReadNumber(console), 12);
    // The two digits and the blank that ended the token; "34" stays unread.
    EXPECT_EQ(console.consumed(), 3u);
}

}  // namespace
}  // namespace kyrc

/*
 * Turns the next word of console input into a 32-bit signed integer. ReadNumber skips blanks,
 * gathers whole characters into a token, then picks the hexadecimal or decimal parser by its first
 * byte. The parsers only answer true or false; ReadNumber alone turns a refusal into the exception
 * that quotes the token.
 */
#include "regtool/number_reader.h"

#include <string>

#include "core/errors.h"

namespace kyrc {

namespace {

constexpr int kEndOfFile = 0x1A;  // Ctrl+Z ends console input

// The token must not be empty, since its first byte is read unchecked. out is written only on
// success.
bool ParseDecimal(const std::string& token, int32_t& out) {
    size_t i = 0;
    bool negative = false;
    if (token[0] == '+' || token[0] == '-') {
        negative = token[0] == '-';
        i = 1;
    }
    if (i == token.size()) return false;
    int64_t value = 0;
    // The negative side reaches one further: "-2147483648" parses, "2147483648" does not.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Checked after every digit, so value never grows past ten times the limit plus nine and
        // cannot overflow 64 bits, however long the token.
        if (value > limit) return false;
    }
    out = static_cast<int32_t>(negative ? -value : value);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "$" and hex digits; the 32 bits are taken as a signed value ($FFFFFFFF is -1).
bool ParseHex(const std::string& token, int32_t& out) {
    if (token.size() < 2) return false;
    uint64_t value = 0;
    for (size_t i = 1; i < token.size(); ++i) {
        const int digit = HexDigit(token[i]);
        if (digit < 0) return false;
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFULL) return false;
    }
    out = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
}

[[noreturn]] void NotAnInteger(const Console& console, const std::string& token, bool cut) {
    std::string shown = console.DecodeInput(token);
    if (cut) shown += "…";
    throw EConvertError("'" + shown + "' は正しい整数ではありません。");
}

}  // namespace

int32_t ReadNumber(Console& console) {
    int c = console.ReadByte();
    while (c >= 0 && c <= ' ' && c != kEndOfFile) c = console.ReadByte();
    if (c < 0 || c == kEndOfFile) return 0;

    // The limit counts characters, whatever bytes the input makes them of; a character is
    // never split.
    std::string token;
    std::size_t characters = 0;
    bool too_long = false;
    while (c > ' ') {
        // Tested only when another character is waiting, so a token of exactly 32 characters still
        // passes.
        if (characters == kMaxNumberToken) {
            too_long = true;
            break;
        }
        token += static_cast<char>(c);
        ++characters;
        // With Shift-JIS input 0x83 0x5C, the lead gives 2 - 1 = 1 more byte: both bytes join the
        // token and characters rises by one.
        std::size_t more = InputCharBytes(console.Encoding(), static_cast<unsigned char>(c)) - 1;
        c = console.ReadByte();
        // A byte up to 32 ends the token even where a character wanted more.
        for (; more > 0 && c > ' '; --more) {
            token += static_cast<char>(c);
            c = console.ReadByte();
        }
    }
    if (too_long) NotAnInteger(console, token, true);

    int32_t value = 0;
    // The token has at least one byte here, because the skipping above stopped at a byte over 32.
    const bool ok = token[0] == '$' ? ParseHex(token, value) : ParseDecimal(token, value);
    if (!ok) NotAnInteger(console, token, false);
    return value;
}

}  // namespace kyrc

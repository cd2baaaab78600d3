/*
 * Parses a whole string strictly as a 32-bit integer, decimal or hexadecimal, and gives the
 * caller's default for anything else.
 */
#include "settings/int_text.h"

namespace kyrc {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int32_t StrToIntDef(const std::string& text, int32_t def) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return def;
    const bool hex_dollar = text[i] == '$';
    // Or-ing with 0x20 makes X and x equal. The prefix is looked for before the sign, so "-$10" is
    // not read as hexadecimal and gives def.
    const bool hex_0x = text[i] == '0' && i + 1 < text.size() && (text[i + 1] | 0x20) == 'x';
    if (hex_dollar || hex_0x) {
        i += hex_dollar ? 1 : 2;
        if (i == text.size()) return def;
        uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const int d = HexDigit(text[i]);
            if (d < 0) return def;
            value = value * 16 + static_cast<unsigned>(d);
            // Checked after each digit, so the 64-bit value cannot overflow however long the text
            // is.
            if (value > 0xFFFFFFFFu) return def;
        }
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return def;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return def;
        value = value * 10 + (text[i] - '0');
        // The sign is not applied yet, so one more than the largest positive value must pass:
        // "-2147483648" is accepted, while "2147483648" is turned down by the check after the
        // sign.
        if (value > 2147483648LL) return def;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return def;
    return static_cast<int32_t>(value);
}

}  // namespace kyrc

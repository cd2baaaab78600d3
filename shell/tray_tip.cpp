/*
 * Cuts UTF-8 text to a budget counted by the caller's measure: each step decodes one character,
 * asks for its cost and moves on only while the sum fits, so the cut falls between characters.
 */
#include "shell/tray_tip.h"

namespace kyrc {

namespace {

// Length of the UTF-8 sequence at text[i] and its code point; 1 and U+FFFD when malformed.
std::size_t DecodeAt(const std::string& text, std::size_t i, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        value = lead & 0x07;
    }
    if (n == 0 || i + n > text.size()) {
        c = 0xFFFD;
        return 1;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            c = 0xFFFD;
            return 1;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Two-byte forms need no test here, since leads below 0xC2 are refused above. E0 80 80 gives
    // 0, which is under 0x800, and so counts as malformed.
    const bool overlong = (n == 3 && value < 0x800) || (n == 4 && value < 0x10000);
    if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        c = 0xFFFD;
        return 1;
    }
    c = value;
    return n;
}

}  // namespace

std::string CutToByteLimit(const std::string& utf8, std::size_t limit,
                           const CharByteMeasure& measure) {
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c;
        const std::size_t n = DecodeAt(utf8, i, c);
        const std::size_t bytes = measure(c);
        // With ShiftJisCharBytes and limit 3, "aあb" costs 1 + 2, then b would make 4: the loop
        // stops at i = 4 and keeps "aあ".
        if (used + bytes > limit) break;
        used += bytes;
        i += n;
    }
    return utf8.substr(0, i);
}

std::size_t ShiftJisCharBytes(char32_t c) {
    if (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) return 1;
    return 2;
}

}  // namespace kyrc

/*
 * Sizes a character from its first byte alone, so a reader knows how many more bytes belong to it.
 */
#include "regtool/console.h"

namespace kyrc {

std::size_t InputCharBytes(InputEncoding encoding, unsigned char lead) {
    if (encoding == InputEncoding::ShiftJis)
        return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
    // 0x80 to 0xC1 and 0xF5 upward start no valid UTF-8 character, so they fall through to one
    // byte.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

}  // namespace kyrc

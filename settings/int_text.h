// Integers in text form, as the settings store and the spin edits read them.
#pragma once

#include <cstdint>
#include <string>

namespace kyrc {

// The text as a 32-bit signed integer, or def when it is none. Accepted: leading spaces, an
// optional sign, then decimal digits, or "$", "0x" or "0X" followed by hexadecimal digits;
// nothing may follow. Decimal must fit in 32 bits; hexadecimal may use all 32 bits
// ("$FFFFFFFF" is -1).
int32_t StrToIntDef(const std::string& text, int32_t def);

}  // namespace kyrc

// Reads one integer from the console input the way a console menu expects it.
#pragma once

#include <cstdint>

#include "regtool/console.h"

namespace kyrc {

// Longest token read, in characters; a longer one is an input error.
constexpr size_t kMaxNumberToken = 32;

// Skips blanks and line ends (every byte up to 32), then reads one token ended by such a byte
// or the end of the input; its characters are those of the console's input encoding. The token is an optional sign and decimal digits, or "$" and up to
// 32 bits of hexadecimal digits. The end of the input (or Ctrl+Z) before any token gives 0.
// Throws EConvertError naming the token when it is no integer.
int32_t ReadNumber(Console& console);

}  // namespace kyrc

// Cutting a text to a byte budget measured in another encoding, never inside a character.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace kyrc {

// Bytes one character (a Unicode code point) takes in the measured encoding.
using CharByteMeasure = std::function<std::size_t(char32_t)>;

// The longest leading part of the UTF-8 text whose characters measure at most limit bytes in
// all. A malformed byte counts as one character U+FFFD and is kept as it is.
std::string CutToByteLimit(const std::string& utf8, std::size_t limit,
                           const CharByteMeasure& measure);

// A Shift-JIS measure without the system: ASCII and half-width katakana 1 byte, others 2.
std::size_t ShiftJisCharBytes(char32_t c);

}  // namespace kyrc

// UTF-8 inside the program, UTF-16 at the Win32 boundary.
#pragma once

#include <string>

namespace kyrc {

// Invalid sequences become U+FFFD; the conversions never throw.
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);

// Case-insensitive ASCII comparison (file extensions, environment names).
bool SameTextAscii(const std::string& a, const std::string& b);
std::string UpperAscii(std::string text);

}  // namespace kyrc

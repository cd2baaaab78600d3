// UTF-8 <-> the W API's UTF-16, and Shift-JIS for bytes that leave the program.
#pragma once

#include <cstddef>
#include <string>

namespace kyrc {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);
std::string Narrow(const wchar_t* wide);

// Shift-JIS (code page 932) bytes of a UTF-8 text.
std::string ToShiftJis(const std::string& utf8);
// The UTF-8 text of Shift-JIS bytes; "" when they cannot be read as such.
std::string FromShiftJis(const std::string& bytes);
// How many Shift-JIS bytes one character takes (1 when it has no Shift-JIS form).
std::size_t ShiftJisBytes(char32_t c);

// The system's message for an error code (FormatMessageW), without the trailing line end.
std::string SystemErrorText(unsigned long code);

}  // namespace kyrc

// The console as the tool sees it: UTF-8 lines out, raw bytes in.
#pragma once

#include <cstddef>
#include <string>

namespace kyrc {

// How the input's bytes make characters: a console hands out UTF-8, a pipe or a file
// Shift-JIS.
enum class InputEncoding { Utf8, ShiftJis };

// Bytes of the character whose first byte is lead (a malformed lead counts as one byte).
std::size_t InputCharBytes(InputEncoding encoding, unsigned char lead);

class Console {
public:
    virtual ~Console() = default;
    // One line of text; the console adds the line end.
    virtual void WriteLine(const std::string& utf8) = 0;
    // Text without a line end, flushed before the next read.
    virtual void WritePrompt(const std::string& utf8) = 0;
    // The next input byte, or -1 at the end of the input.
    virtual int ReadByte() = 0;
    // Input bytes as UTF-8 text, for error reports that quote the input.
    virtual std::string DecodeInput(const std::string& bytes) const = 0;
    virtual InputEncoding Encoding() const = 0;
};

}  // namespace kyrc

// The console as the tool sees it: UTF-8 lines out, raw bytes in.
#pragma once

#include <string>

namespace kyrc {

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
};

}  // namespace kyrc

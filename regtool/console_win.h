// The process's standard streams as the tool's console.
#pragma once

#include <windows.h>

#include <string>

#include "regtool/console.h"

namespace kyrc {

// Output to a real console goes through WriteConsoleW; to a pipe or file it is Shift-JIS
// bytes with CR LF line ends. Input from a console is read as characters and handed on as
// UTF-8; from a pipe or file it is read as raw bytes (taken as Shift-JIS in error reports).
class Win32Console : public Console {
public:
    Win32Console();

    void WriteLine(const std::string& utf8) override;
    void WritePrompt(const std::string& utf8) override;
    int ReadByte() override;
    std::string DecodeInput(const std::string& bytes) const override;
    InputEncoding Encoding() const override {
        return in_is_console_ ? InputEncoding::Utf8 : InputEncoding::ShiftJis;
    }

private:
    void Write(const std::string& utf8);

    HANDLE out_;
    bool out_is_console_;
    HANDLE in_;
    bool in_is_console_;
    std::string pending_;  // console input not yet handed out
    size_t pending_pos_ = 0;
};

}  // namespace kyrc

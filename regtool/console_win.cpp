#include "regtool/console_win.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/text_win.h"

namespace kyrc {

namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

}  // namespace

Win32Console::Win32Console()
    : out_(GetStdHandle(STD_OUTPUT_HANDLE)),
      out_is_console_(IsConsole(out_)),
      in_(GetStdHandle(STD_INPUT_HANDLE)),
      in_is_console_(IsConsole(in_)) {
    // Exact bytes both ways: no CR LF translation, no end of file at Ctrl+Z.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
}

void Win32Console::Write(const std::string& utf8) {
    if (out_is_console_) {
        const std::wstring wide = Widen(utf8);
        DWORD written = 0;
        if (wide.empty() ||
            WriteConsoleW(out_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
            return;
        out_is_console_ = false;  // not a console after all: fall back to bytes
    }
    const std::string bytes = ToShiftJis(utf8);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void Win32Console::WriteLine(const std::string& utf8) {
    Write(utf8 + "\r\n");
    std::fflush(stdout);
}

void Win32Console::WritePrompt(const std::string& utf8) {
    Write(utf8);
    std::fflush(stdout);
}

int Win32Console::ReadByte() {
    if (!in_is_console_) {
        const int c = std::fgetc(stdin);
        return c == EOF ? -1 : c;
    }
    // A console hands out characters: read them wide, whatever its code page, as UTF-8.
    while (pending_pos_ >= pending_.size()) {
        wchar_t buffer[256];
        DWORD read = 0;
        if (!ReadConsoleW(in_, buffer, 256, &read, nullptr) || read == 0) return -1;
        pending_ = Narrow(std::wstring(buffer, read));
        pending_pos_ = 0;
    }
    return static_cast<unsigned char>(pending_[pending_pos_++]);
}

std::string Win32Console::DecodeInput(const std::string& bytes) const {
    if (in_is_console_) return bytes;  // already UTF-8
    if (bytes.empty()) return std::string();
    const std::string text = FromShiftJis(bytes);
    return text.empty() ? std::string(bytes.size(), '?') : text;
}

}  // namespace kyrc

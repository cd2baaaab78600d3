/*
 * Converts text between UTF-8, the UTF-16 of the W API and code page 932, and turns system error
 * codes into messages. UTF-16 is the middle step: the Shift-JIS functions widen or narrow on one
 * side and call the system on the other, first for the length and then for the bytes.
 */
#include "platform/text_win.h"

#include <windows.h>

#include "core/text.h"
#include "platform/handles_win.h"

namespace kyrc {

namespace {

constexpr UINT kShiftJis = 932;

}  // namespace

// Widen and Narrow copy unit by unit between the two string types, which keeps the text intact
// only while both units have 16 bits.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16");

std::wstring Widen(const std::string& utf8) {
    const std::u16string u16 = Utf8ToUtf16(utf8);
    return std::wstring(u16.begin(), u16.end());
}

std::string Narrow(const std::wstring& wide) {
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

std::string Narrow(const wchar_t* wide) { return wide ? Narrow(std::wstring(wide)) : std::string(); }

std::string ToShiftJis(const std::string& utf8) {
    const std::wstring wide = Widen(utf8);
    // The conversion call rejects a length of zero, so empty text is answered here.
    if (wide.empty()) return std::string();
    const int n = WideCharToMultiByte(kShiftJis, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) {
        WideCharToMultiByte(kShiftJis, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n,
                            nullptr, nullptr);
    }
    return out;
}

std::string FromShiftJis(const std::string& bytes) {
    if (bytes.empty()) return std::string();
    const int n = MultiByteToWideChar(kShiftJis, 0, bytes.data(), static_cast<int>(bytes.size()),
                                      nullptr, 0);
    if (n <= 0) return std::string();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(kShiftJis, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
    return Narrow(wide);
}

std::size_t ShiftJisBytes(char32_t c) {
    wchar_t units[2];
    int count = 1;
    // Characters above U+FFFF need a surrogate pair: for U+1F600 the offset is 0xF600, which gives
    // 0xD83D and 0xDE00.
    if (c >= 0x10000) {
        units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<wchar_t>(c);
    }
    const int bytes = WideCharToMultiByte(kShiftJis, 0, units, count, nullptr, 0, nullptr, nullptr);
    return bytes > 0 ? static_cast<std::size_t>(bytes) : 1;
}

std::string SystemErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer and stores its address through the cast pointer. Inserts are
    // ignored because no arguments are passed for placeholders such as %1.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const LocalMemory owned(buffer);
    std::string text;
    if (n > 0 && buffer) {
        text = Narrow(std::wstring(buffer, n));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
    }
    // A code without a system message still gives readable text: 12345 becomes "エラー 12345".
    if (text.empty()) text = "エラー " + std::to_string(code);
    return text;
}

}  // namespace kyrc

/*
 * Converts text to and from the bytes of registry string values, low byte first whatever the
 * machine's byte order, and joins key paths.
 */
#include "core/registry.h"

#include "core/text.h"

namespace kyrc {

std::vector<uint8_t> StringData(const std::string& utf8) {
    const std::u16string wide = Utf8ToUtf16(utf8);
    std::vector<uint8_t> data;
    data.reserve((wide.size() + 1) * 2);
    for (char16_t c : wide) {
        data.push_back(static_cast<uint8_t>(c & 0xFF));
        data.push_back(static_cast<uint8_t>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

std::string StringFromData(const std::vector<uint8_t>& data) {
    std::u16string wide;
    // An odd last byte is ignored, and data without a terminating zero is read to its end.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0) break;
        wide += c;
    }
    return Utf16ToUtf8(wide);
}

std::string JoinKey(const std::string& parent, const std::string& child) {
    if (parent.empty()) return child;
    if (child.empty()) return parent;
    return parent + "\\" + child;
}

}  // namespace kyrc

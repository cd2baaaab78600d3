/*
 * Reads the background colour from the registry as text and parses it strictly, so that a colour
 * is taken whole or not at all.
 */
#include "platform/desktop_colour.h"

#include <memory>

namespace kyrc {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool ParseRgbText(const std::string& text, RgbColour& colour) {
    unsigned values[3];
    size_t at = 0;
    for (unsigned& v : values) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        const size_t start = at;
        v = 0;
        // Four digits at most keep v from overflowing, yet let 256 fail the range check; a fifth
        // digit fails as a non-blank.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 4) {
            v = v * 10 + unsigned(text[at++] - '0');
        }
        if (at == start || v > 255) return false;
        // "58,110,165" fails here at the comma; "58 110" fails above, as the third number has no
        // digits.
        if (at < text.size() && !IsBlank(text[at])) return false;
    }
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at != text.size()) return false;
    // Written only now, so a failure leaves the caller's colour unchanged.
    colour = RgbColour{uint8_t(values[0]), uint8_t(values[1]), uint8_t(values[2])};
    return true;
}

RgbColour ReadDesktopBackground(Registry& registry) {
    RgbColour colour;
    const std::unique_ptr<RegistryKey> key = registry.OpenKey(kColorsKey, RegAccess::Read);
    RegValue value;
    if (!key || key->ReadValue(kBackgroundValue, value) != ReadStatus::Ok) return colour;
    if (value.type != regtype::kSz && value.type != regtype::kExpandSz) return colour;
    RgbColour parsed;
    if (ParseRgbText(StringFromData(value.data), parsed)) colour = parsed;
    return colour;
}

}  // namespace kyrc

// The desktop's background colour, as the system keeps it: HKCU\Control Panel\Colors,
// value "Background", text "R G B" (for example "58 110 165").
#pragma once

#include <cstdint>
#include <string>

#include "core/registry.h"

namespace kyrc {

struct RgbColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const RgbColour& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

constexpr const char* kColorsKey = "Control Panel\\Colors";
constexpr const char* kBackgroundValue = "Background";

// Three decimal numbers of 0 to 255 separated by blanks; false for anything else.
bool ParseRgbText(const std::string& text, RgbColour& colour);

// The background colour; black when the value is missing, unreadable or not such text.
RgbColour ReadDesktopBackground(Registry& registry);

}  // namespace kyrc

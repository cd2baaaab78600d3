// Wallpaper placement style.
#pragma once

#include <cstdint>

namespace kyrc {

enum TWpStyle : uint8_t { wpCenter = 0, wpTile = 1, wpStretch = 2 };

}  // namespace kyrc

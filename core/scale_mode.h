// How a picture meets a monitor when it is scaled to it; the values are those stored.
#pragma once

#include <cstdint>

namespace kyrc {

enum class ScaleMode : uint8_t {
    Stretch = 0,  // the monitor's size, proportions ignored (the only way before a choice)
    Fit = 1,      // the whole picture, as large as fits, centred on the background
    Fill = 2,     // covers the monitor; what overflows is cut evenly on both sides
};

}  // namespace kyrc

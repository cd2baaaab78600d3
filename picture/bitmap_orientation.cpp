#include "picture/bitmap_orientation.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kyrc {
namespace {

// Pixel x, y of the turned picture comes from source pixel Source(x, y).
struct Mapping {
    bool swap;     // width and height exchanged (5 to 8)
    bool flip_x;   // the source column runs backwards
    bool flip_y;   // the source row runs backwards
};

// For 5 to 8 the turned column x walks the source rows and the turned row y its columns.
Mapping MappingOf(int orientation) {
    switch (orientation) {
    case 2: return {false, true, false};  // mirrored left to right
    case 3: return {false, true, true};   // turned half round
    case 4: return {false, false, true};  // mirrored top to bottom
    case 5: return {true, false, false};  // mirrored along the main diagonal
    case 6: return {true, false, true};   // to be turned a quarter clockwise
    case 7: return {true, true, true};    // mirrored along the other diagonal
    case 8: return {true, true, false};   // to be turned a quarter anticlockwise
    default: return {false, false, false};
    }
}

}  // namespace

void OrientBitmap(Bitmap& bitmap, int orientation) {
    if (orientation < 2 || orientation > 8 || bitmap.Empty()) return;
    const Mapping m = MappingOf(orientation);
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    const size_t bytes = bitmap.BitCount() / 8;
    Bitmap turned;
    turned.Allocate(m.swap ? h : w, m.swap ? w : h, bitmap.BitCount());
    turned.Palette() = bitmap.Palette();
    const int32_t tw = turned.Width(), th = turned.Height();
    for (int32_t y = 0; y < th; ++y) {
        uint8_t* out = turned.Row(y);
        if (!m.swap) {
            const uint8_t* in = bitmap.Row(m.flip_y ? h - 1 - y : y);
            if (!m.flip_x) {
                std::memcpy(out, in, size_t(w) * bytes);
                continue;
            }
            for (int32_t x = 0; x < tw; ++x) {
                std::memcpy(out + size_t(x) * bytes, in + size_t(w - 1 - x) * bytes, bytes);
            }
            continue;
        }
        // Turned row y is source column sx; turned column x is source row sy.
        const int32_t sx = m.flip_x ? w - 1 - y : y;
        for (int32_t x = 0; x < tw; ++x) {
            const int32_t sy = m.flip_y ? h - 1 - x : x;
            std::memcpy(out + size_t(x) * bytes, bitmap.Row(sy) + size_t(sx) * bytes, bytes);
        }
    }
    std::swap(bitmap, turned);
}

}  // namespace kyrc

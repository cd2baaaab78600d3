// libjpeg's one-pass colour quantizing with ordered dithering, done here on 24-bit rows: the
// colour cube libjpeg builds for the colours asked (6 x 6 x 6 for 236) and its 16 x 16 dither.
// Indices and colour table are exactly libjpeg's for the same pixels; rows go through vector
// code on processors with SSSE3 or AVX2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/bitmap.h"

namespace kyrc {

class ColorCubeDither {
public:
    explicit ColorCubeDither(int colors);

    const std::vector<PaletteEntry>& Palette() const { return palette_; }

    // One row of blue-green-red pixels into indices; row is the picture row counted from the
    // top, which picks the dither's row.
    void QuantizeRow(const uint8_t* bgr, uint8_t* indices, size_t width, uint32_t row) const;

    // The same by plain table lookups only.
    void QuantizeRowPlain(const uint8_t* bgr, uint8_t* indices, size_t width,
                          uint32_t row) const;

private:
    // Index tables of red, green, blue (libjpeg's component order) over values shifted by the
    // largest dither, so that value + dither needs no clamping.
    static constexpr int kPad = 255;
    uint8_t index_[3][256 + 2 * kPad];
    int dither_[3][16][16];
    std::vector<PaletteEntry> palette_;
    int vector_ = 0;  // six levels per colour, the case the vector paths compute: 1 SSSE3, 2 AVX2
};

}  // namespace kyrc

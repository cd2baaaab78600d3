// Decoded rows of 8-bit blue-green-red pixels, with or without alpha, made into bitmap rows:
// transparent parts laid over a background colour, and for 8-bit output quantized with the
// colour cube and ordered dither that 8-bit JPEG output uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "picture/bitmap.h"
#include "picture/bitmap_dither.h"
#include "platform/desktop_colour.h"

namespace kyrc {

class RowFinisher {
public:
    RowFinisher(int32_t width, bool alpha, const RgbColour& background, bool eight_bit);

    unsigned BitCount() const { return dither_ ? 8 : 24; }
    const std::vector<PaletteEntry>& Palette() const { return palette_; }
    // Bytes of one decoded row: 3 or 4 a pixel.
    size_t InputBytes() const { return size_t(width_) * (alpha_ ? 4 : 3); }
    // Decoded rows are bitmap rows as they stand: 24-bit output without alpha.
    bool Direct() const { return !alpha_ && !dither_; }

    // Row y (counted from the top) of decoded pixels into the bitmap row out; in and out may be
    // the same memory.
    void Finish(const uint8_t* in, uint8_t* out, uint32_t y);

private:
    int32_t width_;
    bool alpha_;
    RgbColour background_;
    std::unique_ptr<ColorCubeDither> dither_;
    std::vector<PaletteEntry> palette_;
    std::vector<uint8_t> bgr_;  // a laid-over row before it is quantized
};

// Blue-green-red-alpha pixels over the background as blue-green-red; out may be in.
void LayOverBackground(const uint8_t* bgra, uint8_t* bgr, size_t width,
                       const RgbColour& background);

}  // namespace kyrc

/*
 * Turns decoded pixel rows into 24-bit or 8-bit bitmap rows. The constructor settles the route
 * once: a dither object exists only for 8-bit output, and its presence picks the branch in Finish
 * for each row. Alpha is removed first, either straight into the output or into a scratch row that
 * the dither then reads.
 */
#include "picture/row_finisher.h"

#include <cstring>

#include "picture/jpeg_decoder.h"

namespace kyrc {
namespace {

// v * a + b * (255 - a) over 255, rounded; exact for every 8-bit v, b and a.
inline uint8_t Mix(unsigned v, unsigned b, unsigned a) {
    // For example v 200 over b 100 at a 128 gives t = 38428, and (38428 + 150) >> 8 is 150.
    const unsigned t = v * a + b * (255 - a) + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

}  // namespace

void LayOverBackground(const uint8_t* bgra, uint8_t* bgr, size_t width,
                       const RgbColour& background) {
    const unsigned b = background.blue, g = background.green, r = background.red;
    for (size_t x = 0; x < width; ++x, bgra += 4, bgr += 3) {
        const unsigned a = bgra[3];
        if (a == 255) {
            // All three are read before any is stored, and writing at 3x never passes reading at
            // 4x, so one buffer can serve as both.
            const uint8_t p0 = bgra[0], p1 = bgra[1], p2 = bgra[2];
            bgr[0] = p0, bgr[1] = p1, bgr[2] = p2;
        } else if (a == 0) {
            bgr[0] = uint8_t(b), bgr[1] = uint8_t(g), bgr[2] = uint8_t(r);
        } else {
            const uint8_t p0 = Mix(bgra[0], b, a), p1 = Mix(bgra[1], g, a), p2 = Mix(bgra[2], r, a);
            bgr[0] = p0, bgr[1] = p1, bgr[2] = p2;
        }
    }
}

RowFinisher::RowFinisher(int32_t width, bool alpha, const RgbColour& background, bool eight_bit)
    : width_(width), alpha_(alpha), background_(background) {
    if (!eight_bit) return;
    dither_ = std::make_unique<ColorCubeDither>(kJpegQuantizedColors);
    palette_ = dither_->Palette();
    if (alpha_) bgr_.resize(size_t(width_) * 3);
}

void RowFinisher::Finish(const uint8_t* in, uint8_t* out, uint32_t y) {
    const size_t width = size_t(width_);
    if (!dither_) {
        if (alpha_) {
            LayOverBackground(in, out, width, background_);
        } else if (in != out) {
            std::memcpy(out, in, width * 3);
        }
        return;
    }
    if (alpha_) {
        LayOverBackground(in, bgr_.data(), width, background_);
        in = bgr_.data();
    }
    dither_->QuantizeRow(in, out, width, y);
}

}  // namespace kyrc

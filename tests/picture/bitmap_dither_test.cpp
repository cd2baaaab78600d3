#include "picture/bitmap_dither.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kyrc {
namespace {

// The vector paths (when this processor has them) give the plain lookups' indices for every
// width around their block sizes, on values near both ends where the dither clamps.
TEST(ColorCubeDither, VectorPathsEqualThePlainLookups) {
    const ColorCubeDither dither(236);
    ASSERT_EQ(dither.Palette().size(), 216u);
    std::mt19937 rng(7);
    for (const size_t width : {1, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 97, 1000}) {
        std::vector<uint8_t> bgr(width * 3), fast(width), plain(width);
        for (uint32_t row = 0; row < 20; ++row) {
            for (auto& v : bgr) {
                const unsigned pick = rng() % 4;
                v = uint8_t(pick == 0 ? rng() % 30 : pick == 1 ? 255 - rng() % 30 : rng());
            }
            dither.QuantizeRow(bgr.data(), fast.data(), width, row);
            dither.QuantizeRowPlain(bgr.data(), plain.data(), width, row);
            ASSERT_EQ(fast, plain) << "width " << width << ", row " << row;
        }
    }
}

}  // namespace
}  // namespace kyrc

// libFuzzer target: the bitmap reader whole and row band by row band, then a resize, a turn
// and the file headers of what it read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/errors.h"
#include "picture/bitmap_orientation.h"
#include "picture/bitmap_reader.h"
#include "picture/conv_bmp.h"

namespace {

constexpr uint64_t kLimit = 16u << 20;

void ReadInBands(const uint8_t* data, size_t size) {
    kyrc::MemoryInputStream stream(data, size);
    kyrc::BitmapReader reader(stream, kLimit);
    const size_t stride = size_t(kyrc::BitmapStride(uint64_t(reader.Width()), reader.BitCount()));
    std::vector<uint8_t> band(stride * 3);
    uint8_t* rows[3] = {&band[0], &band[stride * 2], &band[stride]};
    for (int32_t y = 0; y < reader.Height(); y += 3) {
        const int32_t n = reader.Height() - y < 3 ? reader.Height() - y : 3;
        reader.ReadRows(rows, n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        ReadInBands(data, size);
    } catch (const kyrc::Error&) {
    }
    kyrc::MemoryInputStream stream(data, size);
    kyrc::Bitmap bitmap;
    try {
        kyrc::ReadBitmap(stream, bitmap, kLimit);
        kyrc::Bitmap small;
        kyrc::StretchBitmap(bitmap, small, 7, 5);
        kyrc::OrientBitmap(small, size > 0 ? data[size - 1] % 9 : 1);
        kyrc::BitmapFileHeaders(small);
    } catch (const kyrc::Error&) {
    }
    return 0;
}

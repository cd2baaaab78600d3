// libFuzzer target: the bitmap reader, then a resize and the file headers of what it read.
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "wallpaper/bitmap_reader.h"
#include "wallpaper/conv_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kyrc::MemoryInputStream stream(data, size);
    kyrc::Bitmap bitmap;
    try {
        kyrc::ReadBitmap(stream, bitmap, 16u << 20);
        kyrc::Bitmap small;
        kyrc::StretchBitmap(bitmap, small, 7, 5);
        kyrc::BitmapFileHeaders(small);
    } catch (const kyrc::Error&) {
    }
    return 0;
}

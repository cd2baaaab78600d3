// Reader for Windows bitmap files: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed,
// BI_BITFIELDS (16, 32), RLE8 and RLE4, bottom-up and top-down.
#pragma once

#include <cstdint>

#include "wallpaper/bitmap.h"
#include "wallpaper/picture_stream.h"

namespace kyrc {

// Reads one bitmap file from the stream into bitmap: pictures of up to 8 bits become 8-bit
// indexed ones with their colour table, deeper ones 24-bit. Throws EInvalidGraphic for damaged,
// truncated or unsupported data and for a picture whose bitmap would exceed limit.
void ReadBitmap(InputStream& stream, Bitmap& bitmap, uint64_t limit = kMaxBitmapFileBytes);

}  // namespace kyrc

// JPEG decoding through libjpeg into a Bitmap, with the settings of the JPEG image object.
#pragma once

#include <cstdint>

#include "wallpaper/bitmap.h"
#include "wallpaper/picture_stream.h"

namespace kyrc {

enum TJPEGPerformance : uint8_t { jpBestQuality = 0, jpBestSpeed = 1 };
enum TJPEGPixelFormat : uint8_t { jf24Bit = 0, jf8Bit = 1 };
enum TJPEGScale : uint8_t { jsFullSize = 0, jsHalf = 1, jsQuarter = 2, jsEighth = 3 };

// The defaults are the JPEG image object's own.
struct JpegDecodeSettings {
    bool grayScale = false;
    TJPEGPerformance performance = jpBestQuality;
    TJPEGPixelFormat pixelFormat = jf24Bit;
    TJPEGScale scale = jsFullSize;
    bool smoothing = true;
};

// Colours asked of the quantizer for 8-bit output.
constexpr int kJpegQuantizedColors = 236;

// Decodes the JPEG data of stream into bitmap: 8-bit with the quantized colours as its colour
// table for jf8Bit or grey output, else 24-bit. Throws EInvalidGraphic for damaged or truncated
// data (a premature end is an error, never a grey-filled picture) and, before decoding any
// pixel, for a picture whose bitmap would exceed limit.
void DecodeJpeg(InputStream& stream, const JpegDecodeSettings& settings, Bitmap& bitmap,
                uint64_t limit = kMaxBitmapFileBytes);

}  // namespace kyrc

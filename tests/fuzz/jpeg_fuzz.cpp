// libFuzzer target: JPEG decoding; the first byte picks the decoding settings.
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "wallpaper/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    kyrc::JpegDecodeSettings settings;
    settings.grayScale = data[0] & 1;
    settings.performance = (data[0] & 2) ? kyrc::jpBestSpeed : kyrc::jpBestQuality;
    settings.pixelFormat = (data[0] & 4) ? kyrc::jf8Bit : kyrc::jf24Bit;
    settings.scale = kyrc::TJPEGScale((data[0] >> 3) & 3);
    settings.smoothing = data[0] & 32;
    kyrc::MemoryInputStream stream(data + 1, size - 1);
    kyrc::Bitmap bitmap;
    try {
        kyrc::DecodeJpeg(stream, settings, bitmap, 16u << 20);
    } catch (const kyrc::Error&) {
    }
    return 0;
}

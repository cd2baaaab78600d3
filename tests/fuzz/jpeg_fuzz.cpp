// libFuzzer target: JPEG decoding, whole (turned by its EXIF orientation) and row by row; the
// first byte picks the decoding settings.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/errors.h"
#include "picture/jpeg_decoder.h"

namespace {

constexpr uint64_t kLimit = 16u << 20;

void ReadRowByRow(const uint8_t* data, size_t size, const kyrc::JpegDecodeSettings& settings) {
    kyrc::MemoryInputStream stream(data, size);
    kyrc::JpegDecoder decoder(stream, settings, kLimit);
    decoder.Start();
    // Three bytes a pixel plus 4 leaves room for padding to a multiple of four: width 5 needs 15
    // bytes, 16 padded, and gets 19.
    std::vector<uint8_t> row(size_t(decoder.Width()) * 3 + 4);
    uint8_t* rows[1] = {row.data()};
    for (int32_t y = 0; y < decoder.Height(); ++y) {
        // Stops without Finish when no row is delivered.
        if (decoder.ReadRows(rows, 1) != 1) return;
    }
    decoder.Finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The settings byte must exist before data[0] is read.
    if (size < 1) return 0;
    kyrc::JpegDecodeSettings settings;
    settings.gray_scale = data[0] & 1;
    settings.performance = (data[0] & 2) ? kyrc::jpBestSpeed : kyrc::jpBestQuality;
    settings.pixel_format = (data[0] & 4) ? kyrc::jf8Bit : kyrc::jf24Bit;
    // Bits 3 and 4 give a scale from 0 to 3: 0x5A yields 3, with best speed, 24-bit output and,
    // through bit 6, row-by-row reading.
    settings.scale = kyrc::TJPEGScale((data[0] >> 3) & 3);
    settings.smoothing = data[0] & 32;
    try {
        if (data[0] & 64) {
            ReadRowByRow(data + 1, size - 1, settings);
            return 0;
        }
        kyrc::MemoryInputStream stream(data + 1, size - 1);
        kyrc::Bitmap bitmap;
        kyrc::DecodeJpeg(stream, settings, bitmap, kLimit);
    } catch (const kyrc::Error&) {
    }
    return 0;
}

// JPEG decoding through libjpeg, with the settings of the JPEG image object: row by row into
// any storage (JpegDecoder), or whole into a Bitmap turned by the EXIF orientation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/bitmap.h"
#include "picture/picture_stream.h"

namespace kyrc {

enum TJPEGPerformance : uint8_t { jpBestQuality = 0, jpBestSpeed = 1 };
enum TJPEGPixelFormat : uint8_t { jf24Bit = 0, jf8Bit = 1 };
enum TJPEGScale : uint8_t { jsFullSize = 0, jsHalf = 1, jsQuarter = 2, jsEighth = 3 };

// The defaults are the JPEG image object's own.
struct JpegDecodeSettings {
    bool gray_scale = false;
    TJPEGPerformance performance = jpBestQuality;
    TJPEGPixelFormat pixel_format = jf24Bit;
    TJPEGScale scale = jsFullSize;
    bool smoothing = true;
    // Grey JPEGs as blue-green-red rows too, instead of a grey colour table (unless
    // gray_scale or jf8Bit ask for 8-bit output).
    bool grey_as_colour = false;
};

// Colours asked of the quantizer for 8-bit output.
constexpr int kJpegQuantizedColors = 236;

// One decoding: header, then rows from the top, then the end. The output is 8-bit with a
// colour table for jf8Bit and for grey output (grey asked, or a grey JPEG), else 24-bit
// blue-green-red. Errors are thrown: EInvalidGraphic for data that is damaged or cut inside
// (a missing end marker after complete data is accepted), for a JPEG of a kind this decoder
// does not read (12-bit, lossless, hierarchical: their own message) and for a picture whose
// bitmap would exceed the limit; EOutOfMemory when libjpeg's buffers cannot be had.
class JpegDecoder {
public:
    // Reads the header; the stream must outlive the decoder.
    JpegDecoder(InputStream& stream, const JpegDecodeSettings& settings,
                uint64_t limit = kMaxBitmapFileBytes);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // The decoded size and depth, before any turn.
    int32_t Width() const;
    int32_t Height() const;
    unsigned BitCount() const;
    // The EXIF orientation, 1 to 8; 1 when the file records none.
    int Orientation() const;

    // Before Start: decodes at eighths / 8 of the full size (1 to 16, libjpeg's DCT-domain
    // scaling); Width() and Height() follow. Throws EInvalidGraphic when the decoded bitmap
    // would exceed limit.
    void SetScaleEighths(int eighths, uint64_t limit = kMaxBitmapFileBytes);

    // Starts decoding (a progressive JPEG is read whole here). The colour table of 8-bit
    // output is known from then on.
    void Start();

    // After Start, before the first row: decodes only the columns from *x on, *width of them
    // (within the picture). *x is moved left to the nearest block boundary and *width grows
    // by as much; Width() becomes *width.
    void CropColumns(int32_t* x, int32_t* width);

    // After Start: passes over the next count rows (fewer at the end) without colour
    // conversion and, where whole blocks are passed, without their transform.
    void SkipRows(int32_t count);
    const std::vector<PaletteEntry>& Palette() const;

    // Decodes the next rows into rows[0] to rows[count - 1], each room for a bitmap row of
    // Width() pixels; returns how many were decoded (fewer only at the end).
    int32_t ReadRows(uint8_t* const* rows, int32_t count);

    // After the last row: reads to the end of the data.
    void Finish();

    struct Session;  // libjpeg's state, known only to the decoder's source

private:
    std::unique_ptr<Session> s_;
};

// Decodes the JPEG data of stream into bitmap and turns it upright by its EXIF orientation.
void DecodeJpeg(InputStream& stream, const JpegDecodeSettings& settings, Bitmap& bitmap,
                uint64_t limit = kMaxBitmapFileBytes);
// The same with a decoder that has read the header and not started yet.
void DecodeJpeg(JpegDecoder& decoder, Bitmap& bitmap, uint64_t limit = kMaxBitmapFileBytes);

}  // namespace kyrc

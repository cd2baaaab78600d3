// TConvBmp: reads a JPEG or Windows bitmap file and writes it as an uncompressed BMP file,
// optionally resized to the screen or to a given size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "picture/bitmap.h"
#include "picture/fit_geometry.h"
#include "picture/jpeg_decoder.h"
#include "picture/picture_source.h"
#include "picture/picture_stream.h"
#include "platform/displays.h"

namespace kyrc {

enum TBmpSize : uint8_t { bmNormal = 0, bmScreen = 1, bmWidth = 2, bmHeight = 3, bmCustom = 4 };
enum TPixelFormat : uint8_t {
    pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom
};

// How a picture file becomes the bitmap file the desktop shows.
struct ConvertOptions {
    bool eight_bit = false;  // pictures to 256 colours, else full colour
    RgbColour background;    // under the transparent parts of PNG and WebP pictures
    // Every picture, bitmaps too, prepared for a monitor of this size (OpenPreparedSource);
    // a JPEG's 8-bit output is then dithered after scaling, and bitmaps stay in full colour
    // as they do without a target. Without one a picture keeps its size.
    std::optional<PictureTarget> target;
};

// What a conversion wrote.
struct ConvertedPicture {
    int32_t width = 0;
    int32_t height = 0;
    unsigned bit_count = 0;
    TPictureKind kind = pkBitmap;
};

// Converts a Windows bitmap, JPEG, PNG or WebP file into an uncompressed BMP file at dest,
// streamed where the kind allows it. The kind is told by the file's first bytes, not by its
// name. JPEG pictures are decoded with the program's settings (fast transform, block
// smoothing) and turned upright by their EXIF orientation. Always a value: errors are thrown
// (kyrc::Error; EInvalidGraphic for a file of no known kind) and leave dest untouched.
std::optional<ConvertedPicture> ConvertToBitmapFile(const std::string& source,
                                                    const std::string& dest,
                                                    const ConvertOptions& options);

// The kind of the picture in file as its first bytes tell it, whatever it is called; none for
// no kind that is read. Throws EInOutError when the file cannot be opened.
std::optional<TPictureKind> PictureKindOfFile(const std::string& file);

class TConvBmp {
public:
    // The screen of bmScreen, bmWidth and bmHeight is the primary monitor.
    explicit TConvBmp(const Displays& displays) : displays_(displays) {}
    virtual ~TConvBmp() = default;
    TConvBmp(const TConvBmp&) = delete;
    TConvBmp& operator=(const TConvBmp&) = delete;

    // Plain settings, read at each conversion.
    TBmpSize BmpSize = bmNormal;
    int32_t BmpWidth = 0;
    int32_t BmpHeight = 0;
    TPixelFormat PixelFormat = pf8bit;   // kept for the form description; unused
    uint8_t JpCompressionQuality = 80;   // likewise unused
    bool JpGrayScale = false;
    TJPEGPerformance JpPerformance = jpBestSpeed;
    TJPEGPixelFormat JpPixelFormat = jf24Bit;
    bool JpProgressiveEncoding = false;  // unused
    TJPEGScale JpScale = jsFullSize;
    bool JpSmoothing = true;

    // Extension tests: the extension (last dot on, within the file name) upper-cased is a
    // substring of ".JPG,.JPE,.JPEG" or ".BMP,.DIB"; so ".JP" and ".B" pass too.
    static bool IsJpegFile(const std::string& file_name);
    static bool IsBitmapFile(const std::string& file_name);

    // The steps of a conversion that resizes, replaceable by a derived converter. Without
    // resizing (bmNormal) the conversions stream instead: the rows go from the decoder to
    // their places in the file band by band, and only a JPEG that must be turned upright is
    // held whole.
    virtual void ApplyBmpSize(Bitmap& bitmap);
    virtual void LoadBitmapFile(const std::string& file_name, Bitmap& bitmap);
    virtual void LoadJpegFile(const std::string& file_name, Bitmap& bitmap);
    virtual void LoadPictureStream(InputStream& stream, Bitmap& bitmap, TPictureKind kind);
    // True when a picture was read and dest written; false, with dest untouched, when source
    // has neither extension. Errors are thrown (kyrc::Error) and leave dest untouched.
    virtual bool ConvertToFile(const std::string& source, const std::string& dest);
    virtual bool ConvertStreamToFile(InputStream& stream, const std::string& dest,
                                     TPictureKind kind);

private:
    bool Finish(Bitmap& bitmap, const std::string& dest);
    JpegDecodeSettings JpegSettings() const;

    const Displays& displays_;
};

// Nearest-neighbour resize of bitmap to width x height (both above 0), colour table kept.
void StretchBitmap(const Bitmap& source, Bitmap& target, int32_t width, int32_t height);

}  // namespace kyrc

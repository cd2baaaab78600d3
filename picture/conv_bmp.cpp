/*
 * Turns a picture into an uncompressed BMP file, either streamed or resized in memory. For
 * streaming, a PictureSource is opened and handed to WriteBitmapFile; TConvBmp does this for
 * bitmaps and JPEGs when BmpSize is bmNormal, ConvertToBitmapFile for its conversions with or
 * without a target. Otherwise TConvBmp loads a whole Bitmap, which Finish has resized if need be
 * and saves. TConvBmp picks the decoder by file extension or the caller's kind,
 * ConvertToBitmapFile by the data.
 */
#include "picture/conv_bmp.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/text.h"
#include "picture/bitmap_reader.h"
#include "picture/jpeg_decoder.h"
#include "picture/picture_errors.h"
#include "picture/prepared_picture.h"

namespace kyrc {
namespace {

std::string UpperExtension(const std::string& file_name) {
    const auto dot = file_name.rfind('.');
    if (dot == std::string::npos) return std::string();
    // A separator after the last dot means the dot belongs to a folder: "C:\pics.old\photo" has no
    // extension.
    if (file_name.find_first_of("\\:", dot) != std::string::npos) return std::string();
    return UpperAscii(file_name.substr(dot));
}

bool ExtensionIn(const std::string& file_name, const char* list) {
    const std::string ext = UpperExtension(file_name);
    // The empty test must stay: find of an empty string succeeds at 0, so a name without an
    // extension would match either list.
    return !ext.empty() && std::string(list).find(ext) != std::string::npos;
}

// A scaled side can divide down to 0: 10000 x 4 at width 1920 gives 4 * 1920 / 10000 = 0, raised
// to 1 here. The upper cap keeps the cast from changing the value.
int32_t ClampSize(int64_t v) {
    return int32_t(std::min<int64_t>(std::max<int64_t>(v, 1), INT32_MAX));
}

}  // namespace

bool TConvBmp::IsJpegFile(const std::string& file_name) {
    return ExtensionIn(file_name, ".JPG,.JPE,.JPEG");
}

bool TConvBmp::IsBitmapFile(const std::string& file_name) {
    return ExtensionIn(file_name, ".BMP,.DIB");
}

namespace {

// Source position of each target pixel centre in 16.16 fixed point, clamped to the picture.
std::vector<int64_t> SamplePositions(int32_t target, int32_t source) {
    std::vector<int64_t> at(static_cast<size_t>(target));
    const int64_t max = (int64_t(source) - 1) << 16;
    const double scale = double(source) / double(target);
    for (int32_t i = 0; i < target; ++i) {
        // Half a pixel is added and taken off again so that centres, not corners, line up.
        // Widening 2 pixels to 4 has scale 0.5 and gives -0.25, 0.25, 0.75 and 1.25; the clamp
        // turns the ends into 0 and 1.
        const auto p = int64_t(((double(i) + 0.5) * scale - 0.5) * 65536.0);
        at[size_t(i)] = std::min(std::max<int64_t>(p, 0), max);
    }
    return at;
}

// The weight is b's share in 1/65536, and 32768 rounds to nearest: 10 and 20 at weight 16384 give
// 12.5, stored as 13. For byte values the sum stays below 2^24, so it cannot overflow.
uint8_t Blend(unsigned a, unsigned b, unsigned weight) {
    return uint8_t((a * (65536 - weight) + b * weight + 32768) >> 16);
}

}  // namespace

// Source and target must be different objects, because target is allocated anew before the pixels
// of source are read. A depth other than 8 is handled as three bytes per pixel.
void StretchBitmap(const Bitmap& source, Bitmap& target, int32_t width, int32_t height) {
    const unsigned bits = source.BitCount();
    target.Allocate(width, height, bits);
    target.Palette() = source.Palette();
    const std::vector<int64_t> xs = SamplePositions(width, source.Width());
    const std::vector<int64_t> ys = SamplePositions(height, source.Height());
    if (bits == 8) {
        // Indices cannot be mixed: nearest pixel.
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* in = source.Row(int32_t((ys[size_t(y)] + 32768) >> 16));
            uint8_t* out = target.Row(y);
            for (int32_t x = 0; x < width; ++x) out[x] = in[(xs[size_t(x)] + 32768) >> 16];
        }
        return;
    }
    // Colour: bilinear between the four nearest pixels.
    const int32_t last_x = source.Width() - 1, last_y = source.Height() - 1;
    for (int32_t y = 0; y < height; ++y) {
        const int32_t y0 = int32_t(ys[size_t(y)] >> 16);
        const unsigned wy = unsigned(ys[size_t(y)] & 0xFFFF);
        const uint8_t* top = source.Row(y0);
        // On the last row y0 + 1 would lie outside the picture. The clamped position leaves wy at
        // 0 there, so the repeated row adds nothing, but it is still read.
        const uint8_t* bottom = source.Row(std::min(y0 + 1, last_y));
        uint8_t* out = target.Row(y);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t x0 = int32_t(xs[size_t(x)] >> 16);
            const unsigned wx = unsigned(xs[size_t(x)] & 0xFFFF);
            const size_t a = size_t(x0) * 3, b = size_t(std::min(x0 + 1, last_x)) * 3;
            for (size_t c = 0; c < 3; ++c) {
                out[size_t(x) * 3 + c] = Blend(Blend(top[a + c], top[b + c], wx),
                                               Blend(bottom[a + c], bottom[b + c], wx), wy);
            }
        }
    }
}

// Must not be given an empty bitmap, since the proportional cases divide by its width or height;
// Finish checks this first.
void TConvBmp::ApplyBmpSize(Bitmap& bitmap) {
    // Sizes are worked out in 64 bits, so a huge picture cannot wrap into a negative size.
    const int64_t w = bitmap.Width(), h = bitmap.Height();
    const DisplayRect screen = PrimaryMonitor(displays_).bounds;
    const int64_t sw = screen.Width(), sh = screen.Height();
    int64_t width = w, height = h;
    switch (BmpSize) {
    case bmNormal:
        return;
    case bmScreen:
        height = sh;
        width = sw;
        break;
    case bmWidth:
        // Multiplies before dividing, so the proportions are off by less than one pixel: 4000 x
        // 3000 on a screen 1920 wide becomes 3000 * 1920 / 4000 = 1440 high.
        height = h * sw / w;
        width = sw;
        break;
    case bmHeight:
        width = w * sh / h;
        height = sh;
        break;
    case bmCustom:
        // A size of 0 or less keeps the picture's own.
        if (BmpWidth > 0) width = BmpWidth;
        if (BmpHeight > 0) height = BmpHeight;
        break;
    }
    const int32_t new_width = ClampSize(width), new_height = ClampSize(height);
    if (new_width == w && new_height == h) return;
    Bitmap resized;
    StretchBitmap(bitmap, resized, new_width, new_height);
    std::swap(bitmap, resized);
}

// Used for JPEGs opened by file name; the stream conversions take default settings instead, so the
// Jp fields have no effect there.
JpegDecodeSettings TConvBmp::JpegSettings() const {
    JpegDecodeSettings settings;
    settings.gray_scale = JpGrayScale;
    settings.performance = JpPerformance;
    settings.pixel_format = JpPixelFormat;
    settings.scale = JpScale;
    settings.smoothing = JpSmoothing;
    return settings;
}

void TConvBmp::LoadBitmapFile(const std::string& file_name, Bitmap& bitmap) {
    FileInputStream stream(file_name);
    ReadBitmap(stream, bitmap);
}

void TConvBmp::LoadJpegFile(const std::string& file_name, Bitmap& bitmap) {
    FileInputStream stream(file_name);
    DecodeJpeg(stream, JpegSettings(), bitmap);
}

// Any other kind leaves bitmap as it came, and Finish then returns false if it is still empty.
void TConvBmp::LoadPictureStream(InputStream& stream, Bitmap& bitmap, TPictureKind kind) {
    if (kind == pkBitmap) {
        ReadBitmap(stream, bitmap);
    } else if (kind == pkJpeg) {
        DecodeJpeg(stream, JpegDecodeSettings(), bitmap);  // the JPEG object's own defaults
    }
}

// Shared end of the conversions that hold the whole picture. The empty test comes first, so that
// ApplyBmpSize never divides by 0 and dest is not written without a picture.
bool TConvBmp::Finish(Bitmap& bitmap, const std::string& dest) {
    if (bitmap.Empty()) return false;
    if (BmpSize != bmNormal) ApplyBmpSize(bitmap);
    SaveBitmapFile(bitmap, dest);
    return true;
}

namespace {

// Without resizing, as TConvBmp converts with BmpSize bmNormal.
// Streamed: the rows go from the decoder to their places in the file band by band.
ConvertedPicture ConvertAsIs(InputStream& stream, TPictureKind kind,
                             const JpegDecodeSettings& settings, const std::string& dest) {
    // A JPEG is opened by its own function so that the caller's settings reach the decoder. The
    // rows are read from stream during WriteBitmapFile, so stream must last until that returns.
    const std::unique_ptr<PictureSource> source =
        kind == pkBitmap ? OpenPictureSource(stream, pkBitmap, DecodeOptions())
                         : OpenJpegSource(stream, settings);
    WriteBitmapFile(*source, dest);
    return {source->Width(), source->Height(), source->BitCount(), kind};
}

ConvertedPicture ConvertAsIs(const std::string& source, bool bitmap_file,
                             const JpegDecodeSettings& settings, const std::string& dest) {
    FileInputStream stream(source);
    return ConvertAsIs(stream, bitmap_file ? pkBitmap : pkJpeg, settings, dest);
}

}  // namespace

bool TConvBmp::ConvertToFile(const std::string& source, const std::string& dest) {
    try {
        const bool bitmap_file = IsBitmapFile(source);
        if (!bitmap_file && !IsJpegFile(source)) return false;
        if (BmpSize == bmNormal) {
            ConvertAsIs(source, bitmap_file, JpegSettings(), dest);
            return true;
        }
        Bitmap bitmap;
        if (bitmap_file) {
            LoadBitmapFile(source, bitmap);
        } else {
            LoadJpegFile(source, bitmap);
        }
        return Finish(bitmap, dest);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(picture_text::kOutOfMemory);
    }
}

bool TConvBmp::ConvertStreamToFile(InputStream& stream, const std::string& dest,
                                   TPictureKind kind) {
    try {
        // Kinds other than these two go on to LoadPictureStream even under bmNormal, where a
        // derived converter may read them.
        if (BmpSize == bmNormal && (kind == pkBitmap || kind == pkJpeg)) {
            ConvertAsIs(stream, kind, JpegDecodeSettings(), dest);  // the JPEG object's defaults
            return true;
        }
        Bitmap bitmap;
        LoadPictureStream(stream, bitmap, kind);
        return Finish(bitmap, dest);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(picture_text::kOutOfMemory);
    }
}

namespace {

ConvertedPicture ConvertPrepared(const std::string& source, TPictureKind kind,
                                 const std::string& dest, const ConvertOptions& options) {
    FileInputStream stream(source);
    const std::unique_ptr<PictureSource> prepared = OpenPreparedSource(
        stream, kind, *options.target, options.eight_bit && kind != pkBitmap);
    WriteBitmapFile(*prepared, dest);
    return {prepared->Width(), prepared->Height(), prepared->BitCount(), kind};
}

}  // namespace

std::optional<TPictureKind> PictureKindOfFile(const std::string& file) {
    FileInputStream stream(file);
    uint8_t head[kPictureKindBytes];
    // A file shorter than kPictureKindBytes fills head only in part; got tells PictureKindOf how
    // many bytes count.
    const size_t got = stream.Read(head, sizeof head);
    return PictureKindOf(head, got);
}

std::optional<ConvertedPicture> ConvertToBitmapFile(const std::string& source,
                                                    const std::string& dest,
                                                    const ConvertOptions& options) {
    DecodeOptions decode;
    decode.eight_bit = options.eight_bit;
    decode.background = options.background;
    try {
        if (options.target) {
            // OpenPreparedSource must be told the kind, so it is found first. The file is opened
            // once for that and again in ConvertPrepared, which thus starts at the first byte.
            const std::optional<TPictureKind> kind = PictureKindOfFile(source);
            if (!kind) throw EInvalidGraphic(picture_text::kUnknownKind);
            return ConvertPrepared(source, *kind, dest, options);
        }
        FileInputStream stream(source);
        const std::unique_ptr<PictureSource> picture = OpenPictureSource(stream, decode);
        WriteBitmapFile(*picture, dest);
        return ConvertedPicture{picture->Width(), picture->Height(), picture->BitCount(),
                                picture->Kind()};
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(picture_text::kOutOfMemory);
    }
}

}  // namespace kyrc

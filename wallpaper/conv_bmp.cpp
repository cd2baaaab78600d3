/*
 * Converts a bitmap or JPEG, from a file or an open stream, into a bitmap file, resizing it on the
 * way when BmpSize asks for that. Both Convert methods decode into a local Bitmap and hand it to
 * Finish, which refuses an empty one, applies the size and saves. Decoding yields 8-bit indexed or
 * 24-bit pixels, and StretchBitmap treats the two differently. The object's own JPEG settings are
 * used only for files; streams are decoded with default ones.
 */
#include "wallpaper/conv_bmp.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/text.h"
#include "wallpaper/bitmap_reader.h"
#include "wallpaper/picture_errors.h"

namespace kyrc {
namespace {

// A dot counts only in the last path component: in "C:\my.pics\photo" a backslash follows the last
// dot, so the result is empty.
std::string UpperExtension(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos) return std::string();
    if (fileName.find_first_of("\\:", dot) != std::string::npos) return std::string();
    return UpperAscii(fileName.substr(dot));
}

// An empty extension is ruled out first, since find would report an empty string at position 0 of
// the list.
bool ExtensionIn(const std::string& fileName, const char* list) {
    const std::string ext = UpperExtension(fileName);
    return !ext.empty() && std::string(list).find(ext) != std::string::npos;
}

// Integer division can bring a side to 0: a 10000 x 1 picture set to a width of 1920 gets 1 * 1920
// / 10000 = 0 rows, raised here to 1.
int32_t ClampSize(int64_t v) {
    return int32_t(std::min<int64_t>(std::max<int64_t>(v, 1), INT32_MAX));
}

}  // namespace

bool TConvBmp::IsJpegFile(const std::string& fileName) {
    return ExtensionIn(fileName, ".JPG,.JPE,.JPEG");
}

bool TConvBmp::IsBitmapFile(const std::string& fileName) {
    return ExtensionIn(fileName, ".BMP,.DIB");
}

namespace {

// Source position of each target pixel centre in 16.16 fixed point, clamped to the picture.
std::vector<int64_t> SamplePositions(int32_t target, int32_t source) {
    std::vector<int64_t> at(static_cast<size_t>(target));
    const int64_t max = (int64_t(source) - 1) << 16;
    // Two source pixels spread over four targets give scale 0.5 and positions -0.25, 0.25, 0.75
    // and 1.25; the clamp turns the outer two into 0 and 1, so no sample lies outside the picture.
    const double scale = double(source) / double(target);
    for (int32_t i = 0; i < target; ++i) {
        const auto p = int64_t(((double(i) + 0.5) * scale - 0.5) * 65536.0);
        at[size_t(i)] = std::min(std::max<int64_t>(p, 0), max);
    }
    return at;
}

// weight is b's share in 1/65536ths, and 32768 rounds to nearest. The sum peaks at 255 * 65536 +
// 32768, well within 32 bits.
uint8_t Blend(unsigned a, unsigned b, unsigned weight) {
    return uint8_t((a * (65536 - weight) + b * weight + 32768) >> 16);
}

}  // namespace

void StretchBitmap(const Bitmap& source, Bitmap& target, int32_t width, int32_t height) {
    const unsigned bits = source.BitCount();
    target.Allocate(width, height, bits);
    target.Palette() = source.Palette();
    const std::vector<int64_t> xs = SamplePositions(width, source.Width());
    const std::vector<int64_t> ys = SamplePositions(height, source.Height());
    if (bits == 8) {
        // Indices cannot be mixed: nearest pixel.
        for (int32_t y = 0; y < height; ++y) {
            // Adding half a pixel rounds to the nearest row. It cannot pass the last one, since
            // positions stop at exactly (source height - 1) << 16.
            const uint8_t* in = source.Row(int32_t((ys[size_t(y)] + 32768) >> 16));
            uint8_t* out = target.Row(y);
            for (int32_t x = 0; x < width; ++x) out[x] = in[(xs[size_t(x)] + 32768) >> 16];
        }
        return;
    }
    // Colour: bilinear between the four nearest pixels.
    const int32_t lastX = source.Width() - 1, lastY = source.Height() - 1;
    for (int32_t y = 0; y < height; ++y) {
        const int32_t y0 = int32_t(ys[size_t(y)] >> 16);
        const unsigned wy = unsigned(ys[size_t(y)] & 0xFFFF);
        const uint8_t* top = source.Row(y0);
        // The last row has none below it, so it serves as its own neighbour; wy is 0 there because
        // of the clamp in SamplePositions.
        const uint8_t* bottom = source.Row(std::min(y0 + 1, lastY));
        uint8_t* out = target.Row(y);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t x0 = int32_t(xs[size_t(x)] >> 16);
            const unsigned wx = unsigned(xs[size_t(x)] & 0xFFFF);
            const size_t a = size_t(x0) * 3, b = size_t(std::min(x0 + 1, lastX)) * 3;
            for (size_t c = 0; c < 3; ++c) {
                out[size_t(x) * 3 + c] = Blend(Blend(top[a + c], top[b + c], wx),
                                               Blend(bottom[a + c], bottom[b + c], wx), wy);
            }
        }
    }
}

// The divisions need nonzero sides, so Finish turns away an empty bitmap before calling. For an
// 800 x 600 picture on a 1920 x 1080 screen, bmWidth gives 1920 x 1440 and bmHeight 1440 x 1080.
void TConvBmp::ApplyBmpSize(Bitmap& bitmap) {
    // Sizes are worked out in 64 bits, so a huge picture cannot wrap into a negative size.
    const int64_t w = bitmap.Width(), h = bitmap.Height();
    const int64_t sw = screen_.Width(), sh = screen_.Height();
    int64_t width = w, height = h;
    switch (BmpSize) {
    case bmNormal:
        return;
    case bmScreen:
        height = sh;
        width = sw;
        break;
    case bmWidth:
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
    const int32_t newWidth = ClampSize(width), newHeight = ClampSize(height);
    if (newWidth == w && newHeight == h) return;
    // Source rows are still being read while target rows are written, so the stretch needs a
    // second bitmap; the swap hands the result to the caller.
    Bitmap resized;
    StretchBitmap(bitmap, resized, newWidth, newHeight);
    std::swap(bitmap, resized);
}

void TConvBmp::LoadBitmapFile(const std::string& fileName, Bitmap& bitmap) {
    FileInputStream stream(fileName);
    ReadBitmap(stream, bitmap);
}

void TConvBmp::LoadJpegFile(const std::string& fileName, Bitmap& bitmap) {
    JpegDecodeSettings settings;
    settings.grayScale = JpGrayScale;
    settings.performance = JpPerformance;
    settings.pixelFormat = JpPixelFormat;
    settings.scale = JpScale;
    settings.smoothing = JpSmoothing;
    FileInputStream stream(fileName);
    DecodeJpeg(stream, settings, bitmap);
}

// A kind other than these two leaves bitmap untouched.
void TConvBmp::LoadPictureStream(InputStream& stream, Bitmap& bitmap, TPictureKind kind) {
    if (kind == pkBitmap) {
        ReadBitmap(stream, bitmap);
    } else if (kind == pkJpeg) {
        DecodeJpeg(stream, JpegDecodeSettings(), bitmap);  // the JPEG object's own defaults
    }
}

bool TConvBmp::Finish(Bitmap& bitmap, const std::string& dest) {
    if (bitmap.Empty()) return false;
    if (BmpSize != bmNormal) ApplyBmpSize(bitmap);
    SaveBitmapFile(bitmap, dest);
    return true;
}

// The extension alone picks the decoder, not the file's contents. With any other extension nothing
// is decoded, so the bitmap stays empty, dest is not written and the result is false. Only
// std::bad_alloc is translated; other exceptions pass through.
bool TConvBmp::ConvertToFile(const std::string& source, const std::string& dest) {
    try {
        Bitmap bitmap;
        if (IsBitmapFile(source)) {
            LoadBitmapFile(source, bitmap);
        } else if (IsJpegFile(source)) {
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
        Bitmap bitmap;
        LoadPictureStream(stream, bitmap, kind);
        return Finish(bitmap, dest);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(picture_text::kOutOfMemory);
    }
}

}  // namespace kyrc

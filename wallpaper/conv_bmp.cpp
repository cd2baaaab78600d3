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

std::string UpperExtension(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos) return std::string();
    if (fileName.find_first_of("\\:", dot) != std::string::npos) return std::string();
    return UpperAscii(fileName.substr(dot));
}

bool ExtensionIn(const std::string& fileName, const char* list) {
    const std::string ext = UpperExtension(fileName);
    return !ext.empty() && std::string(list).find(ext) != std::string::npos;
}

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

void StretchBitmap(const Bitmap& source, Bitmap& target, int32_t width, int32_t height) {
    const unsigned bits = source.BitCount();
    target.Allocate(width, height, bits);
    target.Palette() = source.Palette();
    const size_t bytes = bits / 8;
    const uint64_t sw = uint64_t(source.Width()), sh = uint64_t(source.Height());
    // Sample at pixel centres.
    std::vector<size_t> columns(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x) {
        columns[size_t(x)] = size_t((uint64_t(2 * int64_t(x) + 1) * sw) / (2 * uint64_t(width)));
    }
    for (int32_t y = 0; y < height; ++y) {
        const int32_t sy = int32_t((uint64_t(2 * int64_t(y) + 1) * sh) / (2 * uint64_t(height)));
        const uint8_t* in = source.Row(sy);
        uint8_t* out = target.Row(y);
        if (bytes == 1) {
            for (int32_t x = 0; x < width; ++x) out[x] = in[columns[size_t(x)]];
        } else {
            for (int32_t x = 0; x < width; ++x) {
                std::memcpy(out + 3 * x, in + 3 * columns[size_t(x)], 3);
            }
        }
    }
}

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

#include "wallpaper/bitmap.h"

#include <cstring>
#include <new>

#include "wallpaper/local_files.h"
#include "wallpaper/picture_errors.h"

namespace kyrc {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

uint64_t BitmapStride(uint64_t width, unsigned bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

uint64_t BitmapFileSize(uint64_t width, uint64_t height, unsigned bitCount, size_t paletteSize) {
    return kBitmapHeadersSize + uint64_t(paletteSize) * 4 + BitmapStride(width, bitCount) * height;
}

void Bitmap::Allocate(int32_t width, int32_t height, unsigned bitCount, uint64_t limit) {
    Clear();
    const size_t paletteSize = bitCount <= 8 ? size_t(1) << bitCount : 0;
    if (width <= 0 || height <= 0 ||
        BitmapFileSize(uint64_t(width), uint64_t(height), bitCount, paletteSize) > limit) {
        throw EInvalidGraphic(FormatMessage1(
            picture_text::kTooLarge, std::to_string(width) + "x" + std::to_string(height)));
    }
    stride_ = size_t(BitmapStride(uint64_t(width), bitCount));
    pixels_.reset(new (std::nothrow) uint8_t[stride_ * size_t(height)]);
    if (!pixels_) {
        stride_ = 0;
        throw EOutOfMemory(picture_text::kOutOfMemory);
    }
    width_ = width;
    height_ = height;
    bitCount_ = bitCount;
    const size_t used = (size_t(width) * bitCount + 7) / 8;
    if (used < stride_) {
        for (int32_t y = 0; y < height; ++y) std::memset(Row(y) + used, 0, stride_ - used);
    }
}

void Bitmap::Clear() {
    pixels_.reset();
    palette_.clear();
    width_ = height_ = 0;
    bitCount_ = 0;
    stride_ = 0;
}

std::vector<uint8_t> BitmapFileHeaders(const Bitmap& bitmap) {
    const size_t colours = bitmap.BitCount() <= 8 ? bitmap.Palette().size() : 0;
    const uint32_t offBits = kBitmapHeadersSize + uint32_t(colours) * 4;
    const uint32_t imageSize = uint32_t(bitmap.PixelBytes());
    std::vector<uint8_t> out;
    out.reserve(offBits);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offBits + imageSize);
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, uint32_t(bitmap.Width()));
    Put32(out, uint32_t(bitmap.Height()));  // positive: bottom-up rows
    Put16(out, 1);
    Put16(out, bitmap.BitCount());
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, uint32_t(colours));
    Put32(out, 0);
    for (size_t i = 0; i < colours; ++i) {
        const PaletteEntry& e = bitmap.Palette()[i];
        out.insert(out.end(), {e.blue, e.green, e.red, 0});
    }
    return out;
}

void SaveBitmapFile(const Bitmap& bitmap, const std::string& dest) {
    const std::string temporary = dest + ".~tmp";
    const std::vector<uint8_t> headers = BitmapFileHeaders(bitmap);
    {
        FileHandle file = OpenFile(temporary, "wb");
        if (!file) throw EInOutError(FormatMessage1(picture_text::kCannotWrite, dest));
        bool ok = std::fwrite(headers.data(), 1, headers.size(), file.get()) == headers.size();
        // One big write: the C library hands large blocks straight to the system.
        if (ok && bitmap.PixelBytes() > 0) {
            ok = std::fwrite(bitmap.Pixels(), 1, bitmap.PixelBytes(), file.get()) ==
                 bitmap.PixelBytes();
        }
        ok = std::fclose(file.release()) == 0 && ok;
        if (!ok) {
            DeleteFileAt(temporary);
            throw EInOutError(FormatMessage1(picture_text::kCannotWrite, dest));
        }
    }
    if (!ReplaceFileWith(temporary, dest)) {
        DeleteFileAt(temporary);
        throw EInOutError(FormatMessage1(picture_text::kCannotWrite, dest));
    }
}

}  // namespace kyrc

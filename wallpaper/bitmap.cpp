/*
 * Holds a picture's pixels in memory and writes them as an uncompressed BMP file. Size arithmetic
 * comes first: CheckBitmapSize rejects a picture by the size its file would have, before Allocate
 * asks for memory. BitmapFileWriter collects the output in a temporary file, where bands of rows
 * may arrive in any order, and Commit adds the headers and puts the file in place of the
 * destination. Until then the destination is untouched, and a writer that is abandoned or fails
 * removes its temporary file.
 */
#include "wallpaper/bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/local_files.h"
#include "wallpaper/picture_errors.h"

namespace kyrc {
namespace {

// Low byte first, as BMP requires; bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

// Rounds a row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes.
uint64_t BitmapStride(uint64_t width, unsigned bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

// Returns UINT64_MAX where the true size would overflow, so a huge picture cannot wrap round to a
// small size. Dividing by 64 keeps the stride calculation from wrapping for depths up to 64 bits.
uint64_t BitmapFileSize(uint64_t width, uint64_t height, unsigned bitCount, size_t paletteSize) {
    const uint64_t fixed = kBitmapHeadersSize + uint64_t(paletteSize) * 4;
    const uint64_t stride = width > (UINT64_MAX - 31) / 64 ? UINT64_MAX : BitmapStride(width, bitCount);
    if (height != 0 && stride > (UINT64_MAX - fixed) / height) return UINT64_MAX;
    return fixed + stride * height;
}

void CheckBitmapSize(int64_t width, int64_t height, unsigned bitCount, uint64_t limit) {
    const size_t paletteSize = bitCount <= 8 ? size_t(1) << bitCount : 0;
    if (width <= 0 || height <= 0 ||
        BitmapFileSize(uint64_t(width), uint64_t(height), bitCount, paletteSize) > limit) {
        throw EInvalidGraphic(FormatMessage1(
            picture_text::kTooLarge, std::to_string(width) + "x" + std::to_string(height)));
    }
}

// Leaves the bitmap empty if it throws. On success the pixels are uninitialised and the caller
// must fill them.
void Bitmap::Allocate(int32_t width, int32_t height, unsigned bitCount, uint64_t limit) {
    Clear();
    CheckBitmapSize(width, height, bitCount, limit);
    stride_ = size_t(BitmapStride(uint64_t(width), bitCount));
    pixels_.reset(new (std::nothrow) uint8_t[stride_ * size_t(height)]);
    if (!pixels_) {
        stride_ = 0;
        throw EOutOfMemory(picture_text::kOutOfMemory);
    }
    width_ = width;
    height_ = height;
    bitCount_ = bitCount;
    // Just the padding is cleared, as callers writing pixels may not touch it and it goes into the
    // file with the rows. At 5 pixels of 24 bits, 15 of 16 bytes are used and one is zeroed.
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

std::vector<uint8_t> BitmapFileHeaders(int32_t width, int32_t height, unsigned bitCount,
                                       const std::vector<PaletteEntry>& palette) {
    const size_t colours = bitCount <= 8 ? palette.size() : 0;
    // The fields written below take 14 + 40 bytes, which kBitmapHeadersSize has to match. With 256
    // colours the pixels start at 54 + 1024 = 1078.
    const uint32_t offBits = kBitmapHeadersSize + uint32_t(colours) * 4;
    const uint32_t imageSize =
        uint32_t(BitmapStride(uint64_t(std::max(width, 0)), bitCount) * uint64_t(std::max(height, 0)));
    std::vector<uint8_t> out;
    out.reserve(offBits);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offBits + imageSize);
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));  // positive: bottom-up rows
    Put16(out, 1);
    Put16(out, bitCount);
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, uint32_t(colours));
    Put32(out, 0);
    for (size_t i = 0; i < colours; ++i) {
        const PaletteEntry& e = palette[i];
        out.insert(out.end(), {e.blue, e.green, e.red, 0});
    }
    return out;
}

std::vector<uint8_t> BitmapFileHeaders(const Bitmap& bitmap) {
    return BitmapFileHeaders(bitmap.Width(), bitmap.Height(), bitmap.BitCount(),
                             bitmap.Palette());
}

BitmapFileWriter::BitmapFileWriter(const std::string& dest, int32_t width, int32_t height,
                                   unsigned bitCount, std::vector<PaletteEntry> palette)
    : dest_(dest),
      temporary_(dest + ".~tmp"),
      width_(width),
      height_(height),
      bitCount_(bitCount),
      palette_(std::move(palette)),
      stride_(size_t(BitmapStride(uint64_t(width), bitCount))),
      pixelOffset_(kBitmapHeadersSize + (bitCount <= 8 ? palette_.size() * 4 : 0)) {
    if (!file_.Create(temporary_)) {
        throw EInOutError(FormatMessage1(picture_text::kCannotWrite, dest_));
    }
    open_ = true;
}

BitmapFileWriter::~BitmapFileWriter() {
    if (!open_) return;
    file_.Close();
    DeleteFileAt(temporary_);
}

// Clearing open_ before the throw keeps the destructor from cleaning up a second time.
void BitmapFileWriter::Fail() {
    file_.Close();
    DeleteFileAt(temporary_);
    open_ = false;
    throw EInOutError(FormatMessage1(picture_text::kCannotWrite, dest_));
}

// first counts from the top of the picture, while rows holds the band bottom-up. At height 100,
// the band of rows 0 to 9 has 90 rows below it and lands at the end of the file. The band must lie
// inside the picture, or the subtraction goes negative.
void BitmapFileWriter::WriteRows(int32_t first, int32_t count, const uint8_t* rows) {
    if (count <= 0) return;
    const uint64_t lowest = uint64_t(height_ - first - count);  // rows below the band
    if (!file_.WriteAt(pixelOffset_ + lowest * stride_, rows, size_t(count) * stride_)) Fail();
}

void BitmapFileWriter::Commit() {
    const std::vector<uint8_t> headers = BitmapFileHeaders(width_, height_, bitCount_, palette_);
    // The file must be closed successfully before it replaces the destination, since a late write
    // error can surface on closing.
    if (!file_.WriteAt(0, headers.data(), headers.size()) || !file_.Close()) Fail();
    if (!ReplaceFileWith(temporary_, dest_)) Fail();
    open_ = false;
}

void SaveBitmapFile(const Bitmap& bitmap, const std::string& dest) {
    BitmapFileWriter writer(dest, bitmap.Width(), bitmap.Height(), bitmap.BitCount(),
                            bitmap.Palette());
    // One big write: the system takes large blocks straight from our memory.
    writer.WriteRows(0, bitmap.Height(), bitmap.Pixels());
    writer.Commit();
}

}  // namespace kyrc

/*
 * Lays pictures out as Windows bitmap rows in memory and writes them as BMP files. The size
 * functions count in 64 bits, so a picture can be refused before memory or a file is asked for.
 * SaveBitmapFile hands a Bitmap's rows to BitmapFileWriter, which puts pixels at computed offsets
 * in a temporary file. Its Commit adds the headers and moves that file over the destination. open_
 * records whether a temporary file still has to be removed.
 */
#include "picture/bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/local_files.h"
#include "picture/picture_errors.h"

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

uint64_t BitmapStride(uint64_t width, unsigned bit_count) {
    // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take
    // 4 words, so 16 bytes for 15 of pixels.
    return (width * bit_count + 31) / 32 * 4;
}

uint64_t BitmapFileSize(uint64_t width, uint64_t height, unsigned bit_count, size_t palette_size) {
    const uint64_t fixed = kBitmapHeadersSize + uint64_t(palette_size) * 4;
    // A huge width would wrap in BitmapStride's product. Such a row counts as UINT64_MAX bytes,
    // which makes the height test below saturate too.
    const uint64_t stride = width > (UINT64_MAX - 31) / 64 ? UINT64_MAX
                                                           : BitmapStride(width, bit_count);
    if (height != 0 && stride > (UINT64_MAX - fixed) / height) return UINT64_MAX;
    return fixed + stride * height;
}

void CheckBitmapSize(int64_t width, int64_t height, unsigned bit_count, uint64_t limit) {
    const size_t palette_size = bit_count <= 8 ? size_t(1) << bit_count : 0;
    if (width <= 0 || height <= 0 ||
        BitmapFileSize(uint64_t(width), uint64_t(height), bit_count, palette_size) > limit) {
        throw EInvalidGraphic(FormatMessage1(
            picture_text::kTooLarge, std::to_string(width) + "x" + std::to_string(height)));
    }
}

void Bitmap::Allocate(int32_t width, int32_t height, unsigned bit_count, uint64_t limit) {
    // Clearing first frees the old pixels before new ones are asked for, and leaves an empty
    // bitmap if a step below throws. The palette goes too, so callers must fill it afterwards.
    Clear();
    CheckBitmapSize(width, height, bit_count, limit);
    stride_ = size_t(BitmapStride(uint64_t(width), bit_count));
    pixels_.reset(new (std::nothrow) uint8_t[stride_ * size_t(height)]);
    if (!pixels_) {
        stride_ = 0;
        throw EOutOfMemory(picture_text::kOutOfMemory);
    }
    width_ = width;
    height_ = height;
    bit_count_ = bit_count;
    // Bytes of a row that hold pixels. new[] leaves the rest uninitialised, and it would reach the
    // file, since SaveBitmapFile writes rows with their padding.
    const size_t used = (size_t(width) * bit_count + 7) / 8;
    if (used < stride_) {
        for (int32_t y = 0; y < height; ++y) std::memset(Row(y) + used, 0, stride_ - used);
    }
}

void Bitmap::Clear() {
    pixels_.reset();
    palette_.clear();
    width_ = height_ = 0;
    bit_count_ = 0;
    stride_ = 0;
}

std::vector<uint8_t> BitmapFileHeaders(int32_t width, int32_t height, unsigned bit_count,
                                       const std::vector<PaletteEntry>& palette) {
    // The writer's constructor derives pixel_offset_ by the same rule. The two must agree, or
    // off_bits would not point at the pixels.
    const size_t colours = bit_count <= 8 ? palette.size() : 0;
    const uint32_t off_bits = kBitmapHeadersSize + uint32_t(colours) * 4;
    const uint32_t image_size = uint32_t(BitmapStride(uint64_t(std::max(width, 0)), bit_count) *
                                         uint64_t(std::max(height, 0)));
    std::vector<uint8_t> out;
    out.reserve(off_bits);
    out.push_back('B');
    out.push_back('M');
    Put32(out, off_bits + image_size);
    Put32(out, 0);
    Put32(out, off_bits);
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));  // positive: bottom-up rows
    Put16(out, 1);
    Put16(out, bit_count);
    Put32(out, 0);  // BI_RGB
    Put32(out, image_size);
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

// pixel_offset_ reads palette_, not the moved-from parameter, so palette_ must stay declared
// before it. With 256 colours the pixels start at 54 + 1024 = 1078.
BitmapFileWriter::BitmapFileWriter(const std::string& dest, int32_t width, int32_t height,
                                   unsigned bit_count, std::vector<PaletteEntry> palette)
    : dest_(dest),
      temporary_(dest + ".~tmp"),
      width_(width),
      height_(height),
      bit_count_(bit_count),
      palette_(std::move(palette)),
      stride_(size_t(BitmapStride(uint64_t(width), bit_count))),
      pixel_offset_(kBitmapHeadersSize + (bit_count <= 8 ? palette_.size() * 4 : 0)) {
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

// Cleans up at once and clears open_, so the destructor does not do it again. The writer cannot be
// used afterwards.
void BitmapFileWriter::Fail() {
    file_.Close();
    DeleteFileAt(temporary_);
    open_ = false;
    throw EInOutError(FormatMessage1(picture_text::kCannotWrite, dest_));
}

void BitmapFileWriter::WriteRows(int32_t first, int32_t count, const uint8_t* rows) {
    if (count <= 0) return;
    // With height 10, first 2 and count 3, five rows lie below, so the band starts 5 strides into
    // the pixels. first + count must not exceed the height, or the difference turns negative and
    // the cast makes it huge.
    const uint64_t lowest = uint64_t(height_ - first - count);  // rows below the band
    if (!file_.WriteAt(pixel_offset_ + lowest * stride_, rows, size_t(count) * stride_)) Fail();
}

void BitmapFileWriter::WriteSpan(int32_t y, int32_t x, int32_t pixels, const uint8_t* data) {
    if (pixels <= 0) return;
    const uint64_t at = pixel_offset_ + uint64_t(height_ - 1 - y) * stride_ +
                        uint64_t(x) * bit_count_ / 8;
    if (!file_.WriteAt(at, data, size_t(pixels) * bit_count_ / 8)) Fail();
}

void BitmapFileWriter::Commit() {
    const std::vector<uint8_t> headers = BitmapFileHeaders(width_, height_, bit_count_, palette_);
    const size_t used = (size_t(width_) * bit_count_ + 7) / 8;
    const uint8_t zeros[4] = {};
    // The file ends with the padding of the picture's top row. If that row came through WriteSpan,
    // the file would be up to 3 bytes short without this.
    if (used < stride_ && height_ > 0 &&
        !file_.WriteAt(pixel_offset_ + uint64_t(height_) * stride_ - (stride_ - used), zeros,
                       stride_ - used)) {
        Fail();
    }
    if (!file_.WriteAt(0, headers.data(), headers.size()) || !file_.Close()) Fail();
    // The file must be closed before it is moved. open_ is cleared only after the move succeeds,
    // as nothing is then left under the temporary name.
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

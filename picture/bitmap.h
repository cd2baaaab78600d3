// An uncompressed picture held as the rows of a Windows bitmap file, and its BMP writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/local_files.h"

namespace kyrc {

// Colour table entry in file order.
struct PaletteEntry {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};

// Largest bitmap file we make or read, in both builds: headers, colour table and pixels.
constexpr uint64_t kMaxBitmapFileBytes = 0x7FFFFFFF;

constexpr uint32_t kBitmapHeadersSize = 14 + 40;

// Bytes of one row, padded to 4 bytes; 64-bit so that no width overflows it.
uint64_t BitmapStride(uint64_t width, unsigned bit_count);
// Bytes of the file this writer makes for such a picture; saturates at UINT64_MAX.
uint64_t BitmapFileSize(uint64_t width, uint64_t height, unsigned bit_count, size_t palette_size);

// Throws EInvalidGraphic ("too large") unless a width x height bitmap of bit_count bits, with a
// full colour table up to 8 bits, is a file of at most limit bytes.
void CheckBitmapSize(int64_t width, int64_t height, unsigned bit_count, uint64_t limit);

// Pixels are 8-bit indices into Palette() or 24-bit blue-green-red. Rows are stored bottom-up
// with their padding, exactly as they go into the file.
class Bitmap {
public:
    bool Empty() const { return width_ == 0; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    unsigned BitCount() const { return bit_count_; }
    size_t Stride() const { return stride_; }

    // Makes room for width x height pixels (contents undefined; row padding zeroed).
    // Throws EInvalidGraphic when the file would exceed limit, before allocating, and
    // EOutOfMemory when the memory cannot be had.
    void Allocate(int32_t width, int32_t height, unsigned bit_count,
                  uint64_t limit = kMaxBitmapFileBytes);
    void Clear();

    // Row y counted from the top.
    uint8_t* Row(int32_t y) { return pixels_.get() + (size_t(height_) - 1 - size_t(y)) * stride_; }
    const uint8_t* Row(int32_t y) const {
        return pixels_.get() + (size_t(height_) - 1 - size_t(y)) * stride_;
    }
    uint8_t* Pixels() { return pixels_.get(); }
    const uint8_t* Pixels() const { return pixels_.get(); }
    size_t PixelBytes() const { return stride_ * size_t(height_); }

    std::vector<PaletteEntry>& Palette() { return palette_; }
    const std::vector<PaletteEntry>& Palette() const { return palette_; }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    unsigned bit_count_ = 0;
    size_t stride_ = 0;
    std::unique_ptr<uint8_t[]> pixels_;
    std::vector<PaletteEntry> palette_;
};

// The file and information headers and the colour table of a BMP file.
std::vector<uint8_t> BitmapFileHeaders(int32_t width, int32_t height, unsigned bit_count,
                                       const std::vector<PaletteEntry>& palette);
std::vector<uint8_t> BitmapFileHeaders(const Bitmap& bitmap);

// Writes a BMP file at dest band by band, in any order of the bands: under a temporary name
// beside dest (dest + ".~tmp"), each band at the place of its rows; Commit moves the complete
// file over dest. Destroyed without Commit, it removes the temporary file, so a failure
// leaves dest as it was and nothing beside it.
class BitmapFileWriter {
public:
    // Throws EInOutError when the temporary file cannot be made. The size must have passed
    // CheckBitmapSize.
    BitmapFileWriter(const std::string& dest, int32_t width, int32_t height, unsigned bit_count,
                     std::vector<PaletteEntry> palette);
    ~BitmapFileWriter();
    BitmapFileWriter(const BitmapFileWriter&) = delete;
    BitmapFileWriter& operator=(const BitmapFileWriter&) = delete;

    size_t Stride() const { return stride_; }

    // Rows first to first + count - 1 (counted from the top), stored as in the file: the
    // lowest of them first, each Stride() bytes with its padding. Throws EInOutError.
    void WriteRows(int32_t first, int32_t count, const uint8_t* rows);

    // Part of row y (counted from the top): pixels pixels from column x on, in the file's
    // format, without padding. Throws EInOutError.
    void WriteSpan(int32_t y, int32_t x, int32_t pixels, const uint8_t* data);

    // Writes the headers (and the last row's padding, which spans leave out) and puts the
    // file in place. Throws EInOutError.
    void Commit();

private:
    [[noreturn]] void Fail();

    std::string dest_;
    std::string temporary_;
    int32_t width_;
    int32_t height_;
    unsigned bit_count_;
    std::vector<PaletteEntry> palette_;
    size_t stride_;
    uint64_t pixel_offset_;
    OutputFile file_;
    bool open_ = false;
};

// Writes bitmap as a BMP file at dest through a BitmapFileWriter: a failure leaves dest as it
// was. Throws EInOutError on failure.
void SaveBitmapFile(const Bitmap& bitmap, const std::string& dest);

}  // namespace kyrc

// Reader for Windows bitmap files: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed,
// BI_BITFIELDS (16, 32), RLE8 and RLE4, bottom-up and top-down.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/bitmap.h"
#include "picture/picture_stream.h"

namespace kyrc {

// One bitmap file read row by row, in the order the file stores them. Pictures of up to 8 bits
// give 8-bit indexed rows with their colour table, deeper ones 24-bit rows. Throws
// EInvalidGraphic for damaged, truncated or unsupported data and, before any row, for a picture
// whose bitmap would exceed limit.
class BitmapReader {
public:
    // Reads the headers and the colour table; the stream must outlive the reader.
    explicit BitmapReader(InputStream& stream, uint64_t limit = kMaxBitmapFileBytes);
    ~BitmapReader();
    BitmapReader(const BitmapReader&) = delete;
    BitmapReader& operator=(const BitmapReader&) = delete;

    int32_t Width() const;
    int32_t Height() const;
    unsigned BitCount() const;
    const std::vector<PaletteEntry>& Palette() const;
    // Rows come top row first; otherwise, as in most files, bottom row first.
    bool TopDown() const;

    // Reads the next count rows into rows[0] to rows[count - 1], each room for a whole bitmap
    // row of BitmapStride bytes, padding included.
    void ReadRows(uint8_t* const* rows, int32_t count);

    struct State;  // known only to the reader's source

private:
    std::unique_ptr<State> s_;
};

// Reads one bitmap file from the stream into bitmap: pictures of up to 8 bits become 8-bit
// indexed ones with their colour table, deeper ones 24-bit. Throws EInvalidGraphic for damaged,
// truncated or unsupported data and for a picture whose bitmap would exceed limit.
void ReadBitmap(InputStream& stream, Bitmap& bitmap, uint64_t limit = kMaxBitmapFileBytes);

}  // namespace kyrc

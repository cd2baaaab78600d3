// A picture file decoded row by row, whatever its kind: what the conversion into a bitmap
// file reads from. Each decoder hands out its rows in the order it reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/bitmap.h"
#include "picture/jpeg_decoder.h"
#include "picture/picture_stream.h"

namespace kyrc {

enum TPictureKind : uint8_t { pkBitmap = 0, pkJpeg = 1 };

class PictureSource {
public:
    virtual ~PictureSource() = default;

    virtual TPictureKind Kind() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // 8: indices into Palette(); 24: blue-green-red.
    virtual unsigned BitCount() const = 0;
    virtual const std::vector<PaletteEntry>& Palette() const = 0;
    // True when the rows come top row first, else bottom row first.
    virtual bool TopDown() const = 0;

    // The next count rows into rows[0] to rows[count - 1], each room for a bitmap row of
    // BitmapStride(Width(), BitCount()) bytes. Throws EInvalidGraphic when the data ends or is
    // damaged.
    virtual void ReadRows(uint8_t* const* rows, int32_t count) = 0;

    // Passes over the next count rows; sources that can do it faster than reading override it.
    virtual void SkipRows(int32_t count);

    // After the last row: reads to the end of the data, where the kind has one.
    virtual void Finish() {}
};

// How the decoders are to decode.
struct DecodeOptions {
    bool eight_bit = false;  // JPEG: 236 colours, ordered dither; else full colour
    // Bitmaps larger than this as a file are refused before anything is allocated.
    uint64_t limit = kMaxBitmapFileBytes;
};

// The source for a picture of the given kind read from stream, which must outlive it.
// JPEG pictures come turned upright by their EXIF orientation, with the program's decoding
// settings (fast transform, block smoothing). Throws EInvalidGraphic for data of another kind
// or damaged headers.
std::unique_ptr<PictureSource> OpenPictureSource(InputStream& stream, TPictureKind kind,
                                                 const DecodeOptions& options);

// The same for a JPEG with the given decoding settings.
std::unique_ptr<PictureSource> OpenJpegSource(InputStream& stream,
                                              const JpegDecodeSettings& settings,
                                              uint64_t limit = kMaxBitmapFileBytes);

// Streams every row of source into a bitmap file at dest, band by band, written beside dest
// and moved over it when complete. Throws EInOutError and the source's errors; dest then stays
// as it was.
void WriteBitmapFile(PictureSource& source, const std::string& dest);

}  // namespace kyrc

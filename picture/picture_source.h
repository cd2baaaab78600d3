// A picture file decoded row by row, whatever its kind: what the conversion into a bitmap
// file reads from. Each decoder hands out its rows in the order it reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "picture/bitmap.h"
#include "picture/jpeg_decoder.h"
#include "picture/picture_stream.h"
#include "platform/desktop_colour.h"

namespace kyrc {

enum TPictureKind : uint8_t { pkBitmap = 0, pkJpeg = 1, pkPng = 2, pkWebp = 3 };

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
    // 236 colours asked, ordered dither (PNG and WebP: the cube of 8-bit JPEG output); else
    // full colour.
    bool eight_bit = false;
    // PNG and WebP: what shows through transparent parts.
    RgbColour background;
    // Bitmaps larger than this as a file are refused before anything is allocated.
    uint64_t limit = kMaxBitmapFileBytes;
};

// The source for a picture of the given kind read from stream, which must outlive it.
// JPEG pictures come turned upright by their EXIF orientation, with the program's decoding
// settings (fast transform, block smoothing). Throws EInvalidGraphic for data of another kind
// or damaged headers.
std::unique_ptr<PictureSource> OpenPictureSource(InputStream& stream, TPictureKind kind,
                                                 const DecodeOptions& options);

// Bytes that the kind must be told from: "BM", FF D8 FF, the PNG signature, "RIFF....WEBP".
constexpr size_t kPictureKindBytes = 12;

// The kind whose signature data (the first bytes of a file) starts with; none when it is no
// kind we read or is too short to tell.
std::optional<TPictureKind> PictureKindOf(const uint8_t* data, size_t size);

// The source for the picture in stream, of the kind its first bytes tell, whatever the file is
// called. Throws EInvalidGraphic for data of no known kind, else as the kind's own source.
std::unique_ptr<PictureSource> OpenPictureSource(InputStream& stream, const DecodeOptions& options);

// The same for a JPEG with the given decoding settings.
std::unique_ptr<PictureSource> OpenJpegSource(InputStream& stream,
                                              const JpegDecodeSettings& settings,
                                              uint64_t limit = kMaxBitmapFileBytes);

// Streams every row of source into a bitmap file at dest, band by band, written beside dest
// and moved over it when complete. Throws EInOutError and the source's errors; dest then stays
// as it was.
void WriteBitmapFile(PictureSource& source, const std::string& dest);

}  // namespace kyrc

/*
 * Decodes a BMP stream into one of two storage forms: 8-bit indices with a palette for depths up
 * to 8, or 24-bit blue, green, red for the rest. The stream is read strictly forward, so the steps
 * in ReadBitmapData follow the file's layout: file header, information header with masks, colour
 * table, gap, pixels. A running count of consumed bytes tells how large the gap is. Validate runs
 * before anything is sized from the header, and the later steps rely on the combinations it lets
 * through. Bad input ends in EInvalidGraphic, and ReadBitmap then leaves the bitmap empty.
 */
#include "wallpaper/bitmap_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "wallpaper/picture_errors.h"

namespace kyrc {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

[[noreturn]] void Damaged(const char* reason) {
    throw EInvalidGraphic(FormatMessage1(picture_text::kBitmapDamaged, reason));
}

[[noreturn]] void Unsupported(const std::string& what) {
    throw EInvalidGraphic(FormatMessage1(picture_text::kBitmapUnsupported, what));
}

void ReadExact(InputStream& stream, void* buffer, size_t size) {
    if (stream.Read(buffer, size) != size) Damaged("データが途中で終わっています");
}

// Reads and discards in pieces: 5000 bytes take one read of 4096 and one of 904. A gap reaching
// past the end of the data counts as damage.
void Skip(InputStream& stream, uint64_t count) {
    uint8_t scratch[4096];
    while (count > 0) {
        const size_t n = size_t(std::min<uint64_t>(count, sizeof scratch));
        ReadExact(stream, scratch, n);
        count -= n;
    }
}

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
    // The top byte is made unsigned before the shift, because from 0x80 upwards it would not fit a
    // signed int.
    return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
}

// One colour channel of a BI_BITFIELDS pixel, scaled to 8 bits.
class Channel {
public:
    // Finds where the mask starts and how wide it is: 0x07E0 gives shift 5, 6 bits and a maximum
    // of 63. With gaps in the mask, the lowest run of ones counts.
    explicit Channel(uint32_t mask) : mask_(mask) {
        // A zero mask would keep the next loop running forever; such a channel reads as 0.
        if (mask == 0) return;
        while (!(mask & 1)) {
            mask >>= 1;
            ++shift_;
        }
        while (mask & 1) {
            mask >>= 1;
            ++bits_;
        }
        // Shifting a 32-bit value by 32 is undefined, so a full mask gets its maximum directly.
        max_ = bits_ >= 32 ? 0xFFFFFFFFu : (1u << bits_) - 1;
    }
    uint8_t operator()(uint32_t pixel) const {
        if (bits_ == 0) return 0;
        const uint32_t v = ((pixel & mask_) >> shift_) & max_;
        // Wide channels keep their top 8 bits. Narrow ones are scaled with rounding, so the
        // maximum becomes 255: for 5 bits, 31 gives (7905 + 15) / 31 = 255 and 16 gives 132.
        if (bits_ >= 8) return uint8_t(v >> (bits_ - 8));
        return uint8_t((v * 255 + max_ / 2) / max_);
    }

private:
    uint32_t mask_;
    unsigned shift_ = 0;
    unsigned bits_ = 0;
    uint32_t max_ = 0;
};

// Common form of both header kinds; the defaults stand for the fields the 12-byte header lacks.
struct Header {
    int64_t width = 0;
    int64_t height = 0;  // negative: rows stored top-down
    unsigned bitCount = 0;
    uint32_t compression = kBiRgb;
    uint32_t sizeImage = 0;
    uint32_t colorsUsed = 0;
    uint32_t masks[3] = {0, 0, 0};
    bool core = false;  // 12-byte header: three-byte colour table entries
};

// Reads the information header and any colour masks after it; returns the bytes consumed.
uint64_t ReadHeader(InputStream& stream, Header& h) {
    uint8_t sizeBytes[4];
    ReadExact(stream, sizeBytes, 4);
    const uint32_t size = Get32(sizeBytes);
    if (size == 12) {
        uint8_t b[8];
        ReadExact(stream, b, 8);
        h.core = true;
        // These fields are unsigned 16-bit values, so a picture with this header cannot be
        // top-down.
        h.width = Get16(b);
        h.height = Get16(b + 2);
        h.bitCount = Get16(b + 6);
        return size;
    }
    if (size < 40 || size == 64 || size > 1024) {
        Unsupported("情報ヘッダー " + std::to_string(size) + " バイト");
    }
    std::vector<uint8_t> b(size - 4);
    ReadExact(stream, b.data(), b.size());
    // The size field is already read, so each index is the header offset less 4: the bit count at
    // offset 14 is b[10].
    h.width = int32_t(Get32(&b[0]));
    h.height = int32_t(Get32(&b[4]));
    h.bitCount = Get16(&b[10]);
    h.compression = Get32(&b[12]);
    h.sizeImage = Get32(&b[16]);
    h.colorsUsed = Get32(&b[28]);
    uint64_t consumed = size;
    if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
        // From 52 bytes on, the masks are part of the header at offset 40. With a shorter header
        // they follow it and must be added to the consumed bytes; a fourth mask is read to keep
        // the position right, but not used.
        if (size >= 52) {
            for (int i = 0; i < 3; ++i) h.masks[i] = Get32(&b[36 + 4 * i]);
        } else {
            uint8_t m[16];
            const size_t n = h.compression == kBiAlphaBitfields ? 16 : 12;
            ReadExact(stream, m, n);
            for (int i = 0; i < 3; ++i) h.masks[i] = Get32(m + 4 * i);
            consumed += n;
        }
    }
    return consumed;
}

void Validate(const Header& h) {
    // INT32_MIN is refused because its positive counterpart does not fit the 32-bit height.
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) Damaged("画像の大きさが不正です");
    const bool topDown = h.height < 0;
    const unsigned bits = h.bitCount;
    const std::string what =
        "圧縮形式 " + std::to_string(h.compression) + ", " + std::to_string(bits) + " ビット";
    switch (h.compression) {
    case kBiRgb:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
            Unsupported(what);
        }
        break;
    case kBiRle8:
    case kBiRle4:
        if (bits != (h.compression == kBiRle8 ? 8u : 4u)) Unsupported(what);
        // DecodeRle fills rows from the bottom up and has no way to turn them round.
        if (topDown) Unsupported(what + ", 上から下");
        break;
    case kBiBitfields:
    case kBiAlphaBitfields:
        if (bits != 16 && bits != 32) Unsupported(what);
        break;
    default:
        Unsupported(what);
    }
}

// Expands one row of 1, 4 or 8-bit indices into one byte per pixel.
void ExpandIndices(const uint8_t* src, uint8_t* dst, size_t width, unsigned bits) {
    if (bits == 8) {
        std::memcpy(dst, src, width);
    } else if (bits == 4) {
        // The left pixel sits in the high half: byte 0xA5 gives 10, then 5. With 1 bit, the
        // leftmost pixel is bit 7.
        for (size_t x = 0; x < width; ++x) dst[x] = (src[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
    } else {
        for (size_t x = 0; x < width; ++x) dst[x] = (src[x / 8] >> (7 - x % 8)) & 1;
    }
}

void ReadUncompressed(InputStream& stream, const Header& h, Bitmap& bitmap) {
    const int32_t height = bitmap.Height();
    const size_t width = size_t(bitmap.Width());
    const size_t srcStride = size_t(BitmapStride(width, h.bitCount));
    const bool topDown = h.height < 0;
    // File row i is picture row height-1-i when bottom-up; our storage is bottom-up too.
    auto target = [&](int32_t i) { return topDown ? bitmap.Row(i) : bitmap.Row(height - 1 - i); };
    // These depths are stored as they are in the file, so rows go straight into the bitmap, all at
    // once when the row order matches too.
    if (h.bitCount == 8 || h.bitCount == 24) {
        if (!topDown && srcStride == bitmap.Stride()) {
            ReadExact(stream, bitmap.Pixels(), bitmap.PixelBytes());
            return;
        }
        for (int32_t i = 0; i < height; ++i) ReadExact(stream, target(i), srcStride);
        return;
    }
    std::vector<uint8_t> row(srcStride);
    if (h.bitCount < 8) {
        for (int32_t i = 0; i < height; ++i) {
            ReadExact(stream, row.data(), srcStride);
            ExpandIndices(row.data(), target(i), width, h.bitCount);
        }
        return;
    }
    uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
    // Without masks in the file, 16 bits mean 5 per channel, and 32 bits mean 8 per channel with
    // the top byte ignored.
    if (h.compression == kBiRgb) {
        if (h.bitCount == 16) {
            masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        }
    }
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    for (int32_t i = 0; i < height; ++i) {
        ReadExact(stream, row.data(), srcStride);
        uint8_t* out = target(i);
        for (size_t x = 0; x < width; ++x) {
            const uint32_t p = h.bitCount == 16 ? Get16(&row[2 * x]) : Get32(&row[4 * x]);
            out[3 * x] = blue(p);
            out[3 * x + 1] = green(p);
            out[3 * x + 2] = red(p);
        }
    }
}

// Reads to the end of the stream, or until at least sizeHint bytes are there; 0 means no hint. The
// hint is checked after each chunk, so more may come back: for 100000, the first 65536 bytes are
// too few and a chunk of up to 131072 follows. Here a short read is the normal end and not damage.
std::vector<uint8_t> ReadRest(InputStream& stream, uint32_t sizeHint) {
    std::vector<uint8_t> data;
    size_t chunk = 1 << 16;
    for (;;) {
        const size_t at = data.size();
        data.resize(at + chunk);
        const size_t n = stream.Read(data.data() + at, chunk);
        data.resize(at + n);
        if (n < chunk || (sizeHint != 0 && data.size() >= sizeHint)) break;
        chunk = std::min<size_t>(chunk * 2, 1 << 24);
    }
    return data;
}

// Decodes RLE8 or RLE4 data into zeroed 8-bit storage, which is bottom-up as the data is.
void DecodeRle(const std::vector<uint8_t>& data, bool rle4, Bitmap& bitmap) {
    const size_t width = size_t(bitmap.Width());
    const size_t height = size_t(bitmap.Height());
    uint8_t* const pixels = bitmap.Pixels();
    const size_t stride = bitmap.Stride();
    size_t x = 0, y = 0, at = 0;
    auto put = [&](uint8_t index) {
        // Pixels outside the picture are dropped, but x still advances, since a row ends by its
        // mark and not by its width.
        if (x < width && y < height) pixels[y * stride + x] = index;
        ++x;
    };
    auto need = [&](size_t n) {
        // at does not pass the end of the data, because each step forward is checked first; the
        // subtraction cannot wrap.
        if (data.size() - at < n) Damaged("RLE データが途中で終わっています");
    };
    for (;;) {
        // Every line reached: a missing end mark is harmless.
        if (y >= height || (data.size() - at < 2 && y + 1 == height)) return;
        need(2);
        const uint8_t count = data[at], value = data[at + 1];
        at += 2;
        // A run. In RLE4 the two halves of the byte alternate: count 5 with 0x12 gives 1, 2, 1, 2,
        // 1.
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) {
                put(rle4 ? uint8_t((i % 2 ? value : value >> 4) & 0x0F) : value);
            }
            continue;
        }
        // A zero count introduces a mark: 0 ends the row, 1 ends the picture, 2 moves right and
        // up, and anything higher is a number of literal pixels.
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            need(2);
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {
            // Literal data is padded to an even length: 5 pixels in RLE4 fill 3 bytes and occupy
            // 4.
            const size_t bytes = rle4 ? (value + 1u) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t(1);
            need(padded);
            for (unsigned i = 0; i < value; ++i) {
                const uint8_t b = data[at + (rle4 ? i / 2 : i)];
                put(rle4 ? uint8_t((i % 2 ? b : b >> 4) & 0x0F) : b);
            }
            at += padded;
        }
    }
}

void ReadBitmapData(InputStream& stream, Bitmap& bitmap, uint64_t limit) {
    uint8_t fileHeader[14];
    ReadExact(stream, fileHeader, sizeof fileHeader);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') Damaged("BM の署名がありません");
    const uint32_t offBits = Get32(fileHeader + 10);

    Header h;
    uint64_t consumed = sizeof fileHeader + ReadHeader(stream, h);
    Validate(h);

    std::vector<PaletteEntry> palette;
    if (h.bitCount <= 8) {
        const uint32_t full = 1u << h.bitCount;
        // Zero means a full table, and larger counts are cut to what the depth can address: 300 at
        // 8 bits becomes 256. Surplus entries fall into the gap skipped below.
        const uint32_t count = h.colorsUsed == 0 ? full : std::min(h.colorsUsed, full);
        const size_t entry = h.core ? 3 : 4;
        std::vector<uint8_t> table(count * entry);
        ReadExact(stream, table.data(), table.size());
        consumed += table.size();
        palette.resize(full);  // indices beyond the table show black
        for (uint32_t i = 0; i < count; ++i) {
            palette[i].blue = table[i * entry];
            palette[i].green = table[i * entry + 1];
            palette[i].red = table[i * entry + 2];
        }
    }
    // Pixels start at the offset the file names; a smaller offset is taken as "right here".
    if (offBits > consumed) Skip(stream, offBits - consumed);

    const int64_t height = h.height < 0 ? -h.height : h.height;
    if (h.width > INT32_MAX || height > INT32_MAX) Damaged("画像の大きさが不正です");
    // 1 and 4-bit pictures are widened to 8 bits, so the limit applies to the widened size.
    bitmap.Allocate(int32_t(h.width), int32_t(height), h.bitCount <= 8 ? 8 : 24, limit);
    // Has to follow Allocate, which clears the palette.
    bitmap.Palette() = std::move(palette);
    if (h.compression == kBiRle8 || h.compression == kBiRle4) {
        // Allocate leaves pixels unset, and RLE data may jump over some; those show index 0.
        std::memset(bitmap.Pixels(), 0, bitmap.PixelBytes());
        DecodeRle(ReadRest(stream, h.sizeImage), h.compression == kBiRle4, bitmap);
    } else {
        ReadUncompressed(stream, h, bitmap);
    }
}

}  // namespace

void ReadBitmap(InputStream& stream, Bitmap& bitmap, uint64_t limit) {
    bitmap.Clear();
    try {
        ReadBitmapData(stream, bitmap, limit);
    } catch (...) {
        bitmap.Clear();
        throw;
    }
}

}  // namespace kyrc

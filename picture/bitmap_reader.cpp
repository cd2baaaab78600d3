/*
 * Decodes BMP data from a stream into rows of 8-bit indices or 24-bit blue-green-red pixels. The
 * BitmapReader constructor reads the headers, masks and colour table, checks them and moves on to
 * the pixels. ReadRows then hands out rows in file order, so its calls continue where the last one
 * stopped. Uncompressed 8 and 24-bit rows go straight into the caller's memory, other depths pass
 * through a row buffer, and RLE data is loaded up front and drawn by RleRows. ReadBitmap drives
 * all this to fill a Bitmap, placing each file row where it belongs.
 */
#include "picture/bitmap_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "picture/picture_errors.h"
#include "picture/picture_limits.h"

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

// Skips by reading and discarding, so an offset beyond the end of the data is reported as damage.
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
    // The top byte is widened before its shift, because shifting 0x80 or more by 24 would not fit
    // a signed int.
    return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
}

// One colour channel of a BI_BITFIELDS pixel, scaled to 8 bits.
class Channel {
public:
    explicit Channel(uint32_t mask) : mask_(mask) {
        // A zero mask has no lowest set bit, so the loop below would never end. bits_ stays 0 and
        // the channel reads as 0.
        if (mask == 0) return;
        // Mask 0x03E0 gives shift_ 5, bits_ 5 and max_ 31. If a mask has gaps, only its lowest run
        // of ones counts, and max_ cuts off the bits above it.
        while (!(mask & 1)) {
            mask >>= 1;
            ++shift_;
        }
        while (mask & 1) {
            mask >>= 1;
            ++bits_;
        }
        // Shifting a 32-bit value by 32 is undefined, so a full mask is handled apart.
        max_ = bits_ >= 32 ? 0xFFFFFFFFu : (1u << bits_) - 1;
    }
    uint8_t operator()(uint32_t pixel) const {
        if (bits_ == 0) return 0;
        const uint32_t v = ((pixel & mask_) >> shift_) & max_;
        // Wide channels keep their top 8 bits. Narrow ones are scaled with rounding so that the
        // largest value becomes 255: with 5 bits, 31 gives 255 and 16 gives (4080 + 15) / 31 =
        // 132.
        if (bits_ >= 8) return uint8_t(v >> (bits_ - 8));
        return uint8_t((v * 255 + max_ / 2) / max_);
    }

private:
    uint32_t mask_;
    unsigned shift_ = 0;
    unsigned bits_ = 0;
    uint32_t max_ = 0;
};

struct Header {
    int64_t width = 0;
    int64_t height = 0;  // negative: rows stored top-down
    unsigned bit_count = 0;
    uint32_t compression = kBiRgb;
    uint32_t size_image = 0;
    uint32_t colors_used = 0;
    uint32_t masks[3] = {0, 0, 0};
    bool core = false;  // 12-byte header: three-byte colour table entries
};

// Reads the information header and any colour masks after it; returns the bytes consumed.
uint64_t ReadHeader(InputStream& stream, Header& h) {
    uint8_t size_bytes[4];
    ReadExact(stream, size_bytes, 4);
    const uint32_t size = Get32(size_bytes);
    // The short header holds unsigned 16-bit sizes, so the height cannot be negative and the rows
    // are bottom-up. Compression keeps its default, kBiRgb.
    if (size == 12) {
        uint8_t b[8];
        ReadExact(stream, b, 8);
        h.core = true;
        h.width = Get16(b);
        h.height = Get16(b + 2);
        h.bit_count = Get16(b + 6);
        return size;
    }
    // The lower bound guarantees the fields read below, up to b[31]. The upper one keeps a false
    // size from asking for a large buffer.
    if (size < 40 || size == 64 || size > 1024) {
        Unsupported("情報ヘッダー " + std::to_string(size) + " バイト");
    }
    std::vector<uint8_t> b(size - 4);
    ReadExact(stream, b.data(), b.size());
    // The size field is already read, so each index is the header offset less 4. The signed casts
    // matter: a negative height marks top-down rows.
    h.width = int32_t(Get32(&b[0]));
    h.height = int32_t(Get32(&b[4]));
    h.bit_count = Get16(&b[10]);
    h.compression = Get32(&b[12]);
    h.size_image = Get32(&b[16]);
    h.colors_used = Get32(&b[28]);
    uint64_t consumed = size;
    if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
        // Headers of 52 bytes or more contain the masks. Shorter ones are followed by them, and
        // those bytes must be added to consumed, or the constructor would skip too far to reach
        // the pixels.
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
    // INT32_MIN is refused because its positive counterpart does not fit an int32_t.
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) Damaged("画像の大きさが不正です");
    const bool top_down = h.height < 0;
    const unsigned bits = h.bit_count;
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
        if (top_down) Unsupported(what + ", 上から下");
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
    // The leftmost pixel sits in the highest bits: at 4 bits the byte 0x1F gives 1, then 15; at 1
    // bit 0x80 gives 1, then seven zeros.
    if (bits == 8) {
        std::memcpy(dst, src, width);
    } else if (bits == 4) {
        for (size_t x = 0; x < width; ++x) dst[x] = (src[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
    } else {
        for (size_t x = 0; x < width; ++x) dst[x] = (src[x / 8] >> (7 - x % 8)) & 1;
    }
}

// The buffer grows as data arrives, from 64 KB chunks doubling up to 16 MB, so a false size_hint
// causes no large allocation. Reading stops at a short read or once the hint is reached. Whole
// chunks are read, so the result may be longer than the hint, and a hint of 0 reads to the end.
std::vector<uint8_t> ReadRest(InputStream& stream, uint32_t size_hint) {
    std::vector<uint8_t> data;
    size_t chunk = 1 << 16;
    for (;;) {
        const size_t at = data.size();
        data.resize(at + chunk);
        const size_t n = stream.Read(data.data() + at, chunk);
        data.resize(at + n);
        if (n < chunk || (size_hint != 0 && data.size() >= size_hint)) break;
        chunk = std::min<size_t>(chunk * 2, 1 << 24);
    }
    return data;
}

// RLE8 or RLE4 data, which runs bottom-up, drawn one row at a time. Pixels the data does not
// reach stay index 0.
class RleRows {
public:
    RleRows(std::vector<uint8_t> data, bool rle4, size_t width, size_t height)
        : data_(std::move(data)), rle4_(rle4), width_(width), height_(height) {}

    // The next row from the bottom, stride bytes.
    void Next(uint8_t* row, size_t stride) {
        std::memset(row, 0, stride);
        // Commands run only while the drawing position is in this row. After a move up by 3, the
        // next two calls read nothing and return blank rows, and the third draws again. y_ never
        // decreases, so it cannot fall behind row_.
        const size_t r = row_++;
        while (!done_ && y_ == r) Command(row);
    }

private:
    void Need(size_t n) const {
        // at_ advances only after a matching Need, so it never passes the end and this subtraction
        // cannot wrap.
        if (data_.size() - at_ < n) Damaged("RLE データが途中で終わっています");
    }
    void Put(uint8_t* row, uint8_t index) {
        // Pixels beyond the right edge are dropped, which keeps writes inside the row. x_ still
        // counts them, and the run does not wrap onto the next line.
        if (x_ < width_) row[x_] = index;
        ++x_;
    }
    // One command, drawn into row, the row at the position.
    void Command(uint8_t* row) {
        // Every line reached: a missing end mark is harmless.
        if (data_.size() - at_ < 2 && y_ + 1 == height_) {
            done_ = true;
            return;
        }
        Need(2);
        const uint8_t count = data_[at_], value = data_[at_ + 1];
        at_ += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) {
                // An RLE4 run alternates between the two halves of value: count 5 with 0x12 draws
                // 1, 2, 1, 2, 1.
                Put(row, rle4_ ? uint8_t((i % 2 ? value : value >> 4) & 0x0F) : value);
            }
            return;
        }
        // A count of 0 makes value a code: 0 ends the line, 1 ends the picture, 2 moves the
        // position, and 3 or more announces that many literal pixels.
        if (value == 0) {
            x_ = 0;
            ++y_;
        } else if (value == 1) {
            done_ = true;
        } else if (value == 2) {
            Need(2);
            // Both distances are unsigned, to the right and up, so drawing never returns to a row
            // already handed out.
            x_ += data_[at_];
            y_ += data_[at_ + 1];
            at_ += 2;
        } else {
            // Literal pixels are padded to an even number of bytes: 5 RLE4 pixels take 3 bytes and
            // occupy 4. Without stepping over the padding, the next command would be read one byte
            // off.
            const size_t bytes = rle4_ ? (value + 1u) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t(1);
            Need(padded);
            for (unsigned i = 0; i < value; ++i) {
                const uint8_t b = data_[at_ + (rle4_ ? i / 2 : i)];
                Put(row, rle4_ ? uint8_t((i % 2 ? b : b >> 4) & 0x0F) : b);
            }
            at_ += padded;
        }
        // Ends drawing when a line end or a move leaves the picture at the top, and later data is
        // ignored.
        if (y_ >= height_) done_ = true;
    }

    std::vector<uint8_t> data_;
    bool rle4_;
    size_t width_, height_;
    size_t at_ = 0, x_ = 0, y_ = 0;  // the drawing position, y from the bottom
    size_t row_ = 0;                 // the row handed out next
    bool done_ = false;
};

}  // namespace

struct BitmapReader::State {
    // Not owned: the stream must stay alive as long as ReadRows reads from it.
    InputStream* stream = nullptr;
    Header h;
    int32_t width = 0;
    int32_t height = 0;
    unsigned bit_count = 0;  // of the rows handed out
    size_t src_stride = 0;
    std::vector<PaletteEntry> palette;
    std::vector<uint8_t> row;  // one file row when it must be converted
    uint32_t masks[3] = {0, 0, 0};
    std::unique_ptr<RleRows> rle;
};

BitmapReader::BitmapReader(InputStream& stream, uint64_t limit) : s_(std::make_unique<State>()) {
    State& s = *s_;
    s.stream = &stream;
    uint8_t file_header[14];
    ReadExact(stream, file_header, sizeof file_header);
    if (file_header[0] != 'B' || file_header[1] != 'M') Damaged("BM の署名がありません");
    const uint32_t off_bits = Get32(file_header + 10);

    Header& h = s.h;
    uint64_t consumed = sizeof file_header + ReadHeader(stream, h);
    Validate(h);
    CheckPictureSize(h.width, h.height < 0 ? -h.height : h.height);

    if (h.bit_count <= 8) {
        const uint32_t full = 1u << h.bit_count;
        // A count of 0 means a full table. A larger one is cut to what the indices can reach, and
        // the skip to off_bits passes over the surplus entries.
        const uint32_t count = h.colors_used == 0 ? full : std::min(h.colors_used, full);
        const size_t entry = h.core ? 3 : 4;
        std::vector<uint8_t> table(count * entry);
        ReadExact(stream, table.data(), table.size());
        consumed += table.size();
        // Sized for every index the file's depth can form, 16 for 4 bits, so no pixel points
        // outside the palette.
        s.palette.resize(full);  // indices beyond the table show black
        for (uint32_t i = 0; i < count; ++i) {
            s.palette[i].blue = table[i * entry];
            s.palette[i].green = table[i * entry + 1];
            s.palette[i].red = table[i * entry + 2];
        }
    }
    // Pixels start at the offset the file names; a smaller offset is taken as "right here".
    if (off_bits > consumed) Skip(stream, off_bits - consumed);

    const int64_t height = h.height < 0 ? -h.height : h.height;
    if (h.width > INT32_MAX || height > INT32_MAX) Damaged("画像の大きさが不正です");
    // Indices of 1 and 4 bits widen to 8, and 16 or 32-bit pixels become 24. The limit applies to
    // this output form, not to the file being read.
    s.bit_count = h.bit_count <= 8 ? 8 : 24;
    CheckBitmapSize(h.width, height, s.bit_count, limit);
    s.width = int32_t(h.width);
    s.height = int32_t(height);
    // Within the limit, so these fit a size_t of either build.
    s.src_stride = size_t(BitmapStride(uint64_t(s.width), h.bit_count));
    if (h.compression == kBiRle8 || h.compression == kBiRle4) {
        // Compressed rows have no fixed length, so the data is loaded here and ReadRows no longer
        // touches the stream.
        s.rle = std::make_unique<RleRows>(ReadRest(stream, h.size_image), h.compression == kBiRle4,
                                          size_t(s.width), size_t(s.height));
        return;
    }
    if (h.bit_count != 8 && h.bit_count != 24) s.row.resize(s.src_stride);
    if (h.bit_count > 8) {
        uint32_t* m = s.masks;
        m[0] = h.masks[0], m[1] = h.masks[1], m[2] = h.masks[2];
        // Without masks in the file, 16-bit pixels hold 5 bits per colour with the top bit unused,
        // and 32-bit pixels hold the colours in their low three bytes.
        if (h.compression == kBiRgb) {
            if (h.bit_count == 16) {
                m[0] = 0x7C00, m[1] = 0x03E0, m[2] = 0x001F;
            } else {
                m[0] = 0xFF0000, m[1] = 0xFF00, m[2] = 0xFF;
            }
        }
    }
}

// Defined here because the State held by s_ must be a complete type when it is deleted.
BitmapReader::~BitmapReader() = default;

int32_t BitmapReader::Width() const { return s_->width; }
int32_t BitmapReader::Height() const { return s_->height; }
unsigned BitmapReader::BitCount() const { return s_->bit_count; }
const std::vector<PaletteEntry>& BitmapReader::Palette() const { return s_->palette; }
bool BitmapReader::TopDown() const { return s_->h.height < 0; }

// Each pointer needs room for one padded output row. Together the calls must not ask for more than
// Height() rows, since the uncompressed paths do not count them.
void BitmapReader::ReadRows(uint8_t* const* rows, int32_t count) {
    State& s = *s_;
    const size_t width = size_t(s.width);
    const size_t stride = size_t(BitmapStride(width, s.bit_count));
    if (s.rle) {
        for (int32_t i = 0; i < count; ++i) s.rle->Next(rows[i], stride);
        return;
    }
    const unsigned bits = s.h.bit_count;
    if (bits == 8 || bits == 24) {
        // Rows as stored, padding included; rows that follow each other in memory in one read.
        for (int32_t i = 0; i < count;) {
            // For a bottom-up file, ReadBitmap passes rows at rising addresses, so its whole group
            // becomes one read. For a top-down file the addresses fall and each row is read alone.
            int32_t run = 1;
            while (i + run < count && rows[i + run] == rows[i] + size_t(run) * stride) ++run;
            ReadExact(*s.stream, rows[i], size_t(run) * stride);
            i += run;
        }
        return;
    }
    const size_t used = bits < 8 ? width : width * 3;
    const Channel red(s.masks[0]), green(s.masks[1]), blue(s.masks[2]);
    for (int32_t i = 0; i < count; ++i) {
        ReadExact(*s.stream, s.row.data(), s.src_stride);
        uint8_t* out = rows[i];
        std::memset(out + used, 0, stride - used);
        if (bits < 8) {
            ExpandIndices(s.row.data(), out, width, bits);
            continue;
        }
        const uint8_t* in = s.row.data();
        for (size_t x = 0; x < width; ++x) {
            const uint32_t p = bits == 16 ? Get16(in + 2 * x) : Get32(in + 4 * x);
            out[3 * x] = blue(p);
            out[3 * x + 1] = green(p);
            out[3 * x + 2] = red(p);
        }
    }
}

void ReadBitmap(InputStream& stream, Bitmap& bitmap, uint64_t limit) {
    bitmap.Clear();
    try {
        BitmapReader reader(stream, limit);
        bitmap.Allocate(reader.Width(), reader.Height(), reader.BitCount(), limit);
        // Must follow Allocate, which clears the palette.
        bitmap.Palette() = reader.Palette();
        const int32_t height = bitmap.Height();
        constexpr int32_t kChunk = 64;
        uint8_t* rows[kChunk];
        for (int32_t i = 0; i < height;) {
            const int32_t n = std::min(kChunk, height - i);
            // File row i is picture row height-1-i when bottom-up.
            for (int32_t k = 0; k < n; ++k) {
                rows[k] = bitmap.Row(reader.TopDown() ? i + k : height - 1 - i - k);
            }
            reader.ReadRows(rows, n);
            i += n;
        }
    } catch (...) {
        // The caller gets either the complete picture or an empty bitmap, never one filled
        // halfway.
        bitmap.Clear();
        throw;
    }
}

}  // namespace kyrc

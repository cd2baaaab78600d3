/*
 * Builds BMP files in memory and checks what ReadBitmap makes of them. A Fixture describes a file,
 * MakeBmp turns it into bytes, and Cases pairs fixtures with the pixels expected. The same cases
 * serve three times: read as they are, damaged to provoke a refusal, and sent through TConvBmp to
 * compare its banded rewrite with a bitmap read whole. The size arithmetic behind the limit is
 * also tested alone, at values where 32 or 64 bits overflow.
 */
#include "picture/bitmap_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/picture/temp_dir.h"
#include "tests/picture/test_support.h"
#include "picture/conv_bmp.h"
#include "picture/picture_errors.h"

namespace kyrc {
namespace {

using test::Bytes;
using test::Rgb;

// BMP numbers are stored low byte first. Higher bits are dropped, so a core header keeps just 16
// bits of a width.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// The defaults give a 3 x 2, 8-bit, uncompressed picture stored bottom row first; a negative
// height means top row first. Pixels are the raw file bytes, so a fixture supplies its own row
// padding to four bytes.
struct Fixture {
    uint32_t header_size = 40;
    int32_t width = 3;
    int32_t height = 2;
    uint16_t bits = 8;
    uint32_t compression = 0;
    std::vector<uint32_t> masks;  // inside the header from 52 bytes on, else after it
    std::vector<Rgb> palette;
    // When 0, MakeBmp works out the count to write.
    uint32_t colors_used = 0;
    uint32_t gap = 0;  // bytes between the colour table and the pixels
    Bytes pixels;
};

// Does not check that the fields agree, so the refusal tests can describe impossible files with
// it.
Bytes MakeBmp(const Fixture& f) {
    Bytes info;
    // The 12-byte core header has 16-bit sizes and no fields for compression or colour count.
    if (f.header_size == 12) {
        Put32(info, 12);
        Put16(info, uint32_t(f.width));
        Put16(info, uint32_t(f.height));
        Put16(info, 1);
        Put16(info, f.bits);
    } else {
        Put32(info, f.header_size);
        Put32(info, uint32_t(f.width));
        Put32(info, uint32_t(f.height));
        Put16(info, 1);
        Put16(info, f.bits);
        Put32(info, f.compression);
        Put32(info, uint32_t(f.pixels.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        // A count of 0 means a full table, so a shorter one must be announced: 4 colours at 8 bits
        // writes 4, while 256 writes 0.
        const bool short_table = f.bits <= 8 && f.palette.size() < (1u << f.bits);
        Put32(info, f.colors_used ? f.colors_used : short_table ? uint32_t(f.palette.size()) : 0);
        Put32(info, 0);
        if (f.header_size >= 52) {
            for (size_t i = 0; i < 4; ++i) Put32(info, i < f.masks.size() ? f.masks[i] : 0);
        }
        // Pads the longer headers with zeros up to the size they declare.
        info.resize(f.header_size, 0);
        if (f.header_size == 40) {
            // With a 40-byte header the masks follow it, ahead of the colour table, and so move
            // the pixel offset along.
            for (uint32_t m : f.masks) Put32(info, m);
        }
    }
    for (const Rgb& c : f.palette) {
        info.insert(info.end(), {c.b, c.g, c.r});
        // Colour table entries take four bytes, except after a core header, where they take three.
        if (f.header_size != 12) info.push_back(0);
    }
    // The filler isn't zero, so a reader that ignores the pixel offset gets wrong colours instead
    // of a plausible black.
    info.insert(info.end(), f.gap, 0xEE);
    Bytes file{'B', 'M'};
    // The file header takes 14 bytes. For the 8-bit case with the gap, info is 40 + 4 x 4 + 6 =
    // 62, so the pixels start at 76 and the file is 84 bytes long.
    Put32(file, uint32_t(14 + info.size() + f.pixels.size()));
    Put32(file, 0);
    Put32(file, uint32_t(14 + info.size()));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), f.pixels.begin(), f.pixels.end());
    return file;
}

// Handles just the two depths the reader produces: 8 bits through the colour table, otherwise 24
// bits stored blue, green, red. Looking up with at() throws on an index past the table instead of
// reading beyond it.
Rgb PixelAt(const Bitmap& bitmap, int x, int y) {
    const uint8_t* row = bitmap.Row(y);
    if (bitmap.BitCount() == 8) {
        const PaletteEntry& e = bitmap.Palette().at(row[x]);
        return Rgb{e.red, e.green, e.blue};
    }
    return Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
}

const Rgb K{0, 0, 0}, R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255}, W{255, 255, 255};

struct Case {
    const char* what;
    Fixture fixture;
    unsigned bit_count;                  // of the bitmap read
    std::vector<std::vector<Rgb>> rows;  // top-down
};

// The refusal test picks cases by position, 2 for plain 8 bit and 10 for RLE8, so new cases belong
// at the end.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    const std::vector<Rgb> pal{K, R, G, B};
    {
        Fixture f;
        f.bits = 1;
        f.palette = {K, W};
        f.pixels = {0x60, 0, 0, 0, 0xA0, 0, 0, 0};  // bottom 0 1 1, top 1 0 1
        cases.push_back({"1 bit", f, 8, {{W, K, W}, {K, W, W}}});
    }
    {
        Fixture f;
        f.bits = 4;
        f.palette = pal;
        f.colors_used = 4;
        // One index per half byte, high half first: 0x30 0x10 holds 3, 0, 1 and an unused half,
        // which is the bottom row B K R.
        f.pixels = {0x30, 0x10, 0, 0, 0x12, 0x30, 0, 0};
        cases.push_back({"4 bit, short colour table", f, 8, {{R, G, B}, {B, K, R}}});
    }
    {
        Fixture f;
        f.palette = pal;
        f.colors_used = 4;
        f.gap = 6;
        f.pixels = {3, 0, 1, 0, 1, 2, 3, 0};
        cases.push_back({"8 bit, gap before pixels", f, 8, {{R, G, B}, {B, K, R}}});
    }
    {
        Fixture f;
        f.height = -2;
        f.palette = pal;
        f.colors_used = 4;
        f.pixels = {1, 2, 3, 0, 3, 0, 9, 0};  // index 9 is beyond the table: black
        cases.push_back({"8 bit top-down", f, 8, {{R, G, B}, {B, K, K}}});
    }
    {
        Fixture f;
        f.header_size = 12;
        // A core header can't state a colour count, so the table must have its full 256 entries.
        f.palette = std::vector<Rgb>(256, K);
        f.palette[1] = R;
        f.palette[2] = G;
        f.pixels = {2, 2, 2, 0, 1, 1, 1, 0};
        cases.push_back({"8 bit core header", f, 8, {{R, R, R}, {G, G, G}}});
    }
    {
        Fixture f;
        f.bits = 24;
        f.pixels = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,  // bottom: R G B
                    255, 255, 255, 0, 0, 0, 1, 2, 3, 0, 0, 0};
        cases.push_back({"24 bit", f, 24, {{W, K, Rgb{3, 2, 1}}, {R, G, B}}});
    }
    {
        Fixture f;
        // Each 5-bit channel is stretched to 8 bits: 31 gives 255, and 0x4210, with 16 in all
        // three channels, gives 132, as 16 x 255 / 31 is about 131.6.
        f.bits = 16;  // 5-5-5
        f.pixels = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0,
                    0xFF, 0x7F, 0x00, 0x00, 0x10, 0x42, 0, 0};
        cases.push_back(
            {"16 bit 555", f, 24, {{W, K, Rgb{132, 132, 132}}, {R, G, B}}});
    }
    {
        Fixture f;
        f.bits = 16;
        f.compression = 3;
        // Green has six bits here. The pixel 0x0020 sets its lowest one, which gives 255 / 63,
        // about 4; read as 5-5-5 it would be about 8.
        f.masks = {0xF800, 0x07E0, 0x001F};
        f.pixels = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0,
                    0xFF, 0xFF, 0x00, 0x00, 0x20, 0x00, 0, 0};
        cases.push_back({"16 bit 565 bit fields", f, 24, {{W, K, Rgb{0, 4, 0}}, {R, G, B}}});
    }
    {
        Fixture f;
        f.bits = 32;
        // The fourth byte of each pixel varies (9, 0, 255) and must not affect the colour.
        f.pixels = {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9,
                    7, 8, 9, 0, 0, 0, 0, 0, 255, 255, 255, 255};
        cases.push_back({"32 bit", f, 24, {{Rgb{9, 8, 7}, K, W}, {R, G, B}}});
    }
    {
        Fixture f;
        f.header_size = 108;
        f.bits = 32;
        f.height = -1;
        // The alpha byte is 0 in all three pixels, and the colours must still come through in
        // full.
        f.compression = 3;
        f.masks = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};  // R G B A in bytes 3..0
        f.pixels = {0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
        cases.push_back({"32 bit fields, version 4 header, top-down", f, 24, {{R, G, B}}});
    }
    {
        Fixture f;
        // The literal run of three indices is followed by a 0 that belongs to no pixel: such runs
        // are padded to an even length.
        f.compression = 1;
        f.palette = pal;
        // bottom: run of 3 then 1 1; top: absolute 1 2 3; end of bitmap
        f.pixels = {1, 3, 2, 1, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1};
        cases.push_back({"RLE8", f, 8, {{R, G, B}, {B, R, R}}});
    }
    {
        Fixture f;
        // After one pixel the position is column 1 of the bottom row. The delta moves it to column
        // 3 of the row above, where the single B lands.
        f.compression = 1;
        f.width = 4;
        f.height = 3;
        f.palette = pal;
        // one pixel, delta (+2, +1), one pixel, then the end: the rest stays index 0
        f.pixels = {1, 2, 0, 2, 2, 1, 1, 3, 0, 1};
        cases.push_back({"RLE8 delta", f, 8, {{K, K, K, K}, {K, K, K, B}, {G, K, K, K}}});
    }
    {
        Fixture f;
        // A run alternates the two halves of its byte, so 3, 0x12 gives 1 2 1. A missing end mark
        // is accepted here because both rows are already full.
        f.compression = 2;
        f.bits = 4;
        f.palette = pal;
        // bottom: run 1 2 1; top: absolute 3 0 1 (two bytes); no end mark
        f.pixels = {3, 0x12, 0, 0, 0, 3, 0x30, 0x10};
        cases.push_back({"RLE4", f, 8, {{B, K, R}, {R, G, R}}});
    }
    return cases;
}

TEST(BitmapReader, ReadsEveryDepthCompressionAndOrientation) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const Bytes file = MakeBmp(c.fixture);
        MemoryInputStream stream(file);
        Bitmap bitmap;
        ReadBitmap(stream, bitmap);
        // The depth is settled before the pixels are looked at, since PixelAt interprets the row
        // bytes by it.
        ASSERT_EQ(bitmap.BitCount(), c.bit_count);
        ASSERT_EQ(bitmap.Width(), int32_t(c.rows[0].size()));
        ASSERT_EQ(bitmap.Height(), int32_t(c.rows.size()));
        for (size_t y = 0; y < c.rows.size(); ++y) {
            for (size_t x = 0; x < c.rows[y].size(); ++x) {
                const Rgb got = PixelAt(bitmap, int(x), int(y));
                const Rgb want = c.rows[y][x];
                EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
                    << "at " << x << "," << y << ": " << int(got.r) << " " << int(got.g) << " "
                    << int(got.b);
            }
        }
    }
}

TEST(BitmapReader, RefusesDamagedAndUnsupportedFiles) {
    const Case base = Cases()[2];  // 8 bit
    // The text is a fragment of the expected message, which shows that the file was refused for
    // the intended reason and not by an earlier check.
    struct Bad { const char* what; Bytes file; const char* text; };
    std::vector<Bad> bad;
    Bytes file = MakeBmp(base.fixture);
    bad.push_back({"empty", {}, "途中で終わって"});
    // The byte cut off is mere row padding, and the file still counts as ending too soon.
    bad.push_back({"truncated pixels", Bytes(file.begin(), file.end() - 1), "途中で終わって"});
    bad.push_back({"truncated header", Bytes(file.begin(), file.begin() + 30), "途中で終わって"});
    Bytes gif = file;
    gif[0] = 'G';
    bad.push_back({"signature", gif, "BM の署名"});
    Fixture f = base.fixture;
    f.compression = 4;
    bad.push_back({"JPEG inside", MakeBmp(f), "読めません"});
    f = base.fixture;
    f.bits = 2;
    bad.push_back({"2 bits", MakeBmp(f), "読めません"});
    f = Cases()[10].fixture;
    f.height = -2;
    bad.push_back({"RLE top-down", MakeBmp(f), "読めません"});
    f = Cases()[10].fixture;
    // Leaves the bottom row complete and nothing for the top one.
    f.pixels.resize(4);
    bad.push_back({"RLE cut short", MakeBmp(f), "RLE"});
    f = base.fixture;
    f.width = 0;
    bad.push_back({"no width", MakeBmp(f), "大きさ"});
    f = base.fixture;
    f.header_size = 64;
    bad.push_back({"OS/2 2 header", MakeBmp(f), "読めません"});
    f = base.fixture;
    f.bits = 24;
    f.palette.clear();
    f.width = 100000;
    // The fixture still has its eight pixel bytes, so the size must be judged before the reader
    // notices that pixels are missing.
    f.height = -100000;  // 30 GB: refused before anything is allocated
    bad.push_back({"too large", MakeBmp(f), "画像が大きすぎます"});
    // Sizes near the 32-bit limits: no arithmetic may wrap on the way to the refusal.
    f.bits = 32;
    f.width = INT32_MAX;
    f.height = INT32_MAX;
    bad.push_back({"2^31 - 1 square at 32 bits", MakeBmp(f), "画像が大きすぎます"});
    f.height = -INT32_MAX;
    bad.push_back({"the same top-down", MakeBmp(f), "画像が大きすぎます"});
    // This height has no positive counterpart in 32 bits, so it can't be negated like other
    // top-down heights and is refused as a bad size.
    f.height = INT32_MIN;
    bad.push_back({"height -2^31", MakeBmp(f), "大きさ"});
    f.height = 1;
    f.width = INT32_MIN;
    bad.push_back({"width -2^31", MakeBmp(f), "大きさ"});
    f = base.fixture;
    f.header_size = 12;
    f.bits = 24;
    f.palette.clear();
    // Core sizes are unsigned: 0xFFFF means 65535, not -1, which is why the message speaks of too
    // large a picture.
    f.width = 0xFFFF;
    f.height = 0xFFFF;
    bad.push_back({"core header at its largest", MakeBmp(f), "画像が大きすぎます"});

    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        MemoryInputStream stream(b.file);
        Bitmap bitmap;
        try {
            ReadBitmap(stream, bitmap);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(std::string(e.what()).find(b.text), std::string::npos) << e.what();
        }
        // A refused file must leave the bitmap empty, with no half-read picture in it.
        EXPECT_TRUE(bitmap.Empty());
    }
}

TEST(BitmapReader, SizeLimitCountsTheWholeFileIn64Bits) {
    // 65536 x 32768 at 8 bits is exactly 2 GiB of pixels: one byte over the limit with headers
    // even though width x height wraps to 0 in 32 bits.
    EXPECT_EQ(BitmapFileSize(65536, 65536, 8, 256) > kMaxBitmapFileBytes, true);
    EXPECT_EQ(BitmapFileSize(65536, 32768, 8, 256) > kMaxBitmapFileBytes, true);
    EXPECT_EQ(BitmapFileSize(16384, 16384, 24, 0) > kMaxBitmapFileBytes, false);
    EXPECT_EQ(BitmapStride(3, 24), 12u);
    EXPECT_EQ(BitmapStride(0xFFFFFFFFull, 24), 12884901888ull);
    // Beyond 64 bits the size saturates instead of wrapping to something small.
    EXPECT_EQ(BitmapFileSize(0xFFFFFFFFull, 0xFFFFFFFFull, 32, 256), UINT64_MAX);
    // Here the row length itself overflows; in the next line the row is 4 bytes and the
    // multiplication by the height does.
    EXPECT_EQ(BitmapFileSize(UINT64_MAX / 2, 1, 24, 0), UINT64_MAX);
    EXPECT_EQ(BitmapFileSize(1, UINT64_MAX, 8, 256), UINT64_MAX);
    // With no pixels and no colours just the two headers remain: 14 + 40.
    EXPECT_EQ(BitmapFileSize(0, 0, 24, 0), 54u);
}

// Without resizing a bitmap source is rewritten row band by row band as it is read; the file
// equals the one the whole picture gives, for every kind of source and for sources of many
// bands in either row order.
TEST(BitmapReader, StreamedRewriteEqualsTheWholePicture) {
    std::vector<std::pair<std::string, Fixture>> sources;
    for (const Case& c : Cases()) sources.emplace_back(c.what, c.fixture);
    Fixture wide;
    wide.bits = 24;
    wide.width = 6001;  // 18004 bytes a row: 58 rows a band
    // Bands of 58, 58 and 34 rows, so there is a full band in the middle and a short one at the
    // end.
    wide.height = 150;
    const size_t stride = 18004;
    for (int32_t y = 0; y < wide.height; ++y) {
        // The row step of 13 gives different bytes in all 150 rows, so a row written to the wrong
        // place changes the file. The padding byte is filled as well, which the two outputs must
        // treat alike.
        for (size_t i = 0; i < stride; ++i) wide.pixels.push_back(uint8_t(i * 7 + size_t(y) * 13));
    }
    sources.emplace_back("24 bit, three bands", wide);
    wide.height = -150;
    sources.emplace_back("24 bit top-down, three bands", wide);
    Fixture nibbles;
    nibbles.bits = 4;
    nibbles.palette.assign(16, Rgb{1, 2, 3});
    nibbles.width = 7000;  // 8-bit rows of 7000 bytes: 149 rows a band
    // Bands of 149, 149 and 102 rows, this time read top row first and widened from 4 to 8 bits.
    nibbles.height = -400;
    for (int32_t y = 0; y < 400; ++y) {
        for (size_t i = 0; i < 3500; ++i) nibbles.pixels.push_back(uint8_t(i + size_t(y)));
    }
    sources.emplace_back("4 bit top-down, three bands", nibbles);

    const test::TempDir dir;
    const FixedDisplays screen(640, 480);
    // One converter handles the sources in turn, so anything it kept from an earlier picture would
    // show up in a later one.
    TConvBmp conv(screen);
    for (const auto& [what, fixture] : sources) {
        SCOPED_TRACE(what);
        const Bytes file = MakeBmp(fixture);
        test::WriteAll(dir / "in.bmp", file);
        ASSERT_TRUE(conv.ConvertToFile(dir / "in.bmp", dir / "streamed.bmp"));
        MemoryInputStream stream(file);
        Bitmap whole;
        ReadBitmap(stream, whole);
        SaveBitmapFile(whole, dir / "whole.bmp");
        // Compares complete files, so headers, colour table and padding have to agree along with
        // the pixels.
        EXPECT_TRUE(test::ReadAll(dir / "streamed.bmp") == test::ReadAll(dir / "whole.bmp"));
    }
}

}  // namespace
}  // namespace kyrc

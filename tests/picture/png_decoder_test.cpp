/*
 * Encodes pictures from sample functions, runs them through the decoder and compares the resulting
 * bitmap with the same samples worked out independently. A PngShape holds size, colour type, depth
 * and a function giving the raw samples at x, y; the encoder turns it into PNG bytes, and PngPixel
 * gives the expected colour from the same shape, so no picture files are needed. Convert takes the
 * good files through OpenPictureSource and WriteBitmapFile, and ExpectPixels checks what comes
 * out. ExpectRefused instead reads the source row by row and expects an EInvalidGraphic along the
 * way.
 */
#include "picture/png_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "picture/bitmap_dither.h"
#include "picture/picture_errors.h"
#include "tests/picture/encoders.h"
#include "tests/picture/temp_dir.h"

namespace kyrc {
namespace {

using test::Bytes;
using test::ParsedBmp;
using test::PngShape;
using test::Rgb;

// Each test gets its own fixture object and so its own directory. Convert writes to the same
// out.bmp every time, and the bitmap is parsed into memory before the next call replaces the file.
class PngDecoderTest : public ::testing::Test {
protected:
    test::TempDir dir;

    // The picture as the program writes it: sniffed, decoded, streamed into a bitmap file.
    ParsedBmp Convert(const Bytes& png, const DecodeOptions& options = DecodeOptions()) {
        // The stream is declared before the source, so it is destroyed after it and stays valid
        // for as long as rows are read.
        MemoryInputStream stream(png);
        const std::unique_ptr<PictureSource> source = OpenPictureSource(stream, options);
        // Opening goes through format detection, so this also proves that the bytes were
        // recognised as a PNG and not handed to another decoder.
        EXPECT_EQ(source->Kind(), pkPng);
        WriteBitmapFile(*source, dir / "out.bmp");
        return test::ParseBmp(test::ReadAll(dir / "out.bmp"));
    }
};

// The test helpers and the decoder options have separate colour types; this carries one value over
// to the other, so that the background set and the background expected cannot differ.
RgbColour Colour(const Rgb& c) { return RgbColour{c.r, c.g, c.b}; }

// A failed ASSERT returns from this function only, so a test looping over cases goes on with the
// next one. The sizes are checked before any pixel, which keeps At inside the bitmap.
void ExpectPixels(const ParsedBmp& bmp, const PngShape& shape, const Rgb& background) {
    ASSERT_EQ(bmp.width, shape.width);
    ASSERT_EQ(bmp.height, shape.height);
    ASSERT_EQ(bmp.bit_count, 24u);
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            // The expected value is the source pixel laid over the background by the test's own
            // arithmetic. An opaque pixel comes out unchanged, so one check serves pictures with
            // and without alpha.
            const Rgb want = test::Over(test::PngPixel(shape, x, y), background);
            const Rgb got = bmp.At(x, y);
            ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
                << "pixel " << x << "," << y << ": got " << int(got.r) << " " << int(got.g) << " "
                << int(got.b) << ", want " << int(want.r) << " " << int(want.g) << " "
                << int(want.b);
        }
    }
}

// Samples that reach every value of the depth, the ends included.
unsigned Wave(int x, int y, int c, int depth) {
    // The largest sample of the depth: 1 for one bit, 65535 for 16 bits. The remainder below is
    // taken by max + 1, so results run from 0 to max. At depth 2, x = 1, y = 1, c = 0 the sum is
    // 2657 + 911 + 1 = 3569, and 3569 % 4 gives 1.
    const unsigned max = (1u << depth) - 1;
    return unsigned(x * 2657 + y * 911 + c * 40503 + (x * y) % 7) % (max + 1);
}

PngShape Shape(int colour_type, int depth, bool interlaced = false) {
    PngShape s;
    s.colour_type = colour_type;
    s.depth = depth;
    s.interlaced = interlaced;
    const int channels = test::Channels(colour_type);
    // Channels and depth are captured by value because the function outlives this call inside the
    // returned shape. It gives one sample per channel, in channel order.
    s.sample = [channels, depth](int x, int y) {
        std::vector<unsigned> v;
        for (int c = 0; c < channels; ++c) v.push_back(Wave(x, y, c, depth));
        return v;
    };
    return s;
}

// The samples are indices from 0 to 2^depth - 1, and the table gets exactly that many entries, so
// no pixel points past its end. transparent_entries must not be larger than the table.
PngShape Palette(int depth, size_t transparent_entries, bool interlaced = false) {
    PngShape s = Shape(PNG_COLOR_TYPE_PALETTE, depth, interlaced);
    const unsigned entries = 1u << depth;
    for (unsigned i = 0; i < entries; ++i) {
        // The casts wrap at 256, which keeps the entries varied. Entry 16 becomes red 592 - 512 =
        // 80, green 255 - 176 = 79 and blue 256 - 256 = 0.
        s.palette.push_back(Rgb{uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * i)});
    }
    // Alpha starts 0, 97, 194, 35 (291 - 256), so the first entry is fully transparent and later
    // ones partly. Entries beyond a short tRNS list are opaque by the PNG standard.
    for (size_t i = 0; i < transparent_entries; ++i) s.palette_alpha.push_back(uint8_t(i * 97));
    return s;
}

// Every colour type at every depth it allows, palettes with and without transparency, colour
// keys, 16 bits a channel and Adam7, against the samples they were made from.
TEST_F(PngDecoderTest, EveryKindGivesItsPixels) {
    struct Case {
        const char* what;
        PngShape shape;
    };
    std::vector<Case> cases = {
        {"grey 1", Shape(PNG_COLOR_TYPE_GRAY, 1)},
        {"grey 2", Shape(PNG_COLOR_TYPE_GRAY, 2)},
        {"grey 4", Shape(PNG_COLOR_TYPE_GRAY, 4)},
        {"grey 8", Shape(PNG_COLOR_TYPE_GRAY, 8)},
        {"grey 16", Shape(PNG_COLOR_TYPE_GRAY, 16)},
        {"grey alpha 8", Shape(PNG_COLOR_TYPE_GRAY_ALPHA, 8)},
        {"grey alpha 16", Shape(PNG_COLOR_TYPE_GRAY_ALPHA, 16)},
        {"RGB 8", Shape(PNG_COLOR_TYPE_RGB, 8)},
        {"RGB 16", Shape(PNG_COLOR_TYPE_RGB, 16)},
        {"RGBA 8", Shape(PNG_COLOR_TYPE_RGB_ALPHA, 8)},
        {"RGBA 16", Shape(PNG_COLOR_TYPE_RGB_ALPHA, 16)},
        {"palette 1", Palette(1, 0)},
        {"palette 2", Palette(2, 0)},
        {"palette 4", Palette(4, 0)},
        {"palette 8", Palette(8, 0)},
        {"palette 4 with tRNS for some entries", Palette(4, 5)},
        {"palette 8 with tRNS for every entry", Palette(8, 256)},
        {"interlaced RGB 8", Shape(PNG_COLOR_TYPE_RGB, 8, true)},
        {"interlaced RGBA 16", Shape(PNG_COLOR_TYPE_RGB_ALPHA, 16, true)},
        {"interlaced grey 2", Shape(PNG_COLOR_TYPE_GRAY, 2, true)},
        {"interlaced palette with tRNS", Palette(8, 40, true)},
    };
    for (const auto& [type, depth] :
         {std::pair{PNG_COLOR_TYPE_GRAY, 4}, std::pair{PNG_COLOR_TYPE_GRAY, 16},
          std::pair{PNG_COLOR_TYPE_RGB, 8}, std::pair{PNG_COLOR_TYPE_RGB, 16}}) {
        PngShape keyed = Shape(type, depth);
        keyed.colour_key = true;
        // Every fourth pixel takes the key's value.
        const auto plain = keyed.sample;
        // The lambda holds its own copy of the old function. Calling keyed.sample from inside
        // would call itself without end. Pixels such as (4, 0) and (1, 3) take the samples of (0,
        // 0), so the key occurs all over the picture and not just in one corner.
        keyed.sample = [plain](int x, int y) {
            return (x + y) % 4 == 0 ? plain(0, 0) : plain(x, y);
        };
        cases.push_back({"colour key", keyed});
    }
    // The last case pushed is the 16-bit RGB one with a colour key; it is switched to Adam7 so
    // that key and interlacing are met together.
    cases.back().shape.interlaced = true;
    // Odd sizes leave Adam7 passes empty or narrow.
    PngShape tiny = Shape(PNG_COLOR_TYPE_RGB_ALPHA, 8, true);
    // With one column and three rows, only passes 1, 5 and 7 hold pixels: they give rows 0, 2 and
    // 1 in that order. The other four passes are empty.
    tiny.width = 1;
    tiny.height = 3;
    cases.push_back({"interlaced 1 x 3", tiny});

    const Rgb background{58, 110, 165};
    for (const Case& c : cases) {
        // The four colour key cases share one text, so colour type and depth are added to tell
        // them apart in a failure.
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.shape.colour_type) + "/" +
                     std::to_string(c.shape.depth) + (c.shape.interlaced ? " interlaced" : ""));
        DecodeOptions options;
        options.background = Colour(background);
        ExpectPixels(Convert(test::EncodePng(c.shape), options), c.shape, background);
    }
}

// Transparent parts show the background given, black by default; opaque pictures ignore it.
TEST_F(PngDecoderTest, AlphaIsLaidOverTheBackground) {
    PngShape shape = Shape(PNG_COLOR_TYPE_RGB_ALPHA, 8);
    shape.sample = [](int x, int y) {
        // Column 0 is fully transparent, column 1 fully opaque, and the others change their alpha
        // by 11 a row. The colour is the same everywhere, so a difference can come only from the
        // alpha.
        return std::vector<unsigned>{200, 100, 50, unsigned(x == 0 ? 0 : x == 1 ? 255 : y * 11)};
    };
    const Bytes png = test::EncodePng(shape);
    const ParsedBmp on_black = Convert(png);
    ExpectPixels(on_black, shape, Rgb{0, 0, 0});
    // The sample here has red 200 but alpha 0, so none of it may show on the black default.
    EXPECT_EQ(on_black.At(0, 5).r, 0);
    for (const Rgb background : {Rgb{255, 255, 255}, Rgb{1, 2, 3}}) {
        DecodeOptions options;
        options.background = Colour(background);
        const ParsedBmp bmp = Convert(png, options);
        ExpectPixels(bmp, shape, background);
        EXPECT_EQ(bmp.At(0, 3).g, background.g);
        EXPECT_EQ(bmp.At(1, 3).g, 100);
    }
    const PngShape opaque = Shape(PNG_COLOR_TYPE_RGB, 8);
    DecodeOptions white;
    white.background = RgbColour{255, 255, 255};
    ExpectPixels(Convert(test::EncodePng(opaque), white), opaque, Rgb{255, 255, 255});
}

// 8-bit output is the 24-bit picture through the colour cube and dither of 8-bit JPEGs.
TEST_F(PngDecoderTest, EightBitOutputUsesTheJpegColourCube) {
    const ColorCubeDither cube(kJpegQuantizedColors);
    // The loop variable is a copy, because the width is changed below. The three shapes cover
    // 16-bit alpha, an interlaced palette and plain grey.
    for (PngShape shape : {Shape(PNG_COLOR_TYPE_RGB_ALPHA, 16), Palette(8, 0, true),
                           Shape(PNG_COLOR_TYPE_GRAY, 8)}) {
        SCOPED_TRACE(shape.colour_type);
        shape.width = 1000 + 16 + 7;  // every vector path and its remainder
        const Bytes png = test::EncodePng(shape);
        DecodeOptions options;
        options.background = RgbColour{10, 200, 30};
        // The full-colour picture is made first with the same background. It then serves as input
        // for the expected indexed rows, so blending errors are not mixed up with dithering
        // errors.
        const ParsedBmp full = Convert(png, options);
        options.eight_bit = true;
        const ParsedBmp indexed = Convert(png, options);
        ASSERT_EQ(indexed.bit_count, 8u);
        ASSERT_EQ(indexed.palette.size(), cube.Palette().size());
        for (size_t i = 0; i < cube.Palette().size(); ++i) {
            EXPECT_EQ(indexed.palette[i].r, cube.Palette()[i].red);
            EXPECT_EQ(indexed.palette[i].b, cube.Palette()[i].blue);
        }
        for (int y = 0; y < full.height; ++y) {
            Bytes want(size_t(full.width));
            // The row number goes in with the pixels because the dither pattern depends on it; the
            // same colours in another row may give other indices.
            cube.QuantizeRowPlain(full.rows[size_t(y)].data(), want.data(), want.size(),
                                  uint32_t(y));
            ASSERT_EQ(indexed.rows[size_t(y)], want) << "row " << y;
        }
    }
}

// Wide pictures go through the writer in several bands, row by row or from the whole
// interlaced picture.
TEST_F(PngDecoderTest, ManyBandsInEitherReadingOrder) {
    for (const bool interlaced : {false, true}) {
        PngShape shape = Shape(PNG_COLOR_TYPE_RGB, 8, interlaced);
        shape.width = 5000;
        // The 150 rows make two full bands and a last one of 12, so the short band at the end is
        // covered too.
        shape.height = 150;  // 69 rows a band
        ExpectPixels(Convert(test::EncodePng(shape)), shape, Rgb{0, 0, 0});
    }
}

// libpng reads the default image of an animated PNG and passes over the frames after it.
TEST_F(PngDecoderTest, AnimatedPngShowsItsDefaultImage) {
    const PngShape first = Shape(PNG_COLOR_TYPE_RGB, 8);
    // The copy keeps size and colour type and changes only the samples. A solid red second frame
    // makes it plain if the wrong frame is shown.
    PngShape second = first;
    second.sample = [](int, int) { return std::vector<unsigned>{255, 0, 0}; };
    const Bytes apng = test::EncodeApng(first, second);
    // Without this check the test would also pass on a file that held no second frame at all.
    ASSERT_NE(test::FindChunk(apng, "fdAT"), std::string::npos);
    ExpectPixels(Convert(apng), first, Rgb{0, 0, 0});
}

// The error may come on opening, in any row or only in Finish, so all three lie inside the try. An
// exception of another type is not caught here and fails the test.
void ExpectRefused(const Bytes& png, const char* detail, const std::string& where) {
    SCOPED_TRACE(where);
    MemoryInputStream stream(png);
    try {
        std::unique_ptr<PictureSource> source = OpenPictureSource(stream, DecodeOptions());
        const size_t stride = size_t(BitmapStride(uint64_t(source->Width()), 24));
        Bytes row(stride);
        // ReadRows takes an array of row pointers; the one buffer is used again for each row,
        // since the pixels themselves are not looked at.
        uint8_t* rows[1] = {row.data()};
        for (int32_t y = 0; y < source->Height(); ++y) source->ReadRows(rows, 1);
        source->Finish();
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.find("PNGファイルが壊れています: "), 0u) << text;
        EXPECT_NE(text.find(detail), std::string::npos) << text;
    }
}

// Cut and damaged files are refused with what is wrong; a file whose pixel data is complete
// but whose end is missing is shown, as a JPEG without its end marker is.
TEST_F(PngDecoderTest, CutAndDamagedFilesAreRefused) {
    for (const bool interlaced : {false, true}) {
        const PngShape shape = Shape(PNG_COLOR_TYPE_RGB_ALPHA, 8, interlaced);
        const Bytes good = test::EncodePng(shape);
        const size_t idat = test::FindChunk(good, "IDAT");
        const size_t iend = test::FindChunk(good, "IEND");
        const std::string kind = interlaced ? "interlaced: " : "";
        const auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + long(n)); };
        // Twelve bytes are the 8-byte signature and the 4-byte length of the first chunk; its type
        // is already gone.
        ExpectRefused(cut(12), "途中で終わって", kind + "inside the signature's chunk");
        ExpectRefused(cut(idat), "途中で終わって", kind + "before the image data");
        ExpectRefused(cut(idat + 8 + (iend - idat) / 2), "途中で終わって", kind + "in the data");

        Bytes crc = good;
        crc[iend - 1] ^= 0x40;  // the last byte of the image data's CRC
        ExpectRefused(crc, "検査値", kind + "image data with a wrong CRC");
        Bytes inflate = good;
        // FindChunk gives the start of a chunk, so 4 bytes of length and 4 of type come before its
        // data. The CRC is made to match again, or the checksum would be reported before the data
        // reached zlib.
        inflate[idat + 8] = 0x12;  // not a zlib header; CRC made to match
        test::FixChunkCrc(inflate, idat);
        ExpectRefused(inflate, "", kind + "compressed data damaged");
        Bytes header = good;
        // The signature takes 8 bytes, length and type another 8, and within IHDR the width,
        // height and depth take 4 + 4 + 1 = 9.
        header[8 + 8 + 9] = 7;  // colour type 7 in IHDR
        test::FixChunkCrc(header, 8);
        ExpectRefused(header, "ヘッダー", kind + "colour type 7");

        // One cut drops IEND altogether, the other ends within its type, after the 4 length bytes
        // and 2 more.
        for (const size_t end : {iend, iend + 6}) {
            SCOPED_TRACE(kind + "end missing");
            ExpectPixels(Convert(cut(end)), shape, Rgb{0, 0, 0});
        }
    }
    // A filter type libpng does not know, inside data that inflates fine.
    PngShape one = Shape(PNG_COLOR_TYPE_GRAY, 8);
    one.width = 4;
    one.height = 2;
    // Each row is one filter byte and four grey samples, so 2 rows make 10 bytes. The first filter
    // byte is 9, while PNG defines 0 to 4.
    Bytes raw = {9, 1, 2, 3, 4, 0, 5, 6, 7, 8};
    // compressBound gives an upper limit for the buffer. compress then stores the real length in
    // size, and packed is cut to it so that no unused bytes enter the chunk.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    const Bytes good = test::EncodePng(one);
    const size_t idat = test::FindChunk(good, "IDAT");
    // Signature and header are kept from a valid file of the same 4 x 2 size; only what follows
    // from IDAT on is replaced.
    Bytes filter(good.begin(), good.begin() + long(idat));
    const Bytes chunk = test::MakeChunk("IDAT", packed);
    filter.insert(filter.end(), chunk.begin(), chunk.end());
    const Bytes iend = test::MakeChunk("IEND", {});
    filter.insert(filter.end(), iend.begin(), iend.end());
    ExpectRefused(filter, "壊れています", "unknown filter");
}

}  // namespace
}  // namespace kyrc

/*
 * Converts generated pictures to BMP files in a temporary folder, parses the written file and
 * compares its size, palette and pixels with what libjpeg gives for the same bytes and parameters.
 * Tests share a fixture whose converter keeps its settings from one conversion to the next, so a
 * test that loops over cases assigns the settings it varies before converting. Refused input is
 * checked from two sides: the error raised, and the state of the destination afterwards.
 * Stretching is also tested directly on small bitmaps with values worked out by hand.
 */
#include "picture/conv_bmp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "tests/picture/temp_dir.h"
#include "tests/picture/test_support.h"
#include "picture/bitmap_dither.h"
#include "picture/picture_errors.h"

namespace kyrc {
namespace {

using test::Bytes;
using test::ParseBmp;
using test::ParsedBmp;
using test::ReadAll;
using test::Reference;
using test::ReferenceParams;
using test::WriteAll;

TEST(ConvBmpExtension, NamesByExtension) {
    struct Case { const char* name; bool jpeg; bool bitmap; };
    // A leading part of a listed extension is enough: ".jp" and ".J" pass as JPEG and ".b" as
    // bitmap, while ".PEG", found only inside a longer one, does not. Case is ignored, the last
    // dot decides (x.bmp.jpg is a JPEG), and a dot in a folder name does not count.
    const Case cases[] = {
        {"a.jpg", true, false},      {"a.JPEG", true, false},   {"a.Jpe", true, false},
        {"C:\\写真\\海.JPG", true, false},
        {"a.gif", false, false},     {"a", false, false},       {"dir.jpg\\a", false, false},
        {"C:x.jpg:", false, false},  {"a.", true, true}  /* "." is in both lists */,
        {"a.jp", true, false},       {"a.J", true, false},      {"a.PEG", false, false},
        {"a.JPG,", true, false},     {"a.jpgx", false, false},
        {"a.dib", false, true},      {"a.BMP", false, true},    {"a.b", false, true},
        {"x.bmp.jpg", true, false},  {"x.jpg.bmp", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TConvBmp::IsJpegFile(c.name), c.jpeg) << c.name;
        EXPECT_EQ(TConvBmp::IsBitmapFile(c.name), c.bitmap) << c.name;
    }
}

// googletest builds a new fixture for each test, so settings changed in one test do not reach
// another.
class ConvBmpTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Must be declared before conv: members are initialised in declaration order and conv is
    // constructed from this screen.
    FixedDisplays screen{1280, 1024};
    TConvBmp conv{screen};

    // Returns the path of the encoded file. Calling it again with the same name in one test
    // replaces the earlier picture.
    std::string Jpeg(const test::JpegShape& shape, const char* name = "in.jpg") {
        const std::string path = dir / name;
        WriteAll(path, test::EncodeJpeg(shape));
        return path;
    }
    // Returns the parsed output, already read into memory, so a later call may overwrite WALL.BMP
    // without changing an earlier result.
    ParsedBmp Convert(const std::string& source) {
        const std::string dest = dir / "WALL.BMP";
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(conv.ConvertToFile(source, dest));
        return ParseBmp(ReadAll(dest));
    }
};

// Checks sizes and palette length before touching pixels, so the loops stay inside both pictures.
// A failed ASSERT leaves this function only; the calling test goes on.
void ExpectSamePixels(const ParsedBmp& bmp, const Reference& ref) {
    ASSERT_EQ(bmp.width, ref.width);
    ASSERT_EQ(bmp.height, ref.height);
    // A reference without a colormap holds RGB triples, so the BMP must be 24-bit; with one it
    // holds indices and the BMP must be 8-bit.
    const bool quantized = !ref.colormap.empty();
    ASSERT_EQ(bmp.bit_count, quantized ? 8u : 24u);
    if (quantized) {
        ASSERT_EQ(bmp.palette.size(), ref.colormap.size());
    }
    for (int y = 0; y < ref.height; ++y) {
        for (int x = 0; x < ref.width; ++x) {
            const test::Rgb got = bmp.At(x, y);
            test::Rgb want;
            if (quantized) {
                want = ref.colormap.at(ref.rows[size_t(y)][size_t(x)]);
                // The index is compared as well as the colour, since two palette entries could
                // hold the same colour and hide a wrong index.
                ASSERT_EQ(bmp.rows[size_t(y)][size_t(x)], ref.rows[size_t(y)][size_t(x)]);
            } else {
                // Reference rows hold three bytes per pixel, so pixel 5 starts at byte 15.
                const uint8_t* p = &ref.rows[size_t(y)][size_t(x) * 3];
                want = test::Rgb{p[0], p[1], p[2]};
            }
            ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
                << "pixel " << x << "," << y;
        }
    }
}

// Every decoding setting against libjpeg driven directly with the same parameters.
TEST_F(ConvBmpTest, PixelsEqualLibjpegForEachSetting) {
    struct Case {
        const char* what;
        TJPEGPerformance performance;
        TJPEGPixelFormat format;
        TJPEGScale scale;
        bool smoothing;
        bool grey;
    };
    const Case cases[] = {
        {"main form, 24 bit", jpBestSpeed, jf24Bit, jsFullSize, true, false},
        {"main form, 8 bit", jpBestSpeed, jf8Bit, jsFullSize, true, false},
        {"best quality", jpBestQuality, jf24Bit, jsFullSize, true, false},
        {"best quality 8 bit", jpBestQuality, jf8Bit, jsFullSize, false, false},
        {"half", jpBestSpeed, jf24Bit, jsHalf, true, false},
        {"eighth 8 bit", jpBestSpeed, jf8Bit, jsEighth, true, false},
        {"grey", jpBestSpeed, jf24Bit, jsFullSize, true, true},
        {"grey quarter", jpBestQuality, jf24Bit, jsQuarter, false, true},
    };
    // Odd sizes give padded rows; a progressive picture makes block smoothing count.
    test::JpegShape shape;
    // BMP rows are padded to a multiple of four bytes: 61 pixels take 183 bytes at 24 bits, stored
    // as 184, and 61 bytes at 8 bits, stored as 64.
    shape.width = 61;
    shape.height = 35;
    shape.progressive = true;
    shape.quality = 40;
    const std::string source = Jpeg(shape);
    const Bytes data = ReadAll(source);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The five settings are assigned on every round, because the converter still holds those
        // of the previous case.
        conv.JpPerformance = c.performance;
        conv.JpPixelFormat = c.format;
        conv.JpScale = c.scale;
        conv.JpSmoothing = c.smoothing;
        conv.JpGrayScale = c.grey;
        ReferenceParams p;
        // Relies on the scale values counting up from zero at full size: half is 1 and gives 2,
        // quarter is 2 and gives 4, eighth is 3 and gives 8.
        p.scale_denom = 1u << c.scale;
        p.smoothing = c.smoothing;
        p.grey = c.grey;
        // Grey output is expected to be indexed even when 24 bits are asked for, so the grey cases
        // need a quantized reference too.
        p.quantize = c.format == jf8Bit || c.grey;
        p.fast = c.performance == jpBestSpeed;
        ExpectSamePixels(Convert(source), test::DecodeReference(data, p));
    }
}

TEST_F(ConvBmpTest, SizesAndColourCountsOfTheMainFormSettings) {
    test::JpegShape shape;
    shape.width = 1024;
    shape.height = 768;
    const std::string source = Jpeg(shape);

    // Nothing has been set yet, so this also pins the converter's defaults: full size and 24 bits.
    ParsedBmp bmp = Convert(source);
    EXPECT_EQ(bmp.width, 1024);
    EXPECT_EQ(bmp.height, 768);
    EXPECT_EQ(bmp.bit_count, 24u);

    conv.JpPixelFormat = jf8Bit;
    bmp = Convert(source);
    EXPECT_EQ(bmp.bit_count, 8u);
    EXPECT_LE(bmp.palette.size(), 236u);
    // One more level in a single component would need 7 x 6 x 6 = 252 entries, above the limit of
    // 236, so the cube stays at 216.
    EXPECT_EQ(bmp.palette.size(), 216u);  // one pass over RGB: 6 x 6 x 6
    std::set<uint8_t> used;
    for (const auto& row : bmp.rows) used.insert(row.begin(), row.end());
    // Guards against a picture that collapsed into a few colours while its palette still looks
    // right.
    EXPECT_GT(used.size(), 50u);
    // The set is sorted, so its last element is the largest index used; it must lie inside the 216
    // entries.
    EXPECT_LT(*used.rbegin(), 216);

    // Back to 24 bits, as the converter would otherwise keep the 8-bit setting. A quarter of 1024
    // x 768 is 256 x 192.
    conv.JpPixelFormat = jf24Bit;
    conv.JpScale = jsQuarter;
    bmp = Convert(source);
    EXPECT_EQ(bmp.width, 256);
    EXPECT_EQ(bmp.height, 192);
    EXPECT_EQ(bmp.bit_count, 24u);
}

TEST_F(ConvBmpTest, GreyOutputIsAnEightBitGreyBitmap) {
    conv.JpGrayScale = true;
    const ParsedBmp bmp = Convert(Jpeg({}));
    EXPECT_EQ(bmp.bit_count, 8u);
    // With a single component the whole limit of 236 goes to grey levels, unlike the 216 of the
    // colour cube.
    EXPECT_EQ(bmp.palette.size(), 236u);
    for (const auto& c : bmp.palette) EXPECT_TRUE(c.r == c.g && c.g == c.b);
}

TEST_F(ConvBmpTest, BmpSizeModesOnTheInjectedScreen) {
    struct Case { TBmpSize mode; int32_t custom_w, custom_h; int32_t w, h; };
    // The source is 800 x 600 and the screen 1280 x 1024. Fitting the width gives 600 * 1280 / 800
    // = 960 rows; fitting the height gives 800 * 1024 / 600 = 1365.3, cut to 1365. Screen mode
    // ignores the proportions. In custom mode a side of zero or less keeps the source's side,
    // independently of the other: 1 and 0 give 1 x 600.
    const Case cases[] = {
        {bmNormal, 0, 0, 800, 600},     {bmWidth, 0, 0, 1280, 960},
        {bmHeight, 0, 0, 1365, 1024},   {bmScreen, 0, 0, 1280, 1024},
        {bmCustom, 320, 200, 320, 200}, {bmCustom, 0, -5, 800, 600},
        {bmCustom, 1, 0, 1, 600},
    };
    test::JpegShape shape;
    shape.width = 800;
    shape.height = 600;
    const std::string source = Jpeg(shape);
    for (const auto& c : cases) {
        conv.BmpSize = c.mode;
        conv.BmpWidth = c.custom_w;
        conv.BmpHeight = c.custom_h;
        const ParsedBmp bmp = Convert(source);
        EXPECT_EQ(bmp.width, c.w) << int(c.mode);
        EXPECT_EQ(bmp.height, c.h) << int(c.mode);
    }
}

TEST_F(ConvBmpTest, StretchFillsTheNewSizeWithTheWholePicture) {
    // Four flat quadrants: after stretching every quadrant still holds its colour.
    test::JpegShape shape;
    shape.width = 32;
    shape.height = 32;
    shape.quality = 100;
    shape.pixel = [](int x, int y) {
        // Top left is red plus green, top right green, bottom left red and bottom right black, so
        // a flipped or cropped result shows up in the samples below.
        return test::Rgb{uint8_t(x < 16 ? 250 : 0), uint8_t(y < 16 ? 250 : 0), 0};
    };
    conv.BmpSize = bmCustom;
    conv.BmpWidth = 100;
    conv.BmpHeight = 10;
    const ParsedBmp bmp = Convert(Jpeg(shape));
    ASSERT_EQ(bmp.width, 100);
    // The quadrants now meet at column 50 and row 5. The sampled points lie near the corners, away
    // from the blended seams, and the bounds 200 and 50 leave room for JPEG loss around 250 and 0.
    EXPECT_GT(bmp.At(2, 1).r, 200);
    EXPECT_GT(bmp.At(2, 1).g, 200);
    EXPECT_LT(bmp.At(97, 8).r, 50);
    EXPECT_LT(bmp.At(97, 8).g, 50);
    EXPECT_GT(bmp.At(97, 1).g, 200);
    EXPECT_LT(bmp.At(97, 1).r, 50);
}

TEST(StretchBitmap, BlendsColourAndKeepsIndices) {
    Bitmap colour;
    colour.Allocate(2, 1, 24);
    // The length is given explicitly because the literal starts with zero bytes: one black pixel,
    // then one white.
    std::memcpy(colour.Row(0), "\0\0\0\xff\xff\xff", 6);
    Bitmap wide;
    StretchBitmap(colour, wide, 4, 1);
    const uint8_t* row = wide.Row(0);
    // Steps of three read the first byte of each pixel. Output centres map to source positions
    // -0.25, 0.25, 0.75 and 1.25; the outer two clamp to the ends, the inner two give 0.25 * 255 =
    // 63.75, rounded to 64, and 0.75 * 255 = 191.25, rounded to 191.
    EXPECT_EQ((std::vector<int>{row[0], row[3], row[6], row[9]}),
              (std::vector<int>{0, 64, 191, 255}));
    Bitmap same;
    StretchBitmap(colour, same, 2, 1);
    // Stretching to the same size must give back the same bytes, with no blending.
    EXPECT_EQ(std::memcmp(same.Row(0), colour.Row(0), 6), 0);

    Bitmap indexed;
    indexed.Allocate(2, 2, 8);
    // Four entries, so that the indices 0 to 3 used below are valid.
    indexed.Palette().resize(4);
    const uint8_t top[2] = {0, 1}, bottom[2] = {2, 3};
    std::memcpy(indexed.Row(0), top, 2);
    std::memcpy(indexed.Row(1), bottom, 2);
    Bitmap big;
    // Indices must be repeated, not blended: the mean of indices 1 and 3 would name entry 2, an
    // unrelated colour. The middle row is left unchecked, since its centre falls exactly between
    // the two source rows.
    StretchBitmap(indexed, big, 4, 3);
    EXPECT_EQ(big.Palette().size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(big.Row(0), big.Row(0) + 4), (std::vector<uint8_t>{0, 0, 1, 1}));
    EXPECT_EQ(std::vector<uint8_t>(big.Row(2), big.Row(2) + 4), (std::vector<uint8_t>{2, 2, 3, 3}));
}

TEST_F(ConvBmpTest, BitmapSourceIsRewrittenAndResizedOnlyWhenAsked) {
    const std::string first = dir / "first.bmp";
    test::JpegShape shape;
    shape.width = 30;
    shape.height = 20;
    ASSERT_TRUE(conv.ConvertToFile(Jpeg(shape), first));
    const Bytes original = ReadAll(first);

    const std::string copy = dir / "copy.dib";
    ASSERT_TRUE(conv.ConvertToFile(first, copy));
    // The source came from the same writer, so a rewrite without resizing must match it byte for
    // byte, header included.
    EXPECT_EQ(ReadAll(copy), original);

    // The same source is now resized, and its output replaces the earlier copy.
    conv.BmpSize = bmScreen;
    ASSERT_TRUE(conv.ConvertToFile(first, copy));
    const ParsedBmp bmp = ParseBmp(ReadAll(copy));
    EXPECT_EQ(bmp.width, 1280);
    EXPECT_EQ(bmp.height, 1024);
}

TEST_F(ConvBmpTest, NeitherExtensionGivesFalseAndWritesNothing) {
    const std::string text = dir / "a.txt";
    // The file exists, so the false result comes from its extension and not from a failure to open
    // it.
    WriteAll(text, Bytes{'h', 'i'});
    EXPECT_FALSE(conv.ConvertToFile(text, dir / "out.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp"));
}

// Damaged input is refused with a clear error; the old destination stays as it was and no
// temporary file is left beside it.
TEST_F(ConvBmpTest, BadInputIsRefusedAndTheOldDestinationKept) {
    const Bytes good = test::EncodeJpeg({});
    Bytes huge = good;
    test::SetJpegSize(huge, 40000, 30000);  // 3.6 GB as a bitmap
    Bytes corrupt = good;
    // In a JPEG, a run of FF bytes is fill before a marker, so the D9 after it forms an end marker
    // halfway through the file. This must be reported as damage, not as a file that ends early.
    for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 40; ++i) corrupt[i] = 0xFF;
    corrupt[corrupt.size() / 2 + 40] = 0xD9;
    struct Case { const char* what; Bytes data; const char* text; };
    const Case cases[] = {
        {"truncated", Bytes(good.begin(), good.begin() + long(good.size() * 2 / 3)),
         "途中で終わっています"},
        {"header only", Bytes(good.begin(), good.begin() + 200), "途中で終わっています"},
        {"not a JPEG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, "JPEG ファイルではありません"},
        {"empty", Bytes{}, "JPEGファイルが壊れています"},
        {"corrupt data", corrupt, "JPEGファイルが壊れています"},
        {"too large", huge, "画像が大きすぎます"},
    };
    const std::string dest = dir / "WALL.BMP";
    const Bytes old{'o', 'l', 'd'};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old content is written again for each case, so a destination changed by one case
        // cannot affect the next.
        WriteAll(dest, old);
        const std::string source = dir / "bad.jpg";
        WriteAll(source, c.data);
        try {
            conv.ConvertToFile(source, dest);
            // Reached only when the conversion returns instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadAll(dest), old);
        // Two entries are expected, WALL.BMP and bad.jpg, as each case reuses both names. A
        // leftover temporary file would make three.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()), 2);
    }
}

// Stray bytes between markers are common in camera files: libjpeg warns and decodes them fine.
TEST_F(ConvBmpTest, ExtraneousBytesAreOnlyAWarning) {
    const Bytes clean = test::EncodeJpeg({});
    Bytes stray = clean;
    // Goes in right after the two-byte start marker. None of the bytes is FF, so they cannot be
    // taken for a marker.
    stray.insert(stray.begin() + 2, {0x12, 0x34, 0x56});
    const std::string source = dir / "stray.jpg";
    WriteAll(source, stray);
    // The reference is decoded from the clean bytes, so the stray ones must not change a single
    // pixel.
    ExpectSamePixels(Convert(source), test::DecodeReference(clean, ReferenceParams()));
}

// Without resizing the rows go straight from the decoder to the file, band by band; the file
// is the one the whole picture would give. Wide pictures make several bands.
TEST_F(ConvBmpTest, StreamedConversionEqualsTheWholePicture) {
    struct Case {
        const char* what;
        int width, height;
        bool progressive, grey, separate_scans;
        TJPEGPixelFormat format;
        TJPEGPerformance performance;
    };
    // At 5000 x 300 the picture takes 4,500,000 bytes at 24 bits and 1,500,000 at 8 bits, which is
    // why the same size gives different numbers of bands.
    const Case cases[] = {
        {"24 bit, five bands", 5000, 300, false, false, false, jf24Bit, jpBestSpeed},
        {"8 bit, two bands", 5000, 300, false, false, false, jf8Bit, jpBestSpeed},
        {"progressive", 3001, 97, true, false, false, jf24Bit, jpBestSpeed},
        {"progressive 8 bit best quality", 1003, 60, true, false, false, jf8Bit, jpBestQuality},
        {"grey", 5000, 250, false, true, false, jf24Bit, jpBestSpeed},
        {"one scan per component", 777, 50, false, false, true, jf24Bit, jpBestSpeed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::JpegShape shape;
        shape.width = c.width;
        shape.height = c.height;
        shape.progressive = c.progressive;
        shape.grey = c.grey;
        shape.separate_scans = c.separate_scans;
        const std::string source = Jpeg(shape);
        conv.JpPixelFormat = c.format;
        conv.JpPerformance = c.performance;
        const std::string streamed = dir / "streamed.bmp";
        ASSERT_TRUE(conv.ConvertToFile(source, streamed));

        // A fresh settings object with just these two fields set. The comparison holds because its
        // other defaults match those the converter has been left with.
        JpegDecodeSettings settings;
        settings.pixel_format = c.format;
        settings.performance = c.performance;
        FileInputStream in(source);
        Bitmap whole;
        DecodeJpeg(in, settings, whole);
        const std::string saved = dir / "whole.bmp";
        SaveBitmapFile(whole, saved);
        // Compares complete files, so headers, palette and row padding must agree along with the
        // pixels.
        EXPECT_TRUE(ReadAll(streamed) == ReadAll(saved));
    }
}

// A file whose data is complete but lacks its end marker decodes, as djpeg decodes it; a file
// cut inside its data, or between the scans of a progressive or multi-scan file, is refused.
TEST_F(ConvBmpTest, MissingEndMarkerIsAcceptedOnlyAfterCompleteData) {
    test::JpegShape baseline;
    test::JpegShape progressive;
    progressive.progressive = true;
    test::JpegShape separate;
    separate.separate_scans = true;
    const Bytes base = test::EncodeJpeg(baseline);
    const Bytes prog = test::EncodeJpeg(progressive);
    const Bytes scans = test::EncodeJpeg(separate);
    const auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(n)); };
    // complete points to the uncut file when the cut one must still decode, and is null when it
    // must be refused.
    struct Case { const char* what; Bytes data; const Bytes* complete; };
    // The end marker is the last two bytes, so cutting one byte leaves a lone FF. Marker code DA
    // starts a scan: cutting at the last one drops a whole scan while leaving the earlier ones
    // intact.
    const Case cases[] = {
        {"baseline without EOI", cut(base, base.size() - 2), &base},
        {"baseline without the EOI's last byte", cut(base, base.size() - 1), &base},
        {"progressive without EOI", cut(prog, prog.size() - 2), &prog},
        {"one scan per component without EOI", cut(scans, scans.size() - 2), &scans},
        {"baseline cut inside its data", cut(base, base.size() - 40), nullptr},
        {"progressive cut before its last scan", cut(prog, test::LastMarker(prog, 0xDA)),
         nullptr},
        {"progressive cut inside its last scan", cut(prog, prog.size() - 10), nullptr},
        {"last component scan missing", cut(scans, test::LastMarker(scans, 0xDA)), nullptr},
    };
    const std::string source = dir / "cut.jpg";
    const std::string dest = dir / "WALL.BMP";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(source, c.data);
        // An accepted case leaves a BMP here, which would make the check for a missing destination
        // fail in a later refused case.
        std::filesystem::remove(dest);
        if (c.complete) {
            ASSERT_TRUE(conv.ConvertToFile(source, dest));
            ReferenceParams p;
            // The reference comes from the uncut bytes, so a picture with a missing or grey lower
            // part would not pass.
            ExpectSamePixels(ParseBmp(ReadAll(dest)), test::DecodeReference(*c.complete, p));
            continue;
        }
        try {
            conv.ConvertToFile(source, dest);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(std::string(e.what()).find("データが途中で終わっています"), std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(dest));
        // The name of the temporary file used beside the destination; a refused conversion must
        // remove it.
        EXPECT_FALSE(std::filesystem::exists(dest + ".~tmp"));
    }
}

// The EXIF orientation turns the picture upright: what is written is the turned picture.
// The fixture is 3 x 2 blocks of flat colours.
TEST_F(ConvBmpTest, ExifOrientationTurnsThePictureUpright) {
    const test::Rgb a{250, 0, 0}, b{0, 250, 0}, c{0, 0, 250}, d{250, 250, 0}, e{0, 250, 250},
        f{250, 0, 250};
    test::JpegShape shape;
    shape.width = 48;
    shape.height = 32;
    shape.quality = 100;
    shape.pixel = [&](int x, int y) {
        const test::Rgb grid[2][3] = {{a, b, c}, {d, e, f}};
        // Blocks are 16 pixels wide and high, so pixel (40, 20) takes grid[1][2], the last block
        // of the second row.
        return grid[y / 16][x / 16];
    };
    const Bytes plain = test::EncodeJpeg(shape);
    using Grid = std::vector<std::vector<test::Rgb>>;
    struct Case { unsigned orientation; bool big_endian; Grid blocks; };
    // Values 5 to 8 swap the sides, so 48 x 32 becomes 32 x 48. For example 6 turns the picture
    // clockwise: the stored left column a, d read from the bottom becomes the top row d, a. The
    // cases alternate between both byte orders of the EXIF data.
    const Case cases[] = {
        {1, false, {{a, b, c}, {d, e, f}}},
        {2, true, {{c, b, a}, {f, e, d}}},
        {3, false, {{f, e, d}, {c, b, a}}},
        {4, true, {{d, e, f}, {a, b, c}}},
        {5, false, {{a, d}, {b, e}, {c, f}}},
        {6, true, {{d, a}, {e, b}, {f, c}}},
        {7, false, {{f, c}, {e, b}, {d, a}}},
        {8, true, {{c, f}, {b, e}, {a, d}}},
        {9, false, {{a, b, c}, {d, e, f}}},  // not a valid value: as stored
    };
    // Any two fixture colours differ by 250 in at least one channel, so a tolerance of 12 absorbs
    // JPEG loss without confusing blocks.
    const auto near = [](test::Rgb x, test::Rgb y) {
        return std::abs(x.r - y.r) < 12 && std::abs(x.g - y.g) < 12 && std::abs(x.b - y.b) < 12;
    };
    for (const auto& k : cases) {
        SCOPED_TRACE("orientation " + std::to_string(k.orientation));
        const Bytes data = test::WithExifOrientation(plain, k.orientation, k.big_endian);
        const std::string source = dir / "turned.jpg";
        WriteAll(source, data);
        const ParsedBmp from_file = Convert(source);
        // The same bytes go through the stream path too, which must apply the orientation just as
        // the file path does.
        MemoryInputStream stream(data);
        ASSERT_TRUE(conv.ConvertStreamToFile(stream, dir / "s.bmp", pkJpeg));
        const ParsedBmp from_stream = ParseBmp(ReadAll(dir / "s.bmp"));
        for (const ParsedBmp* bmp : {&from_file, &from_stream}) {
            // Sizes are asserted first, because the samples below would otherwise lie outside a
            // picture that was not turned.
            ASSERT_EQ(bmp->height, int32_t(k.blocks.size()) * 16);
            ASSERT_EQ(bmp->width, int32_t(k.blocks[0].size()) * 16);
            for (size_t by = 0; by < k.blocks.size(); ++by) {
                for (size_t bx = 0; bx < k.blocks[by].size(); ++bx) {
                    // Samples the middle of a block, away from the blurred edges: block (1, 0) is
                    // read at pixel (24, 8).
                    const test::Rgb got = bmp->At(int(bx) * 16 + 8, int(by) * 16 + 8);
                    EXPECT_TRUE(near(got, k.blocks[by][bx]))
                        << "block " << bx << "," << by << ": " << int(got.r) << " "
                        << int(got.g) << " " << int(got.b);
                }
            }
        }
    }
}

// Valid JPEGs of a kind libjpeg does not decode get their own message, not "damaged".
TEST_F(ConvBmpTest, UnsupportedKindsOfJpegSaySo) {
    const Bytes good = test::EncodeJpeg({});
    // From this offset, byte 1 is the marker code, bytes 2 and 3 are the segment length and byte 4
    // is the sample precision. Changing the code alone declares another kind of JPEG over
    // unchanged data.
    const size_t sof = test::SofMarkerOffset(good);
    Bytes twelve_bit = good;
    twelve_bit[sof + 1] = 0xC1;  // extended sequential
    twelve_bit[sof + 4] = 12;    // sample precision
    Bytes lossless = good;
    lossless[sof + 1] = 0xC3;
    Bytes hierarchical = good;
    hierarchical[sof + 1] = 0xC5;
    // A hierarchical file starts its frames with a DHP marker.
    Bytes with_dhp(good.begin(), good.begin() + long(sof));
    // The 19 bytes are the two marker bytes and a 17-byte segment: 8 fixed bytes plus 3 for each
    // of three components. The copy sits at the same offset sof, is relabelled DE, and the
    // original frame follows it.
    with_dhp.insert(with_dhp.end(), good.begin() + long(sof), good.begin() + long(sof) + 19);
    with_dhp[sof + 1] = 0xDE;
    with_dhp.insert(with_dhp.end(), good.begin() + long(sof), good.end());
    struct Case { const char* what; Bytes data; const char* detail; };
    const Case cases[] = {
        {"12-bit samples", twelve_bit, "12 ビット"},
        {"lossless", lossless, "ロスレス"},
        {"hierarchical", hierarchical, "階層型"},
        {"hierarchical with DHP", with_dhp, "階層型"},
    };
    const std::string source = dir / "kind.jpg";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(source, c.data);
        try {
            conv.ConvertToFile(source, dir / "WALL.BMP");
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            const std::string text = e.what();
            // Position 0 means that the message starts with this text; the detail may stand
            // anywhere after it.
            EXPECT_EQ(text.find("この形式のJPEGファイルには対応していません: "), 0u) << text;
            EXPECT_NE(text.find(c.detail), std::string::npos) << text;
        }
    }
}

// A grey JPEG gives an 8-bit grey bitmap quantized as for grey output, whatever the format.
TEST_F(ConvBmpTest, GreyJpegBecomesAnEightBitGreyBitmap) {
    test::JpegShape shape;
    shape.grey = true;
    shape.width = 67;
    const std::string source = Jpeg(shape);
    ReferenceParams grey;
    // The converter's own grey setting stays off in this test; the reference asks for grey to show
    // that a grey source gives the same result.
    grey.grey = true;
    grey.quantize = true;
    const Reference want = test::DecodeReference(ReadAll(source), grey);
    for (const TJPEGPixelFormat format : {jf24Bit, jf8Bit}) {
        conv.JpPixelFormat = format;
        const ParsedBmp bmp = Convert(source);
        ASSERT_EQ(bmp.bit_count, 8u);
        EXPECT_EQ(bmp.palette.size(), 236u);
        ExpectSamePixels(bmp, want);
    }
}

// CMYK is converted by us; with 8-bit output its colours go through the same one-pass
// quantizing as any colour picture.
TEST_F(ConvBmpTest, CmykJpegHonoursTheEightBitSetting) {
    test::JpegShape shape;
    shape.cmyk = true;
    shape.width = 70;
    const std::string source = Jpeg(shape);
    // The 24-bit output serves as input for the expected indices, so this test covers the
    // quantizing and not the CMYK formula itself.
    const ParsedBmp full = Convert(source);
    ASSERT_EQ(full.bit_count, 24u);
    conv.JpPixelFormat = jf8Bit;
    const ParsedBmp indexed = Convert(source);
    ASSERT_EQ(indexed.bit_count, 8u);
    const ColorCubeDither dither(kJpegQuantizedColors);
    ASSERT_EQ(indexed.palette.size(), dither.Palette().size());
    for (int y = 0; y < full.height; ++y) {
        Bytes want(size_t(full.width));
        // The row number is an input of the quantizing, so the expected row has to be computed
        // with its own y to match.
        dither.QuantizeRowPlain(full.rows[size_t(y)].data(), want.data(), want.size(), uint32_t(y));
        ASSERT_EQ(indexed.rows[size_t(y)], want) << "row " << y;
    }
}

// The one-pass quantizing on our side gives libjpeg's indices and colour table on a picture
// wide enough for every vector path and its remainder.
TEST_F(ConvBmpTest, EightBitOutputIsLibjpegsOnAWidePicture) {
    test::JpegShape shape;
    // 1023 pixels, one less than a power of two, leaves the longest possible remainder for vector
    // steps of 16, 32 or 64 pixels.
    shape.width = 1000 + 16 + 7;
    shape.height = 40;
    shape.pixel = [](int x, int y) {
        // The casts keep the low eight bits, which scatters the values. At (100, 2) red is 3722 ^
        // 25 = 3731, kept as 147; green is 500, kept as 244; blue is 255 - 510 % 256 = 1.
        return test::Rgb{uint8_t((x * 37 + y * 11) ^ (x >> 2)), uint8_t(x * y + 3 * x),
                         uint8_t(255 - ((x + y) * 5) % 256)};
    };
    const std::string source = Jpeg(shape);
    conv.JpPixelFormat = jf8Bit;
    ReferenceParams p;
    p.quantize = true;
    ExpectSamePixels(Convert(source), test::DecodeReference(ReadAll(source), p));
}

TEST_F(ConvBmpTest, ResizeBeyondTheLimitIsRefused) {
    conv.BmpSize = bmCustom;
    // At 24 bits this would take 30,000,000,000 bytes. The source itself is fine, so the refusal
    // concerns the requested size.
    conv.BmpWidth = 100000;
    conv.BmpHeight = 100000;
    const std::string dest = dir / "WALL.BMP";
    EXPECT_THROW(conv.ConvertToFile(Jpeg({}), dest), EInvalidGraphic);
    EXPECT_FALSE(std::filesystem::exists(dest));
}

TEST_F(ConvBmpTest, MissingSourceAndUnwritableDestinationRaise) {
    // The name has a JPEG extension, so the call gets as far as opening the file and raises
    // instead of returning false.
    EXPECT_THROW(conv.ConvertToFile(dir / "none.jpg", dir / "out.bmp"), EInOutError);
    EXPECT_THROW(conv.ConvertToFile(Jpeg({}), dir / "no/such/folder/out.bmp"), EInOutError);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp"));
}

TEST_F(ConvBmpTest, StreamConversionUsesTheJpegObjectDefaults) {
    const Bytes data = test::EncodeJpeg({});
    // The converter's own settings must not apply on this path.
    conv.JpPixelFormat = jf8Bit;
    conv.JpScale = jsHalf;
    // Three bytes stand before the JPEG and are read off first: conversion must begin at the
    // stream's current position, not at its start.
    Bytes with_prefix{1, 2, 3};
    with_prefix.insert(with_prefix.end(), data.begin(), data.end());
    MemoryInputStream stream(with_prefix);
    uint8_t skip[3];
    stream.Read(skip, 3);
    const std::string dest = dir / "s.bmp";
    ASSERT_TRUE(conv.ConvertStreamToFile(stream, dest, pkJpeg));
    // The stream path is expected to decode at full size, in 24 bits and with the slower, better
    // method, despite the settings above.
    ReferenceParams quality;
    quality.fast = false;
    ExpectSamePixels(ParseBmp(ReadAll(dest)), test::DecodeReference(data, quality));

    const Bytes written = ReadAll(dest);
    MemoryInputStream bitmap_stream(written);
    // A bitmap stream is rewritten unchanged, so the file just produced must come out byte for
    // byte the same.
    ASSERT_TRUE(conv.ConvertStreamToFile(bitmap_stream, dir / "t.bmp", pkBitmap));
    EXPECT_EQ(ReadAll(dir / "t.bmp"), written);

    MemoryInputStream other(data);
    // A kind outside the known values gives false, without an exception and without creating a
    // file.
    EXPECT_FALSE(conv.ConvertStreamToFile(other, dir / "u.bmp", TPictureKind(7)));
    EXPECT_FALSE(std::filesystem::exists(dir / "u.bmp"));
}

}  // namespace
}  // namespace kyrc

/*
 * Converts pictures to a bitmap of a given target size and checks the scale, the placement, the
 * background and the bit count of the result. Write or WriteBitmap puts a source into the
 * temporary directory, Prepare runs ConvertToBitmapFile on it and parses WALL.BMP, and the tests
 * compare pixels. For JPEGs the expected picture is put together step by step in ByHand from the
 * decoder, ScaledSource and FramedSource. The other tests use sizes for which the right pixels
 * follow from simple arithmetic.
 */
#include "picture/prepared_picture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "picture/bitmap_dither.h"
#include "picture/conv_bmp.h"
#include "picture/jpeg_decoder.h"
#include "picture/picture_errors.h"
#include "picture/scaler.h"
#include "tests/picture/memory_source.h"
#include "tests/picture/temp_dir.h"
#include "tests/picture/test_support.h"

namespace kyrc {
namespace {

using test::Bytes;
using test::ParseBmp;
using test::ParsedBmp;
using test::Rgb;

// A detailed picture: every wrong scale, cut or skipped row changes the result.
Rgb Busy(int x, int y) {
    // Unsigned products wrap without undefined behaviour, and the shift binds before the mask. For
    // x = 1, y = 0, h is 73856093: its low five bits give 29 and the next five give 2, so the
    // pixel is 3 + 29 = 32, 0 + 2 = 2 and 1 * 5 = 5.
    const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
    return Rgb{uint8_t(x * 3 + (h & 31)), uint8_t(y * 4 + (h >> 5 & 31)), uint8_t((x ^ y) * 5)};
}

// A 24-bit picture as a bitmap object, pixels from f.
Bitmap MakeBitmap(int32_t w, int32_t h, Rgb (*f)(int, int)) {
    // f is a plain function pointer, so lambdas passed here must capture nothing.
    Bitmap b;
    b.Allocate(w, h, 24);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const Rgb p = f(x, y);
            // Pixels lie in memory as blue, green, red, the reverse of the order in Rgb.
            uint8_t* at = b.Row(y) + 3 * x;
            at[0] = p.b;
            at[1] = p.g;
            at[2] = p.r;
        }
    }
    return b;
}

// Rows of a bitmap object without padding, top row first: what a MemorySource takes.
std::vector<uint8_t> TopDownPixels(const Bitmap& b) {
    std::vector<uint8_t> out;
    // This is the length of the pixels alone. Five 24-bit pixels take 15 bytes while a bitmap row
    // is padded to 16, and that extra byte must not shift the rows that follow.
    const size_t bytes = size_t(b.Width()) * b.BitCount() / 8;
    for (int32_t y = 0; y < b.Height(); ++y) out.insert(out.end(), b.Row(y), b.Row(y) + bytes);
    return out;
}

// Every source and result of a test lies in its own directory. Prepare uses one destination name
// throughout, so a second call in the same test replaces the first file; the earlier result lives
// on only as a parsed copy.
class PreparedTest : public ::testing::Test {
protected:
    test::TempDir dir;

    std::string Write(const char* name, const Bytes& bytes) {
        test::WriteAll(dir / name, bytes);
        return dir / name;
    }
    std::string WriteBitmap(const char* name, const Bitmap& b) {
        SaveBitmapFile(b, dir / name);
        return dir / name;
    }
    // The checks here do not stop the test, since ASSERT cannot be used in a function that returns
    // a value. The result is therefore tested again before it is dereferenced.
    ParsedBmp Prepare(const std::string& source, const PictureTarget& target,
                      bool eight_bit = false) {
        ConvertOptions options;
        options.eight_bit = eight_bit;
        options.target = target;
        const std::string dest = dir / "WALL.BMP";
        const auto done = ConvertToBitmapFile(source, dest, options);
        EXPECT_TRUE(done.has_value());
        if (done) {
            EXPECT_EQ(done->width, target.width);
            EXPECT_EQ(done->height, target.height);
            // Eight bits are expected only when they were asked for and the source is a JPEG;
            // other kinds must give 24 even with the option set.
            EXPECT_EQ(done->bit_count, eight_bit && done->kind == pkJpeg ? 8u : 24u);
        }
        return ParseBmp(test::ReadAll(dest));
    }
};

// With the defaults, small pictures are enlarged and the background is a value-initialised colour.
PictureTarget Target(int32_t w, int32_t h, ScaleMode mode, bool no_enlarge = false,
                     RgbColour background = {}) {
    PictureTarget t;
    t.width = w;
    t.height = h;
    t.mode = mode;
    t.no_enlarge = no_enlarge;
    t.background = background;
    return t;
}

// What the prepared JPEG must be, built from its parts by hand: libjpeg's decode at M/8
// (turned upright), the resampler on the window scaled by M/8, the frame.
ParsedBmp ByHand(const Bytes& jpeg, int eighths, const PictureTarget& target,
                 const test::TempDir& dir) {
    MemoryInputStream stream(jpeg);
    JpegDecodeSettings settings;
    settings.performance = jpBestSpeed;
    // Grey JPEGs must come out as three bytes a pixel, because the rows are passed on below as a
    // 24-bit source.
    settings.grey_as_colour = true;
    JpegDecoder decoder(stream, settings);
    // EXIF orientations 5 to 8 exchange width and height. The placement has to be worked out on
    // the upright size, so the two are swapped before FitPicture sees them.
    const bool turned = decoder.Orientation() >= 5;
    const int32_t w = turned ? decoder.Height() : decoder.Width();
    const int32_t h = turned ? decoder.Width() : decoder.Height();
    const FitPlacement p = FitPicture(w, h, target);
    // The placement is computed from the full size first, and the scale has to be set before
    // decoding starts.
    decoder.SetScaleEighths(eighths);
    Bitmap decoded;
    DecodeJpeg(decoder, decoded);
    SourceWindow window = p.source;
    const double f = eighths / 8.0;
    // The window was given in full-size pixels and must follow the decode scale. For 256 x 192
    // filled into 100 x 100 it is 192 x 192 from column 32; at 5/8 that becomes 120 x 120 from
    // column 20 in a decode of 160 x 120.
    window = SourceWindow{window.x * f, window.y * f, window.width * f, window.height * f};
    auto rows = std::make_unique<test::MemorySource>(decoded.Width(), decoded.Height(), 24,
                                                     TopDownPixels(decoded));
    auto scaled = std::make_unique<ScaledSource>(std::move(rows), window, p.width, p.height);
    // The scaled picture is set at p.x, p.y in a frame of the target's size, and the rest is
    // filled with the background.
    FramedSource framed(std::move(scaled), target.width, target.height, p.x, p.y,
                        target.background);
    WriteBitmapFile(framed, dir / "by-hand.bmp");
    return ParseBmp(test::ReadAll(dir / "by-hand.bmp"));
}

// The scale chosen, the columns left undecoded and the rows passed over change nothing: the
// result is the one made by hand from libjpeg's decode at the scale the rule names.
TEST_F(PreparedTest, JpegIsDecodedAtTheChosenScaleAndOnlyAsFarAsNeeded) {
    const struct Case {
        const char* what;
        int w, h;
        bool progressive, grey;
        unsigned orientation;
        PictureTarget target;
        // In these cases the scale is the larger of the two axis ratios times 8, rounded up and
        // held to 8. For 65 x 48 from 256 x 192, 65 / 256 * 8 = 2.03 gives 3, while 64 / 256 * 8
        // is exactly 2. Rounding up keeps the decode from being smaller than the result.
        int eighths;
    } cases[] = {
        {"a quarter, then a copy", 256, 192, false, false, 1, Target(64, 48, ScaleMode::Fit), 2},
        {"just over a quarter", 256, 192, false, false, 1, Target(65, 48, ScaleMode::Fill), 3},
        {"fill cuts the sides", 256, 192, false, false, 1, Target(100, 100, ScaleMode::Fill), 5},
        {"fill cuts top and bottom", 256, 192, false, false, 1, Target(200, 60, ScaleMode::Fill),
         7},
        {"progressive, sides cut", 256, 192, true, false, 1, Target(100, 100, ScaleMode::Fill), 5},
        {"progressive, rows passed", 256, 192, true, false, 1, Target(150, 40, ScaleMode::Fill), 5},
        {"grey", 200, 120, false, true, 1, Target(50, 50, ScaleMode::Fill), 4},
        {"enlarged from full size", 64, 48, false, false, 1,
         Target(160, 100, ScaleMode::Fit, false, {9, 99, 199}), 8},
        {"stretched", 256, 192, false, false, 1, Target(40, 150, ScaleMode::Stretch), 7},
        {"turned upright first", 192, 96, false, false, 6, Target(40, 70, ScaleMode::Fill), 4},
        {"mirrored", 192, 96, false, false, 2, Target(70, 20, ScaleMode::Fill), 3},
    };
    for (const Case& c : cases) {
        test::JpegShape shape;
        shape.width = c.w;
        shape.height = c.h;
        shape.progressive = c.progressive;
        shape.grey = c.grey;
        shape.pixel = Busy;
        Bytes jpeg = test::EncodeJpeg(shape);
        // Orientation 1 means upright, so those files carry no added tag and cover the case
        // without one.
        if (c.orientation != 1) jpeg = test::WithExifOrientation(jpeg, c.orientation);
        const bool turned = c.orientation >= 5;
        const FitPlacement p = FitPicture(turned ? c.h : c.w, turned ? c.w : c.h, c.target);
        // The scale is checked before the pixels, so a wrong choice is reported as such and not as
        // a picture that differs.
        ASSERT_EQ(JpegScaleEighths(p), c.eighths) << c.what;
        const ParsedBmp got = Prepare(Write("in.jpg", jpeg), c.target);
        const ParsedBmp want = ByHand(jpeg, c.eighths, c.target, dir);
        ASSERT_EQ(got.rows.size(), want.rows.size()) << c.what;
        EXPECT_TRUE(got.rows == want.rows) << c.what;
    }
}

TEST_F(PreparedTest, FitLeavesTheBackgroundAroundThePicture) {
    const RgbColour background{10, 200, 30};
    // 40 x 20 into 100 x 100: 100 x 50 from row 25 on.
    const std::string in = WriteBitmap("in.bmp", MakeBitmap(40, 20, [](int x, int y) {
                                           return Rgb{uint8_t(250 - x), uint8_t(y), 128};
                                       }));
    const ParsedBmp out = Prepare(in, Target(100, 100, ScaleMode::Fit, false, background));
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const Rgb p = out.At(x, y);
            // The source has red from 211 to 250 and blue 128, far from the background's 10 and
            // 30, so picture and border cannot be confused.
            const bool is_background = p.r == 10 && p.g == 200 && p.b == 30;
            ASSERT_EQ(is_background, y < 25 || y >= 75) << x << "," << y;
        }
    }
}

// Red, green, blue bands side by side (or stacked): filled into a square, only the middle one
// shows, to its edges: the overflow is cut evenly on both sides.
TEST_F(PreparedTest, FillCutsTheOverflowEvenly) {
    const auto bands = [](int x, int) {
        return x < 40 ? Rgb{255, 0, 0} : x < 80 ? Rgb{0, 255, 0} : Rgb{0, 0, 255};
    };
    const auto stacked = [](int, int y) {
        return y < 40 ? Rgb{255, 0, 0} : y < 80 ? Rgb{0, 255, 0} : Rgb{0, 0, 255};
    };
    // 120 x 40 filled into 40 x 40 needs no scaling: 80 columns are surplus, 40 are cut on each
    // side and columns 40 to 79 remain. An uneven cut by even one column would show red or blue.
    for (const Bitmap& picture : {MakeBitmap(120, 40, bands), MakeBitmap(40, 120, stacked)}) {
        const ParsedBmp out = Prepare(WriteBitmap("in.bmp", picture),
                                      Target(40, 40, ScaleMode::Fill));
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const Rgb p = out.At(x, y);
                ASSERT_TRUE(p.r == 0 && p.g == 255 && p.b == 0) << x << "," << y;
            }
        }
    }
}

TEST_F(PreparedTest, NoEnlargeCentresASmallPictureAtItsOwnSize) {
    const Bitmap picture = MakeBitmap(30, 20, Busy);
    const std::string in = WriteBitmap("in.bmp", picture);
    for (const ScaleMode mode : {ScaleMode::Fit, ScaleMode::Fill}) {
        const ParsedBmp out = Prepare(in, Target(101, 50, mode, true, {1, 2, 3}));
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 101; ++x) {
                const Rgb p = out.At(x, y);
                // The free space is 101 - 30 = 71 columns and 50 - 20 = 30 rows. Half of it,
                // rounded down, puts the picture at 35, 15, so the odd column goes to the right.
                const bool inside = x >= 35 && x < 65 && y >= 15 && y < 35;
                // Inside, the pixels must be equal to the source exactly, which shows that a
                // picture at its own size is not filtered.
                const Rgb want = inside ? Busy(x - 35, y - 15) : Rgb{1, 2, 3};
                ASSERT_TRUE(p.r == want.r && p.g == want.g && p.b == want.b) << x << "," << y;
            }
        }
    }
    // Off, the same picture is enlarged to the monitor's height.
    const ParsedBmp enlarged = Prepare(in, Target(101, 50, ScaleMode::Fit, false, {1, 2, 3}));
    // Scaled by 50 / 20 = 2.5 the picture is 75 x 50 and starts at column (101 - 75) / 2 = 13, so
    // this is its top left pixel.
    const Rgb corner = enlarged.At(13, 0);
    EXPECT_FALSE(corner.r == 1 && corner.g == 2 && corner.b == 3);
}

// A JPEG's 8-bit output is its 24-bit result dithered with the one fixed palette, rows
// counted from the top. Bitmaps stay in full colour, as they do when they keep their size.
TEST_F(PreparedTest, EightBitIsTheFullColourResultDithered) {
    test::JpegShape shape;
    shape.width = 120;
    shape.height = 90;
    shape.pixel = Busy;
    const std::string jpeg = Write("in.jpg", test::EncodeJpeg(shape));
    const ColorCubeDither dither(kJpegQuantizedColors);
    // 120 x 90 fitted into 77 x 41 leaves bars at the sides, so the dither is checked on the
    // background as well as on the picture.
    const PictureTarget target = Target(77, 41, ScaleMode::Fit, false, {200, 100, 50});
    const ParsedBmp full = Prepare(jpeg, target);
    const ParsedBmp eight = Prepare(jpeg, target, true);
    ASSERT_EQ(eight.palette.size(), dither.Palette().size());
    for (int y = 0; y < 41; ++y) {
        std::vector<uint8_t> want(77);
        // The row is counted from the top of the whole target and not from the top of the picture,
        // and the pattern must follow that count.
        dither.QuantizeRow(full.rows[size_t(y)].data(), want.data(), 77, uint32_t(y));
        ASSERT_EQ(eight.rows[size_t(y)], want) << "row " << y;
    }
    const std::string bitmap = WriteBitmap("in.bmp", MakeBitmap(50, 70, Busy));
    // For a bitmap source the option must make no difference to the pixels; Prepare itself checks
    // that both results have 24 bits.
    EXPECT_EQ(Prepare(bitmap, target, true).rows, Prepare(bitmap, target).rows);
}

TEST_F(PreparedTest, IndexedBitmapsAreScaledInFullColour) {
    Bitmap indexed;
    indexed.Allocate(16, 16, 8);
    // Entries are written blue, green, red: index 0 is red and index 1 is blue, so the left half
    // is blue.
    indexed.Palette() = {PaletteEntry{0, 0, 255, 0}, PaletteEntry{255, 0, 0, 0}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) indexed.Row(y)[x] = uint8_t(x < 8);
    }
    const ParsedBmp out = Prepare(WriteBitmap("in.bmp", indexed), Target(8, 8, ScaleMode::Fit));
    EXPECT_EQ(out.bit_count, 24u);
    // Shrunk by 2, the filter reaches 6 source columns to each side. Output column 0 is centred on
    // 1 and column 7 on 15, so neither touches the border at 8 and both must be pure. Scaling the
    // indices instead of the colours would go wrong.
    const Rgb left = out.At(0, 4), right = out.At(7, 4);
    EXPECT_TRUE(left.b == 255 && left.r == 0) << int(left.b);
    EXPECT_TRUE(right.r == 255 && right.b == 0) << int(right.r);
}

TEST_F(PreparedTest, DamagedPictureThrowsAndLeavesTheDestination) {
    test::JpegShape shape;
    shape.width = 300;
    shape.height = 200;
    Bytes jpeg = test::EncodeJpeg(shape);
    // Half of the file still has a readable start, so the error comes while the conversion is
    // under way and not from an unknown format.
    jpeg.resize(jpeg.size() / 2);
    const std::string dest = dir / "WALL.BMP";
    test::WriteAll(dest, Bytes{1, 2, 3});
    ConvertOptions options;
    options.target = Target(100, 100, ScaleMode::Fill);
    EXPECT_THROW(ConvertToBitmapFile(Write("cut.jpg", jpeg), dest, options), EInvalidGraphic);
    // The three old bytes must survive a failed conversion, and the temporary file next to the
    // destination must be gone.
    EXPECT_EQ(test::ReadAll(dest), (Bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(dest + ".~tmp"));
}

}  // namespace
}  // namespace kyrc

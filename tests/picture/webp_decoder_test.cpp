/*
 * Encodes generated pictures as WebP in memory, converts them to BMP files and compares the parsed
 * result with the expected pixels, exactly and without tolerance. Convert carries the data from
 * stream to picture source to a file in the fixture's folder and back through ParseBmp, so the BMP
 * layout is verified on the way. ExpectPixels then blends the expected picture over a background
 * colour before comparing. Cut or altered data skips that path: opening the source must already
 * throw, with a message naming the problem.
 */
#include "picture/webp_decoder.h"

#include <gtest/gtest.h>

#include "picture/bitmap_dither.h"
#include "picture/picture_errors.h"
#include "tests/picture/encoders.h"
#include "tests/picture/temp_dir.h"

namespace kyrc {
namespace {

using test::Bytes;
using test::ParsedBmp;
using test::Pixels;
using test::Rgb;
using test::Rgba;

class WebpDecoderTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees another's output file.
    test::TempDir dir;

    // A second call in the same test overwrites out.bmp, which is fine because the parsed result
    // is a copy. The stream is declared before the source and so outlives it.
    ParsedBmp Convert(const Bytes& webp, const DecodeOptions& options = DecodeOptions()) {
        MemoryInputStream stream(webp);
        const std::unique_ptr<PictureSource> source = OpenPictureSource(stream, options);
        EXPECT_EQ(source->Kind(), pkWebp);
        WriteBitmapFile(*source, dir / "out.bmp");
        return test::ParseBmp(test::ReadAll(dir / "out.bmp"));
    }
};

// A detailed picture with every kind of transparency: opaque, clear and in between.
Pixels Picture(int width = 61, int height = 37, bool alpha = true) {
    // Columns 0 to 7 are opaque and 8 to 15 clear. From 16 on alpha is x * 4 + y * 3 modulo 256:
    // 64 at (16, 0), and 92 at (60, 36), where the sum is 348.
    return test::MakePixels(width, height, [alpha](int x, int y) {
        const uint8_t a = !alpha ? 255 : x < 8 ? 255 : x < 16 ? 0 : uint8_t(x * 4 + y * 3);
        return Rgba{uint8_t(x * 7 + y), uint8_t(y * 5 + (x ^ y)), uint8_t((x * y) % 251), a};
    });
}

// Handles 24-bit output only. A failed ASSERT leaves this function but not the calling test, which
// goes on with its next statement.
void ExpectPixels(const ParsedBmp& bmp, const Pixels& want, const Rgb& background) {
    ASSERT_EQ(bmp.width, want.width);
    ASSERT_EQ(bmp.height, want.height);
    ASSERT_EQ(bmp.bit_count, 24u);
    for (int y = 0; y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            const Rgb w = test::Over(want.Get(x, y), background);
            const Rgb got = bmp.At(x, y);
            ASSERT_TRUE(got.r == w.r && got.g == w.g && got.b == w.b)
                << "pixel " << x << "," << y << ": got " << int(got.r) << " " << int(got.g) << " "
                << int(got.b) << ", want " << int(w.r) << " " << int(w.g) << " " << int(w.b);
        }
    }
}

// Lossless pictures give their own pixels; lossy ones what libwebp's own decoder gives.
TEST_F(WebpDecoderTest, EveryKindAgainstItsReference) {
    struct Case {
        const char* what;
        bool lossless;
        bool alpha;
    };
    const Case cases[] = {
        {"lossy", false, false},
        {"lossy with alpha", false, true},
        {"lossless", true, false},
        {"lossless with alpha", true, true},
    };
    const Rgb background{58, 110, 165};
    DecodeOptions options;
    options.background = RgbColour{background.r, background.g, background.b};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pixels source = Picture(61, 37, c.alpha);
        const Bytes webp = test::EncodeWebp(source, c.lossless, c.alpha);
        // Lossy compression changes the pixels, so the source cannot be the yardstick there.
        const Pixels want = c.lossless ? source : test::DecodeWebpReference(webp);
        ExpectPixels(Convert(webp, options), want, background);
        // Without options the clear parts must come out over black.
        ExpectPixels(Convert(webp), want, Rgb{0, 0, 0});
    }
}

// A file longer than the first read comes whole, and only up to the end of its RIFF data; a
// cut one is refused.
TEST_F(WebpDecoderTest, LargeFilesAreReadToTheEndOfTheirData) {
    // Hashed values compress badly, which keeps the lossless file large. The final | 1 keeps alpha
    // at 1 or more, so no pixel is fully clear.
    const Pixels noise = test::MakePixels(300, 200, [](int x, int y) {
        const unsigned h = unsigned(x * 2654435761u) ^ unsigned(y * 40503u + x * y);
        return Rgba{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24 | 1)};
    });
    Bytes webp = test::EncodeWebp(noise, true, true);
    ASSERT_GT(webp.size(), 64u * 1024);  // beyond the first read
    // The RIFF header still states the full size, so the missing 100 bytes can be noticed.
    const Bytes cut(webp.begin(), webp.end() - 100);
    webp.insert(webp.end(), 70000, 0xEE);  // not part of the picture
    ExpectPixels(Convert(webp), noise, Rgb{0, 0, 0});
    MemoryInputStream stream(cut);
    try {
        // The error is due on opening, before any bitmap is written. The expected words say that
        // the file ends partway.
        OpenPictureSource(stream, DecodeOptions());
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.what()).find("途中で終わって"), std::string::npos) << e.what();
    }
}

// Of an animation the first frame on its canvas: where that frame does not reach, and where
// it is clear, the background shows (not the animation's own background colour).
TEST_F(WebpDecoderTest, AnimationShowsItsFirstFrameOnTheCanvas) {
    const Pixels small = Picture(20, 14);
    // The second frame is solid red over the whole canvas, so it would show at once if it were
    // drawn.
    const Pixels full = test::MakePixels(40, 30, [](int, int) { return Rgba{255, 0, 0, 255}; });
    const Bytes animation = test::EncodeWebpAnimation(
        40, 30,
        {{test::EncodeWebp(small, true, true), 10, 6},
         {test::EncodeWebp(full, true, false), 0, 0}});
    const Pixels want = test::MakePixels(40, 30, [&](int x, int y) {
        // The 20 x 14 frame at 10, 6 covers columns 10 to 29 and rows 6 to 19. Frame offsets have
        // to be even, since the WebP container stores them halved.
        const bool inside = x >= 10 && x < 30 && y >= 6 && y < 20;
        return inside ? small.Get(x - 10, y - 6) : Rgba{0, 0, 0, 0};
    });
    DecodeOptions options;
    options.background = RgbColour{1, 2, 3};
    ExpectPixels(Convert(animation, options), want, Rgb{1, 2, 3});

    // A first frame over the whole canvas, opaque and lossy.
    const Pixels opaque = Picture(40, 30, false);
    const Bytes lossy = test::EncodeWebp(opaque, false, false);
    const Bytes two = test::EncodeWebpAnimation(
        40, 30, {{lossy, 0, 0}, {test::EncodeWebp(full, true, false), 0, 0}});
    ExpectPixels(Convert(two), test::DecodeWebpReference(lossy), Rgb{0, 0, 0});
}

// Converts the same file at 24 and 8 bits and quantizes the 24-bit rows here; the indices must
// match exactly. This ties the 8-bit path to the cube without storing any expected picture.
TEST_F(WebpDecoderTest, EightBitOutputUsesTheJpegColourCube) {
    const ColorCubeDither cube(kJpegQuantizedColors);
    // A width of 1023 needs padding in both formats: 3069 bytes become 3072 at 24 bits, and 1023
    // become 1024 at 8 bits.
    const Bytes webp = test::EncodeWebp(Picture(1023, 9), false, true);
    DecodeOptions options;
    options.background = RgbColour{200, 200, 0};
    const ParsedBmp full = Convert(webp, options);
    // The background stays set, so both conversions blend over the same colour.
    options.eight_bit = true;
    const ParsedBmp indexed = Convert(webp, options);
    ASSERT_EQ(indexed.bit_count, 8u);
    ASSERT_EQ(indexed.palette.size(), cube.Palette().size());
    for (int y = 0; y < full.height; ++y) {
        Bytes want(size_t(full.width));
        // Input is the row in the file's blue, green, red order. The row number is passed along,
        // so rows have to be taken with their own y.
        cube.QuantizeRowPlain(full.rows[size_t(y)].data(), want.data(), want.size(), uint32_t(y));
        ASSERT_EQ(indexed.rows[size_t(y)], want) << "row " << y;
    }
}

// Cut and damaged files are refused with what is wrong.
TEST_F(WebpDecoderTest, CutAndDamagedFilesAreRefused) {
    const Pixels picture = Picture(120, 80);
    const Bytes lossy = test::EncodeWebp(picture, false, true, 90);
    const Bytes lossless = test::EncodeWebp(picture, true, true);
    const Bytes animation = test::EncodeWebpAnimation(
        120, 80, {{lossless, 0, 0}, {test::EncodeWebp(picture, false, false), 0, 0}});
    const auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(n)); };
    // Starts behind the 12-byte RIFF header and returns the first place where the four bytes
    // occur. A missing tag throws, so a changed encoder cannot quietly turn a case into something
    // else.
    const auto find = [](const Bytes& b, const char* tag) {
        for (size_t i = 12; i + 4 <= b.size(); ++i) {
            if (std::memcmp(&b[i], tag, 4) == 0) return i;
        }
        throw std::runtime_error(tag);
    };
    Bytes start_code = lossy;  // the lossy frame's start code 9D 01 2A
    const size_t vp8 = find(lossy, "VP8 ");
    // Skips the chunk's tag and size (8 bytes) and the 3-byte frame tag, landing on 9D.
    start_code[vp8 + 8 + 3] = 0;
    Bytes signature = lossless;  // the lossless stream's signature byte 0x2F
    signature[find(lossless, "VP8L") + 8] = 0x2E;
    Bytes chunk = lossy;  // a chunk longer than the file
    // The size is little endian behind the tag, so this is its third byte: the chunk now claims at
    // least 0x7F0000 bytes, over 8 million.
    chunk[vp8 + 6] = 0x7F;
    Bytes frames = animation;  // the first frame's chunk in the animation
    // Past the ANMF tag and size (4 + 4), the 16-byte frame header and the inner chunk's own
    // 8-byte header lies the signature byte of the lossless frame.
    frames[find(animation, "ANMF") + 4 + 4 + 16 + 8] = 0x2E;
    struct Case {
        const char* what;
        Bytes data;
        const char* detail;
    };
    // The first cut, 20 bytes, leaves the RIFF header and one chunk header. The animation cut
    // keeps 60 bytes from ANMF on, 24 of them headers, so it ends inside the first frame's chunk.
    const Case cases[] = {
        {"lossy cut in the header", cut(lossy, 20), "途中で終わって"},
        {"lossy cut in the data", cut(lossy, lossy.size() * 2 / 3), "途中で終わって"},
        {"lossless cut in the data", cut(lossless, lossless.size() / 2), "途中で終わって"},
        {"animation cut in its first frame", cut(animation, find(animation, "ANMF") + 60),
         "途中で終わって"},
        {"lossy start code", start_code, "壊れています"},
        {"lossless signature", signature, "壊れています"},
        {"chunk beyond the file", chunk, "壊れています"},
        {"first frame of an animation damaged", frames, "壊れています"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryInputStream stream(c.data);
        try {
            OpenPictureSource(stream, DecodeOptions());
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            const std::string text = e.what();
            // Position 0 means the message must begin by naming the WebP file; the detail may
            // stand anywhere after that.
            EXPECT_EQ(text.find("WebPファイル"), 0u) << text;
            EXPECT_NE(text.find(c.detail), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace kyrc

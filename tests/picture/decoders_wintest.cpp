// PNG and WebP pictures converted on the real Windows file system by this build's decoders:
// Japanese paths through the W API, the kind told by the content, the desktop's background
// colour from the registry under transparent parts, the size limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/paths.h"
#include "picture/bitmap_dither.h"
#include "picture/conv_bmp.h"
#include "picture/picture_errors.h"
#include "platform/desktop_colour.h"
#include "platform/local_files.h"
#include "platform/registry_win.h"
#include "platform/text_win.h"
#include "tests/picture/encoders.h"

namespace kyrc {
namespace {

using test::Bytes;
using test::Rgb;
using test::Rgba;

Bytes Load(const std::string& path) { return test::ReadAll(path); }
void Store(const std::string& path, const Bytes& bytes) { test::WriteAll(path, bytes); }

// Gives each test its own empty folder with a Japanese name and a known desktop colour, which
// Convert passes on as the background.
class DecodersWin : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        // The process id keeps parallel runs apart. Tests in one process share the name, so
        // TearDown has to remove the folder or the next CreateDirectoryW fails.
        root = JoinPath(Narrow(temp), "画像テスト" + std::to_string(GetCurrentProcessId()));
        ASSERT_TRUE(CreateDirectoryW(Widen(root).c_str(), nullptr));
        // The desktop colour the program passes under transparent parts.
        Win32Registry registry;
        auto key = registry.CreateKey(kColorsKey);
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->WriteValue({kBackgroundValue, regtype::kSz, StringData("58 110 165")}));
        // Read back through the program's own reader, so the text form "58 110 165" is parsed on
        // the way to the conversions.
        background = ReadDesktopBackground(registry);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports failure without throwing, so a file still in use does
        // not raise out of TearDown.
        std::filesystem::remove_all(std::filesystem::path(Widen(root)), ec);
    }

    // Stores the data under the given name, converts it and checks the kind that was recognised.
    // Calls share one destination, but the returned picture is already in memory.
    test::ParsedBmp Convert(const std::string& name, const Bytes& data, TPictureKind kind,
                            bool eight_bit = false) {
        const std::string source = JoinPath(root, name);
        Store(source, data);
        ConvertOptions options;
        options.eight_bit = eight_bit;
        options.background = background;
        const std::string dest = JoinPath(root, "一時\\WALL.BMP");
        // The result is ignored because the folder already exists from the second call in a test
        // onwards.
        CreateDirectoryW(Widen(JoinPath(root, "一時")).c_str(), nullptr);
        const std::optional<ConvertedPicture> done = ConvertToBitmapFile(source, dest, options);
        EXPECT_TRUE(done && done->kind == kind) << name;
        return test::ParseBmp(Load(dest));
    }

    std::string root;
    RgbColour background;
};

void ExpectPixels(const test::ParsedBmp& bmp, const test::Pixels& want, const Rgb& under) {
    ASSERT_EQ(bmp.width, want.width);
    ASSERT_EQ(bmp.height, want.height);
    for (int y = 0; y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            // Alpha 0 gives the background and 255 the picture's own colour. In between they mix:
            // red 140 with alpha 60 over 58 gives (8400 + 11310 + 127) / 255 = 77.
            const Rgb w = test::Over(want.Get(x, y), under);
            const Rgb got = bmp.At(x, y);
            ASSERT_TRUE(got.r == w.r && got.g == w.g && got.b == w.b) << "pixel " << x << "," << y;
        }
    }
}

// The first ten columns are fully transparent and the next ten opaque. From column 20 alpha is x *
// 3 + y, kept to eight bits: 60 at (20, 0), and 286 wrapping to 30 at (82, 40).
test::Pixels Picture(int width, int height) {
    return test::MakePixels(width, height, [](int x, int y) {
        return Rgba{uint8_t(x * 7 + y), uint8_t(y * 5 + (x ^ y)), uint8_t((x * y) % 251),
                    uint8_t(x < 10   ? 0
                            : x < 20 ? 255
                                     : x * 3 + y)};
    });
}

TEST_F(DecodersWin, PngAndWebpOnJapanesePathsOverTheDesktopColour) {
    EXPECT_TRUE((background == RgbColour{58, 110, 165}));
    const Rgb under{58, 110, 165};
    const test::Pixels pixels = Picture(83, 41);

    test::PngShape png;
    png.width = pixels.width;
    png.height = pixels.height;
    png.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
    // Interlaced rows arrive in seven passes, so the blending has to work on complete pixels.
    png.interlaced = true;
    png.sample = [&](int x, int y) {
        const Rgba p = pixels.Get(x, y);
        return std::vector<unsigned>{p.r, p.g, p.b, p.a};
    };
    ExpectPixels(Convert("夕焼けの空.png", test::EncodePng(png), pkPng), pixels, under);

    // Lossless WebP encoding may still alter colours under alpha 0; the comparison is not
    // affected, as those pixels show just the background.
    const Bytes lossless = test::EncodeWebp(pixels, true, true);
    ExpectPixels(Convert("海辺.webp", lossless, pkWebp), pixels, under);
    const Bytes lossy = test::EncodeWebp(pixels, false, true);
    // Lossy encoding changes the samples, so the expected pixels come from libwebp's decode and
    // not from the source.
    ExpectPixels(Convert("波.webp", lossy, pkWebp), test::DecodeWebpReference(lossy), under);

    // 8-bit: the 24-bit picture through the JPEG's colour cube, in this build's vector code.
    const test::ParsedBmp full = Convert("波.webp", lossy, pkWebp);
    const test::ParsedBmp indexed = Convert("波.webp", lossy, pkWebp, true);
    ASSERT_EQ(indexed.bit_count, 8u);
    const ColorCubeDither cube(kJpegQuantizedColors);
    for (int y = 0; y < full.height; ++y) {
        Bytes want(size_t(full.width));
        // Quantizes the blended 24-bit row with the plain routine, so the indices must agree
        // whichever code path the conversion took.
        cube.QuantizeRowPlain(full.rows[size_t(y)].data(), want.data(), want.size(), uint32_t(y));
        ASSERT_EQ(indexed.rows[size_t(y)], want) << "row " << y;
    }
}

TEST_F(DecodersWin, TheKindComesFromTheContent) {
    test::JpegShape shape;
    shape.width = 48;
    shape.height = 32;
    const test::ParsedBmp bmp = Convert("山.png", test::EncodeJpeg(shape), pkJpeg);
    EXPECT_EQ(bmp.width, 48);
    // At 20 columns the picture has just alpha 0 and 255, so no partly transparent pixel is
    // involved.
    const test::Pixels pixels = Picture(20, 10);
    ExpectPixels(Convert("川.jpg", test::EncodeWebp(pixels, true, true), pkWebp), pixels,
                 Rgb{58, 110, 165});

    const std::string text = JoinPath(root, "メモ.png");
    Store(text, Bytes{'t', 'e', 'x', 't'});
    // Unknown content under a picture's extension raises an error and does not return an empty
    // result.
    EXPECT_THROW(ConvertToBitmapFile(text, JoinPath(root, "x.bmp"), ConvertOptions()),
                 EInvalidGraphic);
}

TEST_F(DecodersWin, DeclaredSizesBeyondTheLimitAreRefused) {
    test::PngShape png;
    png.width = 8;
    png.height = 8;
    png.sample = [](int, int) { return std::vector<unsigned>{1, 2, 3}; };
    Bytes large = test::EncodePng(png);
    for (const size_t at : {18, 22}) {  // width and height: 40000 (0x9C40), big-endian
        // Width and height are four bytes each, at 16 and 20. Their upper halves are already zero,
        // so setting the lower two bytes is enough.
        large[at] = 0x9C;
        large[at + 1] = 0x40;
    }
    // The header chunk starts after the 8-byte signature. Its CRC covers the size fields, so
    // without this the file would be damaged and not merely too large.
    test::FixChunkCrc(large, 8);
    const std::string source = JoinPath(root, "巨大.png");
    Store(source, large);
    const std::string dest = JoinPath(root, "WALL.BMP");
    try {
        ConvertToBitmapFile(source, dest, ConvertOptions());
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(std::string(e.what()).find("画像が大きすぎます (40000x40000"), 0u) << e.what();
    }
    // The refusal must come before a destination file is created; this value means that the path
    // does not exist.
    EXPECT_EQ(GetFileAttributesW(Widen(dest).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace kyrc

// The kind of a picture told by its first bytes, and the size limit every decoder keeps.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "picture/conv_bmp.h"
#include "picture/picture_errors.h"
#include "picture/picture_limits.h"
#include "picture/picture_source.h"
#include "tests/picture/encoders.h"
#include "tests/picture/temp_dir.h"

namespace kyrc {
namespace {

using test::Bytes;

// The bytes of a literal, zeros inside included.
template <size_t N>
Bytes Text(const char (&s)[N]) {
    // N counts the terminator the compiler appends, so N - 1 drops just that one: Text("BM") is
    // two bytes, and a zero written out at the end of a literal stays.
    return Bytes(s, s + N - 1);
}

TEST(PictureKind, ToldByTheFirstBytes) {
    struct Case {
        const char* what;
        Bytes data;
        std::optional<TPictureKind> kind;
    };
    // The refused rows sit one step from the accepted ones. JPEG needs FF D8 FF, so FF D8 alone
    // fails; PNG needs all eight signature bytes; WebP needs twelve, RIFF, four bytes of size and
    // WEBP, so eleven fail. The two WebP rows carry different sizes, one of them absurd, because
    // the size has no say in the kind.
    const Case cases[] = {
        {"bitmap", Text("BM\x36\0\0\0"), pkBitmap},
        {"bitmap signature alone", Text("BM"), pkBitmap},
        {"JPEG", Bytes{0xFF, 0xD8, 0xFF, 0xE0}, pkJpeg},
        {"PNG", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0}, pkPng},
        {"WebP", Text("RIFF\x10\0\0\0WEBPVP8 "), pkWebp},
        {"WebP header alone", Text("RIFF\xff\xff\xff\xffWEBP"), pkWebp},
        {"empty", {}, std::nullopt},
        {"B", Text("B"), std::nullopt},
        {"bm", Text("bm"), std::nullopt},
        {"JPEG without its third byte", Bytes{0xFF, 0xD8}, std::nullopt},
        {"FF D8 00", Bytes{0xFF, 0xD8, 0x00}, std::nullopt},
        {"PNG cut", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, std::nullopt},
        {"PNG with a text line end", Bytes{0x89, 'P', 'N', 'G', 0x0A, 0x0A, 0x1A, 0x0A},
         std::nullopt},
        {"RIFF of sound", Text("RIFF\x10\0\0\0WAVEfmt "), std::nullopt},
        {"RIFF cut", Text("RIFF\x10\0\0\0WEB"), std::nullopt},
        {"GIF", Text("GIF89a\x01\0\x01\0"), std::nullopt},
        {"text", Text("hello, world"), std::nullopt},
    };
    for (const Case& c : cases) {
        // An empty vector may give a null data(), so the size has to be looked at before the first
        // byte.
        EXPECT_EQ(PictureKindOf(c.data.data(), c.data.size()), c.kind) << c.what;
    }
}

// Builds the same 32 x 16 picture in the four formats, so that differences between conversions
// come from the format or the file name and not from the image. GoogleTest makes a new fixture
// object for each test, hence a new dir as well.
class ConvertByContent : public ::testing::Test {
protected:
    test::TempDir dir;

    // One small picture of each kind, all of the same flat colours.
    std::vector<std::pair<TPictureKind, Bytes>> Files() const {
        // Four flat quarters: red is 250 in the left half, green is 250 in the top half, blue is
        // 90 throughout. Pixel (2, 2) is 250, 250, 90 and pixel (30, 14) is 0, 0, 90, which the
        // conversion test reads back.
        const auto colour = [](int x, int y) {
            return test::Rgb{uint8_t(x < 16 ? 250 : 0), uint8_t(y < 8 ? 250 : 0), 90};
        };
        test::JpegShape jpeg;
        jpeg.width = 32;
        jpeg.height = 16;
        jpeg.quality = 100;
        jpeg.pixel = colour;
        test::PngShape png;
        png.width = 32;
        png.height = 16;
        png.sample = [&](int x, int y) {
            const test::Rgb c = colour(x, y);
            return std::vector<unsigned>{c.r, c.g, c.b};
        };
        const test::Pixels pixels = test::MakePixels(32, 16, [&](int x, int y) {
            const test::Rgb c = colour(x, y);
            return test::Rgba{c.r, c.g, c.b, 255};
        });
        Bitmap bitmap;
        bitmap.Allocate(32, 16, 24);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                const test::Rgb c = colour(x, y);
                uint8_t* p = bitmap.Row(y) + 3 * x;
                // Rows of a 24-bit bitmap hold blue, green, red, the reverse of the order in Rgb.
                p[0] = c.b, p[1] = c.g, p[2] = c.r;
            }
        }
        // SaveBitmapFile writes to a path, so the bytes are fetched back from a file, which is
        // then removed to leave dir as it was.
        const std::string bmp = dir / "made.bmp";
        SaveBitmapFile(bitmap, bmp);
        const Bytes bmp_bytes = test::ReadAll(bmp);
        std::filesystem::remove(bmp);
        // The order matters: the converter component test takes the PNG as Files()[2].
        return {{pkBitmap, bmp_bytes},
                {pkJpeg, test::EncodeJpeg(jpeg)},
                {pkPng, test::EncodePng(png)},
                {pkWebp, test::EncodeWebp(pixels, true, false)}};
    }
};

// The program's conversion reads the kind from the content: a JPEG named .png is shown, and
// every name gives the same bitmap.
TEST_F(ConvertByContent, RightKindWhateverTheName) {
    // Right, wrong, unknown and absent extensions, and a name outside ASCII with its extension in
    // capitals.
    const char* const names[] = {"a.bmp", "a.jpg", "a.png", "a.webp", "a.gif", "a", "海.JPEG"};
    for (const auto& [kind, data] : Files()) {
        SCOPED_TRACE(int(kind));
        // Starts empty again for each kind: the output must agree between names, while a lossy
        // format need not decode to the same bytes as the others.
        Bytes first;
        for (const char* name : names) {
            SCOPED_TRACE(name);
            const std::string source = dir / name;
            test::WriteAll(source, data);
            const std::optional<ConvertedPicture> done = ConvertToBitmapFile(
                source, dir / "WALL.BMP", ConvertOptions());
            // ASSERT rather than EXPECT, since an empty result must end the test before done is
            // dereferenced below.
            ASSERT_TRUE(done);
            EXPECT_EQ(done->kind, kind);
            EXPECT_EQ(done->width, 32);
            EXPECT_EQ(done->height, 16);
            const Bytes written = test::ReadAll(dir / "WALL.BMP");
            // The first name sets the reference and is compared with itself; the other names are
            // compared with it.
            if (first.empty()) first = written;
            EXPECT_TRUE(written == first);
            const test::ParsedBmp bmp = test::ParseBmp(written);
            // The bounds leave 10 levels for lossy coding. Red here would be about 0 in a mirrored
            // picture and about 90 with red and blue swapped; green at (30, 14) would be about 250
            // if the picture were upside down.
            EXPECT_GT(bmp.At(2, 2).r, 240);
            EXPECT_LT(bmp.At(30, 14).g, 10);
            std::filesystem::remove(source);
        }
    }
}

TEST_F(ConvertByContent, NoKnownKindIsRefusedAndTheOldBitmapKept) {
    const Bytes cases[] = {
        Text("GIF89a\x01\0\x01\0\0\0"), Text("just some text\n"),  Bytes{},
        Text("RIFF\x10\0\0\0WAVEfmt "), Text("RIFF\x10\0\0\0WEB"), Bytes{0x89, 'P', 'N', 'G'}};
    const std::string dest = dir / "WALL.BMP";
    for (const Bytes& data : cases) {
        SCOPED_TRACE(std::string(data.begin(), data.end()));
        test::WriteAll(dir / "a.jpg", data);
        // Written anew for every case, so that each refusal is checked against an intact old file
        // and not against what an earlier case left.
        test::WriteAll(dest, Text("old"));
        try {
            ConvertToBitmapFile(dir / "a.jpg", dest, ConvertOptions());
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), picture_text::kUnknownKind);
        }
        EXPECT_EQ(test::ReadAll(dest), Text("old"));
        // A refusal must not leave a temporary file beside the destination either.
        EXPECT_FALSE(std::filesystem::exists(dest + ".~tmp"));
    }
}

// TConvBmp keeps its extension tests: it does not look inside.
TEST_F(ConvertByContent, TheConverterComponentStillGoesByExtension) {
    const FixedDisplays screen(640, 480);
    TConvBmp conv(screen);
    const Bytes png = Files()[2].second;
    test::WriteAll(dir / "a.png", png);
    // The .png extension is turned down with false and no output, although the content is a valid
    // PNG. The same bytes named .jpg go to the JPEG decoder below, which throws.
    EXPECT_FALSE(conv.ConvertToFile(dir / "a.png", dir / "out.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp"));
    test::WriteAll(dir / "a.jpg", png);
    try {
        conv.ConvertToFile(dir / "a.jpg", dir / "out.bmp");
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.what()).find("JPEG ファイルではありません"), std::string::npos) << e.what();
    }
}

TEST(PictureLimits, SidesAndArea) {
    struct Case {
        // Wider than the decoders' 32-bit sizes, so the product of two INT32_MAX sides, about
        // 4.6e18, still fits.
        int64_t width, height;
        bool ok;
    };
    // Two separate limits: 16384 on a side and 256,000,000 on the area. 16385 x 1 breaks only the
    // first, 16384 x 15626 = 256,016,384 only the second. The check sets no lower bound, so 0 x 0
    // passes; -5 x 100000 has a negative area and is refused for its height.
    const Case cases[] = {
        {16384, 15625, true},  // 256,000,000 pixels
        {16384, 15626, false}, {15626, 16384, false},
        {16384, 1, true},      {1, 16384, true},
        {16385, 1, false},     {1, 16385, false},
        {40000, 40000, false}, {INT32_MAX, INT32_MAX, false},
        {0, 0, true},          {-5, 100000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        if (c.ok) {
            EXPECT_NO_THROW(CheckPictureSize(c.width, c.height));
            continue;
        }
        try {
            CheckPictureSize(c.width, c.height);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            const std::string text = e.what();
            // The text must stand at the very start, since TryOpen tells a size refusal from other
            // errors by that prefix.
            EXPECT_EQ(text.find("画像が大きすぎます"), 0u) << text;
            EXPECT_NE(text.find(std::to_string(c.width) + "x" + std::to_string(c.height)),
                      std::string::npos)
                << text;
        }
    }
}

// Headers of each kind that declare more than the limit, a few dozen bytes each.
Bytes LargeBitmap(int32_t width, int32_t height) {
    Bytes b(54, 0);
    // A 14-byte file header and a 40-byte info header: pixels at offset 54, one plane, 24 bits. No
    // pixel data follows.
    b[0] = 'B', b[1] = 'M', b[10] = 54, b[14] = 40, b[26] = 1, b[28] = 24;
    for (int i = 0; i < 4; ++i) {
        // Little-endian, through uint32_t so that a negative, top-down height keeps its two's
        // complement bits: -40000 is FFFF63C0, stored as C0 63 FF FF.
        b[size_t(18 + i)] = uint8_t(uint32_t(width) >> (8 * i));
        b[size_t(22 + i)] = uint8_t(uint32_t(height) >> (8 * i));
    }
    return b;
}

Bytes LargeJpeg(unsigned width, unsigned height) {
    // Start of image, a baseline frame header with three components, then a scan header, with no
    // quantisation or Huffman tables. Height comes before width, each in two big-endian bytes, so
    // 40000 is 9C 40 and 65535 is the largest side.
    Bytes j = {0xFF,
               0xD8,
               0xFF,
               0xC0,
               0,
               17,
               8,
               uint8_t(height >> 8),
               uint8_t(height),
               uint8_t(width >> 8),
               uint8_t(width),
               3,
               1,
               0x22,
               0,
               2,
               0x11,
               1,
               3,
               0x11,
               1,
               0xFF,
               0xDA,
               0,
               12,
               3,
               1,
               0,
               2,
               0x11,
               3,
               0x11,
               0,
               63,
               0};
    // Filler in place of scan data; without an FF byte it cannot be taken for a marker.
    j.insert(j.end(), 40, 0x55);
    return j;
}

Bytes LargePng(uint32_t width, uint32_t height) {
    Bytes p = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    test::PutBe32(ihdr, width);
    test::PutBe32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // RGBA, 8 bits
    // IDAT carries only the two-byte zlib header, so there is no pixel to decode.
    for (const Bytes& c : {test::MakeChunk("IHDR", ihdr), test::MakeChunk("IDAT", {0x78, 1}),
                           test::MakeChunk("IEND", {})}) {
        p.insert(p.end(), c.begin(), c.end());
    }
    return p;
}

// Little-endian, low 24 bits only: 39999 becomes 3F 9C 00.
void Put24(Bytes& b, uint32_t v) {
    b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
}

// An animation's canvas of the given size, with no frame yet.
Bytes LargeWebpCanvas(uint32_t width, uint32_t height) {
    Bytes w = Text("RIFF\x16\0\0\0WEBPVP8X\x0a\0\0\0\x02\0\0\0");
    // The canvas fields hold the side less one, which lets 2^24 fit in three bytes as FF FF FF.
    Put24(w, width - 1);
    Put24(w, height - 1);
    return w;
}

// A lossless still at the largest size its header can hold: 16384 x 16384.
Bytes LargeWebpLossless() {
    Bytes w = Text("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f");
    // Both 14-bit fields are full, giving 0FFFFFFF. Each side is within the limit, so the refusal
    // must come from the area, 268,435,456 pixels.
    const uint32_t bits = 16383u | 16383u << 14;  // width - 1, height - 1, no alpha, version 0
    w.insert(w.end(),
             {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)});
    w.insert(w.end(), 8, 0);
    return w;
}

// Runs fn in a child process whose address space may grow by room bytes at most; the exit
// code of fn, or -1 when the child did not end by itself.
int WithMemoryCap(size_t room, const std::function<int()>& fn) {
    // A child is used because the lowered limit would otherwise stay on the test process and
    // starve the tests after it.
    const pid_t pid = fork();
    if (pid == 0) {
        size_t vm_kb = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            // substr(7) cuts off "VmSize:"; stoul skips the blanks and stops before the unit, kB.
            if (line.rfind("VmSize:", 0) == 0) vm_kb = std::stoul(line.substr(7));
        }
        // RLIMIT_AS bounds the whole address space and not its growth, so the present size is
        // added to room.
        const rlimit cap{vm_kb * 1024 + room, vm_kb * 1024 + room};
        // 100 lies outside the result codes of TryOpen, so a cap that could not be set is not
        // mistaken for a result.
        if (vm_kb == 0 || setrlimit(RLIMIT_AS, &cap) != 0) _exit(100);
        // _exit ends the child here, without flushing stdio buffers copied from the parent or
        // running its exit handlers.
        _exit(fn());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// These travel as exit codes of the child, so they must stay within 0 to 255 and apart from 100.
constexpr int kRefused = 0, kOpened = 1, kOtherError = 2, kNoMemory = 3;

int TryOpen(const Bytes& data, std::string* message) {
    try {
        MemoryInputStream stream(data);
        OpenPictureSource(stream, DecodeOptions());
        return kOpened;
    } catch (const EInvalidGraphic& e) {
        *message = e.what();
        return std::string(e.what()).find("画像が大きすぎます") == 0 ? kRefused : kOtherError;
    } catch (const EOutOfMemory&) {
        return kNoMemory;
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
}

// Every decoder refuses a declared size beyond the limit from its header, before anything of
// that size is allocated: with the process allowed 64 MB more than it has, the refusal still
// comes as "too large", not as a failed allocation.
TEST(PictureLimits, EachDecoderRefusesLargeHeadersBeforeAllocating) {
    constexpr size_t kRoom = 64u << 20;
    // The cap holds: a picture of 400 MB cannot be had under it.
    EXPECT_EQ(WithMemoryCap(kRoom,
                            [] {
                                try {
                                    Bitmap b;
                                    b.Allocate(20000, 20000, 8);
                                    return kOpened;
                                } catch (const EOutOfMemory&) {
                                    return kNoMemory;
                                }
                            }),
              kNoMemory);
    struct Case {
        const char* what;
        Bytes data;
    };
    // Covers both limits: 65535 x 16 is only about a million pixels and fails on its side, 16384 x
    // 15626 fails on its area alone. The negative height checks that the sign of a top-down bitmap
    // does not slip past.
    const Case cases[] = {
        {"bitmap 40000 x 40000", LargeBitmap(40000, 40000)},
        {"bitmap top-down 40000 x 40000", LargeBitmap(40000, -40000)},
        {"bitmap 16384 x 15626", LargeBitmap(16384, 15626)},
        {"JPEG 40000 x 40000", LargeJpeg(40000, 40000)},
        {"JPEG 65535 x 16", LargeJpeg(65535, 16)},
        {"PNG 40000 x 40000", LargePng(40000, 40000)},
        {"PNG 16384 x 15626", LargePng(16384, 15626)},
        {"PNG 1 x 2^31 - 1", LargePng(1, 0x7FFFFFFF)},
        {"WebP canvas 40000 x 40000", LargeWebpCanvas(40000, 40000)},
        {"WebP canvas 2^24 x 1", LargeWebpCanvas(1u << 24, 1)},
        {"WebP lossless 16384 x 16384", LargeWebpLossless()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.data.size(), 100u);
        EXPECT_EQ(WithMemoryCap(kRoom,
                                [&] {
                                    std::string message;
                                    return TryOpen(c.data, &message);
                                }),
                  kRefused);
        // The child filled its own copy of message, which is lost with it, so the file is opened
        // again here, without the cap, to have the text for a failure report.
        std::string message;
        EXPECT_EQ(TryOpen(c.data, &message), kRefused) << message;
    }
}

// The bitmap-file limit of the options reaches the PNG and WebP decoders too.
TEST(PictureLimits, TheBitmapLimitOfTheOptionsHolds) {
    test::PngShape png;
    png.width = 100;
    png.height = 100;
    png.sample = [](int x, int y) { return std::vector<unsigned>{unsigned(x), unsigned(y), 0}; };
    const test::Pixels pixels = test::MakePixels(100, 100, [](int x, int y) {
        return test::Rgba{uint8_t(x), uint8_t(y), 0, 255};
    });
    for (const Bytes& data : {test::EncodePng(png), test::EncodeWebp(pixels, false, false)}) {
        DecodeOptions options;
        // Enough for the 100 x 100 x 3 bytes of pixels but not for the 54 bytes of headers, so the
        // limit has to count the whole file. At exactly 30054 the picture opens: the limit is
        // inclusive.
        options.limit = 30000;  // a 100 x 100 bitmap is 30054 bytes at 24 bits
        MemoryInputStream stream(data);
        EXPECT_THROW(OpenPictureSource(stream, options), EInvalidGraphic);
        options.limit = 30054;
        // A new stream, so that the second attempt starts from the first byte whatever the refused
        // one has read.
        MemoryInputStream again(data);
        EXPECT_NO_THROW(OpenPictureSource(again, options));
    }
}

}  // namespace
}  // namespace kyrc

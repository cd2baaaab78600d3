// The converter on the real Windows file system: UTF-8 paths through the W API, replacement
// of the destination only on success, the size limit of the 32-bit build.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/paths.h"
#include "platform/text_win.h"
#include "tests/picture/test_support.h"
#include "picture/bitmap_reader.h"
#include "picture/conv_bmp.h"
#include "platform/local_files.h"
#include "picture/picture_errors.h"
#include "wallpaper/picture_prep.h"
#include "platform/displays_win.h"

namespace kyrc {
namespace {

using test::Bytes;

Bytes Load(const std::string& path) { return test::ReadAll(path); }
void Store(const std::string& path, const Bytes& bytes) { test::WriteAll(path, bytes); }

bool Exists(const std::string& path) {
    return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

class ConvBmpWin : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        root = JoinPath(Narrow(temp), "壁紙テスト" + std::to_string(GetCurrentProcessId()));
        LocalFolderSystem folders;
        ASSERT_TRUE(ForceDirectories(folders, root));
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(Widen(root)), ec);
    }
    std::string root;
    Win32Displays screen;
};

TEST_F(ConvBmpWin, ConvertsBetweenJapanesePaths) {
    const std::string source = JoinPath(root, "海の写真.jpg");
    test::JpegShape shape;
    shape.width = 120;
    shape.height = 90;
    Store(source, test::EncodeJpeg(shape));

    TConvBmp conv(screen);
    LocalFolderSystem folders;
    PicturePreparer prep(folders, [](const std::string&) { FAIL() << "message shown"; });
    const std::string temp = JoinPath(root, "一時\\二段目\\三段目");
    const std::string target = prep.PreparePicture(source, {true, temp});
    EXPECT_EQ(target, JoinPath(temp, "WALL.BMP"));
    EXPECT_TRUE(folders.DirectoryExists(temp));
    const test::ParsedBmp bmp = test::ParseBmp(Load(target));
    EXPECT_EQ(bmp.width, 120);
    EXPECT_EQ(bmp.height, 90);
    EXPECT_EQ(bmp.bit_count, 8u);

    const DisplayRect primary = PrimaryMonitor(screen).bounds;
    EXPECT_EQ(GetBitmapArea(target, primary), 120 * 90);
    EXPECT_EQ(ChooseStyle(target, {false, false, 100, true}, primary), wpTile);
    EXPECT_GT(primary.Width(), 0);
    EXPECT_GT(primary.Height(), 0);

    const std::string copy = JoinPath(root, "写し.bmp");
    conv.BmpSize = bmScreen;
    ASSERT_TRUE(conv.ConvertToFile(target, copy));
    const test::ParsedBmp resized = test::ParseBmp(Load(copy));
    EXPECT_EQ(resized.width, primary.Width());
    EXPECT_EQ(resized.height, primary.Height());
}

TEST_F(ConvBmpWin, ReplacesTheDestinationOnlyWhenTheNewBitmapIsComplete) {
    TConvBmp conv(screen);
    const std::string good = JoinPath(root, "良い.jpg");
    const std::string bad = JoinPath(root, "壊れた.jpg");
    const std::string dest = JoinPath(root, "WALL.BMP");
    const Bytes jpeg = test::EncodeJpeg({});
    Store(good, jpeg);
    Store(bad, Bytes(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)));
    Store(dest, Bytes{'o', 'l', 'd'});

    ASSERT_TRUE(conv.ConvertToFile(good, dest));
    const Bytes first = Load(dest);
    EXPECT_EQ(test::ParseBmp(first).width, 64);

    // Truncated and garbage JPEGs: the error leaves through libjpeg's error exit.
    EXPECT_THROW(conv.ConvertToFile(bad, dest), EInvalidGraphic);
    Store(bad, Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0, 3, 1, 2});
    EXPECT_THROW(conv.ConvertToFile(bad, dest), EInvalidGraphic);
    EXPECT_EQ(Load(dest), first);
    EXPECT_FALSE(Exists(dest + ".~tmp"));

    // A destination held open without sharing cannot be replaced: an error, old file kept.
    HANDLE held = CreateFileW(Widen(dest).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    conv.JpPixelFormat = jf8Bit;
    EXPECT_THROW(conv.ConvertToFile(good, dest), EInOutError);
    CloseHandle(held);
    EXPECT_EQ(Load(dest), first);
    EXPECT_FALSE(Exists(dest + ".~tmp"));

    ASSERT_TRUE(conv.ConvertToFile(good, dest));
    EXPECT_EQ(test::ParseBmp(Load(dest)).bit_count, 8u);
}

// The 8-bit quantizing of this build, vector paths included, gives libjpeg's own indices and
// colour table.
TEST_F(ConvBmpWin, EightBitOutputIsLibjpegsInThisBuild) {
    test::JpegShape shape;
    shape.width = 1000 + 16 + 7;
    shape.height = 24;
    shape.pixel = [](int x, int y) {
        return test::Rgb{uint8_t((x * 37 + y * 11) ^ (x >> 2)), uint8_t(x * y + 3 * x),
                         uint8_t(255 - ((x + y) * 5) % 256)};
    };
    const Bytes jpeg = test::EncodeJpeg(shape);
    const std::string source = JoinPath(root, "幅広.jpg");
    Store(source, jpeg);
    TConvBmp conv(screen);
    conv.JpPerformance = jpBestSpeed;
    conv.JpPixelFormat = jf8Bit;
    const std::string dest = JoinPath(root, "WALL.BMP");
    ASSERT_TRUE(conv.ConvertToFile(source, dest));
    const test::ParsedBmp bmp = test::ParseBmp(Load(dest));
    test::ReferenceParams p;
    p.quantize = true;
    const test::Reference ref = test::DecodeReference(jpeg, p);
    ASSERT_EQ(bmp.palette.size(), ref.colormap.size());
    for (size_t i = 0; i < ref.colormap.size(); ++i) {
        ASSERT_TRUE(bmp.palette[i].r == ref.colormap[i].r && bmp.palette[i].g == ref.colormap[i].g &&
                    bmp.palette[i].b == ref.colormap[i].b) << "colour " << i;
    }
    ASSERT_EQ(bmp.rows.size(), ref.rows.size());
    for (size_t y = 0; y < ref.rows.size(); ++y) EXPECT_EQ(bmp.rows[y], ref.rows[y]) << "row " << y;
}

TEST_F(ConvBmpWin, RefusesPicturesAbove2GiBBeforeAllocating) {
    TConvBmp conv(screen);
    const std::string dest = JoinPath(root, "WALL.BMP");
    Bytes jpeg = test::EncodeJpeg({});
    test::SetJpegSize(jpeg, 65500, 65500);  // 12 GB, about 4 GB past a 32-bit wrap
    const std::string source = JoinPath(root, "巨大.jpg");
    Store(source, jpeg);
    try {
        conv.ConvertToFile(source, dest);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.what()).find("画像が大きすぎます"), std::string::npos);
    }
    EXPECT_FALSE(Exists(dest));

    // 65536 x 65536 at 8 bits is exactly 2^32 bytes: zero in 32-bit arithmetic.
    Bytes bmp(54 + 1024, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 40;
    bmp[20] = 1;   // width 65536
    bmp[24] = 1;   // height 65536
    bmp[26] = 1;   // planes
    bmp[28] = 8;   // bits
    MemoryInputStream stream(bmp);
    Bitmap bitmap;
    EXPECT_THROW(ReadBitmap(stream, bitmap), EInvalidGraphic);
    EXPECT_TRUE(bitmap.Empty());

#ifndef _WIN64
    // Linked large-address-aware, the 32-bit build gets the 4 GB of a 64-bit system: a
    // bitmap just under the file limit, 1.9 GB, is allocated. Pictures that large are refused
    // by their size now, but a resize may still ask for one.
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(GetModuleHandleW(nullptr));
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        reinterpret_cast<const char*>(dos) + dos->e_lfanew);
    EXPECT_TRUE(nt->FileHeader.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE);
    bmp[20] = 0;
    bmp[24] = 0;
    const uint32_t side = 44000;
    for (int i = 0; i < 4; ++i) {
        bmp[size_t(18 + i)] = uint8_t(side >> (8 * i));
        bmp[size_t(22 + i)] = uint8_t(side >> (8 * i));
    }
    MemoryInputStream large(bmp);
    try {
        ReadBitmap(large, bitmap);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.what()).find("画像が大きすぎます"), std::string::npos);
    }
    EXPECT_TRUE(bitmap.Empty());
    Bitmap held;
    held.Allocate(int32_t(side), int32_t(side), 8);
    EXPECT_FALSE(held.Empty());

    // A second one beside it does not fit: a clean memory error.
    EXPECT_THROW(bitmap.Allocate(int32_t(side), int32_t(side), 8), EOutOfMemory);
    EXPECT_TRUE(bitmap.Empty());
#endif
}

}  // namespace
}  // namespace kyrc

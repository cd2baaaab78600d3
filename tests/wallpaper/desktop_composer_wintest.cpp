// Prepared pictures and the composed desktop in the Windows builds: UTF-8 paths through the W
// API, and the resampler's vector code (which realigns the 32-bit stack) giving exactly what
// the plain code gives.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/paths.h"
#include "picture/conv_bmp.h"
#include "picture/scaler.h"
#include "picture/vector_level.h"
#include "platform/local_files.h"
#include "platform/text_win.h"
#include "tests/picture/test_support.h"
#include "wallpaper/desktop_composer.h"
#include "wallpaper/picture_prep.h"

namespace kyrc {
namespace {

using test::Bytes;

// Goes through the shared test helper, which takes the UTF-8 path as it is.
Bytes Load(const std::string& path) { return test::ReadAll(path); }
void Store(const std::string& path, const Bytes& bytes) { test::WriteAll(path, bytes); }

// The products wrap in unsigned arithmetic and the casts keep the low eight bits, so the picture
// is noisy but the same on each call. Neighbouring pixels differ strongly, which makes a wrong
// weight in the resampler visible.
test::Rgb Busy(int x, int y) {
    const unsigned h = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u;
    return test::Rgb{uint8_t(x * 5 + (h & 63)), uint8_t(y * 3), uint8_t(h >> 7)};
}

class ComposerWin : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        // The Japanese folder name puts characters outside ASCII into the paths used here, and the
        // process id keeps two runs at the same time out of each other's folder.
        root = JoinPath(Narrow(temp), "合成テスト" + std::to_string(GetCurrentProcessId()));
        LocalFolderSystem folders;
        ASSERT_TRUE(ForceDirectories(folders, root));
        test::JpegShape shape;
        shape.width = 300;
        shape.height = 200;
        shape.pixel = Busy;
        photo = JoinPath(root, "山の写真.jpg");
        Store(photo, test::EncodeJpeg(shape));
    }
    void TearDown() override {
        // The vector test leaves its last cap in force. Undoing it here also works after a failed
        // ASSERT, because gtest still calls TearDown.
        CapScalerVectors(-1);
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(Widen(root)), ec);
    }
    std::string root;
    std::string photo;
};

TEST_F(ComposerWin, PreparedPictureIsTheSameOnEveryVectorPath) {
    ConvertOptions options;
    // The photo's shape is 300:200 = 1.5 and the target's is about 1.59, so an even scale alone
    // cannot give this size.
    options.target = PictureTarget{97, 61, ScaleMode::Fill, false, {}};
    const std::string dest = JoinPath(root, "壁紙.bmp");
    std::vector<Bytes> results;
    for (int level = 0; level <= VectorLevel(); ++level) {
        CapScalerVectors(level);
        ASSERT_TRUE(ConvertToBitmapFile(photo, dest, options));
        // Each pass overwrites the same file, so its bytes are kept before the next level runs.
        results.push_back(Load(dest));
    }
    const test::ParsedBmp bmp = test::ParseBmp(results.front());
    EXPECT_EQ(bmp.width, 97);
    EXPECT_EQ(bmp.height, 61);
    for (size_t level = 1; level < results.size(); ++level) {
        EXPECT_EQ(results[level], results[0]) << "vector level " << level;
    }
}

TEST_F(ComposerWin, ComposesMonitorsLeftOfAndAboveThePrimary) {
    std::vector<MonitorPicture> monitors = {
        {DisplayRect{0, 0, 160, 90}, photo, wpCenter},
        {DisplayRect{-120, -40, 0, 50}, photo, wpTile},
    };
    ComposeOptions options;
    options.scale = ScaleMode::Fit;
    options.background = RgbColour{0, 0, 0};
    const std::string dest = JoinPath(root, "一時\\WALL.BMP");
    LocalFolderSystem folders;
    ASSERT_TRUE(ForceDirectories(folders, JoinPath(root, "一時")));
    const ComposedDesktop done = ComposeDesktop(monitors, options, dest);
    // The bounding box runs from x = -120 to 160 and from y = -40 to 90, hence 280 x 130.
    EXPECT_EQ(done.width, 280);
    EXPECT_EQ(done.height, 130);
    const test::ParsedBmp bmp = test::ParseBmp(Load(dest));
    EXPECT_EQ(bmp.width, 280);
    EXPECT_EQ(bmp.height, 130);
    // The tiled monitor starts at (160, 90) of the bitmap and wraps round its bottom edge:
    // its screen row y is bitmap row (y + 130) mod 130. It shows the photo as decoded.
    const std::string plain = JoinPath(root, "そのまま.bmp");
    ASSERT_TRUE(ConvertToBitmapFile(photo, plain, ConvertOptions()));
    const test::ParsedBmp decoded = test::ParseBmp(Load(plain));
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 120; ++x) {
            // For y = 39 this reads row 129, the last one, and for y = 40 it reads row 0.
            const test::Rgb got = bmp.At(160 + x, (90 + y) % 130), want = decoded.At(x, y);
            ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << x << "," << y;
        }
    }
    // The photo has 60000 of the screen's 120000 pixels. That is 50 percent, at least the limit of
    // 30, so it is centred and not tiled.
    EXPECT_EQ(ChooseMonitorStyle(photo, StyleSettings{false, false, 30, false},
                                 DisplayRect{0, 0, 400, 300}),
              wpCenter);
}

}  // namespace
}  // namespace kyrc

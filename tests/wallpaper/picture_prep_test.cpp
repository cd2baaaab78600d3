/*
 * Checks how a picture is judged and made ready before it becomes the wallpaper. The style tests
 * write bare 54-byte headers, from which GetBitmapArea takes an area clamped to the screen and
 * ChooseStyle weighs that area against a percentage limit. The other tests drive PicturePreparer
 * over real folders or a refusing one: it converts some kinds of picture into one bitmap in a
 * temporary folder and passes other files through. A folder that cannot be made is told through
 * the callback and gives an empty path, while a picture that cannot be read throws.
 */
#include "wallpaper/picture_prep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/picture/temp_dir.h"
#include "tests/picture/test_support.h"
#include "picture/picture_errors.h"

namespace kyrc {
namespace {

using test::Bytes;

// The first 54 bytes of a bitmap file with the given size fields.
Bytes BitmapHeader(int32_t width, int32_t height) {
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    for (int i = 0; i < 4; ++i) {
        // Both sizes are stored low byte first. The cast to unsigned makes the shift of a negative
        // size well defined: -300 becomes 0xFFFFFED4 and is stored as D4 FE FF FF.
        b[size_t(18 + i)] = uint8_t(uint32_t(width) >> (8 * i));
        b[size_t(22 + i)] = uint8_t(uint32_t(height) >> (8 * i));
    }
    return b;
}

// Gives each test its own temporary folder and a screen of 800 x 600, that is 480000 pixels, the
// base of the percentages below.
class PicturePrepTest : public ::testing::Test {
protected:
    test::TempDir dir;
    const DisplayRect screen{0, 0, 800, 600};

    // Writes a header without pixel data. That is enough here because the area comes from the size
    // fields alone.
    std::string Header(const char* name, int32_t width, int32_t height) {
        const std::string path = dir / name;
        test::WriteAll(path, BitmapHeader(width, height));
        return path;
    }
};

TEST_F(PicturePrepTest, GetBitmapAreaReadsTheSignedHeaderSize) {
    EXPECT_EQ(GetBitmapArea(Header("a.bmp", 400, 300), screen), 120000);
    // The sides are clamped one by one, 1024 to 800 and 768 to 600, before they are multiplied.
    EXPECT_EQ(GetBitmapArea(Header("b.bmp", 1024, 768), screen), 800 * 600);
    // A negative height marks rows stored from the top down. It passes the clamp unchanged and
    // makes the area negative, which ChooseStyle relies on below.
    EXPECT_EQ(GetBitmapArea(Header("c.bmp", 400, -300), screen), -120000);
    // The product is -858993459200, so the multiplication has to be done in 64 bits.
    EXPECT_EQ(GetBitmapArea(Header("d.bmp", 400, INT32_MIN), screen), 400 * int64_t(INT32_MIN));
    // A file that cannot be read counts as area 0 and is not an error; the empty name and the
    // short file below behave alike.
    EXPECT_EQ(GetBitmapArea(dir / "missing.bmp", screen), 0);
    EXPECT_EQ(GetBitmapArea("", screen), 0);
    Bytes short_file = BitmapHeader(400, 300);
    // Leaves 53 bytes, one fewer than the header needs, although both size fields are still
    // complete.
    short_file.pop_back();
    test::WriteAll(dir / "short.bmp", short_file);
    EXPECT_EQ(GetBitmapArea(dir / "short.bmp", screen), 0);
    // No signature test: any 54 bytes give whatever sits at offsets 18 and 22.
    Bytes text(54, 0);
    text[18] = 10;
    text[22] = 3;
    test::WriteAll(dir / "text.txt", text);
    EXPECT_EQ(GetBitmapArea(dir / "text.txt", screen), 30);
}

TEST_F(PicturePrepTest, ChooseStyle) {
    const std::string small = Header("small.bmp", 400, 300);  // 25 %
    const std::string large = Header("large.bmp", 1024, 768);
    const std::string full = Header("full.bmp", 800, 600);
    // 799 x 600 is 479400 pixels, 99.875 percent of the screen. Rounding that up to 100 would
    // wrongly centre it in the Border 100 case.
    const std::string narrow = Header("narrow.bmp", 799, 600);
    const std::string top_down = Header("topdown.bmp", 400, -300);
    const std::string missing = dir / "missing.bmp";
    struct Case { const char* what; std::string file; StyleSettings s; TWpStyle style; };
    // The settings are, in order, fixed tile, fixed centre, Border in percent, and stretch. With
    // neither style fixed, the picture is tiled when area x 100 is below Border x 480000. The
    // small one gives 12000000, under the 14400000 of Border 30 but equal to the 12000000 of
    // Border 25, so equality centres. An unreadable file has area 0 and passes only at Border 0,
    // and a negative area fails even there. Stretch replaces centre, never tile.
    const Case cases[] = {
        {"worked example, Border 30", small, {false, false, 30, false}, wpTile},
        {"worked example, Border 25", small, {false, false, 25, false}, wpCenter},
        {"clamped to the screen", large, {false, false, 100, false}, wpCenter},
        {"Border 100, full size", full, {false, false, 100, false}, wpCenter},
        {"Border 100, one pixel short", narrow, {false, false, 100, true}, wpTile},
        {"Border 0, unreadable", missing, {false, false, 0, false}, wpCenter},
        {"Border 0, unreadable, stretch", missing, {false, false, 0, true}, wpStretch},
        {"Border 1, unreadable", missing, {false, false, 1, true}, wpTile},
        {"top-down, Border 0", top_down, {false, false, 0, true}, wpTile},
        {"top-down, Border 1", top_down, {false, false, 1, false}, wpTile},
        {"centre fixed, stretch", small, {false, true, 90, true}, wpStretch},
        {"centre fixed", small, {false, true, 90, false}, wpCenter},
        {"tile fixed, stretch", large, {true, false, 0, true}, wpTile},
        {"automatic, stretch", large, {false, false, 50, true}, wpStretch},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseStyle(c.file, c.s, screen), c.style) << c.what;
}

TEST_F(PicturePrepTest, ChooseStyleDoesNotWrapOnLargeScreens) {
    // 7680 x 4320 x 100 exceeds 32 bits; a full-screen picture is still centred.
    const DisplayRect eight_k{0, 0, 7680, 4320};
    // The product is 3317760000, above the 2147483647 a signed 32-bit integer holds; wrapped, it
    // would be negative and the picture would be tiled.
    const std::string file = Header("8k.bmp", 7680, 4320);
    EXPECT_EQ(ChooseStyle(file, {false, false, 100, false}, eight_k), wpCenter);
    const std::string half = Header("half.bmp", 3840, 4320);
    // The half-width picture covers exactly 50 percent, so the limits 51 and 50 fall on either
    // side of the decision.
    EXPECT_EQ(ChooseStyle(half, {false, false, 51, false}, eight_k), wpTile);
    EXPECT_EQ(ChooseStyle(half, {false, false, 50, false}, eight_k), wpCenter);
}

TEST_F(PicturePrepTest, ChooseStyleSaturatesHeadersNearTheLimits) {
    // Both sizes at -2^31: the area is 2^62, a hundred times of which does not fit 64 bits.
    const std::string both = Header("both.bmp", INT32_MIN, INT32_MIN);
    // Two negative sides multiply to a positive area. The scaled value has to stop at the largest
    // number and keep its sign, or the picture would be tiled.
    EXPECT_EQ(ChooseStyle(both, {false, false, 100, false}, screen), wpCenter);
    const std::string one = Header("one.bmp", 800, INT32_MIN);
    // Only one side is negative here, so the area is below zero and fails even a Border of 0.
    EXPECT_EQ(ChooseStyle(one, {false, false, 0, false}, screen), wpTile);
}

// Fails every creation; counts them.
class RefusingFolders : public FolderSystem {
public:
    // Reporting every folder as absent forces the code under test to try creating one, so the
    // attempt can be counted.
    bool DirectoryExists(const std::string&) const override { return false; }
    bool CreateDirectoryAt(const std::string&) override {
        ++attempts;
        return false;
    }
    int attempts = 0;
};

TEST_F(PicturePrepTest, EnsureTempFolderCreatesEveryMissingLevel) {
    LocalFolderSystem folders;
    std::vector<std::string> shown;
    PicturePreparer prep(folders, [&](const std::string& t) { shown.push_back(t); });
    // Three levels are missing and the name ends in a separator, which must not count as a
    // further, nameless level.
    const std::string deep = dir / "a/b/c/";
    EXPECT_TRUE(prep.EnsureTempFolder(deep));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(prep.EnsureTempFolder(deep));  // already there
    EXPECT_TRUE(shown.empty());

    // A plain file stands where a parent folder is needed, so the folder below it cannot be
    // created.
    test::WriteAll(dir / "file", Bytes{1});
    EXPECT_FALSE(prep.EnsureTempFolder(dir / "file/sub"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], kTempFolderMessage);

    // An empty name is a folder that cannot be made, told the same way.
    EXPECT_FALSE(prep.EnsureTempFolder(""));
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(PicturePrepTest, LeftoverOfACutShortConversionIsRemovedTheBitmapKept) {
    const std::string folder = dir / "temp";
    std::filesystem::create_directories(folder);
    const std::string leftover = JoinPath(folder, kTempBitmapLeftover);
    const std::string bitmap = JoinPath(folder, kTempBitmapName);
    EXPECT_EQ(leftover, bitmap + ".~tmp");
    test::WriteAll(leftover, Bytes{'B', 'M', 1});
    test::WriteAll(bitmap, BitmapHeader(2, 2));
    LocalFolderSystem folders;
    // A null callback is allowed; this preparer has nobody to tell.
    PicturePreparer prep(folders, nullptr);
    prep.RemoveLeftover(folder);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(bitmap));
    prep.RemoveLeftover(folder);  // nothing there: nothing happens
    prep.RemoveLeftover("");
}

TEST_F(PicturePrepTest, PreparePicture) {
    LocalFolderSystem folders;
    std::vector<std::string> shown;
    PicturePreparer prep(folders, [&](const std::string& t) { shown.push_back(t); });
    const std::string jpeg = dir / "海.jpg";
    test::WriteAll(jpeg, test::EncodeJpeg({}));
    const std::string temp = dir / "tmp/kyrc";

    // Bitmaps and other files go on unchanged and need no folder.
    EXPECT_EQ(prep.PreparePicture("C:\\壁紙\\a.bmp", {true, temp}), "C:\\壁紙\\a.bmp");
    EXPECT_EQ(prep.PreparePicture("a.gif", {true, temp}), "a.gif");
    EXPECT_FALSE(std::filesystem::exists(temp));

    // Both conversions use one WALL.BMP; the pixel format is set before each.
    const std::string target = prep.PreparePicture(jpeg, {true, temp});
    // The file name is joined with a backslash even though the folder was given with a forward
    // slash.
    EXPECT_EQ(target, temp + "\\WALL.BMP");
    EXPECT_EQ(test::ParseBmp(test::ReadAll(target)).bit_count, 8u);
    // The flag selects 8 bits when true and 24 when false. The second conversion replaces the
    // first file, so its depth is checked before the next call.
    EXPECT_EQ(prep.PreparePicture(jpeg, {false, temp}), target);
    EXPECT_EQ(test::ParseBmp(test::ReadAll(target)).bit_count, 24u);
    EXPECT_TRUE(shown.empty());

    // Conversion errors go to the caller.
    const std::string bad = dir / "bad.jpeg";
    // Begins like a JPEG and then stops, so the failure comes from decoding and not from the name.
    test::WriteAll(bad, Bytes{0xFF, 0xD8, 0xFF});
    EXPECT_THROW(prep.PreparePicture(bad, {false, temp}), EInvalidGraphic);
}

TEST_F(PicturePrepTest, TextUnderAPictureNameIsRefusedOnlyForTheKindsReadHere) {
    LocalFolderSystem folders;
    PicturePreparer prep(folders, nullptr);
    const std::string temp = dir / "tmp/kyrc";
    // Extensions are compared without regard to case, and only the last one counts, which lets
    // t.png.txt through.
    const struct {
        const char* name;
        bool refused;
    } cases[] = {{"t.webp", true},
                 {"t.PNG", true},
                 {"t.bmp", false},
                 {"t.gif", false},
                 {"t.png.txt", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir / c.name;
        test::WriteAll(file, Bytes{'t', 'e', 'x', 't', ' ', 'o', 'n', 'l', 'y', '\r', '\n'});
        if (c.refused) {
            EXPECT_THROW(prep.PreparePicture(file, {false, temp}), EInvalidGraphic);
        } else {
            EXPECT_EQ(prep.PreparePicture(file, {false, temp}), file);
        }
    }
    // The two refused files were turned down before the temporary folder was created.
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(PicturePrepTest, PreparePictureWithoutTempFolderGivesEmptyPath) {
    RefusingFolders folders;
    int messages = 0;
    PicturePreparer prep(folders, [&](const std::string&) { ++messages; });
    // The JPEG does not exist either, but the folder is tried first, so the outcome is an empty
    // path and one message, not an exception.
    EXPECT_EQ(prep.PreparePicture("C:\\x\\a.JPG", {true, "C:\\temp\\kyrc"}), "");
    EXPECT_EQ(messages, 1);
    EXPECT_GT(folders.attempts, 0);
}

}  // namespace
}  // namespace kyrc

/*
 * Composes several monitors' pictures into one bitmap and checks the resulting file. The placement
 * tests take a layout from FixedDisplays through DesktopMonitors, give the monitors pictures and
 * styles, run ComposeDesktop, and compare the file read back with a separately made image per
 * monitor, either from the single-monitor conversion or built by hand. The program also replaces
 * the global new and delete, so that one test can measure the composer's peak memory; the counters
 * run through the whole program, so a measurement has to reset the peak first.
 */
#include "wallpaper/desktop_composer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "picture/bitmap.h"
#include "picture/bitmap_dither.h"
#include "picture/conv_bmp.h"
#include "picture/jpeg_decoder.h"
#include "picture/picture_errors.h"
#include "tests/picture/temp_dir.h"
#include "tests/picture/test_support.h"

// Every allocation of this test program is counted, so the composer's memory can be bounded.
namespace {
// Atomic, because new and delete may run on any thread. Constant initialisation also makes both
// counters ready before static constructors, which may already allocate.
std::atomic<int64_t> live_bytes{0};
std::atomic<int64_t> peak_bytes{0};
constexpr size_t kHeader = 16;  // keeps the blocks aligned as malloc's

// The requested size goes into the 16 bytes before the returned address, so Release can subtract
// the same amount even from a delete that is told no size. Only n is counted, not the header. A
// size of 0 still gives a valid address, as operator new must.
void* Allocate(size_t n) {
    auto* block = static_cast<char*>(std::malloc(n + kHeader));
    if (!block) return nullptr;
    *reinterpret_cast<size_t*>(block) = n;
    const int64_t now = live_bytes += int64_t(n);
    // A failed exchange reloads peak with the current value. The loop therefore ends when this
    // thread has stored its total or another has stored one at least as high; a plain store could
    // overwrite a higher peak with a lower one.
    for (int64_t peak = peak_bytes; now > peak && !peak_bytes.compare_exchange_weak(peak, now);) {}
    return block + kHeader;
}

void Release(void* p) {
    if (!p) return;
    char* block = static_cast<char*>(p) - kHeader;
    live_bytes -= int64_t(*reinterpret_cast<size_t*>(block));
    std::free(block);
}
}  // namespace

// The throwing, nothrow, array and sized forms share Allocate and Release and have to be replaced
// together: a block with a header given to a plain free, or one without given to Release, would be
// freed at the wrong address.
void* operator new(size_t n) {
    void* p = Allocate(n);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace kyrc {
namespace {

using test::ParseBmp;
using test::ParsedBmp;
using test::Rgb;

// In C++ the remainder takes the sign of a, so -120 % 320 is -120; adding 320 and reducing again
// gives 200. For a non-negative a the extra step changes nothing. m must be positive.
int32_t Mod(int64_t a, int32_t m) { return int32_t(((a % m) + m) % m); }

bool Same(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A detailed picture of its own for each seed.
Bitmap Picture(int32_t w, int32_t h, unsigned seed) {
    Bitmap b;
    b.Allocate(w, h, 24);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps by definition, so a seed gives the same picture
            // everywhere. Green rises by 4 per column and by 50 per seed, so a shift of one column
            // or a picture on the wrong monitor changes the colours.
            const unsigned v = (unsigned(x) * 2654435761u) ^ (unsigned(y) * 40503u) ^ seed * 977u;
            uint8_t* at = b.Row(y) + 3 * x;
            at[0] = uint8_t(v >> 3);
            at[1] = uint8_t(x * 4 + seed * 50);
            at[2] = uint8_t(y * 3 + (v & 15));
        }
    }
    return b;
}

class ComposerTest : public ::testing::Test {
protected:
    test::TempDir dir;
    const RgbColour background{7, 77, 177};

    std::string PictureFile(const std::string& name, int32_t w, int32_t h, unsigned seed) {
        SaveBitmapFile(Picture(w, h, seed), dir / name);
        return dir / name;
    }
    ParsedBmp Compose(const std::vector<MonitorPicture>& monitors, const ComposeOptions& options) {
        const ComposedDesktop done = ComposeDesktop(monitors, options, dir / "WALL.BMP");
        const ParsedBmp bmp = ParseBmp(test::ReadAll(dir / "WALL.BMP"));
        EXPECT_EQ(done.width, bmp.width);
        EXPECT_EQ(done.height, bmp.height);
        return bmp;
    }
    // The monitor's picture as the single-monitor preparation makes it.
    ParsedBmp Prepared(const MonitorPicture& m, ScaleMode mode, bool eight_bit = false,
                       std::optional<RgbColour> colour = std::nullopt) {
        // The target has the monitor's size but not its position, so pixel (0, 0) of the result is
        // the monitor's top-left corner. The next call overwrites one.bmp, but results already
        // parsed stay valid.
        ConvertOptions options;
        options.eight_bit = eight_bit;
        PictureTarget target;
        target.width = m.bounds.Width();
        target.height = m.bounds.Height();
        target.mode = mode;
        target.background = colour.value_or(background);
        options.target = target;
        ConvertToBitmapFile(m.picture, dir / "one.bmp", options);
        return ParseBmp(test::ReadAll(dir / "one.bmp"));
    }
};

// Every screen pixel (x, y) of each monitor shows, at bitmap pixel (x mod W, y mod H), what the
// monitor's own preparation has at (x - left, y - top); every other bitmap pixel is the
// background.
void ExpectPlaced(const ParsedBmp& desktop, const std::vector<MonitorPicture>& monitors,
                  const std::vector<ParsedBmp>& pictures, const RgbColour& background) {
    // Marks what the monitors show, so that the second pass can demand the background everywhere
    // else. The ASSERT macros leave this function at the first wrong pixel, which keeps a shifted
    // picture from printing thousands of failures; they also require the void return type.
    std::vector<bool> covered(size_t(desktop.width) * size_t(desktop.height), false);
    for (size_t i = 0; i < monitors.size(); ++i) {
        const DisplayRect& r = monitors[i].bounds;
        for (int32_t y = r.top; y < r.bottom; ++y) {
            for (int32_t x = r.left; x < r.right; ++x) {
                // With a primary of 200 x 100 and a 120 x 80 monitor at (-120, 20) the bitmap is
                // 320 x 100, and the second monitor's left column is -120 mod 320 = 200. It fills
                // columns 200 to 319 and rows 20 to 99; the 20 rows above it are free.
                const int32_t bx = Mod(x, desktop.width), by = Mod(y, desktop.height);
                covered[size_t(by) * size_t(desktop.width) + size_t(bx)] = true;
                ASSERT_TRUE(Same(desktop.At(bx, by), pictures[i].At(x - r.left, y - r.top)))
                    << "monitor " << i << ", screen " << x << "," << y;
            }
        }
    }
    const Rgb free{background.red, background.green, background.blue};
    for (int32_t y = 0; y < desktop.height; ++y) {
        for (int32_t x = 0; x < desktop.width; ++x) {
            if (covered[size_t(y) * size_t(desktop.width) + size_t(x)]) continue;
            ASSERT_TRUE(Same(desktop.At(x, y), free)) << "free area " << x << "," << y;
        }
    }
}

TEST_F(ComposerTest, OneMonitorIsItsPreparedPicture) {
    const FixedDisplays displays(200, 120);
    std::vector<MonitorPicture> monitors = DesktopMonitors(displays);
    ASSERT_EQ(monitors.size(), 1u);
    monitors[0].picture = PictureFile("a.bmp", 333, 150, 1);
    monitors[0].style = wpStretch;  // centred and stretched: what a scale mode scales
    ComposeOptions options;
    options.scale = ScaleMode::Fit;
    options.background = background;
    const ParsedBmp desktop = Compose(monitors, options);
    EXPECT_EQ(desktop.width, 200);
    EXPECT_EQ(desktop.height, 120);
    // Called for the file it writes: the next line compares whole files, headers included.
    Prepared(monitors[0], ScaleMode::Fit);
    EXPECT_EQ(test::ReadAll(dir / "WALL.BMP"), test::ReadAll(dir / "one.bmp"));
}

// Layouts with monitors left of and above the primary (negative coordinates), right of and
// below it, and a gap: each monitor lands where the tiled bitmap shows it.
TEST_F(ComposerTest, MonitorsLandWhereTheTiledBitmapShowsThem) {
    // The fourth layout spans x -200 to 63 and y -52 to 99, a bitmap of 264 x 152. Its third
    // monitor starts at row -52 mod 152 = 100: its first 52 rows fill the bitmap down to the
    // bottom, and the other 48 continue at row 0. One monitor's picture can thus be split in two.
    const struct Layout {
        const char* what;
        std::vector<Monitor> monitors;
    } layouts[] = {
        {"left of the primary, lower",
         {MakeMonitor(0, 0, 200, 100, true), MakeMonitor(-120, 20, 120, 80, false)}},
        {"three: left and above, right and below",
         {MakeMonitor(0, 0, 160, 120, true), MakeMonitor(-100, -50, 100, 80, false),
          MakeMonitor(160, 30, 90, 60, false)}},
        {"above, reaching further left",
         {MakeMonitor(0, 0, 100, 80, true), MakeMonitor(-30, -60, 150, 60, false)}},
        {"the primary on the right, others wrapping round both edges",
         {MakeMonitor(0, 0, 64, 48, true), MakeMonitor(-200, 0, 100, 100, false),
          MakeMonitor(-100, -52, 100, 100, false)}},
    };
    const ScaleMode modes[] = {ScaleMode::Fill, ScaleMode::Fit, ScaleMode::Stretch};
    for (const Layout& layout : layouts) {
        for (const ScaleMode mode : modes) {
            const FixedDisplays displays(layout.monitors);
            std::vector<MonitorPicture> monitors = DesktopMonitors(displays);
            ASSERT_TRUE(monitors.front().bounds == PrimaryMonitor(displays).bounds);
            std::vector<ParsedBmp> pictures;
            for (size_t i = 0; i < monitors.size(); ++i) {
                monitors[i].picture = PictureFile("m" + std::to_string(i) + ".bmp",
                                                  int32_t(90 + 37 * i), int32_t(70 + 11 * i),
                                                  unsigned(i + 1));
                monitors[i].style = wpStretch;
                pictures.push_back(Prepared(monitors[i], mode));
            }
            ComposeOptions options;
            options.scale = mode;
            options.background = background;
            const ParsedBmp desktop = Compose(monitors, options);
            const DisplayRect all = displays.VirtualScreen();
            ASSERT_EQ(desktop.width, all.Width()) << layout.what;
            ASSERT_EQ(desktop.height, all.Height()) << layout.what;
            SCOPED_TRACE(layout.what);
            ExpectPlaced(desktop, monitors, pictures, background);
        }
    }
}

// Without a scale mode each monitor shows its picture as the system would place it: tiled
// from the monitor's own top-left corner, centred at its own size (cut when larger),
// stretched; a monitor without a picture is background.
TEST_F(ComposerTest, StylesPlaceEachPictureInItsMonitor) {
    const FixedDisplays displays(
        {MakeMonitor(0, 0, 120, 90, true), MakeMonitor(-130, -40, 130, 70, false),
         MakeMonitor(120, 10, 80, 60, false), MakeMonitor(-60, 90, 100, 30, false)});
    std::vector<MonitorPicture> monitors = DesktopMonitors(displays);
    const Bitmap small = Picture(50, 40, 3), large = Picture(200, 150, 4);
    SaveBitmapFile(small, dir / "small.bmp");
    SaveBitmapFile(large, dir / "large.bmp");
    // In OrderedMonitors order: primary, then by left edge.
    ASSERT_EQ(monitors[1].bounds.left, -130);
    // The assignments below go by index, so these checks pin down which rectangle each index
    // means.
    ASSERT_EQ(monitors[2].bounds.left, -60);
    monitors[0] = {monitors[0].bounds, dir / "large.bmp", wpCenter};  // cut, centred
    monitors[1] = {monitors[1].bounds, dir / "small.bmp", wpTile};
    monitors[2] = {monitors[2].bounds, dir / "small.bmp", wpCenter};  // with a border
    monitors[3] = {monitors[3].bounds, "", wpCenter};
    ComposeOptions options;
    options.background = background;
    const ParsedBmp desktop = Compose(monitors, options);

    const auto pixel = [](const Bitmap& b, int32_t x, int32_t y) {
        const uint8_t* p = b.Row(y) + 3 * x;
        return Rgb{p[2], p[1], p[0]};
    };
    const Rgb free{background.red, background.green, background.blue};
    // Built by hand, since Prepared needs a scale mode and this test sets none.
    std::vector<ParsedBmp> pictures(4);
    for (size_t i = 0; i < 4; ++i) {
        const DisplayRect& r = monitors[i].bounds;
        ParsedBmp& p = pictures[i];
        p.width = r.Width();
        p.height = r.Height();
        p.bit_count = 24;
        for (int32_t y = 0; y < r.Height(); ++y) {
            test::Bytes row;
            for (int32_t x = 0; x < r.Width(); ++x) {
                Rgb c = free;
                // The 200 x 150 picture exceeds the 120 x 90 monitor by 80 columns and 60 rows;
                // half of each is cut at the left and top, hence 40 and 30.
                if (i == 0) c = pixel(large, x + 40, y + 30);
                if (i == 1) c = pixel(small, x % 50, y % 40);
                // 100 x 30 for 50 x 40: 25 columns of border each side, rows 5 to 34 shown.
                if (i == 2 && x >= 25 && x < 75) c = pixel(small, x - 25, y + 5);
                row.insert(row.end(), {c.b, c.g, c.r});
            }
            p.rows.push_back(row);
        }
    }
    ExpectPlaced(desktop, monitors, pictures, background);
}

TEST_F(ComposerTest, StretchWithoutAScaleModeIgnoresTheProportions) {
    const FixedDisplays displays(
        {MakeMonitor(0, 0, 100, 60, true), MakeMonitor(100, 0, 60, 100, false)});
    std::vector<MonitorPicture> monitors = DesktopMonitors(displays);
    std::vector<ParsedBmp> pictures;
    for (size_t i = 0; i < 2; ++i) {
        monitors[i].picture = PictureFile("p" + std::to_string(i) + ".bmp", 40, 40, 9);
        monitors[i].style = wpStretch;
        // The 40 x 40 picture becomes 100 x 60 and 60 x 100. The factors 2.5 and 1.5 change places
        // between the monitors, so keeping the proportions on either would be noticed.
        pictures.push_back(Prepared(monitors[i], ScaleMode::Stretch));
    }
    ComposeOptions options;
    options.background = background;
    ExpectPlaced(Compose(monitors, options), monitors, pictures, background);
}

// 8-bit: the one fixed palette for the whole desktop; each monitor exactly its own 8-bit
// preparation, the free area the dithered background.
TEST_F(ComposerTest, EightBitUsesTheFixedPalette) {
    const FixedDisplays displays(
        {MakeMonitor(0, 0, 90, 50, true), MakeMonitor(-70, 20, 70, 40, false)});
    std::vector<MonitorPicture> monitors = DesktopMonitors(displays);
    // ExpectPlaced tests the free area against a single colour, which a dithered pattern would not
    // match.
    const RgbColour black{0, 0, 0};  // the dither leaves black as it is
    std::vector<ParsedBmp> pictures;
    for (size_t i = 0; i < 2; ++i) {
        test::JpegShape shape;
        shape.width = 64 + 20 * int(i);
        shape.height = 64;
        monitors[i].picture = dir / ("p" + std::to_string(i) + ".jpg");
        monitors[i].style = wpStretch;
        test::WriteAll(monitors[i].picture, test::EncodeJpeg(shape));
        // Black must be passed here as well: Fit shows the 64 x 64 picture as 50 x 50 on the 90 x
        // 50 monitor, and the other 40 columns are background in both files.
        pictures.push_back(Prepared(monitors[i], ScaleMode::Fit, true, black));
    }
    ComposeOptions options;
    options.scale = ScaleMode::Fit;
    options.background = black;
    options.eight_bit = true;
    const ParsedBmp desktop = Compose(monitors, options);
    EXPECT_EQ(desktop.bit_count, 8u);
    EXPECT_EQ(desktop.palette.size(), ColorCubeDither(kJpegQuantizedColors).Palette().size());
    ExpectPlaced(desktop, monitors, pictures, options.background);
}

// Three monitors each read and written in turn: the most ever allocated at once stays below
// one monitor's picture (no buffer of the desktop's size, nor of a monitor's), and nothing is
// left allocated afterwards.
TEST_F(ComposerTest, MemoryStaysBelowOneMonitorsPicture) {
    const FixedDisplays displays({MakeMonitor(0, 0, 1200, 800, true),
                                  MakeMonitor(-1200, 0, 1200, 800, false),
                                  MakeMonitor(1200, -100, 1200, 800, false)});
    std::vector<MonitorPicture> monitors = DesktopMonitors(displays);
    for (size_t i = 0; i < monitors.size(); ++i) {
        monitors[i].picture = PictureFile("p" + std::to_string(i) + ".bmp", 1600, 1000,
                                          unsigned(i));
        monitors[i].style = wpStretch;
    }
    ComposeOptions options;
    options.scale = ScaleMode::Fill;
    const std::string dest = dir / "WALL.BMP";
    // Taken once the pictures, options and destination name exist, so that only the composer's own
    // memory counts. The peak is set back because making the test pictures, 4,800,000 bytes of
    // pixels each, has already raised it.
    const int64_t before = live_bytes;
    peak_bytes = before;
    ComposeDesktop(monitors, options, dest);
    const int64_t peak = peak_bytes - before;
    EXPECT_EQ(live_bytes, before);
    // The limit is 2,880,000 bytes. One source picture held whole needs 4,800,000 and the desktop
    // 9,720,000, so keeping either in memory would fail here.
    EXPECT_LT(peak, int64_t(1200) * 800 * 3) << peak;
    // The monitors span x -1200 to 2400 and y -100 to 800. A row of 3600 x 3 = 10,800 bytes is a
    // multiple of 4 and needs no padding; the 54 bytes are the two bitmap headers.
    EXPECT_EQ(std::filesystem::file_size(dest), 54u + uint64_t(3600) * 900 * 3);
}

TEST_F(ComposerTest, AFailingPictureLeavesTheDestination) {
    const FixedDisplays displays(
        {MakeMonitor(0, 0, 50, 50, true), MakeMonitor(50, 0, 50, 50, false)});
    std::vector<MonitorPicture> monitors = DesktopMonitors(displays);
    monitors[0].picture = PictureFile("a.bmp", 20, 20, 1);
    // The first picture is readable, so one bad picture among good ones has to stop the whole
    // desktop.
    monitors[1].picture = dir / "missing.jpg";
    test::WriteAll(dir / "WALL.BMP", test::Bytes{1, 2, 3});
    EXPECT_THROW(ComposeDesktop(monitors, ComposeOptions(), dir / "WALL.BMP"), EInOutError);
    monitors[1].picture = dir / "b.txt";  // of no kind that is read, whatever its name
    test::WriteAll(monitors[1].picture, test::Bytes{'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    EXPECT_THROW(ComposeDesktop(monitors, ComposeOptions(), dir / "WALL.BMP"), EInvalidGraphic);
    EXPECT_EQ(test::ReadAll(dir / "WALL.BMP"), (test::Bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(dir / "WALL.BMP.~tmp"));
}

// The automatic style judged per monitor, a JPEG by the size it is shown at (upright).
TEST_F(ComposerTest, AutomaticStyleJudgesEachPictureAgainstItsMonitor) {
    test::JpegShape shape;
    shape.width = 400;
    shape.height = 300;
    const test::Bytes jpeg = test::EncodeJpeg(shape);
    test::WriteAll(dir / "flat.jpg", jpeg);
    test::WriteAll(dir / "turned.jpg", test::WithExifOrientation(jpeg, 6));  // shown 300 x 400
    test::WriteAll(dir / "damaged.jpg", test::Bytes{0xFF, 0xD8, 0xFF});
    SaveBitmapFile(Picture(400, 300, 1), dir / "flat.bmp");
    StyleSettings settings;                      // automatic
    const DisplayRect monitor{-800, 0, 0, 350};  // 800 x 350: 280,000 pixels
    settings.border = 40;  // 400 x 300: 42 %; 300 x 350 of the turned one: 37 %
    EXPECT_EQ(ChooseMonitorStyle(dir / "flat.jpg", settings, monitor), wpCenter);
    // Upright it has 400 rows, but only 350 fit the monitor: 300 x 350 is 105,000 of 280,000
    // pixels, 37.5 %, below 40. Counting the uncut picture would give the same 42 % as flat.jpg,
    // and wpCenter.
    EXPECT_EQ(ChooseMonitorStyle(dir / "turned.jpg", settings, monitor), wpTile);
    EXPECT_EQ(ChooseMonitorStyle(dir / "flat.bmp", settings, monitor), wpCenter);
    EXPECT_EQ(ChooseMonitorStyle(dir / "damaged.jpg", settings, monitor), wpTile);
    // damaged.jpg has no size to read: it missed the limit of 40 above but reaches a limit of 0.
    settings.border = 0;
    settings.stretch = true;
    EXPECT_EQ(ChooseMonitorStyle(dir / "damaged.jpg", settings, monitor), wpStretch);
    // 38 and 37 lie on either side of the turned picture's 37.5 %, so the two cases show the style
    // changing at the limit.
    settings.border = 38;
    EXPECT_EQ(ChooseMonitorStyle(dir / "turned.jpg", settings, monitor), wpTile);
    settings.border = 37;
    EXPECT_EQ(ChooseMonitorStyle(dir / "turned.jpg", settings, monitor), wpStretch);
    // Stretch is still set and 42 % is above the limit of 37, so tile takes precedence over both.
    settings.tile = true;
    EXPECT_EQ(ChooseMonitorStyle(dir / "flat.jpg", settings, monitor), wpTile);
}

}  // namespace
}  // namespace kyrc

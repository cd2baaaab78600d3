/*
 * Checks the resampler against a slow double-precision version of the same filter, and its vector
 * paths against its plain loops. Detailed makes the input, a MemorySource hands it to
 * ScaledSource, ReadAll collects the output top row first, and MaxDifference and Psnr measure how
 * far it lies from the reference. VectorCap limits the vector level, a setting shared by the whole
 * process, for the length of a scope. MemorySource also counts the rows read and skipped, which
 * shows that a cut does not decode more than it needs. AxisFilter's weights are tested directly at
 * the end.
 */
#include "picture/scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "picture/vector_level.h"
#include "tests/picture/memory_source.h"

namespace kyrc {
namespace {

using Pixels = std::vector<uint8_t>;  // rows of blue-green-red, top row first, no padding

// Fine noise over a gradient, with a hard vertical and a hard horizontal edge: every filter
// fault (offset, edge weights, lost precision) shows in it.
Pixels Detailed(int32_t w, int32_t h, uint32_t seed = 1) {
    // The generator starts from a fixed seed, so the picture is the same on every run and a
    // failure can be repeated.
    std::mt19937 rng(seed);
    Pixels p(size_t(w) * size_t(h) * 3);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int base = (x * 255 / w + y * 128 / h + c * 60) % 256;
                // The comparison of two conditions makes a chessboard of four fields, with a step
                // of 140 at each border. Base, edge and noise together run from -100 to 355, hence
                // the clamp below.
                const int edge = (x > w / 3) != (y > h / 2) ? 70 : -70;
                const int noise = int(rng() % 61) - 30;
                p[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = uint8_t(
                    std::clamp(base + edge + noise, 0, 255));
            }
        }
    }
    return p;
}

// The resampled picture written the plain way, in double precision, straight from the
// definition: Lanczos-3 taps centred on start + (i + 0.5) * length / size, the kernel widened
// by the factor when shrinking, taps outside the picture left out and the rest renormalised.
std::vector<std::vector<double>> ReferenceWeights(int32_t n, double start, double length,
                                                  int32_t size) {
    // When shrinking, the kernel is stretched by the factor so that it averages over enough source
    // pixels. 155 to 50 gives 3.1 and a reach of 3 * 3.1 = 9.3 pixels to each side; when
    // enlarging, widen stays at 1.
    const double scale = length / size, widen = std::max(1.0, scale);
    std::vector<std::vector<double>> weights(size_t(size), std::vector<double>(size_t(n), 0));
    for (int32_t i = 0; i < size; ++i) {
        const double centre = start + (i + 0.5) * scale;
        double total = 0;
        for (int32_t j = 0; j < n; ++j) {
            // Source pixel j has its centre at j + 0.5. The distance is measured in units of the
            // widened kernel, so the limit of 3 below holds for every factor.
            const double d = std::fabs(j + 0.5 - centre) / widen;
            double w = 0;
            // At the centre the formula would divide zero by zero; its limit there is 1.
            if (d < 1e-12) {
                w = 1;
            } else if (d < 3) {
                w = std::sin(M_PI * d) * std::sin(M_PI * d / 3) * 3 / (M_PI * M_PI * d * d);
            }
            weights[size_t(i)][size_t(j)] = w;
            total += w;
        }
        // At the borders part of the kernel falls outside the picture. Dividing by what is left
        // brings the sum back to 1, so edges turn neither darker nor lighter.
        for (double& w : weights[size_t(i)]) w /= total;
    }
    return weights;
}

// Rows are resampled first, then columns. The values between the two passes stay in double
// precision, so rounding happens once, at the very end.
Pixels ReferenceResample(const Pixels& in, int32_t w, int32_t h, const SourceWindow& window,
                         int32_t width, int32_t height) {
    const auto wx = ReferenceWeights(w, window.x, window.width, width);
    const auto wy = ReferenceWeights(h, window.y, window.height, height);
    std::vector<double> rows(size_t(h) * size_t(width) * 3, 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t i = 0; i < width; ++i) {
            for (int32_t x = 0; x < w; ++x) {
                const double f = wx[size_t(i)][size_t(x)];
                // Most weights of a wide source row are zero; leaving them out changes no result
                // and saves much of the time.
                if (f == 0) continue;
                for (int c = 0; c < 3; ++c) {
                    rows[(size_t(y) * size_t(width) + size_t(i)) * 3 + size_t(c)] +=
                        f * in[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)];
                }
            }
        }
    }
    Pixels out(size_t(width) * size_t(height) * 3);
    for (int32_t j = 0; j < height; ++j) {
        for (size_t k = 0; k < size_t(width) * 3; ++k) {
            double v = 0;
            for (int32_t y = 0; y < h; ++y) {
                v += wy[size_t(j)][size_t(y)] * rows[size_t(y) * size_t(width) * 3 + k];
            }
            // The kernel has negative parts, so hard edges can overshoot below 0 or above 255.
            // Rounding comes before clamping, and the cast then always fits a byte.
            out[size_t(j) * size_t(width) * 3 + k] = uint8_t(std::clamp(std::lround(v), 0L, 255L));
        }
    }
    return out;
}

// Every row of source, top row first whatever order it gives them in.
Pixels ReadAll(PictureSource& source) {
    const size_t bytes = size_t(source.Width()) * 3;
    const size_t stride = size_t(BitmapStride(uint64_t(source.Width()), 24));
    Pixels out(bytes * size_t(source.Height()));
    // The buffer is longer than a padded row, and only the first width * 3 bytes are copied out,
    // so neither padding nor the filler behind it enters a comparison.
    std::vector<uint8_t> row(stride + 64, 0xEE);
    uint8_t* rows[1] = {row.data()};
    for (int32_t k = 0; k < source.Height(); ++k) {
        source.ReadRows(rows, 1);
        // A bottom-up source gives its last row first: with a height of 10, k = 0 belongs to row
        // 9.
        const int32_t y = source.TopDown() ? k : source.Height() - 1 - k;
        std::copy_n(row.data(), bytes, &out[size_t(y) * bytes]);
    }
    source.Finish();
    return out;
}

// Peak signal-to-noise ratio in decibels, higher being closer. Both pictures must have the same
// size. Equal pictures would divide by zero, so they return 99, above every limit used here.
double Psnr(const Pixels& a, const Pixels& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    if (sum == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

// The largest difference of any single byte. It catches one bad pixel that an average over the
// whole picture would hide.
int MaxDifference(const Pixels& a, const Pixels& b) {
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

// The destructor resets the cap with -1 on every way out, including the early return of a failed
// ASSERT, so later tests do not inherit it. The cap must be in place before the ScaledSource is
// made and stay until its rows are read.
class VectorCap {
public:
    explicit VectorCap(int level) { CapScalerVectors(level); }
    ~VectorCap() { CapScalerVectors(-1); }
};

struct Case {
    const char* what;
    int32_t w, h;
    SourceWindow window;
    int32_t width, height;
};

// Against the double-precision reference, on every vector path this processor has and in
// both row orders: at most one step off anywhere.
TEST(Scaler, MatchesTheReferenceFilter) {
    const Case cases[] = {
        {"shrink 3.1 x 2.7", 155, 108, {0, 0, 155, 108}, 50, 40},
        {"enlarge 2.3 x 1.9", 40, 31, {0, 0, 40, 31}, 92, 59},
        {"wider, lower", 60, 90, {0, 0, 60, 90}, 131, 23},
        {"fill: a window cut inside pixels", 120, 80, {10.25, 7.5, 99.5, 60.75}, 64, 36},
        {"a slight shrink", 101, 77, {0, 0, 101, 77}, 97, 71},
        {"one row and one column", 13, 11, {0, 0, 13, 11}, 1, 1},
        {"a picture of one pixel", 1, 1, {0, 0, 1, 1}, 13, 9},
    };
    // Level 0 is the plain code and VectorLevel() the highest this processor offers, so the number
    // of rounds depends on the machine.
    for (int level = 0; level <= VectorLevel(); ++level) {
        const VectorCap cap(level);
        for (const Case& c : cases) {
            const Pixels in = Detailed(c.w, c.h);
            const Pixels want = ReferenceResample(in, c.w, c.h, c.window, c.width, c.height);
            for (const bool top_down : {true, false}) {
                // The source moves into the ScaledSource, so each round needs a new one; in is
                // copied or read again from the same unchanged pixels.
                ScaledSource scaled(
                    std::make_unique<test::MemorySource>(c.w, c.h, 24, in, top_down), c.window,
                    c.width, c.height);
                ASSERT_EQ(scaled.TopDown(), top_down);
                const Pixels got = ReadAll(scaled);
                EXPECT_LE(MaxDifference(got, want), 1)
                    << c.what << ", vector level " << level << (top_down ? "" : ", bottom-up");
                // 50 dB means a mean squared error of 65025 / 100000 = 0.65 at most. It adds to
                // the check above, since a result that was off by one everywhere would pass there
                // but reach only 48 dB.
                EXPECT_GE(Psnr(got, want), 50) << c.what << ", vector level " << level;
            }
        }
    }
}

// The vector paths compute exactly what the plain loops compute, at widths around their
// block sizes and with many taps.
TEST(Scaler, VectorPathsGiveThePlainResult) {
    for (const int32_t width : {1, 5, 10, 11, 16, 21, 32, 43, 77}) {
        // The first width shrinks by about three and so needs many taps, the second enlarges or
        // keeps the size. For 77 they are 232 and 39, for 1 they are 4 and 1.
        for (const int32_t source_width : {width * 3 + 1, width / 2 + 1}) {
            const Pixels in = Detailed(source_width, 40, uint32_t(width));
            std::vector<Pixels> results;
            for (int level = 0; level <= VectorLevel(); ++level) {
                const VectorCap cap(level);
                ScaledSource scaled(std::make_unique<test::MemorySource>(source_width, 40, 24, in),
                                    SourceWindow{0, 0, double(source_width), 40}, width, 17);
                results.push_back(ReadAll(scaled));
            }
            // Results are held in order of level, so results[0] comes from the plain loops.
            // Equality is exact here, unlike the comparison with the reference.
            for (size_t level = 1; level < results.size(); ++level) {
                EXPECT_EQ(results[level], results[0])
                    << width << " from " << source_width << ", vector level " << level;
            }
        }
    }
}

TEST(Scaler, SameSizeIsACopyAndAnIntegerCutTooReadingOnlyWhatShows) {
    const Pixels in = Detailed(64, 48);
    auto source = std::make_unique<test::MemorySource>(64, 48, 24, in);
    // The plain pointer is taken before the move, because the unique_ptr is empty afterwards. It
    // may be used only while the ScaledSource still holds the source.
    test::MemorySource* raw = source.get();
    ScaledSource same(std::move(source), SourceWindow{0, 0, 64, 48}, 64, 48);
    EXPECT_EQ(ReadAll(same), in);
    EXPECT_TRUE(raw->finished);

    // A 20 x 10 window from column 7 and row 30 at its own size: exactly those pixels.
    source = std::make_unique<test::MemorySource>(64, 48, 24, in);
    raw = source.get();
    ScaledSource cut(std::move(source), SourceWindow{7, 30, 20, 10}, 20, 10);
    const Pixels got = ReadAll(cut);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 20 * 3; ++x) {
            // Output rows are 20 * 3 = 60 bytes and source rows 64 * 3 = 192; column 7 starts at
            // byte 21.
            ASSERT_EQ(got[size_t(y) * 60 + size_t(x)], in[size_t(y + 30) * 192 + 21 + size_t(x)]);
        }
    }
    EXPECT_EQ(raw->rows_read, 10);
    // The 30 rows above the window and the 8 below it are passed over.
    EXPECT_EQ(raw->rows_skipped, 38);
    EXPECT_TRUE(raw->finished);
}

// Rows outside the filter's reach are skipped, not decoded, and the source is finished.
TEST(Scaler, SkipsTheRowsTheFilterDoesNotReach) {
    const Pixels in = Detailed(50, 400);
    auto source = std::make_unique<test::MemorySource>(50, 400, 24, in);
    test::MemorySource* raw = source.get();
    // Rows 100 to 200 shrunk by 2: the filter reaches 6 rows beyond each end.
    ScaledSource scaled(std::move(source), SourceWindow{0, 100, 50, 100}, 25, 50);
    ReadAll(scaled);
    // The bound allows 7 rows at each end, one more than the reach, so at most 114 of the 400 rows
    // are read and at least 286 skipped.
    EXPECT_LE(raw->rows_read, 100 + 2 * 7);
    EXPECT_GE(raw->rows_skipped, 400 - 100 - 2 * 7);
    EXPECT_TRUE(raw->finished);
}

TEST(Scaler, IndexedRowsAreReadThroughTheirColourTable) {
    std::vector<PaletteEntry> palette(4);
    palette[1] = PaletteEntry{200, 10, 30, 0};
    palette[2] = PaletteEntry{5, 250, 90, 0};
    palette[3] = PaletteEntry{255, 255, 255, 0};
    Pixels indices(33 * 21), bgr;
    for (size_t i = 0; i < indices.size(); ++i) {
        // Adding the row number i / 33 shifts the pattern from row to row, so mixed-up rows would
        // be noticed. The remainder keeps each index within the four entries.
        indices[i] = uint8_t((i * 7 + i / 33) % 4);
        const PaletteEntry& e = palette[indices[i]];
        bgr.insert(bgr.end(), {e.blue, e.green, e.red});
    }
    for (const auto& size : {std::pair<int32_t, int32_t>{33, 21}, {15, 40}}) {
        // The indexed source is set to give its rows bottom-up; ReadAll puts them in order, so
        // both results can be compared directly. 33 x 21 is the plain copy, while 15 x 40 shrinks
        // one axis and enlarges the other.
        ScaledSource from_indices(
            std::make_unique<test::MemorySource>(33, 21, 8, indices, false, palette),
            SourceWindow{0, 0, 33, 21}, size.first, size.second);
        ScaledSource from_colours(std::make_unique<test::MemorySource>(33, 21, 24, bgr),
                                  SourceWindow{0, 0, 33, 21}, size.first, size.second);
        EXPECT_EQ(ReadAll(from_indices), ReadAll(from_colours)) << size.first;
    }
}

// A flat picture stays flat to its edges, whatever the factor: the edge weights still sum to
// one. Shrinking more than 16 times goes through the averaged groups.
TEST(Scaler, FlatStaysFlatAtEveryFactor) {
    // The last two cases go beyond 16 on at least one axis: 2000 / 40 = 50 with 400 / 20 = 20, and
    // 3000 / 10 = 300 with the height unchanged.
    const Case cases[] = {
        {"enlarge 7x", 9, 5, {0, 0, 9, 5}, 63, 35},
        {"shrink 3x", 90, 60, {0, 0, 90, 60}, 30, 20},
        {"shrink 50x and 20x", 2000, 400, {0, 0, 2000, 400}, 40, 20},
        {"shrink 300x", 3000, 30, {0, 0, 3000, 30}, 10, 30},
    };
    for (const Case& c : cases) {
        const Pixels in(size_t(c.w) * size_t(c.h) * 3, 77);
        ScaledSource scaled(std::make_unique<test::MemorySource>(c.w, c.h, 24, in), c.window,
                            c.width, c.height);
        const Pixels got = ReadAll(scaled);
        // Exact equality is asked for: a weight sum slightly off one could turn 77 into 76 or 78.
        EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](uint8_t v) { return v == 77; }))
            << c.what;
    }
}

// Beyond 16 times the rows and columns are averaged in groups before the filter: still close
// to the filter applied directly.
TEST(Scaler, LargeFactorsStayCloseToTheFilter) {
    const Pixels in = Detailed(640, 480, 3);
    const SourceWindow all{0, 0, 640, 480};
    ScaledSource scaled(std::make_unique<test::MemorySource>(640, 480, 24, in), all, 20, 15);
    // Both axes shrink by 32. Averaging first is only an approximation of the direct filter, so
    // the limit is 40 dB, a mean squared error of about 6.5, and not the 50 asked for elsewhere.
    EXPECT_GE(Psnr(ReadAll(scaled), ReferenceResample(in, 640, 480, all, 20, 15)), 40);
}

TEST(AxisFilter, WeightsSumToOneAndRunForward) {
    const struct {
        int32_t n;
        double start, length;
        int32_t size;
    } cases[] = {{100, 0, 100, 33}, {33, 0, 33, 100}, {500, 12.3, 401.7, 97},
                 {7, 0, 7, 7},      {1, 0, 1, 20},    {20, 0, 20, 1}};
    for (const auto& c : cases) {
        const AxisFilter f(c.n, c.start, c.length, c.size);
        for (int32_t i = 0; i < f.Size(); ++i) {
            int sum = 0;
            for (int32_t k = 0; k < f.Count(i); ++k) sum += f.Weights(i)[k];
            // Weights are whole numbers with 1 << kFilterBits standing for one. The sum must be
            // exact for each output, so rounding the single weights must not leave a remainder.
            EXPECT_EQ(sum, 1 << kFilterBits) << c.n << " to " << c.size << ", output " << i;
            EXPECT_GE(f.First(i), 0);
            EXPECT_LE(f.First(i) + f.Count(i), c.n);
            EXPECT_LE(f.Count(i), f.MaxCount());
            if (i > 0) {
                // Neither the first source pixel nor the end may move backwards from one output to
                // the next. A reader that gets its rows in order can then drop old rows for good.
                EXPECT_GE(f.First(i), f.First(i - 1));
                EXPECT_GE(f.First(i) + f.Count(i), f.First(i - 1) + f.Count(i - 1));
            }
        }
    }
    // Identity means that output pixels fall exactly on source pixels: same length as size and a
    // whole start. A start of 3.5 falls between pixels and 8 to 7 is a real shrink, so both need
    // the filter.
    EXPECT_TRUE(AxisFilter(7, 0, 7, 7).Identity());
    EXPECT_TRUE(AxisFilter(20, 3, 7, 7).Identity());
    EXPECT_FALSE(AxisFilter(20, 3.5, 7, 7).Identity());
    EXPECT_FALSE(AxisFilter(8, 0, 8, 7).Identity());
}

}  // namespace
}  // namespace kyrc

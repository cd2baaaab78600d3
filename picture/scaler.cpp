/*
 * Resizes a picture row by row, filtering across and then down. An AxisFilter per direction works
 * out once which source pixels each output needs and their integer weights. ScaledSource pulls
 * rows from its source in order, expands palette indexes, averages groups when the shrink is
 * large, filters across into a ring of 16-bit rows, and combines ring rows into output bytes. Its
 * counters of rows read, filled and given only grow, so output rows come once and in order, and
 * Finish comes last. The inner loops have plain and vector forms that round and clamp alike.
 */
#include "picture/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "picture/vector_level.h"

#ifdef KYRC_X86_VECTORS
#include <immintrin.h>
#endif

namespace kyrc {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLobes = 3;

// Filtered rows keep 6 fraction bits: values -128 to 383 and more fit in 16 bits.
constexpr int kRowBits = 6;
// 14 weight bits less the 6 that are kept: the horizontal pass shifts by 8, so a full 255 becomes
// 255 * 16384 >> 8 = 16320, which is 255 * 64.
constexpr int kHorizontalShift = kFilterBits - kRowBits;
// The vertical pass removes its own 14 weight bits and the 6 left in the rows, 20 in all: 16320 *
// 16384 >> 20 is 255 again.
constexpr int kVerticalShift = kFilterBits + kRowBits;

// Bytes the vector code may read past a row's last pixel.
constexpr size_t kRowSlack = 64;

// Above this factor a direction is first averaged in whole groups of pixels.
constexpr double kMaxFilterFactor = 16;

// The windowed sinc, zero from distance 3 on. It goes negative between the lobes: at x = 1.5 it is
// 3 * -1 * 1 / 22.21, about -0.135. Filtered values can therefore fall below 0 or rise above 255.
double Lanczos(double x) {
    x = std::fabs(x);
    // At the centre the formula would divide zero by zero; its limit is 1.
    if (x < 1e-9) return 1;
    if (x >= kLobes) return 0;
    const double px = kPi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }
// The overshoot of the negative lobes is cut only here, after both passes; the rows between them
// keep it, so that it can still cancel out.
uint8_t Clamp8(int32_t v) { return uint8_t(std::clamp<int32_t>(v, 0, 255)); }

void FilterRowPlain(const uint8_t* bgr, int16_t* out, const AxisFilter& filter) {
    for (int32_t i = 0; i < filter.Size(); ++i) {
        const uint8_t* p = bgr + size_t(filter.First(i)) * 3;
        const int16_t* w = filter.Weights(i);
        // Starting at half of the divisor makes the final right shift round to nearest instead of
        // down.
        int32_t b = 1 << (kHorizontalShift - 1), g = b, r = b;
        for (int32_t k = 0; k < filter.Count(i); ++k, p += 3) {
            b += w[k] * p[0];
            g += w[k] * p[1];
            r += w[k] * p[2];
        }
        out[3 * i] = Clamp16(b >> kHorizontalShift);
        out[3 * i + 1] = Clamp16(g >> kHorizontalShift);
        out[3 * i + 2] = Clamp16(r >> kHorizontalShift);
    }
}

void CombineRowsPlain(const int16_t* const* rows, const int16_t* w, int32_t count, uint8_t* out,
                      size_t n, size_t from) {
    for (size_t x = from; x < n; ++x) {
        int32_t v = 1 << (kVerticalShift - 1);
        for (int32_t k = 0; k < count; ++k) v += w[k] * rows[k][x];
        out[x] = Clamp8(v >> kVerticalShift);
    }
}

#ifdef KYRC_X86_VECTORS

// Packs two neighbouring weights into one 32-bit lane, the first in the low half, to match the
// order in which pixels or rows are interleaved for the multiply-add. The casts through uint16_t
// stop a negative first weight from spreading its sign over the second.
int32_t WeightPair(const int16_t* w) {
    return int32_t(uint32_t(uint16_t(w[0])) | uint32_t(uint16_t(w[1])) << 16);
}

// Four taps at once: the 12 bytes of four pixels spread into blue, green and red pairs of
// 16-bit values, each pair multiplied by its two weights and added.
KYRC_ALIGN_STACK __attribute__((target("ssse3"))) void FilterRowSsse3(const uint8_t* bgr,
                                                                      int16_t* out,
                                                                      const AxisFilter& filter) {
    // An index of -1 yields a zero byte, so the shuffle also widens bytes to 16 bits. The lanes
    // become blue 0 and 1, green 0 and 1, red 0 and 1, and two unused zeros; the multiply-add then
    // leaves one 32-bit sum per colour.
    const __m128i first_pair = _mm_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1,
                                             -1);
    const __m128i second_pair = _mm_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1,
                                              -1, -1);
    const __m128i round = _mm_set1_epi32(1 << (kHorizontalShift - 1));
    for (int32_t i = 0; i < filter.Size(); ++i) {
        const uint8_t* p = bgr + size_t(filter.First(i)) * 3;
        const int16_t* w = filter.Weights(i);
        __m128i sum = round;
        // Runs in whole fours, past Count when that is no multiple of 4; the zero weights that
        // fill the stride cancel the extra pixels. The reads still happen: with Count 5 the second
        // load ends at byte 28, though the fifth pixel ends at 15, so the input row needs slack
        // behind it.
        for (int32_t k = 0; k < filter.Count(i); k += 4, p += 12, w += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_shuffle_epi8(v, first_pair),
                                                    _mm_set1_epi32(WeightPair(w))));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_shuffle_epi8(v, second_pair),
                                                    _mm_set1_epi32(WeightPair(w + 2))));
        }
        sum = _mm_srai_epi32(sum, kHorizontalShift);
        // Four values stored; the fourth is overwritten by the next pixel or lands in the slack.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * i), _mm_packs_epi32(sum, sum));
    }
}

// The same, eight taps at once: four pixels in each half of the registers.
KYRC_ALIGN_STACK __attribute__((target("avx2"))) void FilterRowAvx2(const uint8_t* bgr,
                                                                    int16_t* out,
                                                                    const AxisFilter& filter) {
    const __m256i first_pair = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1));
    const __m256i second_pair = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1));
    // Seen as 32-bit lanes, the eight weights are four pairs. The low register half holds pixels 0
    // to 3 and the high half pixels 4 to 7, so the first shuffle needs pairs 0 and 2, and the
    // second needs pairs 1 and 3.
    const __m256i pick_first = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
    const __m256i pick_second = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    const __m128i round = _mm_set1_epi32(1 << (kHorizontalShift - 1));
    for (int32_t i = 0; i < filter.Size(); ++i) {
        const uint8_t* p = bgr + size_t(filter.First(i)) * 3;
        const int16_t* w = filter.Weights(i);
        // Starts at zero, unlike the four-tap version: the two halves are added together at the
        // end, and rounding put into both would count twice.
        __m256i sum = _mm256_setzero_si256();
        for (int32_t k = 0; k < filter.Count(i); k += 8, p += 24, w += 8) {
            const __m256i v = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
            // The cast leaves the upper half undefined, which does no harm because the
            // permutations pick only lanes 0 to 3.
            const __m256i weights = _mm256_castsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(w)));
            sum = _mm256_add_epi32(
                sum, _mm256_madd_epi16(_mm256_shuffle_epi8(v, first_pair),
                                       _mm256_permutevar8x32_epi32(weights, pick_first)));
            sum = _mm256_add_epi32(
                sum, _mm256_madd_epi16(_mm256_shuffle_epi8(v, second_pair),
                                       _mm256_permutevar8x32_epi32(weights, pick_second)));
        }
        __m128i total = _mm_add_epi32(_mm256_castsi256_si128(sum),
                                      _mm256_extracti128_si256(sum, 1));
        total = _mm_srai_epi32(_mm_add_epi32(total, round), kHorizontalShift);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * i), _mm_packs_epi32(total, total));
    }
}

// Sixteen values of each row at once from x on, two rows per multiply: their values
// interleaved and multiplied by the pair of weights. Returns where it stopped.
KYRC_ALIGN_STACK __attribute__((target("ssse3"))) size_t CombineRowsSse2(
    const int16_t* const* rows, const int16_t* w, int32_t count, uint8_t* out, size_t n, size_t x) {
    const __m128i round = _mm_set1_epi32(1 << (kVerticalShift - 1));
    for (; x + 16 <= n; x += 16) {
        __m128i s0 = round, s1 = round, s2 = round, s3 = round;
        // For an odd count the last round also loads rows[count], so that pointer has to be
        // readable even though its weight is zero.
        for (int32_t k = 0; k < count; k += 2) {
            const __m128i pair = _mm_set1_epi32(WeightPair(w + k));
            const auto* a = reinterpret_cast<const __m128i*>(rows[k] + x);
            const auto* b = reinterpret_cast<const __m128i*>(rows[k + 1] + x);
            const __m128i a0 = _mm_loadu_si128(a), b0 = _mm_loadu_si128(b);
            const __m128i a1 = _mm_loadu_si128(a + 1), b1 = _mm_loadu_si128(b + 1);
            s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi16(a0, b0), pair));
            s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi16(a0, b0), pair));
            s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi16(a1, b1), pair));
            s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi16(a1, b1), pair));
        }
        // Two saturating packs, first to signed 16 bits and then to unsigned bytes, give the same
        // result as Clamp8 in the plain loop.
        const __m128i low = _mm_packs_epi32(_mm_srai_epi32(s0, kVerticalShift),
                                            _mm_srai_epi32(s1, kVerticalShift));
        const __m128i high = _mm_packs_epi32(_mm_srai_epi32(s2, kVerticalShift),
                                             _mm_srai_epi32(s3, kVerticalShift));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
    return x;
}

KYRC_ALIGN_STACK __attribute__((target("avx2"))) size_t CombineRowsAvx2(const int16_t* const* rows,
                                                                        const int16_t* w,
                                                                        int32_t count, uint8_t* out,
                                                                        size_t n) {
    const __m256i round = _mm256_set1_epi32(1 << (kVerticalShift - 1));
    size_t x = 0;
    for (; x + 32 <= n; x += 32) {
        __m256i s0 = round, s1 = round, s2 = round, s3 = round;
        for (int32_t k = 0; k < count; k += 2) {
            const __m256i pair = _mm256_set1_epi32(WeightPair(w + k));
            const auto* a = reinterpret_cast<const __m256i*>(rows[k] + x);
            const auto* b = reinterpret_cast<const __m256i*>(rows[k + 1] + x);
            const __m256i a0 = _mm256_loadu_si256(a), b0 = _mm256_loadu_si256(b);
            const __m256i a1 = _mm256_loadu_si256(a + 1), b1 = _mm256_loadu_si256(b + 1);
            s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi16(a0, b0), pair));
            s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi16(a0, b0), pair));
            s2 = _mm256_add_epi32(s2, _mm256_madd_epi16(_mm256_unpacklo_epi16(a1, b1), pair));
            s3 = _mm256_add_epi32(s3, _mm256_madd_epi16(_mm256_unpackhi_epi16(a1, b1), pair));
        }
        // Unpacking and packing within each half keep the order of the values; only the
        // final byte packing interleaves the halves, which the permutation undoes.
        const __m256i low = _mm256_packs_epi32(_mm256_srai_epi32(s0, kVerticalShift),
                                               _mm256_srai_epi32(s1, kVerticalShift));
        const __m256i high = _mm256_packs_epi32(_mm256_srai_epi32(s2, kVerticalShift),
                                                _mm256_srai_epi32(s3, kVerticalShift));
        // In 8-byte pieces the pack yields low 0, high 0, low 1, high 1; 0xD8 selects pieces 0, 2,
        // 1, 3, which puts both low pieces ahead of the high ones.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), bytes);
    }
    return x;
}

#endif  // KYRC_X86_VECTORS

int vector_cap = -1;

// The cap can only lower the level: a cap of 2 on a processor of level 1 still gives 1. It is
// looked up for each row, so a change takes effect from the next row filtered or combined.
int ScalerLevel() { return vector_cap < 0 ? VectorLevel() : std::min(vector_cap, VectorLevel()); }

void FilterRow(const uint8_t* bgr, int16_t* out, const AxisFilter& filter) {
#ifdef KYRC_X86_VECTORS
    const int level = ScalerLevel();
    if (level == 2) return FilterRowAvx2(bgr, out, filter);
    if (level == 1) return FilterRowSsse3(bgr, out, filter);
#endif
    FilterRowPlain(bgr, out, filter);
}

// rows[count] must exist when count is odd; its weight is zero.
void CombineRows(const int16_t* const* rows, const int16_t* w, int32_t count, uint8_t* out,
                 size_t n) {
    // Each stage takes over where the wider one stopped. For 120 values at level 2, the 32-wide
    // loop does 96, the 16-wide loop goes on to 112 and the plain loop does the last 8.
    size_t done = 0;
#ifdef KYRC_X86_VECTORS
    const int level = ScalerLevel();
    if (level == 2) done = CombineRowsAvx2(rows, w, count, out, n);
    if (level >= 1) done = CombineRowsSse2(rows, w, count, out, n, done);
#endif
    CombineRowsPlain(rows, w, count, out, n, done);
}

// Averages groups of group pixels (the last one may be short) of a blue-green-red row.
void AverageColumns(const uint8_t* in, int32_t width, int32_t group, uint8_t* out) {
    for (int32_t x = 0, j = 0; x < width; x += group, ++j) {
        // A width of 10 in groups of 4 gives groups of 4, 4 and 2; dividing by the real size keeps
        // the short one from turning darker.
        const int32_t n = std::min(group, width - x);
        uint32_t b = 0, g = 0, r = 0;
        for (const uint8_t* p = in + size_t(x) * 3; p < in + size_t(x + n) * 3; p += 3) {
            b += p[0];
            g += p[1];
            r += p[2];
        }
        out[3 * j] = uint8_t((b + uint32_t(n) / 2) / uint32_t(n));
        out[3 * j + 1] = uint8_t((g + uint32_t(n) / 2) / uint32_t(n));
        out[3 * j + 2] = uint8_t((r + uint32_t(n) / 2) / uint32_t(n));
    }
}

// Picks a group size that leaves the filter a factor of at least 8, so that it still shapes the
// result. A factor of 40 gives groups of 5 and leaves 8; a factor of 17 gives groups of 2 and
// leaves 8.5; 16 or less is not grouped.
int32_t GroupFor(double length, int32_t size) {
    const double factor = length / size;
    return factor > kMaxFilterFactor ? int32_t(factor / (kMaxFilterFactor / 2)) : 1;
}

// Counts a short last group as a whole one: 10 by 4 is 3. The 64-bit sum cannot overflow for large
// sizes.
int32_t DivideUp(int32_t a, int32_t b) { return int32_t((int64_t(a) + b - 1) / b); }

}  // namespace

void CapScalerVectors(int level) { vector_cap = level; }

// Builds the weights in three passes: compute and trim each output's taps, then put back zeros so
// that starts and ends never go backwards, then gather the totals the callers ask for.
AxisFilter::AxisFilter(int32_t source_size, double start, double length, int32_t size) {
    const double scale = length / size;
    const double widen = std::max(1.0, scale);
    const double support = kLobes * widen;
    // The 2 extra taps cover rounding outwards at both ends. Halving 100 pixels to 50 gives
    // support 6, span 14 and a stride of 16; the stride is a multiple of 8 so that the vector
    // loops stay within one output's weights.
    const auto span = int32_t(std::ceil(2 * support)) + 2;
    stride_ = (size_t(span) + 7) / 8 * 8;
    first_.resize(size_t(size));
    count_.resize(size_t(size));
    weights_.assign(size_t(size) * stride_, 0);
    std::vector<double> taps(size_t(span) + 1);
    for (int32_t i = 0; i < size; ++i) {
        const double centre = start + (i + 0.5) * scale;
        // Clips the taps to the picture and keeps at least one. In the halving example output 0 is
        // centred at 1, so the reach from -5 to 7 becomes 0 to 7.
        const int32_t lo = std::max(0, int32_t(std::floor(centre - support)));
        const int32_t hi = std::min(source_size,
                                    std::max(lo + 1, int32_t(std::ceil(centre + support))));
        double total = 0;
        for (int32_t j = lo; j < hi; ++j) {
            // Dividing by widen stretches the kernel: at a shrink of 2, a pixel 6 away sits at
            // kernel distance 3, where the weight reaches zero.
            taps[size_t(j - lo)] = Lanczos((j + 0.5 - centre) / widen);
            total += taps[size_t(j - lo)];
        }
        int16_t* w = &weights_[size_t(i) * stride_];
        if (total <= 0) {
            // Cannot happen inside the picture; the nearest pixel keeps it well defined.
            std::fill(taps.begin(), taps.end(), 0.0);
            const int32_t nearest = std::clamp(int32_t(centre), lo, hi - 1);
            taps[size_t(nearest - lo)] = 1;
            total = 1;
        }
        int32_t sum = 0, largest = 0;
        for (int32_t j = 0; j < hi - lo; ++j) {
            w[j] = int16_t(std::lround(taps[size_t(j)] / total * (1 << kFilterBits)));
            sum += w[j];
            if (std::abs(w[j]) > std::abs(w[largest])) largest = j;
        }
        // Rounding can miss the full sum: three equal taps round to 5461 each, 16383 in all, and
        // one is raised to 5462. The exact sum keeps flat areas unchanged, and because it is not
        // zero, the trimming loops below must meet a weight and stop.
        w[largest] = int16_t(w[largest] + (1 << kFilterBits) - sum);
        // Zero weights at either end are left out.
        int32_t a = 0, b = hi - lo;
        while (w[a] == 0) ++a;
        while (w[b - 1] == 0) --b;
        std::memmove(w, w + a, size_t(b - a) * sizeof *w);
        // The move leaves old weights behind the new end; they must be cleared, since the vector
        // loops multiply past Count.
        std::fill(w + (b - a), w + stride_, int16_t(0));
        first_[size_t(i)] = lo + a;
        count_[size_t(i)] = b - a;
    }
    // Rows are read once, in order: every output must start and end no earlier than the one
    // before. Where left-out zeros break that, they are put back.
    for (int32_t i = size - 2; i >= 0; --i) {
        // Going backwards carries a lowered start on to the outputs before it. With starts 5 and 4
        // the shift is 1: the weights move up one place, a zero goes in front and the start
        // becomes 4.
        const int32_t shift = first_[size_t(i)] - first_[size_t(i) + 1];
        if (shift <= 0) continue;
        int16_t* w = &weights_[size_t(i) * stride_];
        std::memmove(w + shift, w, size_t(count_[size_t(i)]) * sizeof *w);
        std::fill(w, w + shift, int16_t(0));
        first_[size_t(i)] -= shift;
        count_[size_t(i)] += shift;
    }
    for (int32_t i = 1; i < size; ++i) {
        const int32_t end = first_[size_t(i) - 1] + count_[size_t(i) - 1];
        if (first_[size_t(i)] + count_[size_t(i)] < end) {
            // Raising the count is enough, because the weights behind the old end are already
            // zero.
            count_[size_t(i)] = end - first_[size_t(i)];
        }
    }
    for (int32_t i = 0; i < size; ++i) {
        max_count_ = std::max(max_count_, count_[size_t(i)]);
        // A copy needs a single full weight and sources that advance by exactly one pixel, so a
        // cut that starts at pixel 5 still qualifies.
        const bool copy = count_[size_t(i)] == 1 && Weights(i)[0] == (1 << kFilterBits) &&
                          first_[size_t(i)] == first_[0] + i;
        identity_ = identity_ && copy;
    }
    // Ends never decrease after the pass above, so the last output's end is the largest.
    needed_end_ = first_.back() + count_.back();
}

// The initialisers read sizes through the member source_, since the parameter of nearly the same
// name has been moved from; source_ is declared first and so is ready by then. For a bottom-up
// source the window is counted from the other end: y 10 and height 30 in 100 rows start at row 60.
ScaledSource::ScaledSource(std::unique_ptr<PictureSource> source, const SourceWindow& window,
                           int32_t width, int32_t height)
    : source_(std::move(source)),
      width_(width),
      height_(height),
      source_width_(source_->Width()),
      source_height_(source_->Height()) {
    // Rows are counted in the order the source gives them.
    const double y = source_->TopDown() ? window.y : source_height_ - window.y - window.height;
    group_x_ = GroupFor(window.width, width);
    group_y_ = GroupFor(window.height, height);
    grouped_width_ = DivideUp(source_width_, group_x_);
    grouped_height_ = DivideUp(source_height_, group_y_);
    horizontal_ = std::make_unique<AxisFilter>(grouped_width_, window.x / group_x_,
                                               window.width / group_x_, width);
    vertical_ = std::make_unique<AxisFilter>(grouped_height_, y / group_y_,
                                             window.height / group_y_, height);
    // One direction that needs filtering, or any grouping, sends every row through the full path.
    copy_ = group_x_ == 1 && group_y_ == 1 && horizontal_->Identity() && vertical_->Identity();
    copy_x_ = horizontal_->First(0);
    copy_y_ = vertical_->First(0);

    const std::vector<PaletteEntry>& palette = source_->Palette();
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
        palette_bgr_[3 * i] = palette[i].blue;
        palette_bgr_[3 * i + 1] = palette[i].green;
        palette_bgr_[3 * i + 2] = palette[i].red;
    }
    source_row_.assign(
        size_t(BitmapStride(uint64_t(source_width_), source_->BitCount())) + kRowSlack, 0);
    // Holds two rows at once, the expanded one and behind it the grouped one, each with its own
    // slack, because averaging reads the first while writing the second.
    if (source_->BitCount() == 8 && group_x_ > 1) {
        bgr_row_.assign(size_t(source_width_) * 3 + size_t(grouped_width_) * 3 + 2 * kRowSlack, 0);
    } else if (source_->BitCount() == 8 || group_x_ > 1) {
        bgr_row_.assign(size_t(std::max(source_width_, grouped_width_)) * 3 + kRowSlack, 0);
    }
    if (copy_) return;
    // The 16 extra bytes take the fourth value that the vector filters store after the last pixel.
    ring_stride_ = (size_t(width) * 3 + 16 + 15) / 16 * 16;
    ring_rows_ = vertical_->MaxCount();
    ring_.assign(ring_stride_ * size_t(ring_rows_ + (group_y_ > 1 ? 1 : 0)), 0);
    if (group_y_ > 1) sum_.assign(size_t(width) * 3, 0);
    // One pointer more than the longest span, for the partner row of an odd count.
    taps_.resize(size_t(ring_rows_) + 1);
}

ScaledSource::~ScaledSource() = default;

// Takes the next source row and returns it as blue-green-red pixels, grouped across if needed. The
// result points into source_row_ or bgr_row_ and holds only until the next call.
const uint8_t* ScaledSource::ReadSourceRow() {
    uint8_t* rows[1] = {source_row_.data()};
    source_->ReadRows(rows, 1);
    ++read_;
    const uint8_t* bgr = source_row_.data();
    if (source_->BitCount() == 8) {
        uint8_t* expanded = bgr_row_.data();
        for (int32_t x = 0; x < source_width_; ++x) {
            std::memcpy(expanded + 3 * x, palette_bgr_ + 3 * size_t(bgr[x]), 3);
        }
        bgr = expanded;
    }
    if (group_x_ > 1) {
        uint8_t* grouped = bgr_row_.data() +
                           (source_->BitCount() == 8 ? size_t(source_width_) * 3 + kRowSlack : 0);
        AverageColumns(bgr, source_width_, group_x_, grouped);
        bgr = grouped;
    }
    return bgr;
}

// One row of the vertical grid: rows source rows filtered and, for groups, averaged.
void ScaledSource::ReadGroup(int16_t* out, int32_t rows) {
    if (group_y_ == 1) {
        FilterRow(ReadSourceRow(), out, *horizontal_);
        return;
    }
    // The spare ring row past the filter's span holds each filtered row of the group.
    int16_t* one = &ring_[ring_stride_ * size_t(ring_rows_)];
    std::fill(sum_.begin(), sum_.end(), 0);
    for (int32_t k = 0; k < rows; ++k) {
        FilterRow(ReadSourceRow(), one, *horizontal_);
        for (size_t x = 0; x < sum_.size(); ++x) sum_[x] += one[x];
    }
    for (size_t x = 0; x < sum_.size(); ++x) {
        const int32_t s = sum_[x];
        // Division truncates towards zero, so the half is added with the sign of the sum: for 2
        // rows, 7 gives 4 and -7 gives -4.
        out[x] = Clamp16((s >= 0 ? s + rows / 2 : s - rows / 2) / rows);
    }
}

// Makes the grouped rows before end available in the ring. Row n goes to slot n % ring_rows_, over
// a row that no later output needs, because starts never decrease and no span is longer than the
// ring.
void ScaledSource::Fill(int32_t end) {
    if (filled_ < vertical_->NeededFirst()) {
        // Rows above the window are passed over unfiltered, counted in source rows: a first needed
        // row of 12 in groups of 5 skips 60. This happens at most once, before the first output.
        const int32_t to = std::min(source_height_, vertical_->NeededFirst() * group_y_);
        source_->SkipRows(to - read_);
        read_ = to;
        filled_ = vertical_->NeededFirst();
    }
    for (; filled_ < end; ++filled_) {
        // The last group may be short: 62 rows in groups of 5 leave 2 for it.
        const int32_t rows = std::min(group_y_, source_height_ - read_);
        ReadGroup(&ring_[ring_stride_ * size_t(filled_ % ring_rows_)], rows);
    }
}

void ScaledSource::NextRow(uint8_t* out) {
    if (copy_) {
        // Skips only ahead of the first output row; afterwards read_ keeps in step with copy_y_ +
        // next_.
        if (read_ < copy_y_ + next_) {
            source_->SkipRows(copy_y_ + next_ - read_);
            read_ = copy_y_ + next_;
        }
        uint8_t* rows[1] = {source_row_.data()};
        source_->ReadRows(rows, 1);
        ++read_;
        const uint8_t* in = source_row_.data();
        if (source_->BitCount() == 8) {
            for (int32_t x = 0; x < width_; ++x) {
                std::memcpy(out + 3 * x, palette_bgr_ + 3 * size_t(in[copy_x_ + x]), 3);
            }
        } else {
            std::memcpy(out, in + 3 * size_t(copy_x_), size_t(width_) * 3);
        }
        ++next_;
        return;
    }
    const int32_t first = vertical_->First(next_), count = vertical_->Count(next_);
    Fill(first + count);
    for (int32_t k = 0; k < count; ++k) {
        // The span can wrap round the ring: with 6 slots, rows 10 to 15 lie in slots 4, 5, 0, 1,
        // 2, 3. The pointers put them back in order for the weights.
        taps_[size_t(k)] = &ring_[ring_stride_ * size_t((first + k) % ring_rows_)];
    }
    // Repeats the last row as the partner the vector code loads for an odd count; its weight is
    // zero, so any readable row would do.
    taps_[size_t(count)] = taps_[size_t(count) - 1];
    CombineRows(taps_.data(), vertical_->Weights(next_), count, out, size_t(width_) * 3);
    ++next_;
}

void ScaledSource::ReadRows(uint8_t* const* rows, int32_t count) {
    for (int32_t i = 0; i < count; ++i) NextRow(rows[i]);
}

void ScaledSource::Finish() {
    // Rows below the window, or those of outputs that were not asked for, are still unread here
    // and are passed over before the source is finished.
    if (read_ < source_height_) source_->SkipRows(source_height_ - read_);
    read_ = source_height_;
    source_->Finish();
}

}  // namespace kyrc

#include "picture/bitmap_dither.h"

#include <algorithm>

#include "picture/vector_level.h"

#ifdef KYRC_X86_VECTORS
#include <immintrin.h>
#define KYRC_DITHER_SIMD 1
#endif

namespace kyrc {
namespace {

constexpr int kMaxSample = 255;

// The 16 x 16 ordered-dither matrix libjpeg uses: for each bit k of the column x and of
// x ^ y, the pair (x_k, (x ^ y)_k) is put at bits 2k+1, 2k, and the byte is read backwards.
int DitherMatrix(int y, int x) {
    int v = 0;
    for (int k = 0; k < 4; ++k) {
        v |= ((((x >> k) & 1) << 1) | (((x ^ y) >> k) & 1)) << (2 * k);
    }
    int reversed = 0;
    for (int b = 0; b < 8; ++b) reversed |= ((v >> b) & 1) << (7 - b);
    return reversed;
}

// Levels per colour for a cube of at most colors entries: equal sides first, then one more
// level for green, red, blue in turn while the cube still fits.
void CubeLevels(int colors, int levels[3]) {
    int side = 1;
    while ((side + 1) * (side + 1) * (side + 1) <= colors) ++side;
    int total = side * side * side;
    for (int c = 0; c < 3; ++c) levels[c] = side;
    static const int kOrder[3] = {1, 0, 2};  // green, red, blue: by how much the eye sees
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < 3; ++i) {
            const int c = kOrder[i];
            const int grown = total / levels[c] * (levels[c] + 1);
            if (grown > colors) break;
            ++levels[c];
            total = grown;
            changed = true;
        }
    }
}

// The colour value of level j of maxj + 1, and the largest input value that maps to level j.
int OutputValue(int j, int maxj) { return (j * kMaxSample + maxj / 2) / maxj; }
int LargestInput(int j, int maxj) { return ((2 * j + 1) * kMaxSample + maxj) / (2 * maxj); }

#ifdef KYRC_DITHER_SIMD

// Shuffles that gather blue, green or red of 16 pixels from their 48 bytes (3 vectors).
struct Gather {
    alignas(16) int8_t mask[3][3][16];  // [colour][source vector][lane]
    Gather() {
        for (int colour = 0; colour < 3; ++colour) {
            for (int v = 0; v < 3; ++v) {
                for (int p = 0; p < 16; ++p) {
                    const int k = 3 * p + colour;
                    mask[colour][v][p] = int8_t(k / 16 == v ? k % 16 : 0x80);
                }
            }
        }
    }
};

const Gather kGather;

// Six levels per colour. With t = min(max(v - down, 0) + up, 255), where up holds the positive
// dither plus 24 and down the negative one, level = t * 1286 >> 16 (the constructor checks
// this against the tables), and index = 36 red + 6 green + blue.
KYRC_ALIGN_STACK __attribute__((target("ssse3"))) void QuantizeSsse3(
    const uint8_t* bgr, uint8_t* out, size_t blocks, const uint8_t* up, const uint8_t* down) {
    const __m128i raise = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up));
    const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(down));
    const __m128i zero = _mm_setzero_si128();
    const __m128i scale = _mm_set1_epi16(1286);
    const __m128i six = _mm_set1_epi16(6);
    __m128i masks[3][3];
    for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 3; ++v) {
            masks[c][v] = _mm_load_si128(reinterpret_cast<const __m128i*>(kGather.mask[c][v]));
        }
    }
    for (size_t i = 0; i < blocks; ++i, bgr += 48, out += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 32));
        __m128i lo[3], hi[3];
        for (int colour = 0; colour < 3; ++colour) {
            __m128i plane = _mm_or_si128(
                _mm_or_si128(_mm_shuffle_epi8(a, masks[colour][0]),
                             _mm_shuffle_epi8(b, masks[colour][1])),
                _mm_shuffle_epi8(c, masks[colour][2]));
            plane = _mm_adds_epu8(_mm_subs_epu8(plane, lower), raise);
            lo[colour] = _mm_mulhi_epu16(_mm_unpacklo_epi8(plane, zero), scale);
            hi[colour] = _mm_mulhi_epu16(_mm_unpackhi_epi8(plane, zero), scale);
        }
        const __m128i index_lo = _mm_add_epi16(
            _mm_mullo_epi16(_mm_add_epi16(_mm_mullo_epi16(lo[2], six), lo[1]), six), lo[0]);
        const __m128i index_hi = _mm_add_epi16(
            _mm_mullo_epi16(_mm_add_epi16(_mm_mullo_epi16(hi[2], six), hi[1]), six), hi[0]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(index_lo, index_hi));
    }
}

// The same for two blocks at once, one in each half of the registers.
KYRC_ALIGN_STACK __attribute__((target("avx2"))) void QuantizeAvx2(
    const uint8_t* bgr, uint8_t* out, size_t pairs, const uint8_t* up, const uint8_t* down) {
    const __m256i raise = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(up)));
    const __m256i lower = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(down)));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i scale = _mm256_set1_epi16(1286);
    const __m256i six = _mm256_set1_epi16(6);
    __m256i masks[3][3];
    for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 3; ++v) {
            masks[c][v] = _mm256_broadcastsi128_si256(
                _mm_load_si128(reinterpret_cast<const __m128i*>(kGather.mask[c][v])));
        }
    }
    for (size_t i = 0; i < pairs; ++i, bgr += 96, out += 32) {
        __m256i in[3];
        for (int v = 0; v < 3; ++v) {
            const auto* p = reinterpret_cast<const __m128i*>(bgr + 16 * v);
            in[v] = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(p)),
                                            _mm_loadu_si128(p + 3), 1);
        }
        const __m256i a = in[0], b = in[1], c = in[2];
        __m256i lo[3], hi[3];
        for (int colour = 0; colour < 3; ++colour) {
            __m256i plane = _mm256_or_si256(
                _mm256_or_si256(_mm256_shuffle_epi8(a, masks[colour][0]),
                                _mm256_shuffle_epi8(b, masks[colour][1])),
                _mm256_shuffle_epi8(c, masks[colour][2]));
            plane = _mm256_adds_epu8(_mm256_subs_epu8(plane, lower), raise);
            lo[colour] = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(plane, zero), scale);
            hi[colour] = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(plane, zero), scale);
        }
        const __m256i index_lo = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_add_epi16(_mm256_mullo_epi16(lo[2], six), lo[1]), six),
            lo[0]);
        const __m256i index_hi = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_add_epi16(_mm256_mullo_epi16(hi[2], six), hi[1]), six),
            hi[0]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_packus_epi16(index_lo, index_hi));
    }
}

#endif  // KYRC_DITHER_SIMD

}  // namespace

ColorCubeDither::ColorCubeDither(int colors) {
    int levels[3];
    CubeLevels(std::max(colors, 8), levels);
    const int total = levels[0] * levels[1] * levels[2];
    palette_.resize(size_t(total));
    int block = total;
    for (int c = 0; c < 3; ++c) {
        const int n = levels[c], maxj = n - 1;
        const int span = block;
        block = span / n;
        // Colour values: component c is level (index / block) % n.
        for (int i = 0; i < total; ++i) {
            const auto value = uint8_t(OutputValue(i / block % n, maxj));
            if (c == 0) palette_[size_t(i)].red = value;
            if (c == 1) palette_[size_t(i)].green = value;
            if (c == 2) palette_[size_t(i)].blue = value;
        }
        // Index table, clamped beyond both ends.
        int level = 0, up_to = LargestInput(0, maxj);
        for (int v = 0; v <= kMaxSample; ++v) {
            while (v > up_to) up_to = LargestInput(++level, maxj);
            index_[c][kPad + v] = uint8_t(level * block);
        }
        for (int v = 1; v <= kPad; ++v) {
            index_[c][kPad - v] = index_[c][kPad];
            index_[c][kPad + kMaxSample + v] = index_[c][kPad + kMaxSample];
        }
        // Dither offsets, rounded toward zero.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const int num = (255 - 2 * DitherMatrix(y, x)) * kMaxSample;
                const int den = 2 * 256 * maxj;
                dither_[c][y][x] = num > 0 ? num / den : -((-num) / den);
            }
        }
    }
#ifdef KYRC_DITHER_SIMD
    vector_ = levels[0] == 6 && levels[1] == 6 && levels[2] == 6 ? VectorLevel() : 0;
    for (int c = 0; c < 3 && vector_; ++c) {
        const int weight = c == 0 ? 36 : c == 1 ? 6 : 1;
        for (int u = 0; u <= kMaxSample; ++u) {
            if (index_[c][kPad + u] != weight * (std::min(u + 24, 255) * 1286 >> 16)) vector_ = 0;
        }
    }
#endif
}

void ColorCubeDither::QuantizeRowPlain(const uint8_t* bgr, uint8_t* indices, size_t width,
                                       uint32_t row) const {
    const int* dr = dither_[0][row & 15];
    const int* dg = dither_[1][row & 15];
    const int* db = dither_[2][row & 15];
    const uint8_t* ir = index_[0] + kPad;
    const uint8_t* ig = index_[1] + kPad;
    const uint8_t* ib = index_[2] + kPad;
    for (size_t x = 0; x < width; ++x, bgr += 3) {
        const size_t p = x & 15;
        indices[x] = uint8_t(ir[bgr[2] + dr[p]] + ig[bgr[1] + dg[p]] + ib[bgr[0] + db[p]]);
    }
}

void ColorCubeDither::QuantizeRow(const uint8_t* bgr, uint8_t* indices, size_t width,
                                  uint32_t row) const {
    size_t done = 0;
#ifdef KYRC_DITHER_SIMD
    if (vector_) {
        // The three colours have the same levels, so the same dither row.
        uint8_t up[16], down[16];
        for (int x = 0; x < 16; ++x) {
            const int d = dither_[0][row & 15][x];
            up[x] = uint8_t((d > 0 ? d : 0) + 24);
            down[x] = uint8_t(d < 0 ? -d : 0);
        }
        if (vector_ == 2) {
            const size_t pairs = width / 32;
            QuantizeAvx2(bgr, indices, pairs, up, down);
            done = pairs * 32;
        }
        const size_t blocks = (width - done) / 16;
        QuantizeSsse3(bgr + 3 * done, indices + done, blocks, up, down);
        done += blocks * 16;
    }
#endif
    // The rest starts at a multiple of 16, so the dither columns stay in step.
    if (done < width) QuantizeRowPlain(bgr + 3 * done, indices + done, width - done, row);
}

}  // namespace kyrc

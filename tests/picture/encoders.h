// PNG and WebP fixtures made with the libraries' own encoders, and the pixels a correct decoder
// must give for them: the source samples themselves for lossless kinds, libwebp's own decode
// for lossy WebP, laid over a background colour where they are transparent.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <png.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include "tests/picture/test_support.h"

namespace kyrc {
namespace test {

// 8-bit colour with alpha.
struct Rgba {
    uint8_t r, g, b, a;
};

// A colour value of depth bits scaled to 8 bits, as libpng scales it (16 bits rounded).
inline uint8_t To8(unsigned v, int depth) {
    if (depth == 16) return uint8_t((v * 255u + 32767u) / 65535u);
    return uint8_t(v * 255u / ((1u << depth) - 1u));
}

// v over background b with alpha a, rounded.
inline uint8_t Over(unsigned v, unsigned b, unsigned a) {
    return uint8_t((v * a + b * (255 - a) + 127) / 255);
}

inline Rgb Over(const Rgba& p, const Rgb& background) {
    return Rgb{Over(p.r, background.r, p.a), Over(p.g, background.g, p.a),
               Over(p.b, background.b, p.a)};
}

// A picture of samples at its own depth: per pixel 1 (grey or palette index), 2 (grey, alpha),
// 3 (RGB) or 4 (RGBA) values.
struct PngShape {
    int width = 37;
    int height = 23;
    int colour_type = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    std::vector<Rgb> palette;            // PNG_COLOR_TYPE_PALETTE
    std::vector<uint8_t> palette_alpha;  // its tRNS: alpha of the first entries
    bool colour_key = false;             // grey or RGB tRNS: key is the sample of (0, 0)
    std::function<std::vector<unsigned>(int x, int y)> sample;
};

inline int Channels(int colour_type) {
    switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
    }
}

// What the sample of (x, y) shows, before any background.
inline Rgba PngPixel(const PngShape& s, int x, int y) {
    const std::vector<unsigned> v = s.sample(x, y);
    const int d = s.depth;
    switch (s.colour_type) {
    case PNG_COLOR_TYPE_PALETTE: {
        const Rgb c = s.palette.at(v[0]);
        const uint8_t a = v[0] < s.palette_alpha.size() ? s.palette_alpha[v[0]] : 255;
        return Rgba{c.r, c.g, c.b, a};
    }
    case PNG_COLOR_TYPE_GRAY: {
        const uint8_t g = To8(v[0], d);
        const bool keyed = s.colour_key && v == s.sample(0, 0);
        return Rgba{g, g, g, uint8_t(keyed ? 0 : 255)};
    }
    case PNG_COLOR_TYPE_GRAY_ALPHA: {
        const uint8_t g = To8(v[0], d);
        return Rgba{g, g, g, To8(v[1], d)};
    }
    case PNG_COLOR_TYPE_RGB: {
        const bool keyed = s.colour_key && v == s.sample(0, 0);
        return Rgba{To8(v[0], d), To8(v[1], d), To8(v[2], d), uint8_t(keyed ? 0 : 255)};
    }
    default: return Rgba{To8(v[0], d), To8(v[1], d), To8(v[2], d), To8(v[3], d)};
    }
}

// The samples of row y packed as the PNG stores them (big-endian 16-bit, bits from the top).
inline Bytes PngRow(const PngShape& s, int y) {
    const int channels = Channels(s.colour_type);
    Bytes row(size_t((s.width * channels * s.depth + 7) / 8), 0);
    size_t bit = 0;
    for (int x = 0; x < s.width; ++x) {
        const std::vector<unsigned> v = s.sample(x, y);
        for (int c = 0; c < channels; ++c, bit += size_t(s.depth)) {
            const unsigned value = v.at(size_t(c));
            if (s.depth == 16) {
                row[bit / 8] = uint8_t(value >> 8);
                row[bit / 8 + 1] = uint8_t(value);
            } else if (s.depth == 8) {
                row[bit / 8] = uint8_t(value);
            } else {
                row[bit / 8] |= uint8_t(value << (8 - s.depth - bit % 8));
            }
        }
    }
    return row;
}

struct PngChunk {
    const char* name;
    Bytes data;
    bool before_image;  // else after the image data
};

inline Bytes EncodePng(const PngShape& s, const std::vector<PngChunk>& extra = {}) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the fixture");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.depth, s.colour_type,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte;
    for (const Rgb& c : s.palette) plte.push_back(png_color{c.r, c.g, c.b});
    if (!plte.empty()) png_set_PLTE(png, info, plte.data(), int(plte.size()));
    png_color_16 key{};
    if (s.colour_key) {
        const std::vector<unsigned> v = s.sample(0, 0);
        if (s.colour_type == PNG_COLOR_TYPE_GRAY) {
            key.gray = png_uint_16(v[0]);
        } else {
            key.red = png_uint_16(v[0]);
            key.green = png_uint_16(v[1]);
            key.blue = png_uint_16(v[2]);
        }
    }
    if (!s.palette_alpha.empty() || s.colour_key) {
        png_set_tRNS(png, info, s.palette_alpha.data(), int(s.palette_alpha.size()), &key);
    }
    png_write_info(png, info);
    for (const PngChunk& c : extra) {
        if (c.before_image) {
            png_write_chunk(png, reinterpret_cast<png_const_bytep>(c.name), c.data.data(),
                            c.data.size());
        }
    }
    std::vector<Bytes> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < s.height; ++y) rows.push_back(PngRow(s, y));
    for (Bytes& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    for (const PngChunk& c : extra) {
        if (!c.before_image) {
            png_write_chunk(png, reinterpret_cast<png_const_bytep>(c.name), c.data.data(),
                            c.data.size());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline void PutBe32(Bytes& b, uint32_t v) {
    b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

inline uint32_t Be32(const Bytes& b, size_t at) {
    return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 |
           uint32_t(b.at(at + 3));
}

// Where the chunk of that name starts (its length field); npos when there is none.
inline size_t FindChunk(const Bytes& png, const char* name) {
    for (size_t at = 8; at + 8 <= png.size(); at += 12 + Be32(png, at)) {
        if (std::memcmp(&png[at + 4], name, 4) == 0) return at;
    }
    return std::string::npos;
}

// Sets the CRC of the chunk at `at` to match its type and data.
inline void FixChunkCrc(Bytes& png, size_t at) {
    const uint32_t length = Be32(png, at);
    const uLong crc = crc32(0, &png[at + 4], uInt(length + 4));
    for (int i = 0; i < 4; ++i) png[at + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
}

// A chunk of its own: length, type, data, CRC.
inline Bytes MakeChunk(const char* name, const Bytes& data) {
    Bytes c;
    PutBe32(c, uint32_t(data.size()));
    c.insert(c.end(), name, name + 4);
    c.insert(c.end(), data.begin(), data.end());
    c.insert(c.end(), 4, 0);
    FixChunkCrc(c, 0);
    return c;
}

// An animated PNG: shape's picture is the default image (and the first frame); a second frame
// of other pixels follows in fcTL and fdAT chunks.
inline Bytes EncodeApng(const PngShape& first, const PngShape& second) {
    Bytes actl;
    PutBe32(actl, 2);  // frames
    PutBe32(actl, 0);  // loops forever
    const auto fctl = [&](uint32_t sequence) {
        Bytes f;
        PutBe32(f, sequence);
        PutBe32(f, uint32_t(first.width));
        PutBe32(f, uint32_t(first.height));
        PutBe32(f, 0);
        PutBe32(f, 0);
        f.insert(f.end(), {0, 1, 0, 10, 0, 0});  // 1/10 s, no disposal, source over
        return f;
    };
    Bytes raw;
    for (int y = 0; y < second.height; ++y) {
        raw.push_back(0);  // no filter
        const Bytes row = PngRow(second, y);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    Bytes fdat;
    PutBe32(fdat, 2);
    fdat.insert(fdat.end(), packed.begin(), packed.begin() + long(size));
    return EncodePng(first, {{"acTL", actl, true},
                             {"fcTL", fctl(0), true},
                             {"fcTL", fctl(1), false},
                             {"fdAT", fdat, false}});
}

// Non-premultiplied blue-green-red-alpha pixels of a picture.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<Rgba> at;  // row by row from the top
    Rgba Get(int x, int y) const { return at.at(size_t(y) * size_t(width) + size_t(x)); }
};

inline Pixels MakePixels(int width, int height, const std::function<Rgba(int, int)>& pixel) {
    Pixels p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) p.at.push_back(pixel(x, y));
    }
    return p;
}

inline Bytes FreeWebp(uint8_t* data, size_t size) {
    if (!data || size == 0) throw std::runtime_error("libwebp could not encode the fixture");
    Bytes bytes(data, data + size);
    WebPFree(data);
    return bytes;
}

// A still WebP of the pixels, lossy at the given quality or lossless, with alpha when asked.
inline Bytes EncodeWebp(const Pixels& p, bool lossless, bool alpha, float quality = 75) {
    std::vector<uint8_t> rgba;
    for (const Rgba& c : p.at) {
        rgba.insert(rgba.end(), {c.r, c.g, c.b});
        if (alpha) rgba.push_back(c.a);
    }
    uint8_t* out = nullptr;
    size_t size;
    const int stride = p.width * (alpha ? 4 : 3);
    if (lossless) {
        size = alpha ? WebPEncodeLosslessRGBA(rgba.data(), p.width, p.height, stride, &out)
                     : WebPEncodeLosslessRGB(rgba.data(), p.width, p.height, stride, &out);
    } else {
        size = alpha ? WebPEncodeRGBA(rgba.data(), p.width, p.height, stride, quality, &out)
                     : WebPEncodeRGB(rgba.data(), p.width, p.height, stride, quality, &out);
    }
    return FreeWebp(out, size);
}

// libwebp's own decode of a WebP, for the lossy kinds.
inline Pixels DecodeWebpReference(const Bytes& webp) {
    Pixels p;
    uint8_t* rgba = WebPDecodeRGBA(webp.data(), webp.size(), &p.width, &p.height);
    if (!rgba) throw std::runtime_error("libwebp could not decode the fixture");
    for (size_t i = 0; i < size_t(p.width) * size_t(p.height); ++i) {
        p.at.push_back(Rgba{rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]});
    }
    WebPFree(rgba);
    return p;
}

struct WebpFrame {
    Bytes webp;  // a still WebP
    int x = 0;
    int y = 0;
};

// An animation on a canvas of the given size.
inline Bytes EncodeWebpAnimation(int width, int height, const std::vector<WebpFrame>& frames) {
    WebPMux* mux = WebPMuxNew();
    for (const WebpFrame& f : frames) {
        WebPMuxFrameInfo info{};
        info.bitstream = WebPData{f.webp.data(), f.webp.size()};
        info.x_offset = f.x;
        info.y_offset = f.y;
        info.duration = 100;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = WEBP_MUX_BLEND;
        if (WebPMuxPushFrame(mux, &info, 1) != WEBP_MUX_OK) {
            throw std::runtime_error("mux frame");
        }
    }
    WebPMuxSetCanvasSize(mux, width, height);
    const WebPMuxAnimParams params{0xFF0000FFu, 0};  // a blue background the player may use
    WebPMuxSetAnimationParams(mux, &params);
    WebPData out{nullptr, 0};
    const WebPMuxError assembled = WebPMuxAssemble(mux, &out);
    WebPMuxDelete(mux);
    if (assembled != WEBP_MUX_OK) throw std::runtime_error("mux assemble");
    Bytes bytes(out.bytes, out.bytes + out.size);
    WebPDataClear(&out);
    return bytes;
}

}  // namespace test
}  // namespace kyrc

// Shared helpers of the converter tests: JPEG data made with libjpeg's own compressor, the
// reference decode with libjpeg, and a parser for the BMP files we write.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/local_files.h"

namespace kyrc {
namespace test {

using Bytes = std::vector<uint8_t>;

struct Rgb {
    uint8_t r, g, b;
};

// A smooth picture with some edges, so every setting changes the decoded bytes.
inline Rgb Pattern(int x, int y) {
    // Squares of eight pixels: at x = 8, y = 0 the sum is 1, so blue gains 90; at x = 8, y = 8 it
    // is 2 and blue gains nothing.
    const int checker = (x / 8 + y / 8) % 2;
    // The casts keep the low eight bits, which gives the edges: on row 0 red climbs to 252 at x =
    // 36 and drops to 3 at x = 37.
    return Rgb{uint8_t(x * 7 + y), uint8_t(y * 5), uint8_t((x ^ y) * 3 + checker * 90)};
}

// Settings for EncodeJpeg. When flags clash, grey wins over cmyk, and separate_scans replaces the
// scan script that progressive sets up.
struct JpegShape {
    int width = 64;
    int height = 48;
    bool grey = false;
    bool cmyk = false;           // Adobe-style inverted CMYK: pixel gives C, M, Y; K is 255 - x
    bool progressive = false;
    bool separate_scans = false;  // sequential, one scan per component
    int quality = 90;
    std::function<Rgb(int, int)> pixel = Pattern;
};

// Compresses the shape row by row in memory and returns the whole file. The standard libjpeg error
// handler ends the process on a fatal error, so a shape libjpeg rejects stops the test program
// instead of throwing.
inline Bytes EncodeJpeg(const JpegShape& shape) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // A null buffer with size 0 makes jpeg_mem_dest allocate its own and replace it as the data
    // grows; this function then has to free it.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(shape.width);
    cinfo.image_height = JDIMENSION(shape.height);
    const int components = shape.grey ? 1 : shape.cmyk ? 4 : 3;
    cinfo.input_components = components;
    cinfo.in_color_space = shape.grey ? JCS_GRAYSCALE : shape.cmyk ? JCS_CMYK : JCS_RGB;
    // Needs in_color_space set beforehand, and resets the other parameters, so quality and scan
    // script must come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, shape.quality, TRUE);
    if (shape.progressive) jpeg_simple_progression(&cinfo);
    // cinfo keeps a pointer to this array, so it must live until compression is finished and
    // cannot move into the block below.
    jpeg_scan_info scans[4];
    if (shape.separate_scans) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            // One component, coefficients 0 to 63, no successive approximation: a complete
            // sequential scan.
            scans[c] = jpeg_scan_info{1, {c, 0, 0, 0}, 0, 63, 0, 0};
        }
        cinfo.scan_info = scans;
        cinfo.num_scans = cinfo.num_components;
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(shape.width) * size_t(components));
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < shape.width; ++x) {
            const Rgb p = shape.pixel(x, y);
            uint8_t* at = &row[size_t(x) * size_t(components)];
            if (shape.grey) {
                // A grey picture takes the green channel alone; red and blue of the pattern are
                // dropped.
                at[0] = p.g;
            } else {
                at[0] = p.r;
                at[1] = p.g;
                at[2] = p.b;
                // K falls by 3 for each pixel and wraps: 255 at x = 0, 0 at x = 85, 253 at x = 86.
                if (shape.cmyk) at[3] = uint8_t(255 - (x * 3) % 256);
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Valid only after jpeg_finish_compress, which flushes the data and sets out and size; the
    // copy must precede the free.
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

// An APP1 EXIF block holding only an orientation, put right after the start marker.
inline Bytes WithExifOrientation(const Bytes& jpeg, unsigned orientation, bool big_endian = false) {
    // Byte order mark, the number 42, then the offset 8 of the first directory, counted from the
    // start of this TIFF block.
    Bytes tiff = big_endian ? Bytes{'M', 'M', 0, 42, 0, 0, 0, 8}
                            : Bytes{'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto put16 = [&](unsigned v) {
        if (big_endian) {
            tiff.push_back(uint8_t(v >> 8));
            tiff.push_back(uint8_t(v));
        } else {
            tiff.push_back(uint8_t(v));
            tiff.push_back(uint8_t(v >> 8));
        }
    };
    const auto put32 = [&](unsigned v) {
        // The halves go out in the chosen byte order too: 3 becomes 03 00 00 00 in little endian
        // and 00 00 00 03 in big endian.
        put16(big_endian ? v >> 16 : v & 0xFFFF);
        put16(big_endian ? v & 0xFFFF : v >> 16);
    };
    put16(2);  // entries: another tag first, then the orientation
    put16(0x010F), put16(2), put32(3);  // Make, ASCII, "ci" in the value field itself
    tiff.insert(tiff.end(), {'c', 'i', 0, 0});
    // Type 3 is a 16-bit value. It fills the first two bytes of the four-byte value field in
    // either byte order, so the zero padding follows it.
    put16(0x0112), put16(3), put32(1), put16(orientation), put16(0);
    put32(0);  // no next directory
    Bytes app1{'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // A segment's length counts its own two bytes but not the marker: 6 + 38 bytes of content give
    // 46, stored as 00 2E.
    const size_t length = app1.size() + 2;
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)});
    out.insert(out.end(), app1.begin(), app1.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// Position of the last marker FF code in the data ("npos" when none).
inline size_t LastMarker(const Bytes& jpeg, uint8_t code) {
    // Searches backwards, so the first hit is the last marker. Expects data that is not empty, as
    // the index starts at size() - 1.
    for (size_t i = jpeg.size() - 1; i > 0; --i) {
        if (jpeg[i - 1] == 0xFF && jpeg[i] == code) return i - 1;
    }
    return std::string::npos;
}

// Settings for DecodeReference. The picture is scaled by 1 / scale_denom; with fast off, libjpeg's
// defaults for DCT, passes and dithering stay in force.
struct ReferenceParams {
    unsigned scale_denom = 1;
    bool smoothing = true;
    bool grey = false;
    bool quantize = false;
    bool fast = true;  // IFAST, one pass, ordered dither
};

// Decoded top-down rows: RGB triples, or indices into colormap (RGB triples) when quantized.
struct Reference {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<Bytes> rows;
    std::vector<Rgb> colormap;
};

// Decodes with libjpeg itself to get the rows that the program's output is compared with. As in
// EncodeJpeg, a fatal libjpeg error ends the process.
inline Reference DecodeReference(const Bytes& jpeg, const ReferenceParams& p) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header fills in the default decoding parameters, so the changes belong between
    // it and jpeg_start_decompress.
    cinfo.scale_num = 1;
    cinfo.scale_denom = p.scale_denom;
    cinfo.do_block_smoothing = p.smoothing;
    if (p.grey) cinfo.out_color_space = JCS_GRAYSCALE;
    if (p.quantize) {
        cinfo.quantize_colors = TRUE;
        // An upper limit. The one-pass quantizer builds a colour cube that fits below it, 6 x 6 x
        // 6 = 216 for RGB, hence the loop over actual_number_of_colors later.
        cinfo.desired_number_of_colors = 236;
    }
    if (p.fast) {
        cinfo.dct_method = JDCT_IFAST;
        cinfo.two_pass_quantize = FALSE;
        cinfo.dither_mode = JDITHER_ORDERED;
    }
    jpeg_start_decompress(&cinfo);
    Reference ref;
    ref.width = int(cinfo.output_width);
    ref.height = int(cinfo.output_height);
    ref.components = cinfo.output_components;
    if (cinfo.quantize_colors) {
        for (int i = 0; i < cinfo.actual_number_of_colors; ++i) {
            // With a single output component the colormap has one row, so rows 1 and 2 must not be
            // touched; the grey value serves for all three channels.
            const bool g = cinfo.out_color_components == 1;
            ref.colormap.push_back(Rgb{cinfo.colormap[0][i], cinfo.colormap[g ? 0 : 1][i],
                                       cinfo.colormap[g ? 0 : 2][i]});
        }
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // Quantized output has one component, so the same row size holds one index per pixel.
        Bytes row(size_t(ref.width) * size_t(ref.components));
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        ref.rows.push_back(std::move(row));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return ref;
}

// Little-endian read; at() throws std::out_of_range when the data ends too early.
inline uint32_t Le32(const Bytes& b, size_t at) {
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
           uint32_t(b.at(at + 3)) << 24;
}
inline uint16_t Le16(const Bytes& b, size_t at) { return uint16_t(b.at(at) | b.at(at + 1) << 8); }

// A BMP file as we write it: BITMAPINFOHEADER, bottom-up, BI_RGB, 8 or 24 bits.
struct ParsedBmp {
    int32_t width = 0;
    int32_t height = 0;
    unsigned bit_count = 0;
    std::vector<Rgb> palette;
    std::vector<Bytes> rows;  // top-down, without padding: indices or BGR triples

    // Looks the pixel up in the palette at 8 bits. Otherwise it swaps the stored blue, green, red:
    // pixel 2 is bytes 6 to 8, with red in byte 8.
    Rgb At(int x, int y) const {
        const Bytes& row = rows.at(size_t(y));
        if (bit_count == 8) return palette.at(row.at(size_t(x)));
        return Rgb{row.at(size_t(x) * 3 + 2), row.at(size_t(x) * 3 + 1), row.at(size_t(x) * 3)};
    }
};

// Strict on purpose: sizes, offsets and padding must all agree with each other, or it throws. The
// fields sit behind a 14-byte file header and a 40-byte info header, 54 bytes together.
inline ParsedBmp ParseBmp(const Bytes& b) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') throw std::runtime_error("not a BMP");
    if (Le32(b, 2) != b.size()) throw std::runtime_error("bfSize differs from the file size");
    if (Le32(b, 14) != 40 || Le32(b, 30) != 0 || Le16(b, 26) != 1) {
        throw std::runtime_error("unexpected header");
    }
    ParsedBmp bmp;
    bmp.width = int32_t(Le32(b, 18));
    bmp.height = int32_t(Le32(b, 22));
    bmp.bit_count = Le16(b, 28);
    const uint32_t colours = Le32(b, 46);
    for (uint32_t i = 0; i < colours; ++i) {
        // Palette entries take four bytes, blue first: entry 1 has blue at 58, green at 59 and red
        // at 60.
        bmp.palette.push_back(Rgb{b.at(54 + i * 4 + 2), b.at(54 + i * 4 + 1), b.at(54 + i * 4)});
    }
    const uint32_t off_bits = Le32(b, 10);
    if (off_bits != 54 + colours * 4) throw std::runtime_error("bfOffBits");
    // Rows are padded to four bytes: 61 pixels of 24 bits are 1464 bits or 183 bytes, and the
    // stride is 184.
    const size_t stride = (size_t(bmp.width) * bmp.bit_count + 31) / 32 * 4;
    if (Le32(b, 34) != stride * size_t(bmp.height)) throw std::runtime_error("biSizeImage");
    if (b.size() != off_bits + stride * size_t(bmp.height)) throw std::runtime_error("size");
    const size_t used = size_t(bmp.width) * bmp.bit_count / 8;
    for (int32_t y = 0; y < bmp.height; ++y) {
        // The file starts with the bottom row, so row 0 of the result comes from the last stride.
        const size_t at = off_bits + size_t(bmp.height - 1 - y) * stride;
        bmp.rows.emplace_back(b.begin() + long(at), b.begin() + long(at + used));
        for (size_t i = used; i < stride; ++i) {
            if (b[at + i] != 0) throw std::runtime_error("padding not zero");
        }
    }
    return bmp;
}

// Whole files on UTF-8 paths, through the program's own file layer (the W API on Windows).
inline Bytes ReadAll(const std::string& path) {
    // A file that cannot be opened gives the same empty result as an empty file.
    Bytes bytes;
    FileHandle f = OpenFile(path, "rb");
    if (!f) return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

inline void WriteAll(const std::string& path, const Bytes& bytes) {
    FileHandle f = OpenFile(path, "wb");
    // A short write throws as well, so a test does not go on with a truncated file.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Byte offset of the first SOF marker's height field, to forge large dimensions.
inline size_t SofDimensionsOffset(const Bytes& jpeg) {
    // Accepts baseline (C0) and progressive (C2) frames. The height follows the marker, length and
    // precision, 2 + 2 + 1 bytes; the bound keeps all four bytes of height and width inside the
    // data.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i + 5;
    }
    throw std::runtime_error("no SOF");
}

// Where the first SOF marker starts: FF, its code, two bytes of length, the precision.
inline size_t SofMarkerOffset(const Bytes& jpeg) { return SofDimensionsOffset(jpeg) - 5; }

// Rewrites the header alone and leaves the compressed data as it was. Height comes before width,
// high byte first: 300 is stored as 01 2C. Bits above the low 16 are lost.
inline void SetJpegSize(Bytes& jpeg, unsigned width, unsigned height) {
    const size_t at = SofDimensionsOffset(jpeg);
    jpeg[at] = uint8_t(height >> 8);
    jpeg[at + 1] = uint8_t(height);
    jpeg[at + 2] = uint8_t(width >> 8);
    jpeg[at + 3] = uint8_t(width);
}

}  // namespace test
}  // namespace kyrc

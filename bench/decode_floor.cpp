/*
 * Decodes one JPEG through libjpeg and discards the pixels. The parameters are set between
 * jpeg_read_header, which fills in defaults over them, and jpeg_start_decompress, which settles
 * the output size that the row buffer is computed from.
 */
#include "bench/decode_floor.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace kyrc {

int RunDecodeFloor(int argc, char** argv) {
    if (argc < 2 || argc > 3) return 2;
    const bool eight_bit = argc == 3 && std::strcmp(argv[2], "--8bit") == 0;
    if (argc == 3 && !eight_bit) return 2;
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) return 1;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);  // any error ends the process: fine for a benchmark
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = JDCT_IFAST;
    if (eight_bit) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 236;
        cinfo.two_pass_quantize = FALSE;
        cinfo.dither_mode = JDITHER_ORDERED;
    } else {
        cinfo.out_color_space = JCS_EXT_BGR;
    }
    jpeg_start_decompress(&cinfo);
    // One component per pixel with --8bit, a palette index, and three for BGR.
    const size_t row_bytes = size_t(cinfo.output_width) * size_t(cinfo.output_components);
    constexpr JDIMENSION kBand = 16;
    std::vector<JSAMPLE> band(row_bytes * kBand);
    JSAMPROW rows[kBand];
    for (JDIMENSION i = 0; i < kBand; ++i) rows[i] = band.data() + i * row_bytes;
    // A call may deliver fewer than the 16 rows asked for, so the loop follows output_scanline,
    // which libjpeg advances.
    while (cinfo.output_scanline < cinfo.output_height) {
        jpeg_read_scanlines(&cinfo, rows, kBand);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return 0;
}

}  // namespace kyrc

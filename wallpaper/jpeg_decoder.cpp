#include "wallpaper/jpeg_decoder.h"

// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "wallpaper/picture_errors.h"

namespace kyrc {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return. We leave with
// longjmp to the setjmp in RunHeaderPhase or RunDecodePhase; those functions and every
// callback in between hold only trivially destructible objects, so no destructor is skipped.
// The C++ exception is thrown afterwards, outside libjpeg.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// A premature end of the data only warns in libjpeg and the rest is filled grey; we refuse it.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    cinfo->err->num_warnings++;
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) ErrorExit(cinfo);
}

constexpr size_t kInputBufferSize = 64 * 1024;

struct SourceManager {
    jpeg_source_mgr pub;
    InputStream* stream;
    bool started;
    JOCTET buffer[kInputBufferSize];
};

void InitSource(j_decompress_ptr cinfo) {
    reinterpret_cast<SourceManager*>(cinfo->src)->started = false;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
    size_t n = src->stream->Read(src->buffer, kInputBufferSize);
    if (n == 0) {
        if (!src->started) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->started = true;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    while (count > long(src->bytes_in_buffer)) {
        count -= long(src->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

// Owns the decompressor; destroyed in a C++ frame that no longjmp crosses.
struct JpegSession {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    SourceManager src;
    PaletteEntry colormap[256];
    int colors;

    JpegSession() {
        std::memset(&cinfo, 0, sizeof cinfo);
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = ErrorExit;
        err.pub.emit_message = EmitMessage;
        err.message[0] = '\0';
        colors = 0;
    }
    ~JpegSession() { jpeg_destroy_decompress(&cinfo); }
    JpegSession(const JpegSession&) = delete;
    JpegSession& operator=(const JpegSession&) = delete;
};

bool IsCmyk(j_decompress_ptr cinfo) {
    return cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
}

void ApplySettings(j_decompress_ptr cinfo, const JpegDecodeSettings& settings) {
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1u << (settings.scale & 3);
    cinfo->do_block_smoothing = settings.smoothing ? TRUE : FALSE;
    if (IsCmyk(cinfo)) {
        // libjpeg has no CMYK to RGB conversion: we convert rows ourselves, in full colour.
        cinfo->out_color_space = JCS_CMYK;
    } else {
        if (settings.grayScale) cinfo->out_color_space = JCS_GRAYSCALE;
        if (settings.pixelFormat == jf8Bit || settings.grayScale) {
            cinfo->quantize_colors = TRUE;
            cinfo->desired_number_of_colors = kJpegQuantizedColors;
        } else {
            cinfo->out_color_space = JCS_EXT_BGR;  // the bitmap's byte order, no swap pass
        }
    }
    if (settings.performance == jpBestSpeed) {
        cinfo->dct_method = JDCT_IFAST;
        cinfo->two_pass_quantize = FALSE;
        cinfo->dither_mode = JDITHER_ORDERED;
    }
}

// Reads the header and fixes the output size. False after a libjpeg error.
bool RunHeaderPhase(JpegSession* s, InputStream* stream, const JpegDecodeSettings* settings) {
    if (setjmp(s->err.jump)) return false;
    jpeg_create_decompress(&s->cinfo);
    s->src.pub.init_source = InitSource;
    s->src.pub.fill_input_buffer = FillInputBuffer;
    s->src.pub.skip_input_data = SkipInputData;
    s->src.pub.resync_to_restart = jpeg_resync_to_restart;
    s->src.pub.term_source = TermSource;
    s->src.pub.bytes_in_buffer = 0;
    s->src.pub.next_input_byte = nullptr;
    s->src.stream = stream;
    s->cinfo.src = &s->src.pub;
    jpeg_read_header(&s->cinfo, TRUE);
    ApplySettings(&s->cinfo, *settings);
    jpeg_calc_output_dimensions(&s->cinfo);
    return true;
}

// Adobe's CMYK JPEGs store inverted values: 255 is no ink.
void CmykToBgr(const JSAMPLE* cmyk, uint8_t* bgr, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const unsigned k = cmyk[3];
        bgr[0] = uint8_t((cmyk[2] * k + 127) / 255);
        bgr[1] = uint8_t((cmyk[1] * k + 127) / 255);
        bgr[2] = uint8_t((cmyk[0] * k + 127) / 255);
    }
}

// Decodes every row straight into the bitmap's storage: top row first into the last stored
// row; CMYK rows go through cmykRow. False after a libjpeg error.
bool RunDecodePhase(JpegSession* s, uint8_t* lastRow, size_t stride, JSAMPLE* cmykRow) {
    if (setjmp(s->err.jump)) return false;
    j_decompress_ptr cinfo = &s->cinfo;
    jpeg_start_decompress(cinfo);
    if (cinfo->quantize_colors) {
        s->colors = cinfo->actual_number_of_colors;
        const bool grey = cinfo->out_color_components == 1;
        for (int i = 0; i < s->colors && i < 256; ++i) {
            s->colormap[i].red = cinfo->colormap[0][i];
            s->colormap[i].green = cinfo->colormap[grey ? 0 : 1][i];
            s->colormap[i].blue = cinfo->colormap[grey ? 0 : 2][i];
        }
    }
    JSAMPROW rows[16];
    while (cmykRow && cinfo->output_scanline < cinfo->output_height) {
        uint8_t* target = lastRow - cinfo->output_scanline * stride;
        jpeg_read_scanlines(cinfo, &cmykRow, 1);
        CmykToBgr(cmykRow, target, cinfo->output_width);
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION first = cinfo->output_scanline;
        JDIMENSION count = cinfo->output_height - first;
        if (count > 16) count = 16;
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = lastRow - (first + i) * stride;
        jpeg_read_scanlines(cinfo, rows, count);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

[[noreturn]] void ThrowDamaged(const JpegSession& s) {
    throw EInvalidGraphic(FormatMessage1(picture_text::kJpegDamaged, s.err.message));
}

}  // namespace

void DecodeJpeg(InputStream& stream, const JpegDecodeSettings& settings, Bitmap& bitmap,
                uint64_t limit) {
    bitmap.Clear();
    JpegSession session;
    if (!RunHeaderPhase(&session, &stream, &settings)) ThrowDamaged(session);
    const jpeg_decompress_struct& cinfo = session.cinfo;
    if (cinfo.output_width > uint32_t(INT32_MAX) || cinfo.output_height > uint32_t(INT32_MAX)) {
        throw EInvalidGraphic(FormatMessage1(picture_text::kTooLarge, "JPEG"));
    }
    const unsigned bits = cinfo.quantize_colors ? 8 : 24;
    const bool cmyk = cinfo.out_color_space == JCS_CMYK;
    if (cinfo.output_components != int(cmyk ? 4 : bits / 8)) {
        throw EInvalidGraphic(
            FormatMessage1(picture_text::kJpegDamaged, "unexpected colour layout"));
    }
    bitmap.Allocate(int32_t(cinfo.output_width), int32_t(cinfo.output_height), bits, limit);
    std::vector<JSAMPLE> cmykRow(cmyk ? size_t(cinfo.output_width) * 4 : 0);
    JSAMPLE* cmykBuffer = cmyk ? cmykRow.data() : nullptr;
    if (!RunDecodePhase(&session, bitmap.Row(0), bitmap.Stride(), cmykBuffer)) {
        bitmap.Clear();
        ThrowDamaged(session);
    }
    if (bits == 8) bitmap.Palette().assign(session.colormap, session.colormap + session.colors);
}

}  // namespace kyrc

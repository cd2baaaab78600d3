#include "picture/jpeg_decoder.h"

// jpeglib.h needs FILE and size_t declared first.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "picture/bitmap_dither.h"
#include "picture/decoder_messages.h"
#include "picture/bitmap_orientation.h"
#include "picture/jpeg_decoder_exif.h"
#include "picture/picture_errors.h"
#include "picture/picture_limits.h"

namespace kyrc {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return. We leave with
// longjmp to the setjmp of the phase function that called into libjpeg; those functions and
// every callback in between hold only trivially destructible objects, so no destructor is
// skipped. The C++ exception is thrown afterwards, outside libjpeg.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // The data ended before its end marker; libjpeg then goes on as if the marker came.
    bool end_of_data;
    char end_message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// A missing end marker is only noted: whether data was missing shows later. Running out of
// data inside a scan (libjpeg would fill the rest grey) is an error.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    err->pub.num_warnings++;
    const int code = err->pub.msg_code;
    if (code == JWRN_JPEG_EOF && !err->end_of_data) {
        err->end_of_data = true;
        (*cinfo->err->format_message)(cinfo, err->end_message);
    }
    if (code == JWRN_HIT_MARKER) ErrorExit(cinfo);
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

// How rows leave libjpeg: straight into the caller's rows, or through our own conversion.
enum class RowPath : uint8_t {
    kDirect,      // 24-bit blue-green-red or libjpeg's quantized indices
    kDither,      // blue-green-red quantized by ColorCubeDither
    kCmyk,        // CMYK converted to blue-green-red
    kCmykDither,  // CMYK converted, then quantized
};

constexpr int kChunkRows = 16;

}  // namespace

struct JpegDecoder::Session {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    SourceManager src;
    RowPath path = RowPath::kDirect;
    bool buffered = false;  // several scans: read whole before the output
    unsigned scanned = 0;   // components met in the scans so far
    int orientation = 1;
    int colors = 0;
    PaletteEntry colormap[256];
    std::vector<PaletteEntry> palette;
    std::unique_ptr<ColorCubeDither> dither;
    std::vector<JSAMPLE> scratch;
    JSAMPROW scratch_rows[kChunkRows];
    std::vector<uint8_t> bgr_row;
    std::vector<JSAMPLE> skip_row;
    bool skipped_to_end = false;  // buffered image: the last rows were passed over

    Session() {
        std::memset(&cinfo, 0, sizeof cinfo);
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = ErrorExit;
        err.pub.emit_message = EmitMessage;
        err.message[0] = '\0';
        err.end_of_data = false;
        err.end_message[0] = '\0';
    }
    ~Session() { jpeg_destroy_decompress(&cinfo); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

namespace {

using Session = JpegDecoder::Session;

bool IsCmyk(j_decompress_ptr cinfo) {
    return cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
}

void ApplySettings(Session* s, const JpegDecodeSettings& settings) {
    j_decompress_ptr cinfo = &s->cinfo;
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1u << (settings.scale & 3);
    cinfo->do_block_smoothing = settings.smoothing ? TRUE : FALSE;
    const bool eight_bit = settings.pixel_format == jf8Bit;
    const bool fast = settings.performance == jpBestSpeed;
    if (IsCmyk(cinfo)) {
        // libjpeg has no CMYK to RGB conversion: we convert rows ourselves.
        cinfo->out_color_space = JCS_CMYK;
        s->path = eight_bit ? RowPath::kCmykDither : RowPath::kCmyk;
    } else if (settings.gray_scale || (cinfo->jpeg_color_space == JCS_GRAYSCALE &&
                                       (eight_bit || !settings.grey_as_colour))) {
        cinfo->out_color_space = JCS_GRAYSCALE;
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = kJpegQuantizedColors;
    } else if (eight_bit && fast) {
        // libjpeg's own one-pass quantizer, computed faster on our side.
        cinfo->out_color_space = JCS_EXT_BGR;
        s->path = RowPath::kDither;
    } else if (eight_bit) {
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = kJpegQuantizedColors;
    } else {
        cinfo->out_color_space = JCS_EXT_BGR;  // the bitmap's byte order, no swap pass
    }
    if (fast) {
        cinfo->dct_method = JDCT_IFAST;
        cinfo->two_pass_quantize = FALSE;
        cinfo->dither_mode = JDITHER_ORDERED;
    }
}

void NoteScan(Session* s) {
    for (int i = 0; i < s->cinfo.comps_in_scan; ++i) {
        s->scanned |= 1u << (s->cinfo.cur_comp_info[i]->component_index & 31);
    }
}

int FindOrientation(j_decompress_ptr cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0", 6) == 0) {
            return ExifOrientation(m->data, m->data_length);
        }
    }
    return 1;
}

// Reads the header and fixes the output. False after a libjpeg error.
bool HeaderPhase(Session* s, InputStream* stream, const JpegDecodeSettings* settings) {
    if (setjmp(s->err.jump)) return false;
    j_decompress_ptr cinfo = &s->cinfo;
    jpeg_create_decompress(cinfo);
    s->src.pub.init_source = InitSource;
    s->src.pub.fill_input_buffer = FillInputBuffer;
    s->src.pub.skip_input_data = SkipInputData;
    s->src.pub.resync_to_restart = jpeg_resync_to_restart;
    s->src.pub.term_source = TermSource;
    s->src.pub.bytes_in_buffer = 0;
    s->src.pub.next_input_byte = nullptr;
    s->src.stream = stream;
    cinfo->src = &s->src.pub;
    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(cinfo, TRUE);
    s->orientation = FindOrientation(cinfo);
    NoteScan(s);
    s->buffered = jpeg_has_multiple_scans(cinfo);
    cinfo->buffered_image = s->buffered ? TRUE : FALSE;
    ApplySettings(s, *settings);
    jpeg_calc_output_dimensions(cinfo);
    return true;
}

// Starts the output; data of several scans is read to its end first. False after an error.
bool StartPhase(Session* s) {
    if (setjmp(s->err.jump)) return false;
    j_decompress_ptr cinfo = &s->cinfo;
    jpeg_start_decompress(cinfo);
    if (s->buffered) {
        for (int r = JPEG_SUSPENDED; r != JPEG_REACHED_EOI;) {
            r = jpeg_consume_input(cinfo);
            if (r == JPEG_REACHED_SOS) NoteScan(s);
        }
        jpeg_start_output(cinfo, cinfo->input_scan_number);
    }
    if (cinfo->quantize_colors) {
        s->colors = cinfo->actual_number_of_colors;
        const bool grey = cinfo->out_color_components == 1;
        for (int i = 0; i < s->colors && i < 256; ++i) {
            s->colormap[i].red = cinfo->colormap[0][i];
            s->colormap[i].green = cinfo->colormap[grey ? 0 : 1][i];
            s->colormap[i].blue = cinfo->colormap[grey ? 0 : 2][i];
        }
    }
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

void ConvertRow(Session* s, const JSAMPLE* in, uint8_t* out, JDIMENSION row) {
    const JDIMENSION width = s->cinfo.output_width;
    switch (s->path) {
    case RowPath::kDither:
        s->dither->QuantizeRow(in, out, width, row);
        break;
    case RowPath::kCmyk:
        CmykToBgr(in, out, width);
        break;
    case RowPath::kCmykDither: {
        uint8_t* bgr = s->bgr_row.data();
        CmykToBgr(in, bgr, width);
        s->dither->QuantizeRow(bgr, out, width, row);
        break;
    }
    case RowPath::kDirect:
        break;
    }
}

// Decodes up to count rows into rows; *got tells how many. False after a libjpeg error.
bool ReadPhase(Session* s, uint8_t* const* rows, JDIMENSION count, JDIMENSION* got) {
    if (setjmp(s->err.jump)) return false;
    j_decompress_ptr cinfo = &s->cinfo;
    while (*got < count && cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION first = cinfo->output_scanline;
        JDIMENSION n;
        if (s->path == RowPath::kDirect) {
            n = jpeg_read_scanlines(cinfo, const_cast<JSAMPARRAY>(rows + *got), count - *got);
        } else {
            JDIMENSION want = count - *got;
            if (want > JDIMENSION(kChunkRows)) want = kChunkRows;
            n = jpeg_read_scanlines(cinfo, s->scratch_rows, want);
            for (JDIMENSION i = 0; i < n; ++i) {
                ConvertRow(s, s->scratch_rows[i], rows[*got + i], first + i);
            }
        }
        if (n == 0) break;
        *got += n;
    }
    return true;
}

bool ScalePhase(Session* s, int eighths) {
    if (setjmp(s->err.jump)) return false;
    s->cinfo.scale_num = unsigned(eighths);
    s->cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&s->cinfo);
    return true;
}

bool CropPhase(Session* s, JDIMENSION* x, JDIMENSION* width) {
    if (setjmp(s->err.jump)) return false;
    jpeg_crop_scanline(&s->cinfo, x, width);
    return true;
}

// libjpeg skips only outside buffered-image mode; there the rows are decoded and dropped,
// except the last ones, which the end of the output leaves unread anyway.
bool SkipPhase(Session* s, JDIMENSION count) {
    if (setjmp(s->err.jump)) return false;
    j_decompress_ptr cinfo = &s->cinfo;
    if (!s->buffered) {
        jpeg_skip_scanlines(cinfo, count);
        return true;
    }
    if (cinfo->output_height - cinfo->output_scanline <= count) {
        s->skipped_to_end = true;
        return true;
    }
    const size_t bytes = size_t(cinfo->output_width) * size_t(cinfo->output_components);
    if (s->skip_row.size() < bytes) s->skip_row.resize(bytes);
    JSAMPROW row = s->skip_row.data();
    for (JDIMENSION i = 0; i < count; ++i) jpeg_read_scanlines(cinfo, &row, 1);
    return true;
}

bool FinishPhase(Session* s) {
    if (setjmp(s->err.jump)) return false;
    if (s->buffered) jpeg_finish_output(&s->cinfo);
    jpeg_finish_decompress(&s->cinfo);
    return true;
}

// What of a valid JPEG this decoder cannot read, or "" when the error is another.
std::string UnsupportedKind(const Session& s) {
    const int code = s.err.pub.msg_code;
    const int value = s.err.pub.msg_parm.i[0];
    switch (code) {
    case JERR_BAD_PRECISION:
        return std::to_string(value) + " ビットのサンプル";
    case JERR_SOF_UNSUPPORTED:
        if (value == 0xC3 || value == 0xCB) return "ロスレス (可逆) 圧縮";
        if ((value >= 0xC5 && value <= 0xC7) || (value >= 0xCD && value <= 0xCF)) {
            return "階層型 (hierarchical) 圧縮";
        }
        return JpegMessageText(code);
    case JERR_UNKNOWN_MARKER:
        if (value == 0xDE || value == 0xDF) return "階層型 (hierarchical) 圧縮";
        return std::string();
    case JERR_ARITH_NOTIMPL:
        return "算術符号化";
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NOT_COMPILED:
        return JpegMessageText(code);
    default:
        return std::string();
    }
}

[[noreturn]] void ThrowDecodeError(const Session& s) {
    if (s.err.pub.msg_code == JERR_OUT_OF_MEMORY) {
        throw EOutOfMemory(picture_text::kOutOfMemory);
    }
    // Beyond libjpeg's own largest size: beyond ours too, and said as ours.
    if (s.err.pub.msg_code == JERR_IMAGE_TOO_BIG) {
        CheckPictureSize(s.cinfo.image_width, s.cinfo.image_height);
    }
    // Once the data has run out, whatever libjpeg says next comes from the missing part.
    if (s.err.end_of_data) {
        throw EInvalidGraphic(FormatMessage1(picture_text::kJpegDamaged, picture_text::kDataEnds));
    }
    const std::string kind = UnsupportedKind(s);
    if (!kind.empty()) throw EInvalidGraphic(FormatMessage1(picture_text::kJpegUnsupported, kind));
    throw EInvalidGraphic(
        FormatMessage1(picture_text::kJpegDamaged, JpegMessageText(s.err.pub.msg_code)));
}

// Data of several scans that ended before its end marker: complete only when every
// coefficient reached its last bit (progressive) or every component had its scan.
bool ScansComplete(const Session& s) {
    const jpeg_decompress_struct& cinfo = s.cinfo;
    if (cinfo.progressive_mode) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            for (int k = 0; k < DCTSIZE2; ++k) {
                if (cinfo.coef_bits[c][k] != 0) return false;
            }
        }
        return true;
    }
    return s.scanned == (1u << cinfo.num_components) - 1;
}

}  // namespace

JpegDecoder::JpegDecoder(InputStream& stream, const JpegDecodeSettings& settings, uint64_t limit)
    : s_(std::make_unique<Session>()) {
    if (!HeaderPhase(s_.get(), &stream, &settings)) ThrowDecodeError(*s_);
    const jpeg_decompress_struct& cinfo = s_->cinfo;
    // The declared size, whatever the scale: a progressive picture holds its coefficients whole.
    CheckPictureSize(cinfo.image_width, cinfo.image_height);
    if (cinfo.output_width > uint32_t(INT32_MAX) || cinfo.output_height > uint32_t(INT32_MAX)) {
        throw EInvalidGraphic(FormatMessage1(picture_text::kTooLarge, "JPEG"));
    }
    int components = 3;
    if (s_->path == RowPath::kCmyk || s_->path == RowPath::kCmykDither) components = 4;
    if (cinfo.quantize_colors) components = 1;
    if (cinfo.output_components != components) {
        throw EInvalidGraphic(
            FormatMessage1(picture_text::kJpegDamaged, "想定外の色の並びです"));
    }
    CheckBitmapSize(cinfo.output_width, cinfo.output_height, BitCount(), limit);
}

JpegDecoder::~JpegDecoder() = default;

int32_t JpegDecoder::Width() const { return int32_t(s_->cinfo.output_width); }
int32_t JpegDecoder::Height() const { return int32_t(s_->cinfo.output_height); }
int JpegDecoder::Orientation() const { return s_->orientation; }

unsigned JpegDecoder::BitCount() const {
    const bool indexed = s_->cinfo.quantize_colors || s_->path == RowPath::kDither ||
                         s_->path == RowPath::kCmykDither;
    return indexed ? 8 : 24;
}

const std::vector<PaletteEntry>& JpegDecoder::Palette() const { return s_->palette; }

void JpegDecoder::Start() {
    Session& s = *s_;
    if (s.path != RowPath::kDirect) {
        const size_t width = s.cinfo.output_width;
        s.scratch.resize(width * size_t(s.cinfo.output_components) * kChunkRows);
        for (int i = 0; i < kChunkRows; ++i) {
            s.scratch_rows[i] = s.scratch.data() +
                                size_t(i) * width * size_t(s.cinfo.output_components);
        }
        if (s.path == RowPath::kCmykDither) s.bgr_row.resize(width * 3);
        if (s.path == RowPath::kDither || s.path == RowPath::kCmykDither) {
            s.dither = std::make_unique<ColorCubeDither>(kJpegQuantizedColors);
        }
    }
    if (!StartPhase(&s)) ThrowDecodeError(s);
    if (s.buffered && s.err.end_of_data && !ScansComplete(s)) {
        throw EInvalidGraphic(FormatMessage1(picture_text::kJpegDamaged, picture_text::kDataEnds));
    }
    if (s.dither) {
        s.palette = s.dither->Palette();
    } else if (s.cinfo.quantize_colors) {
        s.palette.assign(s.colormap, s.colormap + s.colors);
    }
}

void JpegDecoder::SetScaleEighths(int eighths, uint64_t limit) {
    if (!ScalePhase(s_.get(), std::clamp(eighths, 1, 16))) ThrowDecodeError(*s_);
    CheckBitmapSize(s_->cinfo.output_width, s_->cinfo.output_height, BitCount(), limit);
}

void JpegDecoder::CropColumns(int32_t* x, int32_t* width) {
    auto cx = JDIMENSION(*x), cw = JDIMENSION(*width);
    if (!CropPhase(s_.get(), &cx, &cw)) ThrowDecodeError(*s_);
    *x = int32_t(cx);
    *width = int32_t(cw);
}

void JpegDecoder::SkipRows(int32_t count) {
    if (count <= 0 || s_->skipped_to_end) return;
    if (!SkipPhase(s_.get(), JDIMENSION(count))) ThrowDecodeError(*s_);
}

int32_t JpegDecoder::ReadRows(uint8_t* const* rows, int32_t count) {
    JDIMENSION got = 0;
    if (count <= 0 || s_->skipped_to_end) return 0;
    if (!ReadPhase(s_.get(), rows, JDIMENSION(count), &got)) ThrowDecodeError(*s_);
    return int32_t(got);
}

void JpegDecoder::Finish() {
    if (!FinishPhase(s_.get())) ThrowDecodeError(*s_);
}

void DecodeJpeg(JpegDecoder& decoder, Bitmap& bitmap, uint64_t limit) {
    bitmap.Clear();
    try {
        bitmap.Allocate(decoder.Width(), decoder.Height(), decoder.BitCount(), limit);
        decoder.Start();
        uint8_t* rows[kChunkRows];
        for (int32_t y = 0; y < bitmap.Height();) {
            const int32_t n = std::min<int32_t>(kChunkRows, bitmap.Height() - y);
            for (int32_t i = 0; i < n; ++i) rows[i] = bitmap.Row(y + i);
            const int32_t got = decoder.ReadRows(rows, n);
            if (got <= 0) {
                throw EInvalidGraphic(
                    FormatMessage1(picture_text::kJpegDamaged, "画像の行が足りません"));
            }
            y += got;
        }
        decoder.Finish();
        bitmap.Palette() = decoder.Palette();
        OrientBitmap(bitmap, decoder.Orientation());
    } catch (...) {
        bitmap.Clear();
        throw;
    }
}

void DecodeJpeg(InputStream& stream, const JpegDecodeSettings& settings, Bitmap& bitmap,
                uint64_t limit) {
    bitmap.Clear();
    JpegDecoder decoder(stream, settings, limit);
    DecodeJpeg(decoder, bitmap, limit);
}

}  // namespace kyrc

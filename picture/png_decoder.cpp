/*
 * Decodes PNG data into bitmap rows with libpng. Opening a source runs the header and transform
 * phases, builds the RowFinisher and checks sizes before pixel memory is set aside; an interlaced
 * picture is then decoded whole, others as their rows are asked for. Session holds the state that
 * the phases, the callbacks and the source share. A phase returns false after a libpng error, and
 * the source turns the recorded state into an exception, except for data that ends after the
 * pixels. Rows are given once, forwards, and Finish belongs after the last.
 */
#include "picture/decoder_messages.h"
#include "picture/png_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <png.h>

#include "picture/picture_errors.h"
#include "picture/picture_limits.h"
#include "picture/row_finisher.h"

namespace kyrc {

// libpng reports errors through OnError, which leaves with png_longjmp to the setjmp of the
// phase function that called into libpng; those functions and the callbacks in between hold
// only trivially destructible objects. The C++ exception is thrown afterwards, outside libpng.
struct PngSource::Session {
    png_structp png = nullptr;
    png_infop info = nullptr;
    InputStream* stream = nullptr;
    char message[256] = {};
    bool data_ended = false;
    int32_t width = 0;
    int32_t height = 0;
    int passes = 1;
    std::unique_ptr<RowFinisher> finisher;
    std::vector<uint8_t> scratch;      // one decoded row that must be finished
    std::unique_ptr<uint8_t[]> whole;  // an interlaced picture, decoded
    std::vector<png_bytep> whole_rows;
    int32_t next = 0;  // the row handed out next

    Session() = default;
    // Also frees libpng's structs when the PngSource constructor throws, because s_ is complete by
    // then. info is still null if its creation failed.
    ~Session() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

namespace {

using Session = PngSource::Session;

void OnError(png_structp png, png_const_charp text) {
    // The text is copied before the jump, cut to 255 characters, so that it can still be read once
    // libpng has been left.
    auto* s = static_cast<Session*>(png_get_error_ptr(png));
    std::snprintf(s->message, sizeof s->message, "%s", text);
    png_longjmp(png, 1);
}

// Replaces libpng's own handler, which prints warnings to stderr; decoding goes on.
void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep data, size_t length) {
    auto* s = static_cast<Session*>(png_get_io_ptr(png));
    if (s->stream->Read(data, length) != length) {
        // Set before png_error, which does not return: the flag tells data cut short from damaged
        // data.
        s->data_ended = true;
        png_error(png, "end of data");
    }
}

bool HeaderPhase(Session* s) {
    // setjmp gives 0 at first and non-zero when OnError jumps back. Each phase sets its own, since
    // a jump into a function that has returned is undefined.
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_set_read_fn(s->png, s, ReadData);
    png_read_info(s->png, s->info);
    return true;
}

// Everything to 8-bit blue-green-red, with alpha where the picture has transparency.
bool TransformPhase(Session* s) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_structp png = s->png;
    const int depth = png_get_bit_depth(png, s->info);
    const int colour = png_get_color_type(png, s->info);
    png_set_expand(png);  // palette to colour, grey below 8 bits to 8, tRNS to alpha
    if (depth == 16) png_set_scale_16(png);
    if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Must precede png_read_update_info; gives 7 passes for Adam7 and 1 otherwise.
    s->passes = png_set_interlace_handling(png);
    // From here png_get_rowbytes counts the transformed row, which the constructor compares with
    // the finisher's.
    png_read_update_info(png, s->info);
    return true;
}

bool RowPhase(Session* s, uint8_t* row) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_read_row(s->png, row, nullptr);
    return true;
}

bool WholePhase(Session* s) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_read_image(s->png, s->whole_rows.data());
    return true;
}

bool EndPhase(Session* s) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_read_end(s->png, nullptr);
    return true;
}

[[noreturn]] void ThrowDecodeError(const Session& s) {
    if (s.data_ended) {
        throw EInvalidGraphic(FormatMessage1(picture_text::kPngDamaged, picture_text::kDataEnds));
    }
    // The first letter is left out so that either case of it matches.
    if (std::strstr(s.message, "ut of memory") || std::strstr(s.message, "nsufficient memory")) {
        throw EOutOfMemory(picture_text::kOutOfMemory);
    }
    throw EInvalidGraphic(FormatMessage1(picture_text::kPngDamaged, PngMessageText(s.message)));
}

}  // namespace

PngSource::PngSource(InputStream& stream, const DecodeOptions& options)
    : s_(std::make_unique<Session>()) {
    Session& s = *s_;
    s.stream = &stream;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    // info also stays null when png could not be created, so one test covers both.
    if (!s.info) throw EOutOfMemory(picture_text::kOutOfMemory);
    // Any size the format allows passes libpng's header check: ours follows, with our message.
    png_set_user_limits(s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    if (!HeaderPhase(&s)) ThrowDecodeError(s);
    const png_uint_32 width = png_get_image_width(s.png, s.info);
    const png_uint_32 height = png_get_image_height(s.png, s.info);
    CheckPictureSize(width, height);
    s.width = int32_t(width);
    s.height = int32_t(height);
    // A tRNS chunk counts as alpha since png_set_expand makes a channel of it: rows then have four
    // bytes a pixel, not three.
    const bool alpha = (png_get_color_type(s.png, s.info) & PNG_COLOR_MASK_ALPHA) ||
                       png_get_valid(s.png, s.info, PNG_INFO_tRNS);
    if (!TransformPhase(&s)) ThrowDecodeError(s);
    s.finisher = std::make_unique<RowFinisher>(s.width, alpha, options.background,
                                               options.eight_bit);
    CheckBitmapSize(s.width, s.height, s.finisher->BitCount(), options.limit);
    const size_t row_bytes = s.finisher->InputBytes();
    // libpng writes whole rows into scratch and whole, both sized by InputBytes, so a longer row
    // would run past their end.
    if (png_get_rowbytes(s.png, s.info) != row_bytes) {
        throw EInvalidGraphic(FormatMessage1(picture_text::kPngDamaged, "想定外の行の並びです"));
    }
    if (s.passes == 1) {
        if (!s.finisher->Direct()) s.scratch.resize(row_bytes);
        return;
    }
    // Adam7 fills every row again in each of its passes: the picture is decoded whole.
    const uint64_t bytes = uint64_t(row_bytes) * uint64_t(s.height);
    // Held rows may keep alpha, so this can fail where CheckBitmapSize passed: 10000 x 10000 takes
    // 300,000,000 bytes as 24-bit rows but 400,000,000 with alpha.
    if (bytes > options.limit) {
        throw EInvalidGraphic(FormatMessage1(picture_text::kTooLarge,
                                             std::to_string(width) + "x" + std::to_string(height)));
    }
    s.whole.reset(new (std::nothrow) uint8_t[size_t(bytes)]);
    if (!s.whole) throw EOutOfMemory(picture_text::kOutOfMemory);
    s.whole_rows.resize(size_t(s.height));
    for (size_t y = 0; y < s.whole_rows.size(); ++y) s.whole_rows[y] = &s.whole[y * row_bytes];
    if (!WholePhase(&s)) ThrowDecodeError(s);
}

PngSource::~PngSource() = default;

int32_t PngSource::Width() const { return s_->width; }
int32_t PngSource::Height() const { return s_->height; }
unsigned PngSource::BitCount() const { return s_->finisher->BitCount(); }
const std::vector<PaletteEntry>& PngSource::Palette() const { return s_->finisher->Palette(); }

void PngSource::ReadRows(uint8_t* const* rows, int32_t count) {
    Session& s = *s_;
    // Tested before any row is touched; subtracting avoids an overflow of next + count.
    if (count > s.height - s.next) {
        throw EInvalidGraphic(FormatMessage1(picture_text::kPngDamaged, "画像の行が足りません"));
    }
    for (int32_t i = 0; i < count; ++i, ++s.next) {
        const uint32_t y = uint32_t(s.next);
        if (s.whole) {
            s.finisher->Finish(s.whole_rows[y], rows[i], y);
            continue;
        }
        const bool direct = s.finisher->Direct();
        // With a direct finisher libpng decodes into the caller's row, and no second step follows.
        uint8_t* decoded = direct ? rows[i] : s.scratch.data();
        if (!RowPhase(&s, decoded)) ThrowDecodeError(s);
        if (!direct) s.finisher->Finish(decoded, rows[i], y);
    }
}

void PngSource::Finish() {
    // The pixels are complete: only the end of the data may be missing.
    if (!EndPhase(s_.get()) && !s_->data_ended) ThrowDecodeError(*s_);
}

}  // namespace kyrc

/*
 * Decodes a WebP picture whole through libwebp into one pixel buffer and hands its rows out
 * through a RowFinisher. The constructor reads the head of the stream, checks the size declared
 * there, and only then reads the rest and decodes. Decode finds the first frame with the demuxer
 * and lets libwebp write it straight to its place on the canvas. ReadRows walks the buffer from
 * the top; next_ keeps the position between calls, so each row is handed out once, in order.
 */
#include "picture/webp_decoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include <webp/decode.h>
#include <webp/demux.h>

#include "picture/picture_errors.h"
#include "picture/picture_limits.h"
#include "picture/row_finisher.h"

namespace kyrc {
namespace {

[[noreturn]] void Damaged(const std::string& what) {
    throw EInvalidGraphic(FormatMessage1(picture_text::kWebpDamaged, what));
}

// Enough for every header that names the picture's size: RIFF, VP8X or the first frame's.
constexpr size_t kHeadBytes = 64 * 1024;
// Room taken at once for the file its RIFF header announces; a larger file grows as it comes.
constexpr size_t kMaxReserve = size_t(64) << 20;

// The rest of the stream after the bytes already in data, up to the end of the RIFF data
// (what follows it is no part of the picture).
void ReadRest(InputStream& stream, std::vector<uint8_t>& data) {
    // The size is little-endian. The top byte is widened before its shift, so that it cannot reach
    // the sign bit of an int.
    const size_t riff = size_t(data[4] | data[5] << 8 | data[6] << 16) | size_t(data[7]) << 24;
    // The size leaves out the first 8 bytes, and an odd one is followed by a padding byte: 101
    // gives 101 + 8 + 1 = 110. The comparison keeps the sum from wrapping where size_t has 32
    // bits.
    const size_t total = riff > SIZE_MAX - 9 ? SIZE_MAX : riff + 8 + (riff & 1);
    data.reserve(std::min(total, kMaxReserve));
    while (data.size() < total) {
        const size_t at = data.size();
        // Fills the reserved room first; once that is used up, each round at most doubles the
        // data.
        const size_t chunk = std::min(total - at, std::max(data.capacity() - at, at));
        data.resize(at + chunk);
        const size_t n = stream.Read(data.data() + at, chunk);
        // Cuts off the part that was not filled. A short read counts as the end of the stream, and
        // the demuxer then finds what is missing.
        data.resize(at + n);
        if (n < chunk) return;
    }
}

// bad_data names what libwebp found wrong: the headers or the compressed data.
[[noreturn]] void ThrowStatus(VP8StatusCode status, const char* bad_data) {
    // Damaged does not return, so no case runs into the next.
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: throw EOutOfMemory(picture_text::kOutOfMemory);
    case VP8_STATUS_NOT_ENOUGH_DATA: Damaged(picture_text::kDataEnds);
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        throw EInvalidGraphic(
            FormatMessage1(picture_text::kWebpUnsupported, "libwebp の読めない機能"));
    default: Damaged(bad_data);
    }
}

struct DemuxerDeleter {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};

// The first frame and where it lies on the canvas; released with the demuxer's data.
class FirstFrame {
public:
    // The demuxer points into data, which must stay alive and unmoved as long as this object. A
    // partial parse also accepts a file that was cut short, so that missing data can be told apart
    // from a broken structure.
    explicit FirstFrame(const std::vector<uint8_t>& data) {
        const WebPData whole{data.data(), data.size()};
        WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
        demux_.reset(WebPDemuxPartial(&whole, &state));
        if (!demux_ || state == WEBP_DEMUX_PARSE_ERROR) Damaged("RIFF の構造が不正です");
        if (state == WEBP_DEMUX_PARSING_HEADER) Damaged(picture_text::kDataEnds);
        // Frames count from 1. A file parsed to its end without a frame has no picture; otherwise
        // the data stopped before it.
        if (!WebPDemuxGetFrame(demux_.get(), 1, &frame_)) {
            Damaged(state == WEBP_DEMUX_DONE ? "画像がありません" : picture_text::kDataEnds);
        }
        if (!frame_.complete) Damaged(picture_text::kDataEnds);
    }
    // The iterator is released here, before the member demux_ is destroyed.
    ~FirstFrame() { WebPDemuxReleaseIterator(&frame_); }
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;

    uint32_t CanvasWidth() const { return WebPDemuxGetI(demux_.get(), WEBP_FF_CANVAS_WIDTH); }
    uint32_t CanvasHeight() const { return WebPDemuxGetI(demux_.get(), WEBP_FF_CANVAS_HEIGHT); }
    const WebPIterator& Frame() const { return frame_; }

private:
    std::unique_ptr<WebPDemuxer, DemuxerDeleter> demux_;
    WebPIterator frame_{};
};

}  // namespace

WebpSource::WebpSource(InputStream& stream, const DecodeOptions& options) {
    std::vector<uint8_t> data(kHeadBytes);
    // Shrinks to what was read: a picture under 64 KiB is already complete here.
    data.resize(stream.Read(data.data(), data.size()));
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
    if (status != VP8_STATUS_OK) ThrowStatus(status, "ヘッダーが不正です");
    CheckPictureSize(features.width, features.height);
    if (data.size() == kHeadBytes) ReadRest(stream, data);  // WebPGetFeatures saw the RIFF
    Decode(data, options);
}

WebpSource::~WebpSource() = default;

void WebpSource::Decode(const std::vector<uint8_t>& data, const DecodeOptions& options) {
    const FirstFrame first(data);
    const WebPIterator& frame = first.Frame();
    const uint32_t canvas_width = first.CanvasWidth(), canvas_height = first.CanvasHeight();
    // The buffer is sized from the demuxer's canvas, not from the features read out of the head,
    // so this size is checked too.
    CheckPictureSize(canvas_width, canvas_height);
    width_ = int32_t(canvas_width);
    height_ = int32_t(canvas_height);
    // A frame that covers the canvas without transparency is the picture itself.
    const bool whole = frame.x_offset == 0 && frame.y_offset == 0 && frame.width == width_ &&
                       frame.height == height_;
    // A smaller frame needs the alpha channel even if it has none itself, for the canvas around
    // it.
    const bool alpha = frame.has_alpha || !whole;
    finisher_ = std::make_unique<RowFinisher>(width_, alpha, options.background, options.eight_bit);
    CheckBitmapSize(width_, height_, finisher_->BitCount(), options.limit);
    const size_t stride = finisher_->InputBytes();
    const size_t bytes = stride * size_t(height_);
    // The memory is not cleared; a whole frame overwrites it.
    pixels_.reset(new (std::nothrow) uint8_t[bytes]);
    if (!pixels_) throw EOutOfMemory(picture_text::kOutOfMemory);
    if (!whole) std::memset(pixels_.get(), 0, bytes);  // the canvas starts transparent

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) throw EOutOfMemory(picture_text::kOutOfMemory);
    // A frame at x 10, y 2 with a stride of 400 starts at 2 * 400 + 10 * 4 = 840. Four bytes a
    // pixel is right because a partial frame is decoded as BGRA.
    const size_t offset = size_t(frame.y_offset) * stride + size_t(frame.x_offset) * 4;
    config.output.colorspace = alpha ? MODE_BGRA : MODE_BGR;
    config.output.is_external_memory = 1;
    config.output.width = frame.width;
    config.output.height = frame.height;
    config.output.u.RGBA.rgba = pixels_.get() + (whole ? 0 : offset);
    config.output.u.RGBA.stride = int(stride);
    // The room left from the frame's first pixel, against which libwebp checks its output.
    config.output.u.RGBA.size = bytes - (whole ? 0 : offset);
    config.options.use_threads = 1;
    const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
    // Comes before the status check, so it also runs after a failure. The pixels are external
    // memory and stay.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) ThrowStatus(status, "圧縮データが不正です");
}

unsigned WebpSource::BitCount() const { return finisher_->BitCount(); }
const std::vector<PaletteEntry>& WebpSource::Palette() const { return finisher_->Palette(); }

void WebpSource::ReadRows(uint8_t* const* rows, int32_t count) {
    // Written as a subtraction so that a large count cannot overflow; no row is written when it
    // throws.
    if (count > height_ - next_) Damaged("画像の行が足りません");
    const size_t stride = finisher_->InputBytes();
    for (int32_t i = 0; i < count; ++i, ++next_) {
        finisher_->Finish(pixels_.get() + size_t(next_) * stride, rows[i], uint32_t(next_));
    }
}

}  // namespace kyrc

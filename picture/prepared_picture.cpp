/*
 * Builds chains of row sources that bring a picture to a wanted size. For scaled output the
 * picture is opened, FitPicture places it, ScaledSource resamples it, FramedSource adds background
 * where the placement does not match the target, and DitheredSource reduces the result to 8 bits
 * if asked. JPEGs take their own path, which shrinks and crops during decoding and turns the
 * picture upright. The wrappers here own the source below them and pull its rows on demand,
 * forwards only; TiledSource instead reads its source while being built.
 */
#include "picture/prepared_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "picture/jpeg_decoder.h"
#include "picture/picture_errors.h"
#include "picture/scaler.h"

namespace kyrc {
namespace {

// Entries beyond the palette's end are left as they were; both callers pass a zeroed table, so an
// index without an entry shows black.
void PaletteToBgr(const std::vector<PaletteEntry>& palette, uint8_t* bgr) {
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
        bgr[3 * i] = palette[i].blue;
        bgr[3 * i + 1] = palette[i].green;
        bgr[3 * i + 2] = palette[i].red;
    }
}

[[noreturn]] void ThrowRowsMissing() {
    throw EInvalidGraphic(FormatMessage1(picture_text::kJpegDamaged, "画像の行が足りません"));
}

// Rows straight from a started decoder, which can pass over rows without decoding them whole.
class JpegRows : public PictureSource {
public:
    explicit JpegRows(std::unique_ptr<JpegDecoder> decoder) : decoder_(std::move(decoder)) {}

    TPictureKind Kind() const override { return pkJpeg; }
    int32_t Width() const override { return decoder_->Width(); }
    int32_t Height() const override { return decoder_->Height(); }
    unsigned BitCount() const override { return decoder_->BitCount(); }
    const std::vector<PaletteEntry>& Palette() const override { return decoder_->Palette(); }
    bool TopDown() const override { return true; }
    void ReadRows(uint8_t* const* rows, int32_t count) override {
        for (int32_t got = 0; got < count;) {
            const int32_t k = decoder_->ReadRows(rows + got, count - got);
            // The decoder may give fewer rows than asked, hence the loop; without this test a
            // decoder that gives none would keep it running for ever.
            if (k <= 0) ThrowRowsMissing();
            got += k;
        }
        next_ += count;
    }
    void SkipRows(int32_t count) override {
        decoder_->SkipRows(count);
        next_ += count;
    }
    // The rows below what was used are never decoded.
    void Finish() override {
        // next_ counts rows read and skipped, so the decoder's own Finish comes after its last
        // row.
        if (next_ < Height()) decoder_->SkipRows(Height() - next_);
        next_ = Height();
        decoder_->Finish();
    }

private:
    std::unique_ptr<JpegDecoder> decoder_;
    int32_t next_ = 0;
};

// Rows of a picture held whole, top row first.
class HeldRows : public PictureSource {
public:
    explicit HeldRows(Bitmap bitmap) : bitmap_(std::move(bitmap)) {}

    TPictureKind Kind() const override { return pkJpeg; }
    int32_t Width() const override { return bitmap_.Width(); }
    int32_t Height() const override { return bitmap_.Height(); }
    unsigned BitCount() const override { return bitmap_.BitCount(); }
    const std::vector<PaletteEntry>& Palette() const override { return bitmap_.Palette(); }
    bool TopDown() const override { return true; }
    void ReadRows(uint8_t* const* rows, int32_t count) override {
        if (next_ + count > Height()) ThrowRowsMissing();
        for (int32_t i = 0; i < count; ++i, ++next_) {
            std::memcpy(rows[i], bitmap_.Row(next_), bitmap_.Stride());
        }
    }
    void SkipRows(int32_t count) override { next_ += count; }

private:
    Bitmap bitmap_;
    int32_t next_ = 0;
};

JpegDecodeSettings ScalingSettings() {
    JpegDecodeSettings settings;
    settings.performance = jpBestSpeed;
    settings.pixel_format = jf24Bit;
    settings.grey_as_colour = true;
    return settings;
}

// A decoder that has read the header: the size, limit and upright turn follow the scale.
std::unique_ptr<PictureSource> StartJpeg(std::unique_ptr<JpegDecoder> decoder) {
    // Orientation 1 is already upright and can be streamed. Turning may need the last row first,
    // so any other picture is decoded whole and held.
    if (decoder->Orientation() == 1) {
        decoder->Start();
        return std::make_unique<JpegRows>(std::move(decoder));
    }
    Bitmap upright;
    DecodeJpeg(*decoder, upright);
    return std::make_unique<HeldRows>(std::move(upright));
}

// The source pixels the filter of one direction reaches for window start..start + length
// shrunk or enlarged to size: first and end, within 0..source_size.
void FilterReach(int32_t source_size, double start, double length, int32_t size, int32_t* first,
                 int32_t* end) {
    // The kernel's reach, plus the groups a large factor averages first, plus a pixel.
    const double factor = std::max(1.0, length / size);
    // Shrinking 3000 pixels to 1000 gives factor 3 and support 9 + 0.375 + 2 = 11.375, so a window
    // starting at 100 reaches from 88 to 3112. When enlarging, the factor stays 1 and the support
    // 5.125.
    const double support = 3 * factor + factor / 8 + 2;
    *first = int32_t(std::clamp(std::floor(start - support), 0.0, double(source_size)));
    *end = int32_t(std::clamp(std::ceil(start + length + support), 0.0, double(source_size)));
}

std::unique_ptr<PictureSource> Framed(std::unique_ptr<PictureSource> source,
                                      const FitPlacement& placement, const PictureTarget& target) {
    // A placement that fills the target exactly needs no frame, which saves copying each row once
    // more.
    if (placement.x == 0 && placement.y == 0 && placement.width == target.width &&
        placement.height == target.height) {
        return source;
    }
    return std::make_unique<FramedSource>(std::move(source), target.width, target.height,
                                          placement.x, placement.y, target.background);
}

std::unique_ptr<PictureSource> ScaledJpeg(InputStream& stream, const PictureTarget& target) {
    // The limit applies to what is held: the decoded picture, not the file's full size.
    auto decoder = std::make_unique<JpegDecoder>(stream, ScalingSettings(), UINT64_MAX);
    const int orientation = decoder->Orientation();
    // EXIF orientations 5 to 8 swap the sides: 4000 x 3000 stored is shown as 3000 x 4000, and the
    // fit must be worked out on the shown size.
    const bool turned = orientation >= 5 && orientation <= 8;
    const int32_t w = decoder->Width(), h = decoder->Height();
    FitPlacement placement = FitPicture(turned ? h : w, turned ? w : h, target);
    const int eighths = JpegScaleEighths(placement);
    decoder->SetScaleEighths(eighths, UINT64_MAX);
    // The placement is in full-size pixels, but the decoder now gives eighths of that: at 4
    // eighths a window at x 200, 3000 wide, becomes x 100, 1500 wide.
    SourceWindow window = placement.source;
    const double factor = eighths / 8.0;
    window.x *= factor;
    window.y *= factor;
    window.width *= factor;
    window.height *= factor;
    std::unique_ptr<PictureSource> source;
    if (orientation == 1) {
        decoder->Start();
        int32_t first = 0, end = 0;
        FilterReach(decoder->Width(), window.x, window.width, placement.width, &first, &end);
        if (end - first < decoder->Width()) {
            int32_t width = end - first;
            // first goes by pointer, so its value after the call is the one that counts: with
            // window.x 500 and first 480, the window starts at column 20 of the cropped rows.
            decoder->CropColumns(&first, &width);
            window.x -= first;
        }
        source = std::make_unique<JpegRows>(std::move(decoder));
    } else {
        source = StartJpeg(std::move(decoder));
    }
    auto scaled = std::make_unique<ScaledSource>(std::move(source), window, placement.width,
                                                 placement.height);
    return Framed(std::move(scaled), placement, target);
}

}  // namespace

void ReadPictureSize(InputStream& stream, TPictureKind kind, int32_t* width, int32_t* height) {
    if (kind != pkJpeg) {
        const std::unique_ptr<PictureSource> source = OpenPictureSource(stream, kind,
                                                                        DecodeOptions());
        *width = source->Width();
        *height = source->Height();
        return;
    }
    // Building the decoder reads the header; without Start no pixels are decoded.
    const JpegDecoder decoder(stream, ScalingSettings(), UINT64_MAX);
    const bool turned = decoder.Orientation() >= 5 && decoder.Orientation() <= 8;
    *width = turned ? decoder.Height() : decoder.Width();
    *height = turned ? decoder.Width() : decoder.Height();
}

std::unique_ptr<PictureSource> OpenPlainSource(InputStream& stream, TPictureKind kind,
                                               RgbColour background) {
    DecodeOptions decode;
    decode.background = background;
    if (kind != pkJpeg) return OpenPictureSource(stream, kind, decode);
    return StartJpeg(std::make_unique<JpegDecoder>(stream, ScalingSettings()));
}

std::unique_ptr<PictureSource> OpenScaledSource(InputStream& stream, TPictureKind kind,
                                                const PictureTarget& target) {
    // Refuses a bad target before the stream is read. 24 bits apply even to 8-bit output, which is
    // dithered from 24-bit rows.
    CheckBitmapSize(target.width, target.height, 24, kMaxBitmapFileBytes);
    if (kind == pkJpeg) return ScaledJpeg(stream, target);
    DecodeOptions decode;
    decode.background = target.background;
    std::unique_ptr<PictureSource> source = OpenPictureSource(stream, kind, decode);
    const FitPlacement placement = FitPicture(source->Width(), source->Height(), target);
    auto scaled = std::make_unique<ScaledSource>(std::move(source), placement.source,
                                                 placement.width, placement.height);
    return Framed(std::move(scaled), placement, target);
}

std::unique_ptr<PictureSource> OpenPreparedSource(InputStream& stream, TPictureKind kind,
                                                  const PictureTarget& target, bool eight_bit) {
    std::unique_ptr<PictureSource> scaled = OpenScaledSource(stream, kind, target);
    if (!eight_bit) return scaled;
    // Dithering comes last, so the resampler averages true colours rather than a dither pattern,
    // and the background goes through the same palette.
    return std::make_unique<DitheredSource>(std::move(scaled));
}

FramedSource::FramedSource(std::unique_ptr<PictureSource> source, int32_t width, int32_t height,
                           int32_t x, int32_t y, RgbColour background)
    : source_(std::move(source)), width_(width), height_(height), x_(x) {
    // For bottom-up rows y is counted from the other end: in a frame 1080 high, a picture 800 high
    // at y 100 leaves 1080 - 100 - 800 = 180 background rows to give first.
    y_ = source_->TopDown() ? y : height - y - source_->Height();
    background_.resize(size_t(width) * 3);
    for (size_t i = 0; i < background_.size(); i += 3) {
        background_[i] = background.blue;
        background_[i + 1] = background.green;
        background_[i + 2] = background.red;
    }
    row_.resize(size_t(BitmapStride(uint64_t(source_->Width()), source_->BitCount())));
    PaletteToBgr(source_->Palette(), palette_bgr_);
}

void FramedSource::ReadRows(uint8_t* const* rows, int32_t count) {
    // The columns of the source that show, and where they go.
    const int32_t from = std::max(0, -x_);
    // With x -50, a source 2020 wide and a frame 1920 wide, columns 50 to 1969 show and land at
    // column 0. If the source lies wholly beside the frame, from is not below to and only
    // background is given.
    const int32_t to = std::min(source_->Width(), width_ - x_);
    for (int32_t i = 0; i < count; ++i, ++next_) {
        uint8_t* out = rows[i];
        std::memcpy(out, background_.data(), background_.size());
        const int32_t j = next_ - y_;  // the source row that goes here
        if (j < 0 || j >= source_->Height() || from >= to) continue;
        // Source rows before the frame's first are passed over when the first visible one is due:
        // with y_ -30, the first j is 30 and 30 rows are skipped.
        if (read_ < j) {
            source_->SkipRows(j - read_);
            read_ = j;
        }
        uint8_t* in_rows[1] = {row_.data()};
        source_->ReadRows(in_rows, 1);
        ++read_;
        uint8_t* at = out + size_t(x_ + from) * 3;
        if (source_->BitCount() == 8) {
            for (int32_t k = from; k < to; ++k, at += 3) {
                std::memcpy(at, palette_bgr_ + 3 * size_t(row_[size_t(k)]), 3);
            }
        } else {
            std::memcpy(at, row_.data() + size_t(from) * 3, size_t(to - from) * 3);
        }
    }
}

// Rows the frame cut off are passed over first, so that the source is at its end when its Finish
// runs.
void FramedSource::Finish() {
    if (read_ < source_->Height()) source_->SkipRows(source_->Height() - read_);
    read_ = source_->Height();
    source_->Finish();
}

// Reads the source to its end here and then lets it go, since the tile is all that repeating
// needs; hence kind_ is copied, and the stream is not read afterwards.
TiledSource::TiledSource(std::unique_ptr<PictureSource> source, int32_t width, int32_t height)
    : kind_(source->Kind()),
      width_(width),
      height_(height),
      tile_width_(std::min(width, source->Width())),
      tile_height_(std::min(height, source->Height())) {
    const size_t tile_stride = size_t(tile_width_) * 3;
    tile_.resize(tile_stride * size_t(tile_height_));
    std::vector<uint8_t> row(size_t(BitmapStride(uint64_t(source->Width()), source->BitCount())));
    uint8_t palette_bgr[256 * 3] = {};
    PaletteToBgr(source->Palette(), palette_bgr);
    // The top rows of the picture: the first ones given, or the last ones of a bottom-up one.
    const int32_t skipped = source->TopDown() ? 0 : source->Height() - tile_height_;
    // A bottom-up picture 1000 high with a tile 600 high skips its 400 lowest rows here; a
    // top-down one skips nothing here and 400 rows after the loop.
    source->SkipRows(skipped);
    uint8_t* rows[1] = {row.data()};
    for (int32_t k = 0; k < tile_height_; ++k) {
        source->ReadRows(rows, 1);
        const int32_t y = source->TopDown() ? k : tile_height_ - 1 - k;
        uint8_t* out = &tile_[size_t(y) * tile_stride];
        if (source->BitCount() == 8) {
            for (int32_t x = 0; x < tile_width_; ++x) {
                std::memcpy(out + 3 * x, palette_bgr + 3 * size_t(row[size_t(x)]), 3);
            }
        } else {
            std::memcpy(out, row.data(), tile_stride);
        }
    }
    source->SkipRows(source->Height() - skipped - tile_height_);
    source->Finish();
}

void TiledSource::ReadRows(uint8_t* const* rows, int32_t count) {
    const size_t tile_stride = size_t(tile_width_) * 3;
    const size_t row_bytes = size_t(width_) * 3;
    for (int32_t i = 0; i < count; ++i, ++next_) {
        // Row 1300 with a tile 600 high takes tile row 100.
        const uint8_t* tile_row = &tile_[size_t(next_ % tile_height_) * tile_stride];
        for (size_t at = 0; at < row_bytes; at += tile_stride) {
            // The last copy is cut at the frame's edge: 1920 pixels from a tile 800 wide are
            // copied as 800, 800 and 320.
            std::memcpy(rows[i] + at, tile_row, std::min(tile_stride, row_bytes - at));
        }
    }
}

DitheredSource::DitheredSource(std::unique_ptr<PictureSource> source)
    : source_(std::move(source)), dither_(kJpegQuantizedColors) {
    // The source must give 24-bit rows: the buffer is sized for them, and no palette is expanded
    // here.
    row_.resize(size_t(BitmapStride(uint64_t(source_->Width()), 24)));
}

void DitheredSource::ReadRows(uint8_t* const* rows, int32_t count) {
    uint8_t* in_rows[1] = {row_.data()};
    for (int32_t i = 0; i < count; ++i, ++next_) {
        source_->ReadRows(in_rows, 1);
        // Bottom-up rows count down from Height() - 1, so a given picture row gets the same y in
        // both row orders.
        const int32_t y = source_->TopDown() ? next_ : Height() - 1 - next_;
        dither_.QuantizeRow(row_.data(), rows[i], size_t(Width()), uint32_t(y));
    }
}

}  // namespace kyrc

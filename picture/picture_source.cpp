/*
 * Presents pictures of several formats as sources of rows and copies such a source into a bitmap
 * file, band by band. Opening by the stream alone peeks at the first bytes, picks the kind and
 * gives the decoder a stream that replays those bytes before the rest. A JPEG is decoded as its
 * rows are asked for, unless its orientation calls for a turn: then it is decoded whole on
 * opening. The writer takes size, depth and colour table before the first row, reads the rows in
 * order and calls Finish last.
 */
#include "picture/picture_source.h"

#include <algorithm>
#include <cstring>

#include "picture/bitmap_reader.h"
#include "picture/picture_errors.h"
#include "picture/png_decoder.h"
#include "picture/webp_decoder.h"

namespace kyrc {
namespace {

class BitmapSource : public PictureSource {
public:
    BitmapSource(InputStream& stream, uint64_t limit) : reader_(stream, limit) {}
    TPictureKind Kind() const override { return pkBitmap; }
    int32_t Width() const override { return reader_.Width(); }
    int32_t Height() const override { return reader_.Height(); }
    unsigned BitCount() const override { return reader_.BitCount(); }
    const std::vector<PaletteEntry>& Palette() const override { return reader_.Palette(); }
    bool TopDown() const override { return reader_.TopDown(); }
    void ReadRows(uint8_t* const* rows, int32_t count) override { reader_.ReadRows(rows, count); }

private:
    BitmapReader reader_;
};

// Rows straight from the decoder, or, for a picture that must be turned upright, from the
// whole turned picture.
class JpegSource : public PictureSource {
public:
    JpegSource(InputStream& stream, const JpegDecodeSettings& settings, uint64_t limit)
        : decoder_(stream, settings, limit) {
        // Start runs here, not at the first row, because the colour table of 8-bit output is known
        // only after it and callers may ask for it before reading.
        if (decoder_.Orientation() == 1) {
            decoder_.Start();
        } else {
            // Needs a decoder not yet started: this call starts it, reads all rows and finishes
            // it, so only turned_ is used afterwards.
            DecodeJpeg(decoder_, turned_, limit);
        }
    }
    TPictureKind Kind() const override { return pkJpeg; }
    int32_t Width() const override { return Turned() ? turned_.Width() : decoder_.Width(); }
    int32_t Height() const override { return Turned() ? turned_.Height() : decoder_.Height(); }
    unsigned BitCount() const override {
        return Turned() ? turned_.BitCount() : decoder_.BitCount();
    }
    const std::vector<PaletteEntry>& Palette() const override {
        return Turned() ? turned_.Palette() : decoder_.Palette();
    }
    bool TopDown() const override { return true; }

    void ReadRows(uint8_t* const* rows, int32_t count) override {
        if (Turned()) {
            const size_t bytes = turned_.Stride();
            // next_ carries the position from one call to the next. The whole stride is copied,
            // padding included, so each destination row needs that much room.
            for (int32_t i = 0; i < count; ++i, ++next_) {
                std::copy_n(turned_.Row(next_), bytes, rows[i]);
            }
            return;
        }
        // The decoder may return fewer rows than asked, so the rest is asked for again; getting
        // none before count is reached means the picture is incomplete.
        for (int32_t got = 0; got < count;) {
            const int32_t k = decoder_.ReadRows(rows + got, count - got);
            if (k <= 0) {
                throw EInvalidGraphic(
                    FormatMessage1(picture_text::kJpegDamaged, "画像の行が足りません"));
            }
            got += k;
        }
    }
    void Finish() override {
        if (!Turned()) decoder_.Finish();
    }

private:
    // turned_ is filled only for an orientation other than 1, so its being non-empty serves as the
    // flag.
    bool Turned() const { return !turned_.Empty(); }

    JpegDecoder decoder_;
    Bitmap turned_;
    int32_t next_ = 0;
};

// The first bytes of a stream, read to tell the kind, handed out again before the rest.
class PeekedStream : public InputStream {
public:
    // Reading happens in the initialiser, which moves the stream on: from here it must be read
    // through this object, or the head bytes are lost. size_ is smaller than the array when the
    // read gives less.
    explicit PeekedStream(InputStream& stream)
        : stream_(stream), size_(stream.Read(head_, sizeof head_)) {}
    const uint8_t* Head() const { return head_; }
    size_t HeadSize() const { return size_; }

    // One call can span both parts: with 12 head bytes left, a request for 20 copies those 12 and
    // asks the stream for 8 more.
    size_t Read(void* buffer, size_t size) noexcept override {
        size_t n = 0;
        if (at_ < size_) {
            n = std::min(size, size_ - at_);
            std::memcpy(buffer, head_ + at_, n);
            at_ += n;
        }
        if (n < size) n += stream_.Read(static_cast<uint8_t*>(buffer) + n, size - n);
        return n;
    }

private:
    InputStream& stream_;
    uint8_t head_[kPictureKindBytes];
    size_t size_;
    size_t at_ = 0;
};

// The source of the kind the stream's first bytes tell, with the stream that gives them back.
class SniffedSource : public PictureSource {
public:
    SniffedSource(InputStream& stream, const DecodeOptions& options) : peeked_(stream) {
        const std::optional<TPictureKind> kind = PictureKindOf(peeked_.Head(), peeked_.HeadSize());
        if (!kind) throw EInvalidGraphic(picture_text::kUnknownKind);
        // The source goes on reading through peeked_ after the constructor, so it is given the
        // member and not the original stream.
        source_ = OpenPictureSource(peeked_, *kind, options);
    }
    TPictureKind Kind() const override { return source_->Kind(); }
    int32_t Width() const override { return source_->Width(); }
    int32_t Height() const override { return source_->Height(); }
    unsigned BitCount() const override { return source_->BitCount(); }
    const std::vector<PaletteEntry>& Palette() const override { return source_->Palette(); }
    bool TopDown() const override { return source_->TopDown(); }
    void ReadRows(uint8_t* const* rows, int32_t count) override { source_->ReadRows(rows, count); }
    void Finish() override { source_->Finish(); }

private:
    PeekedStream peeked_;  // outlives the source that reads it
    std::unique_ptr<PictureSource> source_;
};

// Rows of about a megabyte per band, however large the picture.
int32_t BandRows(size_t stride, int32_t height) {
    // A stride of 5760 bytes gives 1048576 / 5760 = 182 rows; a stride above a megabyte still
    // gives 1. The stride must not be 0.
    const size_t rows = std::max<size_t>(1, (size_t(1) << 20) / stride);
    return int32_t(std::min<size_t>(rows, size_t(height)));
}

}  // namespace

// Reads the rows one at a time into a single scratch row and drops them, so the source's position
// advances as in normal reading. A count of 0 or less reads nothing.
void PictureSource::SkipRows(int32_t count) {
    std::vector<uint8_t> row(size_t(BitmapStride(uint64_t(Width()), BitCount())));
    uint8_t* rows[1] = {row.data()};
    for (int32_t i = 0; i < count; ++i) ReadRows(rows, 1);
}

std::unique_ptr<PictureSource> OpenJpegSource(InputStream& stream,
                                              const JpegDecodeSettings& settings,
                                              uint64_t limit) {
    return std::make_unique<JpegSource>(stream, settings, limit);
}

std::unique_ptr<PictureSource> OpenPictureSource(InputStream& stream, TPictureKind kind,
                                                 const DecodeOptions& options) {
    if (kind == pkBitmap) return std::make_unique<BitmapSource>(stream, options.limit);
    if (kind == pkPng) return std::make_unique<PngSource>(stream, options);
    if (kind == pkWebp) return std::make_unique<WebpSource>(stream, options);
    // grey_as_colour stays false, so a grey JPEG comes out as 8-bit with a grey table even when
    // eight_bit is not set.
    JpegDecodeSettings settings;
    settings.performance = jpBestSpeed;
    settings.pixel_format = options.eight_bit ? jf8Bit : jf24Bit;
    return OpenJpegSource(stream, settings, options.limit);
}

// Each length test stands before the bytes it covers, so short or empty data falls through to no
// kind.
std::optional<TPictureKind> PictureKindOf(const uint8_t* data, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return pkBitmap;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return pkJpeg;
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return pkPng;
    // Bytes 4 to 7 hold the RIFF size, which differs from file to file, and are left out of the
    // comparison.
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
        return pkWebp;
    }
    return std::nullopt;
}

std::unique_ptr<PictureSource> OpenPictureSource(InputStream& stream,
                                                 const DecodeOptions& options) {
    return std::make_unique<SniffedSource>(stream, options);
}

void WriteBitmapFile(PictureSource& source, const std::string& dest) {
    const int32_t height = source.Height();
    BitmapFileWriter writer(dest, source.Width(), height, source.BitCount(), source.Palette());
    const size_t stride = writer.Stride();
    const int32_t band = BandRows(stride, height);
    std::vector<uint8_t> buffer(size_t(band) * stride, 0);  // the padding stays zero
    std::vector<uint8_t*> rows(static_cast<size_t>(band));
    const bool top_down = source.TopDown();
    for (int32_t i = 0; i < height;) {
        const int32_t n = std::min(band, height - i);
        // The band holds the rows lowest first, as the file we write.
        for (int32_t k = 0; k < n; ++k) {
            // With height 10 and a band of 4, a top-down source puts picture row 0 at buffer row 3
            // and the band is written at row 0. A bottom-up source puts row 9 at buffer row 0, and
            // the band is written at 10 - 0 - 4 = 6.
            rows[size_t(k)] = &buffer[size_t(top_down ? n - 1 - k : k) * stride];
        }
        source.ReadRows(rows.data(), n);
        writer.WriteRows(top_down ? i : height - i - n, n, buffer.data());
        i += n;
    }
    // Finish may still throw on bad data at the end, so it comes before Commit, which is then not
    // reached.
    source.Finish();
    writer.Commit();
}

}  // namespace kyrc

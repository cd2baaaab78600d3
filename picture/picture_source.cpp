#include "picture/picture_source.h"

#include <algorithm>

#include "picture/bitmap_reader.h"
#include "picture/picture_errors.h"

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
        if (decoder_.Orientation() == 1) {
            decoder_.Start();
        } else {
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
            for (int32_t i = 0; i < count; ++i, ++next_) {
                std::copy_n(turned_.Row(next_), bytes, rows[i]);
            }
            return;
        }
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
    bool Turned() const { return !turned_.Empty(); }

    JpegDecoder decoder_;
    Bitmap turned_;
    int32_t next_ = 0;
};

// Rows of about a megabyte per band, however large the picture.
int32_t BandRows(size_t stride, int32_t height) {
    const size_t rows = std::max<size_t>(1, (size_t(1) << 20) / stride);
    return int32_t(std::min<size_t>(rows, size_t(height)));
}

}  // namespace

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
    JpegDecodeSettings settings;
    settings.performance = jpBestSpeed;
    settings.pixel_format = options.eight_bit ? jf8Bit : jf24Bit;
    return OpenJpegSource(stream, settings, options.limit);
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
            rows[size_t(k)] = &buffer[size_t(top_down ? n - 1 - k : k) * stride];
        }
        source.ReadRows(rows.data(), n);
        writer.WriteRows(top_down ? i : height - i - n, n, buffer.data());
        i += n;
    }
    source.Finish();
    writer.Commit();
}

}  // namespace kyrc

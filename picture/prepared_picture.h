// A picture prepared for one monitor: scaled by fit, fill or stretch to exactly the monitor's
// size, the rest in the background colour, and for 8-bit output dithered with the one fixed
// palette afterwards. Everything is streamed row by row; the pieces are sources over sources.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/bitmap_dither.h"
#include "picture/fit_geometry.h"
#include "picture/picture_source.h"

namespace kyrc {

// The picture of stream prepared for target: target.width x target.height, 24-bit, or 8-bit
// with the fixed palette. A JPEG is decoded at the smallest DCT scale that still gives the
// resampler at least the output's size (JpegScaleEighths), turned upright by its EXIF
// orientation, and decoded only as far as the filter reaches. Throws as OpenPictureSource,
// and EInvalidGraphic for a target below 1 x 1 or above the bitmap size limit.
std::unique_ptr<PictureSource> OpenPreparedSource(InputStream& stream, TPictureKind kind,
                                                  const PictureTarget& target, bool eight_bit);

// The same 24-bit, before any dithering.
std::unique_ptr<PictureSource> OpenScaledSource(InputStream& stream, TPictureKind kind,
                                                const PictureTarget& target);

// The picture of stream as it is (a JPEG in full colour, upright).
// background: under the transparent parts of a PNG or WebP picture.
std::unique_ptr<PictureSource> OpenPlainSource(InputStream& stream, TPictureKind kind,
                                               RgbColour background = RgbColour());

// The picture's size as it is shown (a JPEG's turned upright), from its headers only.
// Throws as OpenPictureSource.
void ReadPictureSize(InputStream& stream, TPictureKind kind, int32_t* width, int32_t* height);

// A source together with the stream it reads, which it owns.
class StreamedSource : public PictureSource {
public:
    StreamedSource(std::unique_ptr<InputStream> stream, std::unique_ptr<PictureSource> source)
        : stream_(std::move(stream)), source_(std::move(source)) {}

    TPictureKind Kind() const override { return source_->Kind(); }
    int32_t Width() const override { return source_->Width(); }
    int32_t Height() const override { return source_->Height(); }
    unsigned BitCount() const override { return source_->BitCount(); }
    const std::vector<PaletteEntry>& Palette() const override { return source_->Palette(); }
    bool TopDown() const override { return source_->TopDown(); }
    void ReadRows(uint8_t* const* rows, int32_t count) override { source_->ReadRows(rows, count); }
    void SkipRows(int32_t count) override { source_->SkipRows(count); }
    void Finish() override { source_->Finish(); }

private:
    std::unique_ptr<InputStream> stream_;  // destroyed after the source that reads it
    std::unique_ptr<PictureSource> source_;
};

// source placed with its top-left corner at x, y in a frame of width x height filled with
// background: 24-bit rows in the source's order. Parts of source outside the frame are cut
// (x and y may be negative).
class FramedSource : public PictureSource {
public:
    FramedSource(std::unique_ptr<PictureSource> source, int32_t width, int32_t height, int32_t x,
                 int32_t y, RgbColour background);

    TPictureKind Kind() const override { return source_->Kind(); }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    unsigned BitCount() const override { return 24; }
    const std::vector<PaletteEntry>& Palette() const override { return no_palette_; }
    bool TopDown() const override { return source_->TopDown(); }
    void ReadRows(uint8_t* const* rows, int32_t count) override;
    void Finish() override;

private:
    std::unique_ptr<PictureSource> source_;
    int32_t width_;
    int32_t height_;
    int32_t x_;
    int32_t y_;  // where the source's first row goes, in the order rows are given
    int32_t next_ = 0;
    int32_t read_ = 0;                 // source rows taken
    std::vector<uint8_t> background_;  // one row
    std::vector<uint8_t> row_;         // one source row
    uint8_t palette_bgr_[256 * 3] = {};
    const std::vector<PaletteEntry> no_palette_;
};

// The picture repeated from the frame's top-left corner: width x height, 24-bit, top row
// first. Holds the part of one picture that the frame shows, at most width x height.
class TiledSource : public PictureSource {
public:
    TiledSource(std::unique_ptr<PictureSource> source, int32_t width, int32_t height);

    TPictureKind Kind() const override { return kind_; }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    unsigned BitCount() const override { return 24; }
    const std::vector<PaletteEntry>& Palette() const override { return no_palette_; }
    bool TopDown() const override { return true; }
    void ReadRows(uint8_t* const* rows, int32_t count) override;

private:
    TPictureKind kind_;
    int32_t width_;
    int32_t height_;
    int32_t tile_width_;
    int32_t tile_height_;
    std::vector<uint8_t> tile_;  // tile_height_ rows of tile_width_ pixels, top row first
    int32_t next_ = 0;
    const std::vector<PaletteEntry> no_palette_;
};

// 24-bit rows quantized to the fixed palette of 8-bit output (libjpeg's one-pass colour cube
// of kJpegQuantizedColors, ordered dither), the dither's rows counted from the frame's top.
class DitheredSource : public PictureSource {
public:
    explicit DitheredSource(std::unique_ptr<PictureSource> source);

    TPictureKind Kind() const override { return source_->Kind(); }
    int32_t Width() const override { return source_->Width(); }
    int32_t Height() const override { return source_->Height(); }
    unsigned BitCount() const override { return 8; }
    const std::vector<PaletteEntry>& Palette() const override { return dither_.Palette(); }
    bool TopDown() const override { return source_->TopDown(); }
    void ReadRows(uint8_t* const* rows, int32_t count) override;
    void Finish() override { source_->Finish(); }

private:
    std::unique_ptr<PictureSource> source_;
    ColorCubeDither dither_;
    std::vector<uint8_t> row_;
    int32_t next_ = 0;
};

}  // namespace kyrc

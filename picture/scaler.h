// Lanczos-3 resampling, streamed: rows of a picture in, rows of another size out, holding only
// the rows the filter spans.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/fit_geometry.h"
#include "picture/picture_source.h"

namespace kyrc {

// Weights carry this many fraction bits; each output's weights sum to 1 << kFilterBits.
constexpr int kFilterBits = 14;

// Caps the vector code the resampler uses below the processor's (VectorLevel()): tests
// compare every path with the plain one. -1 lifts the cap.
void CapScalerVectors(int level);

// Lanczos-3 along one direction: which source pixels make each output pixel and how much.
// Output pixel i is centred on source position start + (i + 0.5) * length / size (pixel j
// covers j to j + 1). Shrinking widens the kernel by the factor, so it also smooths; taps
// beyond the picture's edges are left out and the rest weighted up to the full sum.
class AxisFilter {
public:
    // source_size, size above 0; the window start..start + length inside the source.
    AxisFilter(int32_t source_size, double start, double length, int32_t size);

    int32_t Size() const { return int32_t(first_.size()); }
    int32_t First(int32_t i) const { return first_[size_t(i)]; }
    int32_t Count(int32_t i) const { return count_[size_t(i)]; }
    // Count(i) weights, then zeros up to Stride().
    const int16_t* Weights(int32_t i) const { return &weights_[size_t(i) * stride_]; }
    // A multiple of 8, at least every Count.
    size_t Stride() const { return stride_; }
    int32_t MaxCount() const { return max_count_; }
    // Every output is one source pixel with the full weight: a copy (or a cut).
    bool Identity() const { return identity_; }
    // The source pixels some output needs: NeededFirst() to NeededEnd() - 1.
    int32_t NeededFirst() const { return first_.front(); }
    int32_t NeededEnd() const { return needed_end_; }

private:
    std::vector<int32_t> first_;
    std::vector<int32_t> count_;
    std::vector<int16_t> weights_;
    size_t stride_ = 8;
    int32_t max_count_ = 0;
    int32_t needed_end_ = 0;
    bool identity_ = true;
};

// The window of source, resampled to width x height: 24-bit rows in the source's order (top
// first or bottom first). 8-bit sources are read through their colour tables. Holds the rows
// the vertical filter spans after the horizontal pass, and one source row; a window that
// shrinks more than 16 times in one direction is first averaged over whole groups of pixels,
// so that span stays small whatever the factor.
class ScaledSource : public PictureSource {
public:
    // window inside the source picture; width, height above 0.
    ScaledSource(std::unique_ptr<PictureSource> source, const SourceWindow& window, int32_t width,
                 int32_t height);
    ~ScaledSource() override;

    TPictureKind Kind() const override { return source_->Kind(); }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    unsigned BitCount() const override { return 24; }
    const std::vector<PaletteEntry>& Palette() const override { return no_palette_; }
    bool TopDown() const override { return source_->TopDown(); }
    void ReadRows(uint8_t* const* rows, int32_t count) override;
    // Passes over the source's remaining rows, then finishes it.
    void Finish() override;

private:
    void NextRow(uint8_t* out);
    const uint8_t* ReadSourceRow();
    void ReadGroup(int16_t* out, int32_t rows);
    void Fill(int32_t end);

    std::unique_ptr<PictureSource> source_;
    int32_t width_;
    int32_t height_;
    int32_t source_width_;
    int32_t source_height_;
    int32_t group_x_ = 1;  // source pixels averaged into one before filtering
    int32_t group_y_ = 1;
    int32_t grouped_width_;
    int32_t grouped_height_;
    std::unique_ptr<AxisFilter> horizontal_;
    std::unique_ptr<AxisFilter> vertical_;
    bool copy_ = false;  // both directions identity: rows are cut and copied
    int32_t copy_x_ = 0;
    int32_t copy_y_ = 0;
    uint8_t palette_bgr_[256 * 3] = {};
    std::vector<uint8_t> source_row_;  // one row as the source gives it
    std::vector<uint8_t> bgr_row_;     // expanded or grouped
    std::vector<int32_t> sum_;         // vertical groups
    std::vector<int16_t> ring_;        // filtered rows, Stride() each
    std::vector<const int16_t*> taps_;
    size_t ring_stride_ = 0;
    int32_t ring_rows_ = 0;
    int32_t read_ = 0;    // source rows taken
    int32_t filled_ = 0;  // grouped rows passed or filtered into the ring
    int32_t next_ = 0;    // output rows given
    const std::vector<PaletteEntry> no_palette_;
};

}  // namespace kyrc

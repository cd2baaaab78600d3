// A PictureSource over rows held by the test, given top row first or bottom row first, that
// counts what is asked of it.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "picture/picture_source.h"

namespace kyrc {
namespace test {

class MemorySource : public PictureSource {
public:
    // pixels: height rows of width pixels (3 bytes blue-green-red, or 1 index), top row first.
    MemorySource(int32_t width, int32_t height, unsigned bit_count, std::vector<uint8_t> pixels,
                 bool top_down = true, std::vector<PaletteEntry> palette = {})
        : width_(width),
          height_(height),
          bit_count_(bit_count),
          pixels_(std::move(pixels)),
          top_down_(top_down),
          palette_(std::move(palette)) {}

    TPictureKind Kind() const override { return pkBitmap; }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    unsigned BitCount() const override { return bit_count_; }
    const std::vector<PaletteEntry>& Palette() const override { return palette_; }
    bool TopDown() const override { return top_down_; }

    void ReadRows(uint8_t* const* rows, int32_t count) override {
        const size_t bytes = size_t(width_) * bit_count_ / 8;
        for (int32_t i = 0; i < count; ++i, ++next_) {
            if (next_ >= height_) throw std::runtime_error("read past the last row");
            const int32_t y = top_down_ ? next_ : height_ - 1 - next_;
            std::memcpy(rows[i], &pixels_[size_t(y) * bytes], bytes);
            ++rows_read;
        }
    }
    void SkipRows(int32_t count) override {
        next_ += count;
        rows_skipped += count;
        if (next_ > height_) throw std::runtime_error("skipped past the last row");
    }
    void Finish() override { finished = next_ == height_; }

    int64_t rows_read = 0;
    int64_t rows_skipped = 0;
    bool finished = false;

private:
    int32_t width_;
    int32_t height_;
    unsigned bit_count_;
    std::vector<uint8_t> pixels_;
    bool top_down_;
    std::vector<PaletteEntry> palette_;
    int32_t next_ = 0;
};

}  // namespace test
}  // namespace kyrc

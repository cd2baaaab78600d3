// WebP pictures through libwebp: lossy, lossless, with alpha; of an animated WebP the first
// frame, laid on its canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/picture_source.h"

namespace kyrc {

class RowFinisher;

// The picture is decoded whole when the source is opened (libwebp has no row-by-row output);
// rows then come top row first, 24-bit blue-green-red with transparent parts (and the canvas
// beyond a smaller first frame) laid over the background, or 8-bit through the JPEG's colour
// cube when asked. Throws EInvalidGraphic for data that is not a WebP, is damaged or cut short,
// uses a feature libwebp does not decode, or declares a picture beyond the limits (checked on
// the first bytes, before the rest of the file is read); EOutOfMemory.
class WebpSource : public PictureSource {
public:
    // Reads and decodes the whole file; the stream need not outlive the source.
    WebpSource(InputStream& stream, const DecodeOptions& options);
    ~WebpSource() override;
    WebpSource(const WebpSource&) = delete;
    WebpSource& operator=(const WebpSource&) = delete;

    TPictureKind Kind() const override { return pkWebp; }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    unsigned BitCount() const override;
    const std::vector<PaletteEntry>& Palette() const override;
    bool TopDown() const override { return true; }
    void ReadRows(uint8_t* const* rows, int32_t count) override;

private:
    void Decode(const std::vector<uint8_t>& data, const DecodeOptions& options);

    int32_t width_ = 0;
    int32_t height_ = 0;
    std::unique_ptr<RowFinisher> finisher_;
    std::unique_ptr<uint8_t[]> pixels_;  // decoded rows, RowFinisher::InputBytes() each
    int32_t next_ = 0;
};

}  // namespace kyrc

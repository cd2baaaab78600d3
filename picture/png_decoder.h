// PNG pictures through libpng: every colour type and depth, palettes with and without
// transparency, 16 bits a channel (scaled to 8), Adam7 interlacing; of an animated PNG the
// default image, which is what libpng reads.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/picture_source.h"

namespace kyrc {

// Rows top row first, 24-bit blue-green-red with transparent parts laid over the background,
// or 8-bit through the JPEG's colour cube when asked. An interlaced picture is decoded whole
// when the source is opened, any other row by row. Throws EInvalidGraphic for data that is not
// a PNG, is damaged or cut short (the message names what libpng found), or declares a picture
// beyond the limits (before anything of its size is allocated); EOutOfMemory.
class PngSource : public PictureSource {
public:
    // Reads the header; the stream must outlive the source.
    PngSource(InputStream& stream, const DecodeOptions& options);
    ~PngSource() override;
    PngSource(const PngSource&) = delete;
    PngSource& operator=(const PngSource&) = delete;

    TPictureKind Kind() const override { return pkPng; }
    int32_t Width() const override;
    int32_t Height() const override;
    unsigned BitCount() const override;
    const std::vector<PaletteEntry>& Palette() const override;
    bool TopDown() const override { return true; }
    void ReadRows(uint8_t* const* rows, int32_t count) override;
    // Reads to the end of the image; a file that ends after complete pixel data is accepted.
    void Finish() override;

    struct Session;  // libpng's state, known only to the source's own file

private:
    std::unique_ptr<Session> s_;
};

}  // namespace kyrc

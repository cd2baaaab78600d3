// The shared body of the fuzz targets for picture sources: open, read every row in small bands
// of rows that do not follow each other in memory, finish. Errors of the picture are expected;
// anything else (a crash, a sanitizer report, another exception) is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/errors.h"
#include "picture/picture_source.h"

namespace kyrc {
namespace fuzz {

// Small enough that no input can make the decoders allocate much.
constexpr uint64_t kLimit = 16u << 20;

// data[0]: bit 0 8-bit output, bit 1 sniff the kind, bits 2-4 the background, bit 5 one row a
// call. The picture follows.
inline void ReadWhole(const uint8_t* data, size_t size, TPictureKind kind) {
    const uint8_t flags = data[0];
    DecodeOptions options;
    options.eight_bit = flags & 1;
    options.background = RgbColour{uint8_t(flags & 4 ? 255 : 0), uint8_t(flags & 8 ? 128 : 0),
                                   uint8_t(flags & 16 ? 1 : 0)};
    options.limit = kLimit;
    MemoryInputStream stream(data + 1, size - 1);
    try {
        const std::unique_ptr<PictureSource> source = flags & 2 ? OpenPictureSource(stream, options)
                                                                : OpenPictureSource(stream, kind,
                                                                                    options);
        const size_t stride = size_t(BitmapStride(uint64_t(source->Width()), source->BitCount()));
        const int32_t band = flags & 32 ? 1 : 3;
        std::vector<uint8_t> memory(stride * 3);
        uint8_t* rows[3] = {&memory[stride * 2], &memory[0], &memory[stride]};
        for (int32_t y = 0; y < source->Height(); y += band) {
            const int32_t n = source->Height() - y < band ? source->Height() - y : band;
            source->ReadRows(rows, n);
        }
        source->Finish();
    } catch (const Error&) {}
}

}  // namespace fuzz
}  // namespace kyrc

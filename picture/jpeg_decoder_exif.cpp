/*
 * Finds the orientation entry in the first directory of the TIFF block that follows the EXIF
 * signature. Offsets are checked against the block's length before they are read, and whatever
 * does not fit gives 1.
 */
#include "picture/jpeg_decoder_exif.h"

#include <cstring>

namespace kyrc {

int ExifOrientation(const uint8_t* data, size_t size) {
    static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    // The 8 bytes past the signature are the TIFF header, so the reads of tiff[0] to tiff[7] below
    // stay inside.
    if (size < 6 + 8 || std::memcmp(data, kExif, 6) != 0) return 1;
    // A TIFF header follows: byte order, 42, offset of the first directory.
    const uint8_t* tiff = data + 6;
    const size_t length = size - 6;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        little = true;
    } else if (tiff[0] == 'M' && tiff[1] == 'M') {
        little = false;
    } else {
        return 1;
    }
    const auto get16 = [&](size_t at) -> uint32_t {
        return little ? uint32_t(tiff[at] | tiff[at + 1] << 8)
                      : uint32_t(tiff[at] << 8 | tiff[at + 1]);
    };
    const auto get32 = [&](size_t at) -> uint32_t {
        return little ? get16(at) | get16(at + 2) << 16 : get16(at) << 16 | get16(at + 2);
    };
    if (get16(2) != 42) return 1;
    const uint32_t directory = get32(4);
    // Subtracting only after the first test keeps the difference from wrapping.
    if (directory > length || length - directory < 2) return 1;
    const uint32_t entries = get16(directory);
    for (uint32_t i = 0; i < entries; ++i) {
        const size_t at = size_t(directory) + 2 + size_t(i) * 12;
        // With the directory at 8, entry 1 starts at 8 + 2 + 12 = 22 and needs a length of 34.
        if (at + 12 > length) return 1;
        if (get16(at) != 0x0112) continue;
        // SHORT, one value, held in the first two bytes of the value field.
        if (get16(at + 2) != 3 || get32(at + 4) != 1) return 1;
        const uint32_t value = get16(at + 8);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

}  // namespace kyrc

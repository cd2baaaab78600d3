// The orientation a camera records in a JPEG's EXIF block (APP1 "Exif", tag 0x0112).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kyrc {

// The orientation 1 to 8 from the data of an APP1 marker (after its length field); 1 when the
// data is not EXIF, has no orientation, or holds a value outside 1 to 8.
int ExifOrientation(const uint8_t* data, size_t size);

}  // namespace kyrc

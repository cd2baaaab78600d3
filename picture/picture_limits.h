// The largest picture any decoder reads, checked on the size a file declares before anything
// of that size is allocated: a few bytes of header must not claim the program's memory.
#pragma once

#include <cstdint>

namespace kyrc {

constexpr int64_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = 256000000;  // 256 megapixels

// Throws EInvalidGraphic ("too large") for a side beyond kMaxPictureSide or an area beyond
// kMaxPicturePixels; sizes of 0 or less are the decoder's own concern and pass.
void CheckPictureSize(int64_t width, int64_t height);

}  // namespace kyrc

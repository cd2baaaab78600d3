/*
 * Returns for a size within the limits and throws otherwise; testing the sides first keeps the
 * area product at 16384 x 16384 = 268435456 or less.
 */
#include "picture/picture_limits.h"

#include <string>

#include "picture/picture_errors.h"

namespace kyrc {

void CheckPictureSize(int64_t width, int64_t height) {
    if (width <= kMaxPictureSide && height <= kMaxPictureSide &&
        (width <= 0 || height <= 0 || width * height <= kMaxPicturePixels)) {
        return;
    }
    throw EInvalidGraphic(FormatMessage1(picture_text::kPictureTooLarge,
                                         std::to_string(width) + "x" + std::to_string(height)));
}

}  // namespace kyrc

// Turning a decoded picture upright by its EXIF orientation.
#pragma once

#include "picture/bitmap.h"

namespace kyrc {

// Applies orientation 2 to 8 (mirrors and quarter turns; 5 to 8 swap width and height) to
// bitmap, so that it shows as the camera saw it; 1 and other values leave it as it is.
// Throws EOutOfMemory when the turned copy cannot be had.
void OrientBitmap(Bitmap& bitmap, int orientation);

}  // namespace kyrc

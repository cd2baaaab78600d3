// Errors of reading and writing picture files; what() is the Japanese text the user sees.
#pragma once

#include <string>

#include "core/errors.h"

namespace kyrc {

// Picture data that cannot be decoded: damaged, truncated, unsupported or too large.
class EInvalidGraphic : public Error {
public:
    using Error::Error;
};

// A file that cannot be opened, read, written or put in place.
class EInOutError : public Error {
public:
    using Error::Error;
};

// Memory for a picture that the system could not give.
class EOutOfMemory : public Error {
public:
    using Error::Error;
};

// Fixed texts of the picture layer.
namespace picture_text {
inline const char* const kJpegDamaged = "JPEGファイルが壊れています: %s";
inline const char* const kJpegUnsupported = "この形式のJPEGファイルには対応していません: %s";
inline const char* const kBitmapDamaged = "ビットマップファイルが壊れています: %s";
inline const char* const kBitmapUnsupported = "この形式のビットマップファイルは読めません: %s";
inline const char* const kTooLarge = "画像が大きすぎます (%s)";
// The numbers are those of picture_limits.h.
inline const char* const kPictureTooLarge =
    "画像が大きすぎます (%s ピクセル。読めるのは一辺 16384 ピクセル、"
    "全体で 2億5600万ピクセルまでです)";
inline const char* const kUnknownKind =
    "画像ファイルの種類が分かりません (BMP、JPEG、PNG、WebP のどれでもありません)";
inline const char* const kPngDamaged = "PNGファイルが壊れています: %s";
inline const char* const kWebpDamaged = "WebPファイルが壊れています: %s";
inline const char* const kWebpUnsupported = "この形式のWebPファイルには対応していません: %s";
inline const char* const kDataEnds = "データが途中で終わっています";
inline const char* const kOutOfMemory = "画像を読み込むためのメモリが足りません";
inline const char* const kCannotOpen = "ファイルを開けません: %s";
inline const char* const kCannotWrite = "ファイルに書き込めません: %s";
inline const char* const kCannotCreateFolder = "フォルダを作成できません: %s";
}  // namespace picture_text

}  // namespace kyrc

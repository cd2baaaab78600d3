/*
 * Turns a decoder library's error into a short Japanese sentence, choosing by number for libjpeg
 * and by searching the English text for libpng. Neither function keeps state, and both end in a
 * general sentence, so an error they do not know still gives a message.
 */
#include "picture/decoder_messages.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include "picture/picture_errors.h"

namespace kyrc {

namespace {

constexpr const char* kBadData = "画像のデータが壊れています";
constexpr const char* kBadStructure = "ファイルの構造が正しくありません";

}  // namespace

std::string JpegMessageText(int message_code) {
    switch (message_code) {
    case JERR_NO_SOI:
        return "JPEG ファイルではありません";
    case JERR_INPUT_EMPTY:
        return "ファイルが空です";
    // An early end of the data reads the same whether libjpeg reports it as an error (JERR) or a
    // warning (JWRN).
    case JERR_INPUT_EOF:
    case JWRN_JPEG_EOF:
        return picture_text::kDataEnds;
    case JERR_EMPTY_IMAGE:
        return "画像が入っていません";
    case JERR_IMAGE_TOO_BIG:
        return "画像が大きすぎます";
    case JERR_SOF_UNSUPPORTED:
        return "対応していない符号化方式です";
    case JERR_CONVERSION_NOTIMPL:
        return "対応していない色の変換です";
    case JERR_NOT_COMPILED:
        return "この読み方は組み込まれていません";
    case JERR_BAD_HUFF_TABLE:
    case JERR_HUFF_MISSING_CODE:
    case JERR_HUFF_CLEN_OVERFLOW:
    case JERR_NO_HUFF_TABLE:
    case JERR_NO_QUANT_TABLE:
    case JERR_DQT_INDEX:
    case JERR_DHT_INDEX:
    case JERR_DAC_INDEX:
    case JERR_DAC_VALUE:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
        return kBadData;
    case JERR_BAD_LENGTH:
    case JERR_SOF_DUPLICATE:
    case JERR_SOI_DUPLICATE:
    case JERR_SOF_NO_SOS:
    case JERR_SOS_NO_SOF:
    case JERR_EOI_EXPECTED:
    case JERR_UNKNOWN_MARKER:
    case JERR_BAD_COMPONENT_ID:
    case JERR_COMPONENT_COUNT:
    case JERR_BAD_SAMPLING:
    case JERR_BAD_PROGRESSION:
    case JERR_BAD_DCTSIZE:
    case JERR_BAD_J_COLORSPACE:
    case JERR_BAD_MCU_SIZE:
        return kBadStructure;
    default:
        return kBadData;
    }
}

// The first matching test wins, so their order matters; the search is for substrings and is
// case-sensitive.
std::string PngMessageText(const std::string& text) {
    const auto has = [&text](const char* part) { return text.find(part) != std::string::npos; };
    if (has("Not a PNG file") || has("PNG file corrupted by ASCII conversion")) {
        return "PNG ファイルではありません";
    }
    // Must come before the header test: libpng puts the chunk's name in front, and "IHDR: CRC
    // error" would otherwise be reported as a broken header.
    if (has("CRC error")) return "データの検査値が合いません";
    if (has("end of data") || has("Not enough image data") || has("Read Error")) {
        return picture_text::kDataEnds;
    }
    if (has("IHDR") || has("PLTE") || has("Invalid image width") ||
        has("Invalid image height") || has("Image width") || has("Image height")) {
        return "ヘッダーが壊れています";
    }
    return kBadData;
}

}  // namespace kyrc

/*
 * Checks two steps that meet in one number: ExifOrientation reads an orientation from an APP1
 * block, and OrientBitmap turns a bitmap by it. Turned pictures are compared as rows of bytes with
 * tables written out by hand. The EXIF blocks are put together by a small builder, and some are
 * then damaged, to show that what can't be read gives 1, the orientation that changes nothing.
 */
#include "picture/bitmap_orientation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "picture/jpeg_decoder_exif.h"

namespace kyrc {
namespace {

using Rows = std::vector<std::vector<uint8_t>>;

// Needs at least one row, and rows of equal length, since the width comes from the first. Row
// lengths are copied without the padding that brings a three-byte row to four.
Bitmap Indexed(const Rows& rows) {
    Bitmap b;
    b.Allocate(int32_t(rows[0].size()), int32_t(rows.size()), 8);
    b.Palette().resize(256);
    for (size_t y = 0; y < rows.size(); ++y) std::memcpy(b.Row(int32_t(y)), rows[y].data(), rows[y].size());
    return b;
}

// Takes Width() bytes from each row, so padding stays out of the comparison.
Rows RowsOf(const Bitmap& b) {
    Rows rows;
    for (int32_t y = 0; y < b.Height(); ++y) rows.emplace_back(b.Row(y), b.Row(y) + b.Width());
    return rows;
}

// The stored picture   1 2 3   as the camera saw it under each orientation.
//                      4 5 6
TEST(OrientBitmap, EveryOrientationOfAThreeByTwoPicture) {
    struct Case { int orientation; Rows want; };
    // Orientations 1 to 4 keep the 3 x 2 shape; 5 to 8 swap width and height. With 6, the first
    // new row is the old left column read upwards: 4, 1. Values outside 1 to 8 must leave the
    // picture as it was.
    const Case cases[] = {
        {1, {{1, 2, 3}, {4, 5, 6}}},
        {2, {{3, 2, 1}, {6, 5, 4}}},
        {3, {{6, 5, 4}, {3, 2, 1}}},
        {4, {{4, 5, 6}, {1, 2, 3}}},
        {5, {{1, 4}, {2, 5}, {3, 6}}},
        {6, {{4, 1}, {5, 2}, {6, 3}}},
        {7, {{6, 3}, {5, 2}, {4, 1}}},
        {8, {{3, 6}, {2, 5}, {1, 4}}},
        {0, {{1, 2, 3}, {4, 5, 6}}},
        {9, {{1, 2, 3}, {4, 5, 6}}},
    };
    for (const auto& c : cases) {
        Bitmap b = Indexed({{1, 2, 3}, {4, 5, 6}});
        // A marked entry shows that the colour table comes through the turn, even where the bitmap
        // changes shape.
        b.Palette()[5].red = 77;
        OrientBitmap(b, c.orientation);
        EXPECT_EQ(RowsOf(b), c.want) << "orientation " << c.orientation;
        EXPECT_EQ(b.Palette().size(), 256u);
        EXPECT_EQ(b.Palette()[5].red, 77);
    }
}

// The three bytes of a pixel must move together and keep their order: the left pixel 10 20 30 ends
// on top, not 30 20 10.
TEST(OrientBitmap, TurnsWholeColourPixelsAndPadsTheNewRows) {
    // 2 x 1 colour picture, turned a quarter clockwise: 1 x 2, each row padded to 4 bytes.
    Bitmap b;
    b.Allocate(2, 1, 24);
    const uint8_t pixels[6] = {10, 20, 30, 40, 50, 60};
    std::memcpy(b.Row(0), pixels, 6);
    OrientBitmap(b, 6);
    ASSERT_EQ(b.Width(), 1);
    ASSERT_EQ(b.Height(), 2);
    // Four bytes are read from a one-pixel row on purpose: the fourth is padding and must be 0.
    EXPECT_EQ(std::vector<uint8_t>(b.Row(0), b.Row(0) + 4), (std::vector<uint8_t>{10, 20, 30, 0}));
    EXPECT_EQ(std::vector<uint8_t>(b.Row(1), b.Row(1) + 4), (std::vector<uint8_t>{40, 50, 60, 0}));
}

// An APP1 block: "Exif" and a TIFF header in the given byte order, then the directory.
struct Exif {
    bool big = false;
    std::vector<uint8_t> bytes{'E', 'x', 'i', 'f', 0, 0};
    // The directory offset counts from the byte-order letters, not from "Exif". The default 8 is
    // the length of the TIFF header itself: two letters, the 42 and this offset.
    explicit Exif(bool big_endian, uint32_t directory = 8) : big(big_endian) {
        if (big) {
            bytes.insert(bytes.end(), {'M', 'M'});
        } else {
            bytes.insert(bytes.end(), {'I', 'I'});
        }
        U16(42);
        U32(directory);
    }
    Exif& U16(uint32_t v) {
        const uint8_t hi = uint8_t(v >> 8), lo = uint8_t(v);
        bytes.insert(bytes.end(), big ? std::initializer_list<uint8_t>{hi, lo}
                                      : std::initializer_list<uint8_t>{lo, hi});
        return *this;
    }
    // The halves swap places along with the bytes inside them: 8 is written 00 00 00 08 in
    // big-endian order and 08 00 00 00 in little-endian.
    Exif& U32(uint32_t v) {
        return big ? U16(v >> 16).U16(v & 0xFFFF) : U16(v & 0xFFFF).U16(v >> 16);
    }
    // One directory entry whose value sits in its value field.
    Exif& Entry(uint32_t tag, uint32_t type, uint32_t count, uint32_t value) {
        U16(tag).U16(type).U32(count);
        // A SHORT fills the first two bytes of the four-byte field in either byte order. Written
        // as a 32-bit number, a big-endian 8 would land in the last two.
        return type == 3 ? U16(value).U16(0) : U32(value);
    }
};

TEST(ExifOrientation, ReadsTagOneHundredTwelveOfTheFirstDirectory) {
    struct Case { const char* what; std::vector<uint8_t> data; int want; };
    const Case cases[] = {
        {"little-endian", Exif(false).U16(1).Entry(0x0112, 3, 1, 6).U32(0).bytes, 6},
        {"big-endian after another tag",
         Exif(true).U16(2).Entry(0x010F, 2, 4, 0).Entry(0x0112, 3, 1, 8).U32(0).bytes, 8},
        {"directory further on", [] {
             // Four filler bytes push the directory from offset 8 to 12, so a reader that assumes
             // 8 would take the filler for an entry count.
             Exif e(false, 12);
             e.U32(0xDEADBEEF).U16(1).Entry(0x0112, 3, 1, 3).U32(0);
             return e.bytes;
         }(), 3},
        {"no orientation", Exif(false).U16(1).Entry(0x0110, 2, 4, 0).U32(0).bytes, 1},
        {"value 0", Exif(false).U16(1).Entry(0x0112, 3, 1, 0).bytes, 1},
        {"value 9", Exif(true).U16(1).Entry(0x0112, 3, 1, 9).bytes, 1},
        {"not a SHORT", Exif(false).U16(1).Entry(0x0112, 4, 1, 6).bytes, 1},
        {"two values", Exif(false).U16(1).Entry(0x0112, 3, 2, 6).bytes, 1},
        {"entry cut short", [] {
             auto b = Exif(false).U16(1).Entry(0x0112, 3, 1, 6).bytes;
             // Nine of the entry's twelve bytes remain, including the byte that holds the 6, yet a
             // partial entry must not count.
             b.resize(b.size() - 3);
             return b;
         }(), 1},
        {"directory beyond the block", Exif(false, 4000).U16(1).bytes, 1},
        {"more entries than bytes", Exif(false).U16(0xFFFF).Entry(0x0110, 2, 4, 0).bytes, 1},
        {"bad byte order", [] {
             auto b = Exif(false).U16(1).Entry(0x0112, 3, 1, 6).bytes;
             // Index 6 is the first byte-order letter, right after the six bytes of "Exif" and its
             // zeros.
             b[6] = 'X';
             return b;
         }(), 1},
        {"not 42", [] {
             auto b = Exif(false).U16(1).Entry(0x0112, 3, 1, 6).bytes;
             // The low byte of the 42, which comes first in little-endian order.
             b[8] = 43;
             return b;
         }(), 1},
        {"XMP, not EXIF", {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 'a', 'd', 'o', 'b'}, 1},
        {"too short", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I'}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExifOrientation(c.data.data(), c.data.size()), c.want) << c.what;
    }
}

}  // namespace
}  // namespace kyrc

/*
 * Checks path helpers that work on UTF-8 text alone, with tables of inputs and expected results.
 * The Japanese names guard against a byte of a character being taken for a separator or a drive
 * letter.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

namespace kyrc {
namespace {

TEST(Paths, JoinPathPutsExactlyOneBackslash) {
    struct Case { const char* folder; const char* name; const char* joined; };
    const Case cases[] = {
        {"C:\\A", "b.bmp", "C:\\A\\b.bmp"},
        {"C:\\A\\", "b.bmp", "C:\\A\\b.bmp"},
        {"", "b.bmp", "b.bmp"},
        {"C:\\表", "KYRCTEMP", "C:\\表\\KYRCTEMP"},  // 表 ends in 0x5C in Shift-JIS
        {"C:\\A\\\\", "b", "C:\\A\\\\b"},           // nothing else normalised
        {"C:", "b", "C:\\b"},
    };
    // The folder is streamed so that a failure names its row.
    for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder;
}

TEST(Paths, FileNameAndExtension) {
    EXPECT_EQ(ExtractFileName("C:\\壁紙\\海.JPG"), "海.JPG");
    EXPECT_EQ(ExtractFileName("a.bmp"), "a.bmp");
    // A dot in a folder name does not count, only one after the last backslash.
    EXPECT_EQ(ExtractFileExt("C:\\x.y\\name"), "");
    // The extension starts at the last dot and includes it, so .tar stays with the name.
    EXPECT_EQ(ExtractFileExt("C:\\x\\name.tar.jpeg"), ".jpeg");
}

TEST(Paths, AbsoluteOnlyWithDriveAndRoot) {
    struct Case {
        const char* path;
        bool absolute;
    };
    const Case cases[] = {
        {"C:\\KYRCTEMP", true}, {"z:/x", true}, {"\\\\server\\share", true},
        {"\\users\\a", false},  // the current drive's
        {"C:KYRCTEMP", false},   // the drive's current folder
        {"KYRCTEMP", false},     {"C:", false}, {"", false}, {"表:\\x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
}

}  // namespace
}  // namespace kyrc

/*
 * Exercises the excluded-picture list and the resume state, the two small files kept in the
 * program's own folder, on a real file system inside a temporary folder. The fixture only names
 * the program's folder; the first write makes it, or a test does so by hand. Building a second
 * object over the same folder plays the next start of the program, which separates what reached
 * the disk from what was only in memory. Failing writes are provoked by occupying the temporary
 * name beside the target file.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/excluded_pictures.h"
#include "app/kept_file.h"
#include "app/resume_state.h"
#include "core/paths.h"
#include "picture/picture_errors.h"
#include "tests/picture/temp_dir.h"

namespace kyrc {
namespace {

using Paths = std::vector<std::string>;

const std::string kBom = "\xEF\xBB\xBF";

// Binary mode keeps CR LF as two bytes on Windows, so line ends can be compared exactly. A file
// that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the bytes are flushed and the file closed by the end of the
// statement. Older contents are truncated.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The program's folder inside a fresh temporary one; not made until the first write.
class KeptFiles : public ::testing::Test {
protected:
    // Members are initialised in this order: folder needs dir, and both file paths need folder.
    test::TempDir dir;
    const std::string folder = dir / "ZADAzirodo";
    const std::string excluded_file = JoinPath(folder, kExcludedFileName);
    const std::string state_file = JoinPath(folder, kResumeStateFileName);
    LocalFolderSystem folders;

    void MakeFolder() { std::filesystem::create_directory(folder); }
    // A folder where the temporary file would go: every write there fails.
    void BlockTemporaryName(const std::string& file) {
        // The file inside keeps the folder from being empty, so a plain remove cannot clear the
        // name before the write.
        std::filesystem::create_directory(file + ".tmp");
        WriteBytes(file + ".tmp/inside", "x");
    }
    // Each call reads the file anew, as a restart would.
    ExcludedPictures Excluded() { return ExcludedPictures(folder, AsciiCollation(), folders); }
};

TEST_F(KeptFiles, ExcludedPicturesLastAcrossARestart) {
    {
        ExcludedPictures excluded = Excluded();
        EXPECT_EQ(excluded.LastRead(), KeptFileRead::Missing);
        EXPECT_TRUE(excluded.List().empty());
        EXPECT_FALSE(std::filesystem::exists(folder)) << "nothing written before a change";
        EXPECT_TRUE(excluded.Add("C:\\w\\b.jpg"));
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_TRUE(excluded.Add("C:\\表\\写真.jpg"));
        EXPECT_TRUE(excluded.Add("C:\\w\\a.bmp"));
        EXPECT_FALSE(excluded.Add("c:\\W\\A.BMP")) << "the same picture by the list's comparison";
        EXPECT_FALSE(excluded.Remove("C:\\w\\never.bmp"));
    }
    {
        ExcludedPictures excluded = Excluded();  // the next start
        EXPECT_EQ(excluded.LastRead(), KeptFileRead::Read);
        // Sorted, not in the order of adding, which was b.jpg, 写真.jpg, a.bmp.
        EXPECT_EQ(excluded.List(), (Paths{"C:\\w\\a.bmp", "C:\\w\\b.jpg", "C:\\表\\写真.jpg"}));
        EXPECT_TRUE(excluded.Contains("C:\\W\\B.JPG"));
        EXPECT_TRUE(excluded.Remove("c:\\w\\B.jpg"));  // taken back
    }
    EXPECT_EQ(Excluded().List(), (Paths{"C:\\w\\a.bmp", "C:\\表\\写真.jpg"}));
    // Pins the format byte by byte: a byte order mark, then one path a line with CR LF, the last
    // line included.
    EXPECT_EQ(ReadBytes(excluded_file), kBom + "C:\\w\\a.bmp\r\nC:\\表\\写真.jpg\r\n");
    EXPECT_FALSE(std::filesystem::exists(excluded_file + ".tmp"));
}

TEST_F(KeptFiles, ExcludedPicturesLeaveAWallpaperList) {
    ExcludedPictures excluded("", AsciiCollation(), folders);  // in memory only
    WallpaperList list;
    list.Assign({"C:\\w\\a.bmp", "C:\\w\\b.bmp", "C:\\w\\c.bmp", "C:\\w\\d.bmp"});
    EXPECT_EQ(excluded.RemoveFrom(list), 0);
    EXPECT_EQ(list.Count(), 4);
    excluded.Add("C:\\W\\B.BMP");
    excluded.Add("C:\\w\\d.bmp");
    excluded.Add("C:\\other\\a.bmp");
    // Whole paths are compared, ignoring case: b.bmp and d.bmp go, while C:\other\a.bmp matches
    // nothing and C:\w\a.bmp stays. The result counts pictures taken out, so it is 2 although
    // three are excluded.
    EXPECT_EQ(excluded.RemoveFrom(list), 2);
    EXPECT_EQ(list.Items(), (Paths{"C:\\w\\a.bmp", "C:\\w\\c.bmp"}));
    EXPECT_EQ(list.IndexOf("C:\\w\\c.bmp"), 1);
}

TEST_F(KeptFiles, TextFilesWrittenByHandAreReadAndOthersAreDamaged) {
    struct Case {
        const char* what;
        std::string bytes;
        KeptFileRead read;
        Paths lines;
    };
    // The contents with zero bytes give their lengths, 8 and 11, because a string made from the
    // plain literal would end at the first zero. In the Shift-JIS case 0x95 is a continuation byte
    // in UTF-8 and cannot begin a character.
    const Case cases[] = {
        {"ours", kBom + "C:\\a.bmp\r\nC:\\b.bmp\r\n", KeptFileRead::Read,
         {"C:\\a.bmp", "C:\\b.bmp"}},
        {"LF, blank lines, no last line end", "\nC:\\a.bmp\n\n\nC:\\b.bmp", KeptFileRead::Read,
         {"C:\\a.bmp", "C:\\b.bmp"}},
        {"empty", "", KeptFileRead::Read, {}},
        {"four-byte UTF-8", "C:\\\xF0\x9F\x8C\x8A.jpg\n", KeptFileRead::Read,
         {"C:\\\xF0\x9F\x8C\x8A.jpg"}},
        {"UTF-16", std::string("\xFF\xFE\x43\0:\0\n\0", 8), KeptFileRead::Damaged, {}},
        {"a zero byte", std::string("C:\\a.bmp\n\0\n", 11), KeptFileRead::Damaged, {}},
        {"a lone CR", "C:\\a.bmp\rC:\\b.bmp\n", KeptFileRead::Damaged, {}},
        {"Shift-JIS", "C:\\\x95\x5C.jpg\n", KeptFileRead::Damaged, {}},
        {"overlong", "C:\\\xC0\xAF.jpg\n", KeptFileRead::Damaged, {}},
        {"a surrogate", "C:\\\xED\xA0\x80.jpg\n", KeptFileRead::Damaged, {}},
        {"cut inside a character", "C:\\\xE8\xA1", KeptFileRead::Damaged, {}},
        {"past U+10FFFF", "C:\\\xF4\x90\x80\x80\n", KeptFileRead::Damaged, {}},
    };
    MakeFolder();
    for (const Case& c : cases) {
        WriteBytes(excluded_file, c.bytes);
        // Filled beforehand to show both rules: a successful read replaces what the caller had,
        // and a damaged file leaves it alone.
        Paths lines{"untouched"};
        EXPECT_EQ(ReadKeptLines(excluded_file, lines), c.read) << c.what;
        EXPECT_EQ(lines, c.read == KeptFileRead::Read ? c.lines : Paths{"untouched"}) << c.what;
    }
    // Plain ASCII one byte over the limit, so the length alone makes it damaged.
    WriteBytes(excluded_file, std::string(kMaxKeptFile + 1, 'a'));
    Paths lines;
    EXPECT_EQ(ReadKeptLines(excluded_file, lines), KeptFileRead::Damaged) << "too long";
}

TEST_F(KeptFiles, ADamagedListIsIgnoredAndKeptUntilTheNextChange) {
    MakeFolder();
    // The first line is a well-formed entry, yet Contains denies it below: a damaged file is
    // refused whole, not read up to the damage.
    const std::string damaged = std::string("C:\\w\\a.bmp\n\0\x01garbage", 20);
    WriteBytes(excluded_file, damaged);
    {
        ExcludedPictures excluded = Excluded();
        EXPECT_EQ(excluded.LastRead(), KeptFileRead::Damaged);
        EXPECT_TRUE(excluded.List().empty());
        EXPECT_FALSE(excluded.Contains("C:\\w\\a.bmp"));
    }
    EXPECT_EQ(ReadBytes(excluded_file), damaged) << "reading leaves the file alone";
    ExcludedPictures excluded = Excluded();
    // The first change after a damaged read writes the list afresh, so the old bytes are replaced
    // by this one entry.
    EXPECT_TRUE(excluded.Add("C:\\w\\c.bmp"));
    EXPECT_EQ(Excluded().List(), Paths{"C:\\w\\c.bmp"});
}

TEST_F(KeptFiles, AnUnreadableListIsReadAgainBeforeItIsWritten) {
    MakeFolder();
    std::filesystem::create_directory(excluded_file);  // there, but no file to read
    ExcludedPictures excluded = Excluded();
    EXPECT_EQ(excluded.LastRead(), KeptFileRead::Unreadable);
    EXPECT_TRUE(excluded.List().empty());
    // The cause goes away; the user's entries are still in the file.
    std::filesystem::remove(excluded_file);
    WriteBytes(excluded_file, "C:\\w\\a.bmp\r\n");
    // Add reads the file again because the first read failed. Writing from memory alone would save
    // only b.bmp and lose a.bmp.
    EXPECT_TRUE(excluded.Add("C:\\w\\b.bmp"));
    EXPECT_EQ(excluded.List(), (Paths{"C:\\w\\a.bmp", "C:\\w\\b.bmp"}));
    EXPECT_EQ(Excluded().List(), (Paths{"C:\\w\\a.bmp", "C:\\w\\b.bmp"}));
}

TEST_F(KeptFiles, AFailedWriteLeavesTheOldList) {
    ExcludedPictures excluded = Excluded();
    excluded.Add("C:\\w\\a.bmp");
    const std::string before = ReadBytes(excluded_file);
    BlockTemporaryName(excluded_file);
    // Caught by hand because the message is checked as well: it must name the file that could not
    // be written.
    try {
        excluded.Add("C:\\w\\b.bmp");
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(excluded_file), std::string::npos) << e.what();
    }
    EXPECT_TRUE(excluded.Contains("C:\\w\\b.bmp")) << "for this run";
    EXPECT_EQ(ReadBytes(excluded_file), before);
    EXPECT_EQ(Excluded().List(), Paths{"C:\\w\\a.bmp"});
    EXPECT_THROW(excluded.Remove("C:\\w\\a.bmp"), EInOutError);
    EXPECT_EQ(ReadBytes(excluded_file), before);
}

TEST_F(KeptFiles, ResumeStateRoundTrip) {
    ResumeState state;
    EXPECT_FALSE(ReadResumeState(folder, state)) << "missing";
    const ResumeState shown{"C:\\表\\a.jpg", {"C:\\w\\c.bmp", "C:\\表\\b.jpg"}};
    ASSERT_TRUE(WriteResumeState(folder, shown, folders));
    ASSERT_TRUE(ReadResumeState(folder, state));
    EXPECT_EQ(state, shown);
    // state still holds the two remaining pictures of the round before, so equality here also
    // shows that reading clears them.
    const ResumeState plain{"C:\\w\\d.bmp", {}};  // not shuffled
    ASSERT_TRUE(WriteResumeState(folder, plain, folders));
    ASSERT_TRUE(ReadResumeState(folder, state));
    EXPECT_EQ(state, plain);
    // An empty last picture is a valid state and reads back with success, unlike a missing file.
    const ResumeState nothing_yet{"", {}};
    ASSERT_TRUE(WriteResumeState(folder, nothing_yet, folders));
    ASSERT_TRUE(ReadResumeState(folder, state));
    EXPECT_EQ(state, nothing_yet);
    EXPECT_FALSE(WriteResumeState("", shown, folders));
    EXPECT_FALSE(ReadResumeState("", state));
}

TEST_F(KeptFiles, AResumeStateNotOfThisVersionOrDamagedIsIgnored) {
    // A state is accepted only with the exact first line, one last= line, known keys and end as
    // the final line. The file without end shows why that mark exists: a truncated file would
    // otherwise pass for a shorter list.
    const char* const contents[] = {
        "",
        "ZADAzirodo state 0\nlast=C:\\a.bmp\nend\n",  // older
        "ZADAzirodo state 2\nlast=C:\\a.bmp\nend\n",  // newer
        "last=C:\\a.bmp\nend\n",
        "ZADAzirodo state 1\nlast=C:\\a.bmp\nleft=C:\\b.bmp\n",  // cut short
        "ZADAzirodo state 1\nleft=C:\\b.bmp\nend\n",             // no last picture
        "ZADAzirodo state 1\nlast=C:\\a.bmp\nlast=C:\\b.bmp\nend\n",
        "ZADAzirodo state 1\nlast=C:\\a.bmp\norder=3\nend\n",
        "ZADAzirodo state 1\nlast=C:\\a.bmp\nend\nleft=C:\\b.bmp\n",
        "ZADAzirodo state 1\nlast=C:\\\xFF.bmp\nend\n",
    };
    MakeFolder();
    for (const char* bytes : contents) {
        WriteBytes(state_file, bytes);
        // Filled beforehand to show that a refused file changes nothing in the caller's state.
        ResumeState state{"kept", {"kept"}};
        EXPECT_FALSE(ReadResumeState(folder, state)) << bytes;
        EXPECT_EQ(state, (ResumeState{"kept", {"kept"}})) << bytes;
    }
    WriteBytes(state_file, kBom + "ZADAzirodo state 1\r\nlast=C:\\a.bmp\r\nend\r\n");
    ResumeState state;
    EXPECT_TRUE(ReadResumeState(folder, state));
    EXPECT_EQ(state.last_picture, "C:\\a.bmp");
}

TEST_F(KeptFiles, AFailedResumeStateWriteLeavesTheOldState) {
    const ResumeState old{"C:\\w\\a.bmp", {"C:\\w\\b.bmp"}};
    ASSERT_TRUE(WriteResumeState(folder, old, folders));
    BlockTemporaryName(state_file);
    // A failed write is reported by the return value here, where ExcludedPictures throws
    // EInOutError.
    EXPECT_FALSE(WriteResumeState(folder, {"C:\\w\\b.bmp", {}}, folders));
    ResumeState state;
    ASSERT_TRUE(ReadResumeState(folder, state));
    EXPECT_EQ(state, old);
}

}  // namespace
}  // namespace kyrc

/*
 * Checks a whole wallpaper change from request to registry and system call. A request carries the
 * reason, the pictures, the style rules and the layout; the change prepares the pictures with
 * PicturePreparer, picks a style and hands the result to TWallPaper. Pictures and the temporary
 * folder are real files, whereas the registry, the system call and the shell are fakes that write
 * to one shared log. The tests read that log, the stored values and the bitmap's size to see what
 * reached the desktop. Expected failures come back as outcomes that also say whether the picture
 * was at fault.
 */
#include "wallpaper/wallpaper_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "picture/bitmap.h"
#include "picture/picture_errors.h"
#include "tests/picture/temp_dir.h"
#include "tests/picture/test_support.h"
#include "tests/wallpaper/writer_fakes.h"

namespace kyrc {
namespace {

using test::Bytes;
using testing_writer::FakeDeskWallpaper;
using testing_writer::FakeShell;
using testing_writer::Log;
using testing_writer::LoggingRegistry;
using testing_writer::ShellScript;

// Refuses every folder, as a temporary folder on a drive that is gone.
class NoFolders : public FolderSystem {
public:
    // With both answers false, a conversion that needs the temporary folder fails, while a bitmap,
    // which needs none, still goes through.
    bool DirectoryExists(const std::string&) const override { return false; }
    bool CreateDirectoryAt(const std::string&) override { return false; }
};

// A black bitmap file of width x height, 24 bits.
void WriteBitmap(const std::string& path, int32_t width, int32_t height) {
    Bitmap bitmap;
    bitmap.Allocate(width, height, 24);
    std::fill(bitmap.Pixels(), bitmap.Pixels() + bitmap.PixelBytes(), uint8_t(0));
    SaveBitmapFile(bitmap, path);
}

// One change over real files in a temporary folder, a writer on fakes, and a layout of
// monitors: the primary 800 x 600, and in the two-monitor layout a 1920 x 1080 one to its left.
struct ChangeRig {
    // Builds the parts, then the monitors and the sample files. The cast in the initialiser gives
    // both arms of the conditional the same type, a FolderSystem reference, so that one flag can
    // swap the working folders for the refusing ones.
    explicit ChangeRig(bool two_monitors, bool folders_work = true)
        : registry(log),
          system(log),
          writer(registry, system, FakeShell(script, log), nullptr),
          preparer(folders_work ? static_cast<FolderSystem&>(local) : none, nullptr),
          change(preparer, writer, displays) {
        std::vector<Monitor> monitors{MakeMonitor(0, 0, 800, 600, true)};
        // The negative left edge puts this monitor left of the primary, whose top left corner
        // stays at (0, 0).
        if (two_monitors) monitors.push_back(MakeMonitor(-1920, 0, 1920, 1080, false));
        displays.SetMonitors(monitors);
        small = dir / "small.bmp";  // a quarter of the primary monitor
        WriteBitmap(small, 400, 300);
        full = dir / "full.bmp";
        WriteBitmap(full, 800, 600);
        jpeg = dir / "海.jpg";
        test::WriteAll(jpeg, test::EncodeJpeg({}));
        damaged = dir / "damaged.jpg";
        // Only the beginning of a JPEG, so that it passes as one by name and fails when decoded.
        test::WriteAll(damaged, Bytes{0xFF, 0xD8, 0xFF});
        temp = dir / "temp";
        // Drops whatever building the rig has logged, so that a test sees the entries of its own
        // changes only.
        log.clear();
    }

    // Only Timed and Forced ask for the automatic style. The other reasons take the given one,
    // stretch, so a WallpaperStyle of 2 in a test shows that the given style was used.
    ChangeRequest Request(ChangeReason reason, const std::string& picture) const {
        ChangeRequest r;
        r.reason = reason;
        r.pictures = {picture};
        r.style.automatic = reason == ChangeReason::Timed || reason == ChangeReason::Forced;
        r.style.by_size = {false, false, 50, false};  // tile below half the screen
        r.style.given = wpStretch;
        r.prepare = {false, temp};
        return r;
    }
    std::string Value(const char* name) {
        auto key = registry.memory.OpenKey(kDesktopKey, RegAccess::Read);
        RegValue value;
        // The marker tells a missing value from one stored as empty text, which is what clearing
        // leaves behind.
        if (!key || key->ReadValue(name, value) != ReadStatus::Ok) return "(none)";
        return StringFromData(value.data);
    }

    // Members are built in the order they are declared, so the log, the fakes and the folders must
    // stand before the writer and the preparer, and these before the change that is given them.
    // The temporary folder comes first and therefore goes last.
    test::TempDir dir;
    Log log;
    LoggingRegistry registry;
    FakeDeskWallpaper system;
    ShellScript script{false};  // no Active Desktop: the plain system call
    TWallPaper writer;
    LocalFolderSystem local;
    NoFolders none;
    PicturePreparer preparer;
    FixedDisplays displays;
    WallpaperChange change;
    std::string small, full, jpeg, damaged, temp;
};

TEST(WallpaperChange, EachReasonSetsStoresOrSaysWhyNot) {
    // The reasons that put a picture on the desktop at once. End and Clear take other paths and
    // have tests of their own.
    const ChangeReason showing[] = {ChangeReason::Timed, ChangeReason::Forced,
                                    ChangeReason::Panic, ChangeReason::StartUp};
    for (bool two : {false, true}) {
        for (ChangeReason reason : showing) {
            SCOPED_TRACE(std::string(two ? "two monitors, " : "one monitor, ") +
                         std::to_string(int(reason)));
            // A new rig for each reason and layout, because the steps below leave a refused
            // registry write behind.
            ChangeRig rig(two);
            ChangeResult set = rig.change.Run(rig.Request(reason, rig.jpeg));
            EXPECT_EQ(set.outcome, ChangeOutcome::Set);
            EXPECT_FALSE(set.Refused());
            // The JPEG was converted first, so the system gets the bitmap in the temporary folder
            // and not the picture's own path.
            EXPECT_EQ(rig.log.back(), "system:" + rig.temp + "\\WALL.BMP");
            EXPECT_EQ(set.Reason(), "");

            // Makes the system call report failure. The picture's own file was handed over, so the
            // picture is taken to be at fault, yet the outcome does not count as Refused.
            rig.system.result = false;
            const ChangeResult refused = rig.change.Run(rig.Request(reason, rig.small));
            EXPECT_EQ(refused.outcome, ChangeOutcome::NotTaken);
            EXPECT_TRUE(refused.PictureAtFault());
            EXPECT_FALSE(refused.Refused());  // the system says no more than that
            rig.system.result = true;

            // Emptied so that an empty log afterwards proves that neither a style value nor the
            // system call was reached.
            rig.log.clear();
            const ChangeResult damaged = rig.change.Run(rig.Request(reason, rig.damaged));
            EXPECT_EQ(damaged.outcome, ChangeOutcome::PictureFailed);
            EXPECT_TRUE(damaged.Refused());
            EXPECT_TRUE(damaged.PictureAtFault());
            EXPECT_NE(damaged.Reason(), "");
            EXPECT_TRUE(rig.log.empty());  // nothing reached the desktop

            // An empty name is no failure for these reasons: nothing is written, and the wallpaper
            // already there stays.
            const ChangeResult nothing = rig.change.Run(rig.Request(reason, ""));
            EXPECT_EQ(nothing.outcome, ChangeOutcome::NothingToShow);
            EXPECT_FALSE(nothing.Refused());
            EXPECT_TRUE(rig.log.empty());

            // This stays in force for the rig, so it is the last step on it. The exception of the
            // writer comes back as an outcome whose reason is the exception's text.
            rig.registry.memory.FailWrite(kDesktopKey, "TileWallpaper");
            const ChangeResult unwritable = rig.change.Run(rig.Request(reason, rig.small));
            EXPECT_EQ(unwritable.outcome, ChangeOutcome::WriteFailed);
            EXPECT_TRUE(unwritable.Refused());
            EXPECT_FALSE(unwritable.PictureAtFault());
            EXPECT_EQ(unwritable.Reason(), "'TileWallpaper' の設定に失敗しました");

            // The JPEG needs the temporary folder, which this rig refuses, so the change ends
            // before decoding and does not blame the picture.
            ChangeRig no_folder(two, false);
            const ChangeResult folder = no_folder.change.Run(no_folder.Request(reason, no_folder.jpeg));
            EXPECT_EQ(folder.outcome, ChangeOutcome::NoTempFolder);
            EXPECT_FALSE(folder.PictureAtFault());
            EXPECT_EQ(folder.Reason(), kTempFolderMessage);
            // A bitmap needs no folder.
            EXPECT_TRUE(no_folder.change.Run(no_folder.Request(reason, no_folder.small)).Set());
        }
    }
}

TEST(WallpaperChange, TheEndOfTheSessionRecordsWithoutTheSystemCall) {
    ChangeRig rig(false);
    // The name must be stored here by the change itself, because no system call follows that would
    // record it.
    const ChangeResult stored = rig.change.Run(rig.Request(ChangeReason::End, rig.small));
    EXPECT_TRUE(stored.Set());
    EXPECT_EQ(rig.Value("Wallpaper"), rig.small);
    EXPECT_EQ(rig.Value("WallpaperStyle"), "2");  // the given style
    // rfind with position 0 returns 0 only for an entry that begins with the prefix, so this
    // asserts that no entry does.
    for (const auto& entry : rig.log) EXPECT_NE(entry.rfind("system:", 0), 0u) << entry;

    EXPECT_EQ(rig.change.Run(rig.Request(ChangeReason::End, rig.damaged)).outcome,
              ChangeOutcome::PictureFailed);
    EXPECT_EQ(rig.change.Run(rig.Request(ChangeReason::End, "")).outcome,
              ChangeOutcome::NothingToShow);
    // The two unsuccessful requests above left the name stored earlier untouched.
    EXPECT_EQ(rig.Value("Wallpaper"), rig.small);
}

TEST(WallpaperChange, ClearRemovesTheWallpaper) {
    ChangeRig rig(true);
    // Sets a picture first, so that there is something to remove.
    ASSERT_TRUE(rig.change.Run(rig.Request(ChangeReason::Forced, rig.small)).Set());
    const ChangeResult cleared = rig.change.Run(rig.Request(ChangeReason::Clear, ""));
    EXPECT_TRUE(cleared.Set());
    // The empty name is written after the system call, which is why it is the last entry.
    EXPECT_EQ(rig.log.back(), "Wallpaper=");
    EXPECT_EQ(rig.Value("TileWallpaper"), "0");
    // The request carries stretch as its given style, which would store 2; the 0 shows that
    // clearing does not use it.
    EXPECT_EQ(rig.Value("WallpaperStyle"), "0");
}

// The automatic style weighs the picture against the primary monitor, not the whole desktop.
TEST(WallpaperChange, AutomaticStyleIsJudgedAgainstThePrimaryMonitor) {
    for (bool two : {false, true}) {
        SCOPED_TRACE(two ? "two monitors" : "one monitor");
        ChangeRig rig(two);
        // 400 x 300 is 25 percent of the primary monitor, under the limit of 50, so it is tiled.
        ASSERT_TRUE(rig.change.Run(rig.Request(ChangeReason::Timed, rig.small)).Set());
        EXPECT_EQ(rig.Value("TileWallpaper"), "1");
        // This covers all of the primary monitor. Against the virtual screen of 2720 x 1080 it
        // would be about 16 percent and would be tiled, so the two-monitor pass tells the two
        // rules apart.
        ASSERT_TRUE(rig.change.Run(rig.Request(ChangeReason::Timed, rig.full)).Set());
        EXPECT_EQ(rig.Value("TileWallpaper"), "0");  // centred: it covers the primary monitor
        EXPECT_EQ(rig.Value("WallpaperStyle"), "0");
        // A given style is taken as it is.
        ASSERT_TRUE(rig.change.Run(rig.Request(ChangeReason::Panic, rig.small)).Set());
        EXPECT_EQ(rig.Value("WallpaperStyle"), "2");
    }
}

TEST(WallpaperChange, CurrentWallpaperAndTheLeftover) {
    ChangeRig rig(false);
    EXPECT_EQ(rig.change.CurrentWallpaper(), "");
    // End is used because it stores the name; the fake system call leaves the value alone.
    ASSERT_TRUE(rig.change.Run(rig.Request(ChangeReason::End, rig.small)).Set());
    EXPECT_EQ(rig.change.CurrentWallpaper(), rig.small);
    // A number in place of text must raise an error, not read as an empty name, which would mean
    // that there is no wallpaper.
    rig.registry.memory.CreateKey(kDesktopKey)->WriteValue({"Wallpaper", regtype::kDword, {1, 0, 0, 0}});
    EXPECT_THROW(rig.change.CurrentWallpaper(), ERegistryException);

    std::filesystem::create_directories(rig.temp);
    test::WriteAll(JoinPath(rig.temp, kTempBitmapLeftover), Bytes{'B', 'M'});
    rig.change.RemoveLeftover(rig.temp);
    EXPECT_FALSE(std::filesystem::exists(JoinPath(rig.temp, kTempBitmapLeftover)));
}

// Reads the size back from the written file, so a test sees what would really be displayed.
std::pair<int32_t, int32_t> BitmapSize(const std::string& file) {
    const test::ParsedBmp bmp = test::ParseBmp(test::ReadAll(file));
    return {bmp.width, bmp.height};
}

// Fit and fill prepare a centred-and-stretched picture at the primary monitor's size and set
// it centred; other styles, and Stretch, go as before.
TEST(WallpaperChange, AScaleModePreparesTheStretchedPictureForThePrimaryMonitor) {
    for (bool two : {false, true}) {
        SCOPED_TRACE(two ? "two monitors" : "one monitor");
        ChangeRig rig(two);
        ChangeRequest panic = rig.Request(ChangeReason::Panic, rig.small);  // given: stretch
        ASSERT_TRUE(rig.change.Run(panic).Set());
        EXPECT_EQ(rig.log.back(), "system:" + rig.small);  // Stretch: the system stretches
        EXPECT_EQ(rig.Value("WallpaperStyle"), "2");

        for (ScaleMode mode : {ScaleMode::Fit, ScaleMode::Fill}) {
            // The same request is used again with only the scale mode changed, so the differences
            // below come from that mode.
            panic.layout.scale = mode;
            const ChangeResult result = rig.change.Run(panic);
            ASSERT_TRUE(result.Set());
            const std::string wall = rig.temp + "\\WALL.BMP";
            EXPECT_EQ(rig.log.back(), "system:" + wall);
            // The source is 400 x 300, the same 4:3 shape as the monitor, so Fit and Fill must
            // both give the full 800 x 600.
            EXPECT_EQ(BitmapSize(wall), std::make_pair(800, 600));
            EXPECT_EQ(rig.Value("TileWallpaper"), "0");
            EXPECT_EQ(rig.Value("WallpaperStyle"), "0");  // centred: it is the monitor's size
        }
        // A tiled result is not scaled.
        panic.style.given = wpTile;
        ASSERT_TRUE(rig.change.Run(panic).Set());
        EXPECT_EQ(rig.log.back(), "system:" + rig.small);

        // The automatic style judges the picture itself, not the prepared one.
        ChangeRequest timed = rig.Request(ChangeReason::Timed, rig.small);
        // Turns the automatic centre into stretch, the only result that a scale mode prepares.
        // Whether it applies still depends on the size limit.
        timed.style.by_size.stretch = true;
        timed.layout.scale = ScaleMode::Fill;
        ASSERT_TRUE(rig.change.Run(timed).Set());
        EXPECT_EQ(rig.log.back(), "system:" + rig.small);  // a quarter: tiled as it is
        EXPECT_EQ(rig.Value("TileWallpaper"), "1");
        // At 100 percent this passes the limit of 50, becomes stretch and is therefore prepared as
        // a bitmap.
        timed.pictures = {rig.full};
        ASSERT_TRUE(rig.change.Run(timed).Set());
        EXPECT_EQ(rig.log.back(), "system:" + rig.temp + "\\WALL.BMP");
    }
}

TEST(WallpaperChange, APictureForEachMonitorIsOneTiledBitmapOfTheVirtualScreen) {
    ChangeRig rig(true);
    ChangeRequest timed = rig.Request(ChangeReason::Timed, rig.small);
    // One picture for each of the two monitors; the second is a JPEG, so files of both kinds end
    // up in one bitmap.
    timed.pictures = {rig.small, rig.jpeg};
    timed.layout.per_monitor = true;
    ChangeResult result = rig.change.Run(timed);
    ASSERT_TRUE(result.Set());
    const std::string wall = rig.temp + "\\WALL.BMP";
    EXPECT_EQ(rig.log.back(), "system:" + wall);
    // The box spans x from -1920 to 800, which is 2720, and takes the height of the taller
    // monitor.
    EXPECT_EQ(BitmapSize(wall), std::make_pair(800 + 1920, 1080));
    // Tiling makes the layout work: the pattern starts at the primary's corner, so the part for
    // the monitor on the left has to wrap round from the right edge.
    EXPECT_EQ(rig.Value("TileWallpaper"), "1");
    EXPECT_EQ(rig.Value("WallpaperStyle"), "0");

    // The picture at fault is named by its place.
    timed.pictures = {rig.small, rig.damaged};
    result = rig.change.Run(timed);
    EXPECT_EQ(result.outcome, ChangeOutcome::PictureFailed);
    // The index counts from zero, so 1 means the second picture.
    EXPECT_EQ(result.failed, 1u);
    EXPECT_TRUE(result.PictureAtFault());
    EXPECT_EQ(BitmapSize(wall), std::make_pair(800 + 1920, 1080));  // the last one stays

    // A given picture goes on every monitor; a bitmap of ours the system refuses is not the
    // pictures' fault.
    ChangeRequest panic = rig.Request(ChangeReason::Panic, rig.full);
    panic.layout.per_monitor = true;
    rig.system.result = false;
    result = rig.change.Run(panic);
    EXPECT_EQ(result.outcome, ChangeOutcome::NotTaken);
    EXPECT_FALSE(result.PictureAtFault());

    // With one monitor the bitmap is that monitor's size.
    ChangeRig one(false);
    timed.pictures = {one.full};
    // The request was made for the other rig, so its folder has to be replaced along with its
    // picture; otherwise the bitmap would land in that rig's folder.
    timed.prepare.temp_folder = one.temp;
    ASSERT_TRUE(one.change.Run(timed).Set());
    EXPECT_EQ(BitmapSize(one.temp + "\\WALL.BMP"), std::make_pair(800, 600));
}

}  // namespace
}  // namespace kyrc

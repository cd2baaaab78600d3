/*
 * Checks how flag sets and styles turn into the shell's numbers, and how the desktop wrapper hands
 * calls to a fake shell object. A script sets the results the fake gives, and a log collects what
 * reaches it as text, so one comparison covers order and arguments together.
 */
#include "wallpaper/active_desktop.h"

#include <gtest/gtest.h>

#include "tests/wallpaper/writer_fakes.h"

namespace kyrc {
namespace {

using testing_writer::FakeActiveDesktop;
using testing_writer::FakeShell;
using testing_writer::Log;
using testing_writer::ShellScript;

TEST(ActiveDesktopFlags, WordIsTheOrOfTheMembersValues) {
    struct Case { TAdApplyFlags flags; uint32_t word; };
    // Values may overlap: in the last row adding would give 0x26, since afAll's 0x7 repeats bits
    // of the others, while OR gives 0x1F.
    const Case cases[] = {
        {{}, 0x0},
        {{afSave, afHtmlGen}, 0x3},
        {{afAll}, 0x7},
        {{afSave, afAll}, 0x7},
        {{afRefresh}, 0x4},
        {{afForce, afBufferedRefresh}, 0x18},
        {{afSave, afHtmlGen, afRefresh, afAll, afForce, afBufferedRefresh}, 0x1F},
    };
    for (const auto& c : cases) EXPECT_EQ(AdApplyFlagsWord(c.flags), c.word) << int(c.flags.Bits());
    EXPECT_EQ(TAdApplyFlags({afSave, afAll}).Bits(), 0x09) << "bit n for member n";
}

TEST(ActiveDesktopStyle, MapsTheThreeStylesAndNothingElse) {
    for (int s = 0; s < 3; ++s) {
        uint32_t shell = 99;
        EXPECT_TRUE(AdWallpaperStyle(static_cast<TWpStyle>(s), shell));
        EXPECT_EQ(shell, static_cast<uint32_t>(s));
    }
    // 99 is no style's number, so finding it again shows that a refused style leaves the output
    // alone.
    uint32_t shell = 99;
    EXPECT_FALSE(AdWallpaperStyle(static_cast<TWpStyle>(3), shell));
    EXPECT_EQ(shell, 99u);
}

// desktop stays the last member, because its initializer uses the log, the script and the address
// of object, which must be initialised first. It is also destroyed first, while log and script
// still exist.
struct AvailableRig {
    AvailableRig() : desktop(FakeShell(script, log, &object)) {}
    Log log;
    ShellScript script;
    FakeActiveDesktop* object = nullptr;
    TActiveDesktop desktop;
};

TEST(ActiveDesktop, ForwardsFileOptionsAndApply) {
    AvailableRig rig;
    ASSERT_TRUE(rig.desktop.Available());
    rig.desktop.SetWallpaperFile("C:\\壁紙\\海.bmp");
    EXPECT_EQ(rig.object->last_file, u"C:\\壁紙\\海.bmp");
    rig.desktop.SetWallpaperFile("");
    EXPECT_EQ(rig.object->last_file, u"");
    rig.desktop.SetWallpaperOptions(wpStretch);
    rig.desktop.SetWallpaperOptions(static_cast<TWpStyle>(3));  // calls nothing
    EXPECT_EQ(rig.log, (Log{"shell:file C:\\壁紙\\海.bmp", "shell:file ", "shell:options 8 2"}));
}

TEST(ActiveDesktop, ApplyIsTrueForEverySuccessCode) {
    struct Case { int32_t hr; bool ok; };
    const Case cases[] = {{testing_writer::kSOk, true}, {testing_writer::kSFalse, true},
                          {testing_writer::kEFail, false}, {testing_writer::kENotImpl, false}};
    AvailableRig rig;
    for (const auto& c : cases) {
        rig.script.apply = c.hr;
        EXPECT_EQ(rig.desktop.ApplyChanges({afSave, afHtmlGen}), c.ok) << c.hr;
    }
    EXPECT_EQ(rig.log.back(), "shell:apply 3");
}

TEST(ActiveDesktop, UnavailableWrapperCallsNothingAndDoesNotCrash) {
    Log log;
    ShellScript script;
    // A failing get_wallpaper makes the wrapper unavailable, and it lets go of the object once
    // instead of keeping it.
    script.get_wallpaper = testing_writer::kENotImpl;
    TActiveDesktop desktop(FakeShell(script, log));
    EXPECT_FALSE(desktop.Available());
    EXPECT_EQ(script.released, 1);
    EXPECT_FALSE(desktop.ApplyChanges({afAll}));
    desktop.SetWallpaperFile("C:\\a.bmp");
    desktop.SetWallpaperOptions(wpTile);
    EXPECT_TRUE(log.empty());
    TActiveDesktop none{ActiveDesktopFactory()};
    EXPECT_FALSE(none.Available());
}

}  // namespace
}  // namespace kyrc

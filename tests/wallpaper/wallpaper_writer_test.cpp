/*
 * Checks the order of effects when a wallpaper is set, stored or read. The writer refuses an
 * unsuitable file first, then writes the two style values, then takes one of two paths chosen at
 * construction: the plain system call, or the shell object if it can be created and answers a
 * probe. Registry, system call and shell are fakes that append to one log, so comparing the whole
 * log proves both what happened and in which order. A refused registry write throws and stops the
 * sequence, whereas a refused file or a failing system call only returns false.
 */
#include "wallpaper/wallpaper_writer.h"

#include <gtest/gtest.h>

#include <set>

#include "core/errors.h"
#include "tests/wallpaper/writer_fakes.h"

namespace kyrc {
namespace {

using testing_writer::FakeDeskWallpaper;
using testing_writer::FakeShell;
using testing_writer::Log;
using testing_writer::LoggingRegistry;
using testing_writer::ShellScript;

// Has characters outside ASCII in both folder and file name. The file need not exist, since the
// check on it is a callback.
const char* const kBmp = "C:\\壁紙\\海.bmp";

// A writer on fakes; the shell object is absent unless the script says otherwise.
struct Rig {
    // The writer is made in the body and not in the initialiser list, because its constructor
    // already consults the shell script and the create flag has to be set before that.
    explicit Rig(bool shell = false) : registry(log), system(log) {
        script.create = shell;
        // The check captures this and looks at the set when it is called, so a test may fill the
        // set after construction. For the same reason a rig must stay where it was built.
        writer = std::make_unique<TWallPaper>(registry, system, FakeShell(script, log),
                                              [this](const std::string& f) {
                                                  return unshowable.count(f) == 0;
                                              });
        // Discards anything logged during construction, which lets the tests compare the whole
        // log.
        log.clear();
    }
    // Looks for the value itself, so it also finds one stored as empty text.
    bool HasValue(const char* name) {
        auto key = registry.memory.OpenKey(kDesktopKey, RegAccess::Read);
        RegValue value;
        return key && key->ReadValue(name, value) == ReadStatus::Ok;
    }
    Log log;
    LoggingRegistry registry;
    FakeDeskWallpaper system;
    ShellScript script;
    std::set<std::string> unshowable;  // files the file check refuses
    // Declared last, so it is destroyed first, while the fakes it works on still exist.
    std::unique_ptr<TWallPaper> writer;
};

TEST(WallpaperPlain, WritesStyleValuesThenCallsTheSystem) {
    struct Case { int style; const char* tile; const char* wpstyle; };
    // Tile and stretch use one value each, and centre is 0 in both. Numbers outside the enum, such
    // as 7 and 255, are stored as centre.
    const Case cases[] = {
        {wpCenter, "0", "0"}, {wpTile, "1", "0"}, {wpStretch, "0", "2"},
        {7, "0", "0"},        {255, "0", "0"},
    };
    for (const auto& c : cases) {
        Rig rig;
        EXPECT_TRUE(rig.writer->SetWallPaper(kBmp, static_cast<TWpStyle>(c.style)));
        // Both style values must be in place before the call, since the system reads them when it
        // draws the new wallpaper.
        EXPECT_EQ(rig.log, (Log{std::string("TileWallpaper=") + c.tile,
                                std::string("WallpaperStyle=") + c.wpstyle,
                                std::string("system:") + kBmp}))
            << "style " << c.style;
        EXPECT_FALSE(rig.HasValue("Wallpaper")) << "the system call records the name itself";
    }
}

TEST(WallpaperPlain, ResultIsTheSystemCallsResult) {
    Rig rig;
    rig.system.result = false;
    EXPECT_FALSE(rig.writer->SetWallPaper(kBmp, wpTile));
    // A failed call still leaves its two style writes and one attempt in the log: nothing is
    // undone or tried again.
    EXPECT_EQ(rig.log.size(), 3u);
    rig.system.result = true;
    EXPECT_TRUE(rig.writer->SetWallPaper(kBmp, wpTile));
}

TEST(WallpaperPlain, EmptyNameClearsTheWallpaperValueWhateverTheSystemSays) {
    for (bool system_result : {true, false}) {
        Rig rig;
        rig.system.result = system_result;
        // The system's answer is returned, but the empty Wallpaper value is written after the call
        // either way.
        EXPECT_EQ(rig.writer->SetWallPaper("", wpCenter), system_result);
        EXPECT_EQ(rig.log, (Log{"TileWallpaper=0", "WallpaperStyle=0", "system:", "Wallpaper="}));
    }
}

TEST(WallpaperPlain, PathLongerThanTheSystemHoldsIsRefusedBeforeAnyEffect) {
    struct Case { std::string path; bool fits; };
    std::string jp;  // each 表 is three bytes of UTF-8 but one UTF-16 unit
    for (int i = 0; i < 252; ++i) jp += "表";
    // A path is the 3 characters of the drive, the name and the 4 of the extension, so 3 + 252 + 4
    // = 259 is the longest that fits. The closing zero brings it to 260, which is MAX_PATH. The
    // Japanese paths show that UTF-16 units are counted: 763 bytes still pass.
    const Case cases[] = {
        {"C:\\" + std::string(252, 'a') + ".bmp", true},   // 259 units
        {"C:\\" + std::string(253, 'a') + ".bmp", false},  // 260 units
        {"C:\\" + std::string(293, 'a') + ".bmp", false},  // 300 units
        {"C:\\" + jp + ".bmp", true},                      // 763 bytes, 259 units
        {"C:\\" + jp + "表.bmp", false},
    };
    for (const auto& c : cases) {
        Rig rig;
        EXPECT_EQ(FitsWallpaperPath(c.path), c.fits) << c.path.size();
        EXPECT_EQ(rig.writer->SetWallPaper(c.path, wpTile), c.fits) << c.path.size();
        if (c.fits) {
            ASSERT_EQ(rig.log.size(), 3u);
            EXPECT_EQ(rig.log[2], "system:" + c.path) << "handed over whole";
        } else {
            EXPECT_TRUE(rig.log.empty()) << "nothing written, no call";
        }
    }
}

TEST(Wallpaper, FileThatFailsTheCheckIsRefusedBeforeAnyEffect) {
    for (bool shell : {false, true}) {
        Rig rig(shell);
        rig.unshowable = {kBmp};
        // Run with and without the shell object, because the check comes before the choice of
        // path.
        EXPECT_FALSE(rig.writer->SetWallPaper(kBmp, wpTile)) << shell;
        EXPECT_FALSE(rig.writer->StoreWallPaper(kBmp, wpTile)) << shell;
        EXPECT_TRUE(rig.log.empty()) << shell;
        // Clearing needs no file.
        rig.unshowable = {""};
        // The set now holds the empty name, so this would fail if the check were asked about it.
        EXPECT_TRUE(rig.writer->SetWallPaper("", wpCenter)) << shell;
    }
}

TEST(WallpaperPlain, StoreWritesStyleThenTheFullNameWithoutTheSystemCall) {
    // 407 units, far beyond what the system call takes. Storing accepts it because only a registry
    // value is written.
    const std::string long_path = "C:\\" + std::string(400, 'b') + ".bmp";
    for (const std::string& path : {std::string(kBmp), long_path}) {
        Rig rig;
        // The number 9 is no style and is stored as centre, as it is when setting.
        rig.writer->StoreWallPaper(path, static_cast<TWpStyle>(9));
        EXPECT_EQ(rig.log, (Log{"TileWallpaper=0", "WallpaperStyle=0", "Wallpaper=" + path}));
    }
    Rig rig;
    rig.writer->StoreWallPaper(kBmp, wpStretch);
    // What was stored is read back unchanged, including the characters outside ASCII.
    EXPECT_EQ(rig.writer->GetWallPaper(), kBmp);
}

TEST(WallpaperPlain, ResetOriginWritesZeroZeroOnly) {
    Rig rig;
    rig.writer->ResetOrigin();
    EXPECT_EQ(rig.log, (Log{"WallpaperOriginX=0", "WallpaperOriginY=0"}));
}

TEST(Wallpaper, GetWallPaperReadsTheValueAsStored) {
    struct Case { const char* label; uint32_t type; std::vector<uint8_t> data; const char* text; };
    // An empty value reads as empty text whatever its type. In the last case the bytes are the
    // UTF-16 units a, zero, b, and reading stops at the zero.
    const Case cases[] = {
        {"string", regtype::kSz, StringData(kBmp), kBmp},
        {"expandable, not expanded", regtype::kExpandSz, StringData("%WINDIR%\\a.bmp"),
         "%WINDIR%\\a.bmp"},
        {"no data at all", regtype::kDword, {}, ""},
        {"text up to its zero", regtype::kSz, {'a', 0, 0, 0, 'b', 0}, "a"},
    };
    for (const auto& c : cases) {
        Rig rig;
        auto key = rig.registry.memory.CreateKey(kDesktopKey);
        ASSERT_TRUE(key->WriteValue({"Wallpaper", c.type, c.data}));
        EXPECT_EQ(rig.writer->GetWallPaper(), c.text) << c.label;
    }
    Rig rig;
    EXPECT_EQ(rig.writer->GetWallPaper(), "") << "no key";
    // The key now exists without the value, which has to read the same as no key at all.
    rig.registry.memory.CreateKey("Control Panel\\Desktop");
    EXPECT_EQ(rig.writer->GetWallPaper(), "") << "no value";
}

TEST(Wallpaper, GetWallPaperFailsOnForeignDataOrAnUnreadableValue) {
    Rig rig;
    auto key = rig.registry.memory.CreateKey(kDesktopKey);
    // Unlike the empty REG_DWORD above, this one has four bytes of data, so its type matters and
    // the read must fail.
    ASSERT_TRUE(key->WriteValue({"Wallpaper", regtype::kDword, {1, 0, 0, 0}}));
    try {
        rig.writer->GetWallPaper();
        FAIL() << "a REG_DWORD is not a path";
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "'Wallpaper' のデータ型が不正です");
    }
    // A value that is there but cannot be read must throw too; an empty result would look like no
    // wallpaper.
    rig.registry.memory.FailRead(kDesktopKey, "Wallpaper");
    EXPECT_THROW(rig.writer->GetWallPaper(), ERegistryException);
}

TEST(Wallpaper, RefusedRegistryWriteStopsAtThatStepKeepingEarlierValues) {
    {
        Rig rig;
        // The second of the two style writes fails, so the test can tell the step before it from
        // the steps after it.
        rig.registry.memory.FailWrite(kDesktopKey, "WallpaperStyle");
        try {
            rig.writer->SetWallPaper(kBmp, wpTile);
            FAIL() << "the refused write must reach the caller";
        } catch (const ERegistryException& e) {
            EXPECT_STREQ(e.what(), "'WallpaperStyle' の設定に失敗しました");
        }
        // The first value stays written: the sequence stops where it failed and is not rolled
        // back.
        EXPECT_EQ(rig.log, (Log{"TileWallpaper=1"})) << "no system call after the failure";
    }
    {
        Rig rig;
        // Refusing the parent key means that the desktop key cannot be created, so the failure
        // comes before the first value.
        rig.registry.memory.FailCreate("Control Panel");
        try {
            rig.writer->StoreWallPaper(kBmp, wpTile);
            FAIL();
        } catch (const ERegistryException& e) {
            EXPECT_STREQ(e.what(), "キー desktop の作成に失敗しました");
        }
        EXPECT_TRUE(rig.log.empty());
    }
}

TEST(WallpaperActiveDesktop, SetHandsFileAndStyleToTheShellAndReturnsTheApplyResult) {
    struct Case { int style; int32_t apply; bool result; const char* tile; const char* wpstyle;
                  const char* shell_style; };
    // The shell receives the style as 0 for centre, 1 for tile and 2 for stretch, and an unknown 7
    // becomes 0. S_FALSE is a success code, so it counts as applied; only a failing code returns
    // false.
    const Case cases[] = {
        {wpStretch, testing_writer::kSOk, true, "0", "2", "2"},
        {wpTile, testing_writer::kSFalse, true, "1", "0", "1"},
        {wpCenter, testing_writer::kEFail, false, "0", "0", "0"},
        {7, testing_writer::kSOk, true, "0", "0", "0"},
    };
    for (const auto& c : cases) {
        Rig rig(true);
        ASSERT_TRUE(rig.writer->UsesActiveDesktop());
        rig.script.apply = c.apply;
        EXPECT_EQ(rig.writer->SetWallPaper(kBmp, static_cast<TWpStyle>(c.style)), c.result);
        // The style values go to the registry on this path as well, before the shell is given the
        // file and the options; the apply step has to come last to take both in.
        EXPECT_EQ(rig.log, (Log{std::string("TileWallpaper=") + c.tile,
                                std::string("WallpaperStyle=") + c.wpstyle,
                                std::string("shell:file ") + kBmp,
                                std::string("shell:options 8 ") + c.shell_style,
                                "shell:apply 7"}))
            << "style " << c.style;
        EXPECT_FALSE(rig.HasValue("Wallpaper"));
    }
}

TEST(WallpaperActiveDesktop, StoreSavesWithoutRefreshAndIgnoresTheOutcome) {
    Rig rig(true);
    // Makes the apply step fail. Storing goes through its steps all the same, and no exception
    // reaches the caller.
    rig.script.apply = testing_writer::kEFail;
    rig.writer->StoreWallPaper(kBmp, wpTile);
    // The apply flags are 3 here against 7 when setting; the missing bit, 4, is the refresh.
    EXPECT_EQ(rig.log, (Log{"TileWallpaper=1", "WallpaperStyle=0",
                            std::string("shell:file ") + kBmp, "shell:options 8 1",
                            "shell:apply 3"}));
    EXPECT_FALSE(rig.HasValue("Wallpaper"));
}

TEST(WallpaperActiveDesktop, OverLongPathIsRefusedOnThisPathToo) {
    Rig rig(true);
    // 303 units, over the limit of 259. The length is checked before the paths part, so the shell
    // is not touched either.
    EXPECT_FALSE(rig.writer->SetWallPaper("C:\\" + std::string(300, 'c'), wpCenter));
    EXPECT_TRUE(rig.log.empty());
}

TEST(WallpaperActiveDesktop, ChoiceIsMadeOnceAtConstruction) {
    struct Case { const char* label; bool create; int32_t probe; bool shell; int released; };
    // The object must exist and answer the probe with a success code, and S_FALSE is one. An
    // object that fails the probe is released once, during construction.
    const Case cases[] = {
        {"no shell object", false, testing_writer::kSOk, false, 0},
        {"object that answers nothing", true, testing_writer::kENotImpl, false, 1},
        {"object that answers", true, testing_writer::kSOk, true, 0},
        {"probe answering S_FALSE", true, testing_writer::kSFalse, true, 0},
    };
    for (const auto& c : cases) {
        Log log;
        LoggingRegistry registry(log);
        FakeDeskWallpaper system(log);
        ShellScript script;
        script.create = c.create;
        script.get_wallpaper = c.probe;
        TWallPaper writer(registry, system, FakeShell(script, log), nullptr);
        EXPECT_EQ(writer.UsesActiveDesktop(), c.shell) << c.label;
        EXPECT_EQ(script.released, c.released) << c.label << ": unusable object let go at once";
        ASSERT_TRUE(writer.SetWallPaper(kBmp, wpCenter)) << c.label;
        // Later answers of the shell do not change the path taken.
        script.get_wallpaper = c.shell ? testing_writer::kENotImpl : testing_writer::kSOk;
        ASSERT_TRUE(writer.SetWallPaper(kBmp, wpCenter)) << c.label;
        // Two changes were made, yet the factory produced at most one object.
        EXPECT_EQ(script.created, c.create ? 1 : 0) << c.label;
        const std::string third = c.shell ? std::string("shell:file ") + kBmp
                                          : std::string("system:") + kBmp;
        ASSERT_GE(log.size(), 3u);
        // The first two entries are the style values, so the third shows which path the first
        // change took.
        EXPECT_EQ(log[2], third) << c.label;
        // The last entry belongs to the second change, made after the answer was turned round, and
        // must show the same path.
        EXPECT_EQ(log.back(), c.shell ? "shell:apply 7" : third) << c.label;
    }
}

TEST(WallpaperActiveDesktop, ThrowingFactoryLeavesThePlainPath) {
    Log log;
    LoggingRegistry registry(log);
    FakeDeskWallpaper system(log);
    std::unique_ptr<TWallPaper> writer;
    // The exception must not leave the constructor: a shell that cannot be created only means the
    // plain path.
    ASSERT_NO_THROW(writer = std::make_unique<TWallPaper>(
                        registry, system, []() -> std::unique_ptr<ActiveDesktopObject> {
                            throw std::runtime_error("class not registered");
                        },
                        nullptr));
    EXPECT_FALSE(writer->UsesActiveDesktop());
    // The writer was given no file check, and a null one lets the file through.
    EXPECT_TRUE(writer->SetWallPaper(kBmp, wpTile));
    EXPECT_EQ(log.back(), std::string("system:") + kBmp);
}

}  // namespace
}  // namespace kyrc

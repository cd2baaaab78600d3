/*
 * Drives TKyrcMainForm with no real desktop behind it. A real SettingsHolder and WallpaperChooser
 * feed the form, while FakeServices stands in for the system: it answers the form's questions from
 * public fields and writes the main calls to a log. A test sets options and answers, calls one of
 * the form's handlers, then compares the log, the tray state, the timer interval and the chooser's
 * list. Tests that need a running timer or a filled list call ApplySettings first, and several
 * clear the log afterwards so that the registration entries don't mix with what they check.
 */
#include "app/main_form.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "app/wallpaper_chooser.h"
#include "core/errors.h"
#include "settings/settings_holder.h"

namespace kyrc {
namespace {

class FakeFolders : public DirectoryEnumerator {
public:
    std::map<std::string, std::vector<std::string>> files;  // folder -> names

    // Every name of the folder: the name test is the program's.
    void Enumerate(const std::string& folder,
                   const std::function<void(const DirectoryEntry&)>& onEntry) const override {
        // The key must match to the last character, and it ends in a backslash. The settings hold
        // "C:\\Pics" without one, so the chooser has to add the separator before it asks. An
        // unknown folder gives no entries and raises nothing.
        auto it = files.find(folder);
        if (it == files.end()) return;
        for (const auto& name : it->second) onEntry(DirectoryEntry{name, false});
    }
};

// A constant time keeps whatever the chooser derives from the clock the same from run to run.
class FixedClock : public Clock {
public:
    std::uint32_t MillisecondsSinceMidnightUtc() const override { return 12345; }
};

// Records every action; answers the stop conditions and the writer as told.
class FakeServices : public MainFormServices {
public:
    // Entries stand in call order, so a test can compare the whole sequence. Tip, icon, suspend
    // caption, suspend state, MonitoredPrograms, ChooseStyle, GetWallPaper and TimerInterval leave
    // no entry; adding one for them would break the exact comparisons below.
    std::vector<std::string> log;
    std::set<std::string> busy_ports;
    bool maximized = false, saver = false, program = false;
    bool set_ok = true;
    std::string throw_on_prepare;  // a picture whose preparation raises
    // Slots whose registration throws; an empty set accepts them all.
    std::set<HotkeySlot> refused;
    // Zero is what the form sets when the timer is to stand still.
    uint32_t interval = 0;
    std::string tip;
    TrayPicture icon = TrayPicture::NormalIcon;
    std::string suspend_caption;
    bool suspend_enabled = true;
    std::string wallpaper = "C:\\WINDOWS\\old.bmp";

    bool IsComPortBusy(const std::string& port) override {
        log.push_back("port " + port);
        return busy_ports.count(port) != 0;
    }
    bool MaximizedWindowExists() override {
        log.push_back("maximized");
        return maximized;
    }
    bool IsScreenSaverRunning() override {
        log.push_back("saver");
        return saver;
    }
    bool MonitoredProgramRunning(const std::vector<std::string>&) override {
        log.push_back("programs");
        return program;
    }
    std::vector<std::string> MonitoredPrograms() override { return {"DEFRAG.EXE"}; }
    std::string PreparePicture(const std::string& picture) override {
        log.push_back("prepare " + picture);
        // The entry is already in the log when this throws, so a failed preparation can still be
        // seen. The empty default means no failure, and the first test keeps it from matching an
        // empty picture name.
        if (!throw_on_prepare.empty() && picture == throw_on_prepare)
            throw Error("JPEGファイルが壊れています");
        // The length test comes first because substr throws when its start lies past the end, as
        // size() - 4 would after wrapping on a shorter name.
        const bool jpeg = picture.size() > 4 && picture.substr(picture.size() - 4) == ".jpg";
        return jpeg ? std::string("C:\\TEMP\\WALL.BMP") : picture;
    }
    TWpStyle ChooseStyle(const std::string&) override { return wpTile; }
    bool SetWallPaper(const std::string& file, TWpStyle style) override {
        log.push_back("set " + file + " " + std::to_string(style));
        return set_ok;
    }
    bool StoreWallPaper(const std::string& file, TWpStyle style) override {
        log.push_back("store " + file + " " + std::to_string(style));
        return true;
    }
    std::string GetWallPaper() override { return wallpaper; }
    void ShowSplash(int position) override { log.push_back("splash " + std::to_string(position)); }
    void CloseSplash() override { log.push_back("splash closed"); }
    uint32_t TimerInterval() override { return interval; }
    void SetTimerInterval(uint32_t ms) override {
        log.push_back("interval " + std::to_string(ms));
        interval = ms;
    }
    void SetTrayTip(const std::string& t) override { tip = t; }
    void SetTrayIcon(TrayPicture p) override { icon = p; }
    void SetSuspendPopCaption(const std::string& c) override { suspend_caption = c; }
    void EnableSuspendPop(bool e) override { suspend_enabled = e; }
    void SetHotkey(HotkeySlot slot, uint16_t shortcut) override {
        log.push_back("hotkey " + std::to_string(static_cast<int>(slot)) + " " +
                      std::to_string(shortcut));
        // Logged before the refusal, so a refused key still shows as tried.
        if (refused.count(slot)) throw EInvalidOperation("Ctrl+Alt+Pは設定できません");
    }
    void ShowCurtain(bool visible) override { log.push_back(visible ? "curtain" : "uncurtain"); }
    void ShowSettings() override { log.push_back("settings"); }
    void ShowHelpContents() override { log.push_back("help"); }
    void ShowAbout() override { log.push_back("about"); }
    void ShowWallpaperList(const std::vector<std::string>& list) override {
        log.push_back("list " + std::to_string(list.size()));
    }
    void CloseMainForm() override { log.push_back("close"); }

    // Looks for an exact entry at whatever position; tests that care about order compare the log
    // itself.
    bool Logged(const std::string& entry) const {
        for (const auto& e : log)
            if (e == entry) return true;
        return false;
    }
};

class MainFormTest : public ::testing::Test {
protected:
    // The chooser gets a function, not a copy of the sources. It is built before the body below
    // fills in the folder, and tests change settings later still, so the values have to be read
    // when a list is built.
    MainFormTest()
        : chooser(AsciiCollation(), folders, clock,
                  [this] { return WallpaperSources{settings.FolderListBox.Items(),
                                                   settings.JpegCheck.Checked()}; }),
          form(settings, chooser, services) {
        folders.files["C:\\Pics\\"] = {"b.bmp", "a.bmp", "c.jpg"};
        settings.FolderListBox.SetItems({"C:\\Pics"});
        settings.JpegCheck.SetChecked(true);
        // Ten minutes, which becomes the 600001 ms expected throughout: 10 x 60000 + 1.
        settings.TimeBar.SetPosition(10);
        settings.ArrayGroup.SetItemIndex(0);
    }

    // Members are built in this order and destroyed in reverse. The form comes last because it is
    // given the settings, the chooser and the services, and the chooser needs the folders and the
    // clock before it.
    SettingsHolder settings;
    FakeFolders folders;
    FixedClock clock;
    WallpaperChooser chooser;
    FakeServices services;
    TKyrcMainForm form;
};

TEST_F(MainFormTest, ApplySettingsRegistersKeysBuildsListAndRuns) {
    settings.PanicKey.SetHotKey(0x6000 | 'P');
    form.ApplySettings();
    // Fixed positions hold because the keys are registered before anything else is logged. A key
    // left unset is still passed on, as 0, rather than skipped.
    EXPECT_EQ(services.log[0], "hotkey 0 " + std::to_string(0x6000 | 'P'));
    EXPECT_EQ(services.log[1], "hotkey 1 0");
    EXPECT_EQ(services.log[2], "hotkey 2 0");
    EXPECT_EQ(chooser.List().Count(), 3);
    EXPECT_EQ(services.interval, 600001u);
    EXPECT_EQ(services.suspend_caption, "一時停止");
    EXPECT_TRUE(services.suspend_enabled);
    EXPECT_EQ(services.icon, TrayPicture::NormalIcon);

    // A second call on the same form must undo what the first one set: the timer goes from 600001
    // to 0, and the suspend command is greyed with its caption switched.
    settings.NotTimerCheck.SetChecked(true);
    settings.IconRadio2.SetChecked(true);
    form.ApplySettings();
    EXPECT_EQ(services.interval, 0u);
    EXPECT_EQ(services.suspend_caption, "再開");
    EXPECT_FALSE(services.suspend_enabled);
    EXPECT_EQ(services.icon, TrayPicture::OldIconX);
}

// The error from SetHotkey reaches the caller, and the steps after key registration are not
// carried out.
TEST_F(MainFormTest, RefusedHotkeyStopsApplySettingsThere) {
    services.refused.insert(HotkeySlot::ForceKey);
    EXPECT_THROW(form.ApplySettings(), EInvalidOperation);
    EXPECT_TRUE(services.Logged("hotkey 0 0"));
    EXPECT_FALSE(services.Logged("hotkey 2 0"));  // the keys after it keep their state
    EXPECT_EQ(chooser.List().Count(), 0);         // no list, no timer
    EXPECT_EQ(services.interval, 0u);
}

TEST_F(MainFormTest, StopConditionsHoldBackOnlyTimerChanges) {
    form.ApplySettings();
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"port", [&] { settings.Com3.SetChecked(true); services.busy_ports = {"COM3"}; }},
        {"maximized", [&] { settings.ZoomCheck.SetChecked(true); services.maximized = true; }},
        {"saver", [&] { settings.SSCheck.SetChecked(true); services.saver = true; }},
        {"program", [&] { settings.AppCheck.SetChecked(true); services.program = true; }},
    };
    for (const auto& c : cases) {
        c.arrange();
        services.log.clear();
        form.Timer1Timer(kTimerTag);
        EXPECT_FALSE(services.Logged("prepare C:\\Pics\\a.bmp")) << c.name;
        services.log.clear();
        form.Timer1Timer(kForceTag);  // forced: no test at all
        // rfind with position 0 asks whether the entry starts with the word, whichever picture is
        // next. As the first entry, it shows that no stop condition was queried before it.
        EXPECT_EQ(services.log.front().rfind("prepare ", 0), 0u) << c.name;
    }
}

TEST_F(MainFormTest, StopConditionsAreTestedInOrderAndTheFirstThatHoldsEnds) {
    form.ApplySettings();
    settings.Com1.SetChecked(true);
    settings.Com5.SetChecked(true);
    settings.ZoomCheck.SetChecked(true);
    settings.SSCheck.SetChecked(true);
    settings.AppCheck.SetChecked(true);
    services.saver = true;
    services.log.clear();
    form.Timer1Timer(kTimerTag);
    // Ports come first, in number order, and those not ticked are not asked about. COM1 and COM5
    // are free and no window is maximized, so the search goes on to the saver, which holds;
    // "programs" is therefore absent although AppCheck is set.
    const std::vector<std::string> expected = {"port COM1", "port COM5", "maximized", "saver"};
    EXPECT_EQ(services.log, expected);
}

TEST_F(MainFormTest, SuccessfulChangeShowsThePicturesOwnName) {
    form.ApplySettings();
    form.Timer1Timer(kTimerTag);  // a.bmp
    form.Timer1Timer(kTimerTag);  // b.bmp
    form.Timer1Timer(kTimerTag);  // c.jpg, through the temporary bitmap
    // The system is given the converted bitmap, while the tip below names the source picture. The
    // names arrive as b, a, c, so reaching c.jpg on the third tick also relies on the list being
    // sorted.
    EXPECT_TRUE(services.Logged("set C:\\TEMP\\WALL.BMP 1"));
    EXPECT_EQ(services.tip, "ZADAzirodo - c.jpg");
    EXPECT_EQ(services.interval, 600001u);  // the cycle never touches the timer
}

TEST_F(MainFormTest, PictureThatCannotBeSetLeavesTheListWhichIsRebuiltWhenEmpty) {
    form.ApplySettings();
    services.set_ok = false;
    services.tip = "before";
    form.Timer1Timer(kTimerTag);
    EXPECT_EQ(chooser.List().IndexOf("C:\\Pics\\a.bmp"), -1);
    EXPECT_EQ(chooser.List().Count(), 2);
    EXPECT_EQ(services.tip, "before");
    // The list shrinks 3, 2, 1, 0, and the tick that empties it also builds it again, so the count
    // is back at 3 without a further tick.
    form.Timer1Timer(kTimerTag);
    form.Timer1Timer(kTimerTag);
    EXPECT_EQ(chooser.List().Count(), 3);  // emptied by failures, so built again
}

// Unlike a picture the system refuses, one whose preparation throws stays in the list. The splash
// must come down before the error leaves the handler, or it would stay on screen.
TEST_F(MainFormTest, ConversionErrorClosesSplashKeepsPictureAndPropagates) {
    form.ApplySettings();
    settings.SplashCheck.SetChecked(true);
    settings.SplashPosBox.SetItemIndex(2);
    services.throw_on_prepare = "C:\\Pics\\a.bmp";
    services.tip = "before";
    EXPECT_THROW(form.Timer1Timer(kForceTag), Error);
    EXPECT_TRUE(services.Logged("splash 2"));
    EXPECT_EQ(services.log.back(), "splash closed");
    EXPECT_EQ(chooser.List().Count(), 3);
    EXPECT_EQ(services.tip, "before");
}

TEST_F(MainFormTest, SuspendToggleAndForcedChangeWhileSuspended) {
    form.ApplySettings();
    form.SuspendPopClick();
    EXPECT_EQ(services.interval, 0u);
    EXPECT_EQ(services.suspend_caption, "再開");
    EXPECT_EQ(services.icon, TrayPicture::SuspendIcon);
    // A forced change works while suspended and must not restart the timer, hence the second check
    // for 0.
    form.Timer1Timer(kForceTag);
    EXPECT_TRUE(services.Logged("set C:\\Pics\\a.bmp 1"));
    EXPECT_EQ(services.interval, 0u);
    form.SuspendPopClick();
    EXPECT_EQ(services.interval, 600001u);
    EXPECT_EQ(services.icon, TrayPicture::NormalIcon);
}

TEST_F(MainFormTest, PanicBlacksOutSetsPanicPictureAndSuspends) {
    form.ApplySettings();
    settings.PanicFileEdit.SetText("D:\\panic\\work.bmp");
    settings.PanicBlack.SetChecked(true);
    settings.PSuspendCheck.SetChecked(true);
    settings.PCenterRadio.SetChecked(true);
    services.log.clear();
    // The panic options were set after ApplySettings, so the handler reads them at the moment of
    // the click.
    form.TrayIcon1DblClick();
    // The curtain goes up before the slow preparation and comes down once the new picture is set;
    // the timer is stopped last. The 0 after the file name is the style that PCenterRadio gives.
    const std::vector<std::string> expected = {"curtain", "prepare D:\\panic\\work.bmp",
                                               "set D:\\panic\\work.bmp 0", "uncurtain",
                                               "interval 0"};
    EXPECT_EQ(services.log, expected);
    // The panic picture is shown with its full path, where a picture from the list shows its file
    // name.
    EXPECT_EQ(services.tip, "ZADAzirodo - D:\\panic\\work.bmp");
    EXPECT_EQ(chooser.CurrentWallpaper(), "");
}

// The curtain must be lifted on the error path too, or the screen would stay black. The error
// leaves before the suspend step, so the timer keeps its ten minutes.
TEST_F(MainFormTest, PanicErrorLiftsCurtainAndDoesNotSuspend) {
    form.ApplySettings();
    settings.PanicFileEdit.SetText("bad.jpg");
    settings.PanicBlack.SetChecked(true);
    settings.PSuspendCheck.SetChecked(true);
    services.throw_on_prepare = "bad.jpg";
    EXPECT_THROW(form.TrayIcon1DblClick(), Error);
    EXPECT_EQ(services.log.back(), "uncurtain");
    EXPECT_EQ(services.interval, 600001u);
}

TEST_F(MainFormTest, StartUpChangeAndTips) {
    settings.StartChangeCheck.SetChecked(true);
    // No ApplySettings here: FormCreate has to build the list itself before it can change to the
    // first picture.
    form.FormCreate();
    EXPECT_TRUE(services.Logged("set C:\\Pics\\a.bmp 1"));  // first in file-name order
    EXPECT_EQ(services.tip, "ZADAzirodo - a.bmp");

    // A second form with default settings and no sources. It makes no change at start, so its tip
    // comes from the wallpaper that GetWallPaper reports.
    FakeServices plain;
    SettingsHolder quiet;
    WallpaperChooser none(AsciiCollation(), folders, clock, [] { return WallpaperSources{}; });
    TKyrcMainForm other(quiet, none, plain);
    other.FormCreate();
    EXPECT_EQ(plain.tip, "ZADAzirodo - C:\\WINDOWS\\old.bmp");  // the stored path, whole
}

TEST_F(MainFormTest, EndOfSessionRecordsWallpaperOnlyWhenEnding) {
    settings.EndChangeCheck.SetChecked(true);
    settings.EndManSet.SetChecked(true);
    settings.EndBmpEdit.SetText("C:\\next.bmp");
    form.EndSession(false);
    EXPECT_TRUE(services.log.empty());
    form.EndSession(true);
    // The picture is stored, not set, and the form closes after that. With false, the handler does
    // not even prepare the picture.
    const std::vector<std::string> expected = {"prepare C:\\next.bmp", "store C:\\next.bmp 1",
                                               "close"};
    EXPECT_EQ(services.log, expected);
}

TEST_F(MainFormTest, ClearAndListCommands) {
    form.ApplySettings();
    form.ClsPopClick();
    // Two spaces, because the file name between them is empty. Clearing the wallpaper leaves the
    // list alone, so three entries are still shown below.
    EXPECT_TRUE(services.Logged("set  0"));
    EXPECT_EQ(services.tip, "ZADAzirodo - (なし)");
    form.ListUpPopClick();
    EXPECT_TRUE(services.Logged("list 3"));
}

// Minutes x 60000 + 1, tried at a short and a long setting: 120 gives 7200000 + 1.
TEST(MainFormRules, ChangeIntervalIsMinutesPlusOneMillisecond) {
    EXPECT_EQ(ChangeInterval(1), 60001u);
    EXPECT_EQ(ChangeInterval(120), 7200001u);
}

}  // namespace
}  // namespace kyrc

/*
 * Drives the main form through its public commands with its surroundings replaced by fakes:
 * folders, clock, file probe, services, picture preparation and the wallpaper writer. The fakes
 * share one log in FakeServices, so a test can check not only what happened but in which order.
 * FormRig wires them to a form, and MainFormTest adds settings and a folder of three pictures. A
 * typical test applies the settings, which builds the list, then fires the timer handler with the
 * timed or the forced tag and reads log, tip and list. BackgroundListTest repeats the start with a
 * list built on another thread.
 */
#include "app/main_form.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <map>
#include <set>
#include <stdexcept>

#include "app/wallpaper_chooser.h"
#include "core/errors.h"
#include "settings/settings_holder.h"
#include "tests/picture/temp_dir.h"
#include "core/shortcut.h"
#include "core/text.h"
#include "core/memory_registry.h"
#include "picture/picture_errors.h"
#include "platform/displays.h"
#include "wallpaper/picture_prep.h"
#include "wallpaper/wallpaper_change.h"
#include "wallpaper/wallpaper_writer.h"

namespace kyrc {
namespace {

// Keys carry the trailing backslash, as in C:\Pics\, although the settings name the folder without
// it. An unknown folder simply has no entries, so clearing the map makes every folder empty.
class FakeFolders : public DirectoryEnumerator {
public:
    std::map<std::string, std::vector<std::string>> files;  // folder -> names

    // Every name of the folder: the name test is the program's.
    void Enumerate(const std::string& folder,
                   const std::function<void(const DirectoryEntry&)>& on_entry) const override {
        auto it = files.find(folder);
        if (it == files.end()) return;
        for (const auto& name : it->second) on_entry(DirectoryEntry{name, false});
    }
};

// Time stands still until a test moves now by hand, which makes the quiet time between balloons
// testable without waiting.
class FixedClock : public Clock {
public:
    std::uint32_t MillisecondsSinceMidnightUtc() const override { return now; }
    std::uint32_t now = 12345;
};

// Records every action of the form, its windows, the stop conditions, the preparation and the
// writer in one log; answers the stop conditions and the writer as told.
class FakeServices : public MainFormServices, public AppWindows, public StopConditionSources {
public:
    // Tests compare this log whole or search it, so adding an entry to a fake method can break
    // exact comparisons elsewhere in the file.
    std::vector<std::string> log;
    std::set<std::string> busy_ports;
    bool maximized = false, saver = false, program = false;
    bool set_ok = true;
    std::string throw_on_prepare;  // a picture whose preparation raises
    bool temp_folder_ok = true;    // false: a JPEG cannot be prepared
    std::vector<std::string> boxes;           // error and message boxes shown, in order
    std::function<void()> while_box_open;     // runs inside the box's modal loop
    std::set<HotkeySlot> refused;
    // 0 stands for a stopped timer, as after suspending.
    uint32_t interval = 0;
    std::string tip;
    TrayPicture icon = TrayPicture::NormalIcon;
    std::string suspend_caption;
    bool suspend_enabled = true;

    // StopConditionSources
    bool IsComPortBusy(const std::string& port) override {
        // Logged before answering, so the log shows which conditions were asked at all and where
        // the testing stopped.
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

    // MainFormServices
    void ShowError(const std::exception& error) override { Box(std::string("error ") + error.what()); }
    void ShowMessage(const std::string& text) override { Box("message " + text); }
    // The box is recorded before the callback runs, so boxes opened from inside it would come
    // later in the list. The callback stands for the messages a real modal box goes on
    // dispatching, timer ticks among them.
    void Box(const std::string& what) {
        log.push_back(what);
        boxes.push_back(what);
        if (while_box_open) while_box_open();
    }
    uint32_t TimerInterval() override { return interval; }
    void SetTimerInterval(uint32_t ms) override {
        log.push_back("interval " + std::to_string(ms));
        interval = ms;
    }
    // Tip, icon, caption and balloons are kept as values and stay out of the log; the exact log
    // comparisons rely on that.
    void SetTrayTip(const std::string& t) override { tip = t; }
    void SetTrayIcon(TrayPicture p) override { icon = p; }
    void SetSuspendPopCaption(const std::string& c) override { suspend_caption = c; }
    void EnableSuspendPop(bool e) override { suspend_enabled = e; }
    // The entry is written before the refusal is thrown, so a refused key still shows up as tried.
    // The error text is the same for every slot, whatever key was asked for.
    void SetHotkey(HotkeySlot slot, uint16_t shortcut) override {
        log.push_back("hotkey " + std::to_string(static_cast<int>(slot)) + " " +
                      std::to_string(shortcut));
        if (refused.count(slot)) throw EInvalidOperation("Ctrl+Alt+Pは設定できません");
    }
    void ShowCurtain(bool visible) override { log.push_back(visible ? "curtain" : "uncurtain"); }
    void ShowBalloon(const std::string& text) override { balloons.push_back(text); }
    std::vector<std::string> balloons;
    bool busy = false;  // a full-screen program runs
    bool FullScreenProgramRuns() override { return busy; }
    void CloseMainForm() override { log.push_back("close"); }

    // AppWindows
    void ShowSettings() override { log.push_back("settings"); }
    bool SettingsVisible() override { return false; }
    void CancelSettings() override {}
    void ShowHelpContents() override { log.push_back("help"); }
    void ShowAbout() override { log.push_back("about"); }
    void ShowWallpaperList(const std::vector<std::string>& list,
                           const std::string& current) override {
        // The path is added only when a picture is current: "list 3" against "list 3
        // C:\Pics\a.bmp".
        log.push_back("list " + std::to_string(list.size()) + (current.empty() ? "" : " " + current));
    }
    void ShowInFolder(const std::string& picture) override { log.push_back("folder " + picture); }
    void ShowSplash(int position) override { log.push_back("splash " + std::to_string(position)); }
    void CloseSplash() override { log.push_back("splash closed"); }

    bool Logged(const std::string& entry) const {
        for (const auto& e : log)
            if (e == entry) return true;
        return false;
    }
    // Whether anything reached the desktop writer.
    bool Wrote() const {
        // Matches by prefix, so clearing the wallpaper, logged as "set  0" with an empty file
        // name, counts as a write too.
        for (const auto& e : log)
            if (e.rfind("set ", 0) == 0 || e.rfind("store ", 0) == 0) return true;
        return false;
    }
};

// The preparation as the services tell it: a JPEG becomes C:\TEMP\WALL.BMP, unless the
// folder cannot be made; a picture may raise.
class FakePreparer : public PicturePreparer {
public:
    explicit FakePreparer(FakeServices& services) : PicturePreparer(folders_, nullptr), s_(services) {}
    // There are three outcomes besides the log entry: an exception for the picture named in
    // throw_on_prepare, the picture's own path when it needs no conversion, and for a .jpg the
    // temporary bitmap. An empty result means that the temporary folder could not be made, which
    // the form must not treat as a fault of the picture.
    std::string PreparePicture(const std::string& picture, const PrepareSettings&) override {
        s_.log.push_back("prepare " + picture);
        if (!s_.throw_on_prepare.empty() && picture == s_.throw_on_prepare)
            throw Error("JPEGファイルが壊れています");
        const bool jpeg = picture.size() > 4 && picture.substr(picture.size() - 4) == ".jpg";
        if (!jpeg) return picture;
        return s_.temp_folder_ok ? std::string("C:\\TEMP\\WALL.BMP") : std::string();
    }
    void RemoveLeftover(const std::string& folder) override {
        s_.log.push_back("leftover " + folder);
    }
    // The target size goes into the log, so a test can tell scaling for a monitor from the plain
    // preparation.
    std::string PrepareForMonitor(const std::string& picture, const PrepareSettings&,
                                  const PictureTarget& target) override {
        s_.log.push_back("prepare " + picture + " for " + std::to_string(target.width) + "x" +
                         std::to_string(target.height));
        return "C:\\TEMP\\WALL.BMP";
    }
    // Stops at the first picture that raises and reports its index through failed, which is how
    // the caller learns which picture to drop. In that case no compose line is logged; otherwise
    // the line lists the pictures in the order of the monitors.
    std::string ComposeDesktop(const std::vector<MonitorPicture>& monitors, const ComposeOptions&,
                               const PrepareSettings&, size_t* failed) override {
        std::string line = "compose";
        for (size_t i = 0; i < monitors.size(); ++i) {
            line += " " + monitors[i].picture;
            if (monitors[i].picture == s_.throw_on_prepare) {
                *failed = i;
                throw Error("JPEGファイルが壊れています");
            }
        }
        s_.log.push_back(line);
        return "C:\\TEMP\\WALL.BMP";
    }

private:
    LocalFolderSystem folders_;
    FakeServices& s_;
};

// Reports success without calling the system, so the tests leave the real desktop alone.
class NoSystemCall : public DeskWallpaperCall {
public:
    bool SetDeskWallpaper(const std::string&) override { return true; }
};

// The writer over an in-memory desktop key; what it is asked to write goes to the log.
class FakeWriter : public TWallPaper {
public:
    FakeWriter(MemoryRegistry& registry, FakeServices& services)
        : TWallPaper(registry, system_, [] { return nullptr; }, nullptr), s_(services) {}
    // The style is logged as a number; in these tests 0 is centred, 1 tiled and 2 stretched.
    // set_ok lets a test play a picture that the system refuses.
    bool SetWallPaper(const std::string& file, TWpStyle style) override {
        s_.log.push_back("set " + file + " " + std::to_string(style));
        return s_.set_ok;
    }
    // Kept apart from "set" in the log, because the end of a session must record the wallpaper
    // without showing it.
    bool StoreWallPaper(const std::string& file, TWpStyle style) override {
        s_.log.push_back("store " + file + " " + std::to_string(style));
        return true;
    }

private:
    NoSystemCall system_;
    FakeServices& s_;
};

// Every file is there unless it is named gone.
class FakeFiles : public FileProbe {
public:
    // Present is the default, so a test names only the files it wants missing.
    bool FileExists(const std::string& path) const override { return gone.count(path) == 0; }
    std::set<std::string> gone;
};

// The form with its fakes; the desktop's stored wallpaper is C:\WINDOWS\old.bmp. The excluded
// pictures are kept in excluded_folder's file, or in memory only.
struct FormRig {
    FormRig(SettingsHolder& settings, const DirectoryEnumerator& folders, const Clock& clock,
            const std::string& data_folder = "", const std::string& excluded_folder = "")
        : excluded(excluded_folder, AsciiCollation(), local),
          preparer(services),
          writer(registry, services),
          change(preparer, writer, displays),
          form(MainFormParts{settings, AsciiCollation(), folders, clock, files, excluded,
                             data_folder, local, change, services, services, services}) {
        // Written in the constructor's body, before a test can call FormCreate, which takes the
        // first tip from this value when no start-up change is made.
        SetDesktopWallpaper(StringData("C:\\WINDOWS\\old.bmp"), regtype::kSz);
    }
    void SetDesktopWallpaper(const std::vector<uint8_t>& data, uint32_t type) {
        // Writing again replaces the value, which lets a test swap the good path for data of
        // another type.
        registry.CreateKey(kDesktopKey)->WriteValue({"Wallpaper", type, data});
    }

    // The order of these members matters. The preparer and the writer take services, change takes
    // those two and displays, and the form takes nearly everything, so it is built last and
    // destroyed first.
    FakeServices services;
    FakeFiles files;
    LocalFolderSystem local;
    ExcludedPictures excluded;
    MemoryRegistry registry;
    // One monitor of 1024x768; the size appears again in the scaling test's "for 1024x768".
    FixedDisplays displays{1024, 768};
    FakePreparer preparer;
    FakeWriter writer;
    WallpaperChange change;
    TKyrcMainForm form;
};

class MainFormTest : public ::testing::Test {
protected:
    // The form works on references to settings, folders and clock, so values set here after its
    // construction, or later inside a test, are still seen by it.
    MainFormTest()
        : rig(settings, folders, clock),
          services(rig.services),
          chooser(rig.form.Chooser()),
          form(rig.form) {
        // Deliberately out of order: the tests expect a.bmp, b.bmp, c.jpg, which shows that the
        // program sorts the names itself.
        folders.files["C:\\Pics\\"] = {"b.bmp", "a.bmp", "c.jpg"};
        settings.FolderListBox.SetItems({"C:\\Pics"});
        settings.JpegCheck.SetChecked(true);
        // Ten minutes, which becomes the 600001 ms seen throughout the tests.
        settings.TimeBar.SetPosition(10);
        settings.ArrayGroup.SetItemIndex(0);
        settings.TileRadio.SetChecked(true);  // every automatic change tiles
    }

    // The desktop's "Wallpaper" value stored with a type it cannot have.
    void MakeDesktopValueUnreadable() { rig.SetDesktopWallpaper({1, 0, 0, 0}, regtype::kDword); }

    SettingsHolder settings;
    FakeFolders folders;
    FixedClock clock;
    FormRig rig;
    FakeServices& services;
    WallpaperChooser& chooser;
    TKyrcMainForm& form;
};

// Applying the settings sets the three hotkeys first, then leaves a built list and a running timer
// behind.
TEST_F(MainFormTest, ApplySettingsRegistersKeysBuildsListAndRuns) {
    settings.PanicKey.SetHotKey(0x6000 | 'P');
    form.ApplySettings();
    // 0x6000 | 'P' is 0x6050, logged as 24656. Slots without a key are set as well, with 0, which
    // is how a key removed from the settings would be released.
    EXPECT_EQ(services.log[0], "hotkey 0 " + std::to_string(0x6000 | 'P'));
    EXPECT_EQ(services.log[1], "hotkey 1 0");
    EXPECT_EQ(services.log[2], "hotkey 2 0");
    EXPECT_EQ(chooser.List().Count(), 3);
    EXPECT_EQ(services.interval, 600001u);
    EXPECT_EQ(services.suspend_caption, "一時停止");
    EXPECT_TRUE(services.suspend_enabled);
    EXPECT_EQ(services.icon, TrayPicture::NormalIcon);

    // With the timer switched off in the settings there is nothing to suspend: the interval is 0,
    // the menu entry offers to resume, and it is disabled.
    settings.NotTimerCheck.SetChecked(true);
    settings.IconRadio2.SetChecked(true);
    form.ApplySettings();
    EXPECT_EQ(services.interval, 0u);
    EXPECT_EQ(services.suspend_caption, "再開");
    EXPECT_FALSE(services.suspend_enabled);
    EXPECT_EQ(services.icon, TrayPicture::OldIconX);
}

// A refused key must not stop the rest of ApplySettings. The error comes out only at the end,
// after the other keys, the list and the timer have been dealt with.
TEST_F(MainFormTest, RefusedHotkeyCostsOnlyThatKeyWhenApplying) {
    services.refused.insert(HotkeySlot::ForceKey);
    settings.NotTimerCheck.SetChecked(false);
    try {
        form.ApplySettings();
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Ctrl+Alt+Pは設定できません");
    }
    // No key is chosen in the settings, so each slot is asked for with 0; the fake refuses slot 1
    // by its number alone.
    EXPECT_TRUE(services.Logged("hotkey 0 0"));
    EXPECT_TRUE(services.Logged("hotkey 2 0"));  // the keys after it are set all the same
    EXPECT_EQ(chooser.List().Count(), 3);
    EXPECT_EQ(services.interval, 600001u);
    EXPECT_TRUE(services.suspend_enabled);

    // Several refusals: one error naming each.
    services.refused = {HotkeySlot::PanicKey, HotkeySlot::SuspendKey};
    try {
        form.ApplySettings();
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        // Both refusals carry the fake's same text, so the joined message is that line twice with
        // a line break between.
        EXPECT_STREQ(e.what(), "Ctrl+Alt+Pは設定できません\nCtrl+Alt+Pは設定できません");
    }
}

// FormCreate has no caller to catch the error, so the refusal is shown in a box instead of thrown,
// and only after the start-up change.
TEST_F(MainFormTest, RefusedHotkeyAtStartUpLeavesTheChangerRunning) {
    services.refused.insert(HotkeySlot::PanicKey);
    settings.StartChangeCheck.SetChecked(true);
    settings.TempFolderEdit.SetText("C:\\TEMP");
    form.FormCreate();
    // Leftovers of an earlier run are cleared before anything else, ahead of any new conversion.
    EXPECT_EQ(services.log.front(), "leftover C:\\TEMP");
    EXPECT_TRUE(services.Logged("hotkey 1 0"));
    EXPECT_EQ(chooser.List().Count(), 3);
    EXPECT_EQ(services.interval, 600001u);
    EXPECT_TRUE(services.Logged("set C:\\Pics\\a.bmp 1"));  // the start-up change
    EXPECT_EQ(services.tip, "ZADAzirodo - a.bmp");
    // The error is shown once everything else has run.
    EXPECT_EQ(services.boxes, std::vector<std::string>{"error Ctrl+Alt+Pは設定できません"});
    EXPECT_EQ(services.log.back(), "error Ctrl+Alt+Pは設定できません");
    // The timer goes on changing.
    form.Timer1Timer(kTimerTag);
    EXPECT_TRUE(services.Logged("set C:\\Pics\\b.bmp 1"));
}

// The stop conditions guard timed changes; a change the user forces goes ahead whatever they say.
TEST_F(MainFormTest, StopConditionsHoldBackOnlyTimerChanges) {
    form.ApplySettings();
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Each entry ticks the setting and makes the condition hold. Nothing is reset between the
    // cases, so the forced change in the last one runs while all four hold.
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
        // The first entry being a preparation proves that no condition was even asked.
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
    // Only the ticked ports, COM1 and COM5, are asked, and both are free. No maximized window is
    // found, the screen saver then holds, so the monitored programs are not asked and no
    // preparation follows.
    const std::vector<std::string> expected = {"port COM1", "port COM5", "maximized", "saver"};
    EXPECT_EQ(services.log, expected);
}

TEST_F(MainFormTest, SuccessfulChangeShowsThePicturesOwnName) {
    form.ApplySettings();
    form.Timer1Timer(kTimerTag);  // a.bmp
    form.Timer1Timer(kTimerTag);  // b.bmp
    form.Timer1Timer(kTimerTag);  // c.jpg, through the temporary bitmap
    EXPECT_TRUE(services.Logged("set C:\\TEMP\\WALL.BMP 1"));
    // The tip names the picture from the list, not the temporary bitmap that was handed to the
    // writer.
    EXPECT_EQ(services.tip, "ZADAzirodo - c.jpg");
    EXPECT_EQ(services.interval, 600001u);  // the cycle never touches the timer
}

// A picture the writer refuses is dropped, and the tip stays with the last picture that worked.
TEST_F(MainFormTest, PictureThatCannotBeSetLeavesTheListWhichIsRebuiltWhenEmpty) {
    form.ApplySettings();
    services.set_ok = false;
    services.tip = "before";
    form.Timer1Timer(kTimerTag);
    EXPECT_EQ(chooser.List().IndexOf("C:\\Pics\\a.bmp"), -1);
    EXPECT_EQ(chooser.List().Count(), 2);
    EXPECT_EQ(services.tip, "before");
    // The first failure left 2 pictures; these two take the list to 1 and then 0, and reaching 0
    // triggers the new build that brings back all 3.
    form.Timer1Timer(kTimerTag);
    form.Timer1Timer(kTimerTag);
    EXPECT_EQ(chooser.List().Count(), 3);  // emptied by failures, so built again
}

// One failing forced change, followed through the log from the splash to the error box.
TEST_F(MainFormTest, ConversionErrorClosesSplashDropsThePictureAndShowsOneBox) {
    form.ApplySettings();
    settings.SplashCheck.SetChecked(true);
    settings.SplashPosBox.SetItemIndex(2);
    services.throw_on_prepare = "C:\\Pics\\a.bmp";
    services.tip = "before";
    services.log.clear();
    form.Timer1Timer(kForceTag);
    // The splash is up before the preparation begins and is closed before the box opens, so it
    // does not stay on the screen while the box waits. The message gives the general text, the
    // path and then the reason.
    const std::vector<std::string> expected = {"splash 2", "prepare C:\\Pics\\a.bmp",
                                               "splash closed",
                                               std::string("error ") + kSkippedPictureText +
                                                   "\nC:\\Pics\\a.bmp\n\nJPEGファイルが壊れています"};
    EXPECT_EQ(services.log, expected);
    EXPECT_EQ(chooser.List().IndexOf("C:\\Pics\\a.bmp"), -1);  // like one that cannot be set
    EXPECT_EQ(services.tip, "before");
    // The failure does not stall the order: the next change takes b.bmp.
    form.Timer1Timer(kForceTag);
    EXPECT_TRUE(services.Logged("set C:\\Pics\\b.bmp 1"));
}

// While a modal box is open the timer still ticks, so failures could stack box upon box. The test
// fires further changes from inside the first box and expects them to run silently.
TEST_F(MainFormTest, NoSecondErrorBoxWhileOneIsOpen) {
    form.ApplySettings();
    folders.files["C:\\Pics\\"] = {"a.jpg", "b.jpg", "c.jpg", "d.bmp"};
    // Built again because the list still holds the fixture's three pictures.
    chooser.BuildWallpaperList();
    services.throw_on_prepare = "C:\\Pics\\a.jpg";
    int nested = 0;
    // The box's loop dispatches more changes: ticks and forced ones, failing or not.
    services.while_box_open = [&] {
        // Guards against running the inner changes a second time if a box were to open from inside
        // them.
        if (nested++ > 0) return;
        services.throw_on_prepare = "C:\\Pics\\b.jpg";
        form.Timer1Timer(kTimerTag);  // b.jpg fails too
        services.temp_folder_ok = false;
        form.Timer1Timer(kForceTag);  // c.jpg: no folder
        services.temp_folder_ok = true;
        form.Timer1Timer(kTimerTag);  // d.bmp
    };
    // a.jpg fails here and opens the box; the three changes in the callback run before this call
    // returns.
    form.Timer1Timer(kTimerTag);
    // Neither b.jpg's error nor the message about the temporary folder for c.jpg may add a box.
    EXPECT_EQ(services.boxes,
              std::vector<std::string>{std::string("error ") + kSkippedPictureText +
                                       "\nC:\\Pics\\a.jpg\n\nJPEGファイルが壊れています"});
    EXPECT_TRUE(services.Logged("set C:\\Pics\\d.bmp 1"));  // the changer kept going
    // From four pictures the two that failed to convert are gone. c.jpg failed only for want of a
    // folder, so it stays and now leads the list.
    EXPECT_EQ(chooser.List().Count(), 2);                     // a.jpg and b.jpg dropped
    EXPECT_EQ(chooser.List().IndexOf("C:\\Pics\\c.jpg"), 0);

    // Closed again: the next failure has its own box.
    services.while_box_open = nullptr;
    services.temp_folder_ok = false;
    // d.bmp was the last in the list, so this change wraps round to c.jpg.
    form.Timer1Timer(kForceTag);  // c.jpg
    EXPECT_EQ(services.boxes.size(), 2u);
    EXPECT_EQ(services.boxes.back(), std::string("message ") + kTempFolderMessage);
}

// Runs each way of having nothing to show through the same checks: the desktop is not written, the
// tip gives the reason, and a message box appears only when the temporary folder is the cause.
TEST_F(MainFormTest, NoPictureToShowLeavesTheDesktopAndSaysWhy) {
    // arrange sets up the want of a picture, act is the command that meets it, and the last two
    // fields are the expected tip and whether the temporary folder message is shown.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> act;
        const char* tip;          // nullptr: the program ends, the tip does not matter
        bool temp_message;
    };
    const auto timer = [&] { form.Timer1Timer(kTimerTag); };
    const auto forced = [&] { form.Timer1Timer(kForceTag); };
    const auto start = [&] { form.FormCreate(); };
    const auto end = [&] { form.EndSession(true); };
    // Leaves a single picture that needs converting and takes away the place to convert it to.
    const auto jpeg_only = [&] {
        folders.files["C:\\Pics\\"] = {"c.jpg"};
        services.temp_folder_ok = false;
    };
    // The folder is still named in the settings; it just has no files.
    const auto empty_folder = [&] { folders.files.clear(); };
    // Asks for a change with a given picture instead of one from the list. The path stays empty
    // unless the case fills it in.
    const auto given = [&](CheckBoxState& change, RadioButtonState& man) {
        change.SetChecked(true);
        man.SetChecked(true);
    };
    const Case cases[] = {
        {"empty list, timer", empty_folder, timer, kNoPictureTip, false},
        {"empty list, forced", empty_folder, forced, kNoPictureTip, false},
        {"no order and no current picture",
         [&] { settings.ArrayGroup.SetItemIndex(-1); }, forced, kNoPictureTip, false},
        {"no temporary folder, timer", jpeg_only, timer, kTempFolderTip, true},
        {"empty list at start-up",
         [&] { empty_folder(); settings.StartChangeCheck.SetChecked(true); }, start,
         kNoPictureTip, false},
        {"no given start-up picture",
         [&] { given(settings.StartChangeCheck, settings.StartManSet); }, start,
         kNoStartPictureTip, false},
        {"start-up JPEG without temporary folder",
         [&] {
             given(settings.StartChangeCheck, settings.StartManSet);
             settings.StartBmpEdit.SetText("C:\\s.jpg");
             services.temp_folder_ok = false;
         },
         start, kTempFolderTip, true},
        {"empty list at session end",
         [&] { empty_folder(); settings.EndChangeCheck.SetChecked(true); }, end, nullptr, false},
        {"no given session-end picture",
         [&] { given(settings.EndChangeCheck, settings.EndManSet); }, end, nullptr, false},
        {"session-end JPEG without temporary folder",
         [&] {
             jpeg_only();
             settings.EndChangeCheck.SetChecked(true);
         },
         end, nullptr, true},
        {"no panic picture", [] {}, [&] { form.TrayIcon1DblClick(); }, kNoPanicPictureTip,
         false},
        {"panic JPEG without temporary folder",
         [&] {
             settings.PanicFileEdit.SetText("C:\\p.jpg");
             services.temp_folder_ok = false;
         },
         [&] { form.TrayIcon1DblClick(); }, kTempFolderTip, true},
    };
    for (const Case& c : cases) {
        // The cases share one form, so everything an earlier case may have altered is put back
        // before the next one arranges its own state.
        folders.files["C:\\Pics\\"] = {"b.bmp", "a.bmp", "c.jpg"};
        settings.ArrayGroup.SetItemIndex(0);
        settings.StartChangeCheck.SetChecked(false);
        settings.StartAutoSet.SetChecked(true);
        settings.EndChangeCheck.SetChecked(false);
        settings.EndAutoSet.SetChecked(true);
        settings.PanicFileEdit.SetText("");
        settings.StartBmpEdit.SetText("");
        settings.EndBmpEdit.SetText("");
        services.temp_folder_ok = true;
        chooser.BuildWallpaperList();
        c.arrange();
        // The list must be built again after arrange, or a case that changes the folder would
        // still find the old pictures in it.
        chooser.BuildWallpaperList();
        services.log.clear();
        services.boxes.clear();
        services.tip = "before";
        c.act();
        // An empty picture name must not reach the writer, where it would clear the desktop.
        EXPECT_FALSE(services.Wrote()) << c.name;
        if (c.tip) {
            EXPECT_EQ(services.tip, TrayTip(c.tip)) << c.name;
        }
        const std::vector<std::string> message = {std::string("message ") + kTempFolderMessage};
        EXPECT_EQ(services.boxes, c.temp_message ? message : std::vector<std::string>{})
            << c.name;
        // A folder that cannot be made is no fault of the picture's: it stays in the list.
        if (c.temp_message) {
            // c.jpg is in the fixture's folder in each of these cases, so its presence can be
            // checked even when the failing picture was a given one.
            EXPECT_GE(chooser.List().IndexOf("C:\\Pics\\c.jpg"), 0) << c.name;
        }
    }
    // Only the clear command clears.
    form.ClsPopClick();
    // The file name is empty, hence the two spaces before the style.
    EXPECT_TRUE(services.Logged("set  0"));

    // The tray keeps 62 Shift-JIS bytes: the title is ASCII, the reasons double-byte.
    for (const char* reason : {kNoPictureTip, kTempFolderTip, kNoStartPictureTip,
                               kNoPanicPictureTip})
        EXPECT_LE(std::string(kAppTitle).size() + 3 + 2 * Utf8ToUtf16(reason).size(), 62u)
            << reason;
}

// Suspending stops the timer and nothing else, so forced changes still work.
TEST_F(MainFormTest, SuspendToggleAndForcedChangeWhileSuspended) {
    form.ApplySettings();
    form.SuspendPopClick();
    EXPECT_EQ(services.interval, 0u);
    EXPECT_EQ(services.suspend_caption, "再開");
    EXPECT_EQ(services.icon, TrayPicture::SuspendIcon);
    form.Timer1Timer(kForceTag);
    EXPECT_TRUE(services.Logged("set C:\\Pics\\a.bmp 1"));
    // The forced change must not start the timer again behind the user's back.
    EXPECT_EQ(services.interval, 0u);
    // The same command resumes, with the full interval and the normal icon.
    form.SuspendPopClick();
    EXPECT_EQ(services.interval, 600001u);
    EXPECT_EQ(services.icon, TrayPicture::NormalIcon);
}

// Here the panic does everything it can: curtain, picture and suspend.
TEST_F(MainFormTest, PanicBlacksOutSetsPanicPictureAndSuspends) {
    form.ApplySettings();
    settings.PanicFileEdit.SetText("D:\\panic\\work.bmp");
    settings.PanicBlack.SetChecked(true);
    settings.PSuspendCheck.SetChecked(true);
    settings.PCenterRadio.SetChecked(true);
    services.log.clear();
    form.TrayIcon1DblClick();
    // The curtain is down before the slow preparation starts and goes up only once the new
    // wallpaper is set, so the change happens out of sight. Suspending comes last, as "interval
    // 0".
    const std::vector<std::string> expected = {"curtain", "prepare D:\\panic\\work.bmp",
                                               "set D:\\panic\\work.bmp 0", "uncurtain",
                                               "interval 0"};
    EXPECT_EQ(services.log, expected);
    // The panic picture's tip keeps the whole path, where a picture from the list shows its file
    // name alone.
    EXPECT_EQ(services.tip, "ZADAzirodo - D:\\panic\\work.bmp");
    // The panic picture does not come from the list, so the list's place is untouched; here it is
    // still at its start.
    EXPECT_EQ(chooser.CurrentWallpaper(), "");
}

// The panic fails while the screen is covered, so the curtain has to come off on the error path as
// well.
TEST_F(MainFormTest, PanicErrorLiftsCurtainFirstAndDoesNotSuspend) {
    form.ApplySettings();
    settings.PanicFileEdit.SetText("bad.jpg");
    settings.PanicBlack.SetChecked(true);
    settings.PSuspendCheck.SetChecked(true);
    services.throw_on_prepare = "bad.jpg";
    services.log.clear();
    form.TrayIcon1DblClick();
    // The curtain is lifted before the box opens, since a box waiting for an answer would
    // otherwise leave the screen covered. The text differs from the one for a list picture, which
    // also tells of a picture being skipped.
    const std::vector<std::string> expected = {
        "curtain", "prepare bad.jpg", "uncurtain",
        std::string("error ") + kUnreadPictureText + "\nbad.jpg\n\nJPEGファイルが壊れています"};
    EXPECT_EQ(services.log, expected);
    // The timer runs on: suspending is tied to a panic picture that was really set.
    EXPECT_EQ(services.interval, 600001u);

    // No panic picture: nothing happens but the tip, not even the curtain or the suspend.
    settings.PanicFileEdit.SetText("");
    services.log.clear();
    form.TrayIcon1DblClick();
    EXPECT_TRUE(services.log.empty());
    EXPECT_EQ(services.tip, "ZADAzirodo - パニック壁紙が指定されていません");
    EXPECT_EQ(services.interval, 600001u);
}

TEST_F(MainFormTest, StartUpChangeAndTips) {
    settings.StartChangeCheck.SetChecked(true);
    form.FormCreate();
    EXPECT_TRUE(services.Logged("set C:\\Pics\\a.bmp 1"));  // first in file-name order
    EXPECT_EQ(services.tip, "ZADAzirodo - a.bmp");

    // A second form with untouched settings makes no start-up change, so its tip has to come from
    // the wallpaper stored on the desktop.
    SettingsHolder quiet;
    FormRig other(quiet, folders, clock);
    other.form.FormCreate();
    EXPECT_EQ(other.services.tip, "ZADAzirodo - C:\\WINDOWS\\old.bmp");  // the stored path, whole
}

// The stored wallpaper is read at start-up for the tip. When that read raises, the error goes to a
// box and the start-up change, the tip of the new picture and the timer still follow.
TEST_F(MainFormTest, UnreadableDesktopValueCostsOnlyTheStartUpTip) {
    settings.StartChangeCheck.SetChecked(true);
    MakeDesktopValueUnreadable();
    form.FormCreate();
    EXPECT_TRUE(services.Logged("set C:\\Pics\\a.bmp 1"));
    EXPECT_EQ(services.tip, "ZADAzirodo - a.bmp");
    EXPECT_EQ(services.boxes, std::vector<std::string>{"error 'Wallpaper' のデータ型が不正です"});
    EXPECT_EQ(services.interval, 600001u);
}

// An empty list is not final: each change that finds it empty builds it again first, so pictures
// copied in later are picked up without any command.
TEST_F(MainFormTest, EmptyListIsLookedForAgainAtTheNextChange) {
    folders.files["C:\\Pics\\"] = {};
    form.ApplySettings();
    form.Timer1Timer(kTimerTag);
    EXPECT_FALSE(services.Wrote());
    EXPECT_EQ(services.tip, "ZADAzirodo - 壁紙が見つかりません");
    folders.files["C:\\Pics\\"] = {"new.bmp"};  // a picture copied in later
    form.Timer1Timer(kTimerTag);
    EXPECT_TRUE(services.Logged("set C:\\Pics\\new.bmp 1"));
    EXPECT_EQ(services.tip, "ZADAzirodo - new.bmp");
}

// The argument tells whether the session really ends; with false the form does nothing at all.
TEST_F(MainFormTest, EndOfSessionRecordsWallpaperOnlyWhenEnding) {
    settings.EndChangeCheck.SetChecked(true);
    settings.EndManSet.SetChecked(true);
    settings.EndBmpEdit.SetText("C:\\next.bmp");
    form.EndSession(false);
    EXPECT_TRUE(services.log.empty());
    form.EndSession(true);
    // The picture is stored, not set, since the desktop is about to go. Style 1 is the tiling
    // chosen in the fixture, and the form closes only after the value is recorded.
    const std::vector<std::string> expected = {"prepare C:\\next.bmp", "store C:\\next.bmp 1",
                                               "close"};
    EXPECT_EQ(services.log, expected);
}

// Clearing gives the tip a text of its own, and the list window is told which picture is current,
// if there is one.
TEST_F(MainFormTest, ClearAndListCommands) {
    form.ApplySettings();
    form.ClsPopClick();
    EXPECT_TRUE(services.Logged("set  0"));
    EXPECT_EQ(services.tip, "ZADAzirodo - (なし)");
    form.ListUpPopClick();
    EXPECT_TRUE(services.Logged("list 3"));
    form.Timer1Timer(kForceTag);
    form.ListUpPopClick();
    EXPECT_TRUE(services.Logged("list 3 C:\\Pics\\a.bmp"));  // the picture shown is marked
}

// The step back follows the pictures shown, apart from the position in the list, so going back
// does not make the next change repeat itself.
TEST_F(MainFormTest, PreviousStepsBackWithoutMovingTheList) {
    form.ApplySettings();
    for (int i = 0; i < 3; ++i) form.Timer1Timer(kForceTag);  // a.bmp, b.bmp, c.jpg
    services.log.clear();
    form.PreviousPopClick();
    EXPECT_TRUE(services.Logged("set C:\\Pics\\b.bmp 1"));
    EXPECT_EQ(services.tip, "ZADAzirodo - b.bmp");
    // The pictures shown follow the step back, while the list's own current picture does not.
    EXPECT_EQ(form.ShownPictures(), PictureSet{"C:\\Pics\\b.bmp"});
    rig.files.gone.insert("C:\\Pics\\a.bmp");  // deleted meanwhile: skipped
    services.log.clear();
    // Before b.bmp came only a.bmp, now gone, so nothing is left to step to. The desktop and the
    // set of shown pictures stay as they are, and the tip says why.
    form.PreviousPopClick();
    EXPECT_FALSE(services.Wrote());
    EXPECT_EQ(services.tip, TrayTip(kNoPreviousTip));
    EXPECT_EQ(form.ShownPictures(), PictureSet{"C:\\Pics\\b.bmp"});
    // The list stood at c.jpg: the next change goes on from there.
    EXPECT_EQ(chooser.CurrentWallpaper(), "C:\\Pics\\c.jpg");
    // From c.jpg the list wraps to a.bmp. It is set although the probe calls it gone, because here
    // the probe only decides about stepping back.
    form.Timer1Timer(kForceTag);
    EXPECT_TRUE(services.Logged("set C:\\Pics\\a.bmp 1"));

    // The panic is a wallpaper shown too: stepping back from it gives the one before.
    rig.files.gone.clear();
    settings.PanicFileEdit.SetText("D:\\panic.bmp");
    form.TrayIcon1DblClick();
    services.log.clear();
    // The history is now a.bmp and then the panic picture, so one step back reaches a.bmp.
    form.PreviousPopClick();
    EXPECT_TRUE(services.Logged("set C:\\Pics\\a.bmp 1"));
}

// The argument is the index of a monitor, and an index without a shown picture is ignored.
TEST_F(MainFormTest, TheFolderOfThePictureShown) {
    form.ApplySettings();
    form.OpenFolderPopClick(0);  // nothing shown yet
    EXPECT_FALSE(services.Logged("folder C:\\Pics\\a.bmp"));
    form.Timer1Timer(kForceTag);
    form.OpenFolderPopClick(1);  // one monitor: no second picture
    form.OpenFolderPopClick(0);
    // This local name hides the fixture's folders for the rest of the test.
    const std::vector<std::string> folders = {"folder C:\\Pics\\a.bmp"};
    std::vector<std::string> opened;
    for (const auto& e : services.log)
        if (e.rfind("folder ", 0) == 0) opened.push_back(e);
    // Three calls but a single entry: the call before the first change and the one for a second
    // monitor opened nothing.
    EXPECT_EQ(opened, folders);
}

TEST_F(MainFormTest, AnExcludedPictureLeavesTheListForGoodAndAChangeFollows) {
    form.ApplySettings();
    form.Timer1Timer(kForceTag);  // a.bmp
    services.log.clear();
    // Excludes the picture on the first monitor. It is no longer wanted on the desktop either,
    // hence the change that follows without waiting for the timer.
    form.ExcludePopClick(0);
    EXPECT_TRUE(rig.excluded.Contains("C:\\Pics\\a.bmp"));
    EXPECT_EQ(chooser.List().IndexOf("C:\\Pics\\a.bmp"), -1);
    EXPECT_TRUE(services.Logged("set C:\\Pics\\b.bmp 1"));  // at once
    // A new build reads the folder, which still has a.bmp; the count of 2 shows that exclusions
    // are applied to each new list and not just to the one in use.
    form.UpdateListPopClick();
    EXPECT_EQ(chooser.List().Count(), 2);
    EXPECT_EQ(chooser.List().IndexOf("C:\\Pics\\a.bmp"), -1);
    EXPECT_TRUE(services.boxes.empty());
}

// Taking a picture back rebuilds the list, so the picture returns to its sorted place.
TEST_F(MainFormTest, APictureTakenBackIsInTheListAtOnce) {
    form.ApplySettings();
    form.Timer1Timer(kForceTag);  // a.bmp
    form.ExcludePopClick(0);
    // Dropped without being excluded, so it serves as a marker: c.jpg comes back only when the
    // list is built again.
    chooser.DropWallpaper("C:\\Pics\\c.jpg");
    form.TakeBackPicture("C:\\Pics\\never.bmp");  // not excluded: the list stays as it is
    // c.jpg is still missing, so the unknown path caused no new build.
    EXPECT_EQ(chooser.List().Items(), (std::vector<std::string>{"C:\\Pics\\b.bmp"}));
    form.TakeBackPicture("c:\\pics\\A.BMP");  // the same picture by the list's comparison
    EXPECT_FALSE(rig.excluded.Contains("C:\\Pics\\a.bmp"));
    // a.bmp is back because it is no longer excluded, and c.jpg because the whole list was read
    // again.
    EXPECT_EQ(chooser.List().Items(),
              (std::vector<std::string>{"C:\\Pics\\a.bmp", "C:\\Pics\\b.bmp", "C:\\Pics\\c.jpg"}));
    EXPECT_TRUE(services.boxes.empty());
}

// The file still lists a picture whose take-back it could not keep: so does the program.
TEST_F(MainFormTest, ATakeBackThatCannotBeWrittenLeavesThePictureExcluded) {
    test::TempDir data;
    const std::string folder = data / "ZADAzirodo";
    const std::string temp = JoinPath(folder, std::string(kExcludedFileName) + ".tmp");
    // Needs a rig of its own, since the fixture's keeps the exclusions in memory and has no file
    // that could fail.
    FormRig kept(settings, folders, clock, "", folder);
    kept.form.ApplySettings();
    kept.form.Timer1Timer(kForceTag);  // a.bmp
    kept.form.ExcludePopClick(0);
    // Reads through a new object, so it reports what a restart would find and not what kept has in
    // memory.
    const auto in_file = [&] {
        return ExcludedPictures(folder, AsciiCollation(), kept.local).List();
    };
    ASSERT_EQ(in_file(), (std::vector<std::string>{"C:\\Pics\\a.bmp"}));

    std::filesystem::create_directory(temp);  // the temporary name taken: the write fails
    std::ofstream(temp + "/inside") << "x";
    // The caller gets the error, and the picture goes back among the excluded in memory. Otherwise
    // it would be shown in this run and vanish again in the next.
    EXPECT_THROW(kept.form.TakeBackPicture("C:\\Pics\\a.bmp"), EInOutError);
    EXPECT_TRUE(kept.excluded.Contains("C:\\Pics\\a.bmp"));
    EXPECT_EQ(kept.form.Chooser().List().IndexOf("C:\\Pics\\a.bmp"), -1);
    kept.form.UpdateListPopClick();
    EXPECT_EQ(kept.form.Chooser().List().IndexOf("C:\\Pics\\a.bmp"), -1) << "not at the next build";
    EXPECT_EQ(in_file(), (std::vector<std::string>{"C:\\Pics\\a.bmp"}));

    // remove_all because the folder has a file in it. With the name free again, the same command
    // succeeds.
    std::filesystem::remove_all(temp);
    kept.form.TakeBackPicture("C:\\Pics\\a.bmp");
    EXPECT_GE(kept.form.Chooser().List().IndexOf("C:\\Pics\\a.bmp"), 0);
    EXPECT_TRUE(in_file().empty());
}

// With a picture for each monitor, one change takes as many pictures from the list as there are
// monitors and joins them into one bitmap.
TEST_F(MainFormTest, APictureForEachMonitorTakesThatManyFromTheList) {
    // The second monitor lies to the left of the primary one, hence its negative left edge.
    rig.displays.SetMonitors({MakeMonitor(0, 0, 1024, 768, true), MakeMonitor(-800, 0, 800, 600, false)});
    settings.PerMonitorCheck.SetChecked(true);
    form.ApplySettings();
    services.log.clear();
    form.Timer1Timer(kForceTag);
    EXPECT_TRUE(services.Logged("compose C:\\Pics\\a.bmp C:\\Pics\\b.bmp"));
    EXPECT_TRUE(services.Logged("set C:\\TEMP\\WALL.BMP 1"));  // tiled
    EXPECT_EQ(form.ShownPictures(), (PictureSet{"C:\\Pics\\a.bmp", "C:\\Pics\\b.bmp"}));
    EXPECT_EQ(services.tip, "ZADAzirodo - a.bmp");  // the primary monitor's

    // The next change goes on in the list's order and wraps; a picture that fails leaves it.
    services.throw_on_prepare = "C:\\Pics\\a.bmp";
    // After a.bmp and b.bmp the list goes on with c.jpg and wraps to a.bmp, which raises as the
    // second of the pair. Only the one at the reported index is dropped, so c.jpg stays.
    form.Timer1Timer(kForceTag);  // c.jpg, a.bmp
    EXPECT_EQ(chooser.List().IndexOf("C:\\Pics\\a.bmp"), -1);
    EXPECT_GE(chooser.List().IndexOf("C:\\Pics\\c.jpg"), 0);

    // With a list shorter than the monitors, a picture may come twice.
    folders.files["C:\\Pics\\"] = {"only.bmp"};
    chooser.BuildWallpaperList();
    services.log.clear();
    form.Timer1Timer(kForceTag);
    // One picture and two monitors: the list wraps within a single change.
    EXPECT_TRUE(services.Logged("compose C:\\Pics\\only.bmp C:\\Pics\\only.bmp"));

    // Off again: one picture, as before.
    settings.PerMonitorCheck.SetChecked(false);
    services.log.clear();
    form.Timer1Timer(kForceTag);
    EXPECT_TRUE(services.Logged("set C:\\Pics\\only.bmp 1"));
}

// When monitors change, the remaining ones keep their pictures. They are matched by device name,
// because the order in which the system reports them may differ, as it does below.
TEST_F(MainFormTest, MonitorsComingAndGoingKeepTheirPicturesWithoutMovingTheList) {
    const Monitor primary = MakeMonitor(0, 0, 1024, 768, true, "\\\\.\\DISPLAY1");
    const Monitor left = MakeMonitor(-800, 0, 800, 600, false, "\\\\.\\DISPLAY2");
    const Monitor below = MakeMonitor(0, 768, 640, 480, false, "\\\\.\\DISPLAY3");
    // Off: the system places a plain wallpaper anew by itself.
    form.ApplySettings();
    form.Timer1Timer(kForceTag);
    services.log.clear();
    form.DisplaysChanged();
    // a.bmp is on the desktop as a plain wallpaper, and nothing is prepared or set again for it.
    EXPECT_TRUE(services.log.empty());

    // The primary monitor gets b.bmp and the left one c.jpg, since a.bmp was shown before the
    // setting was ticked.
    rig.displays.SetMonitors({primary, left});
    settings.PerMonitorCheck.SetChecked(true);
    form.Timer1Timer(kForceTag);  // b.bmp, c.jpg
    EXPECT_TRUE(services.Logged("compose C:\\Pics\\b.bmp C:\\Pics\\c.jpg"));
    const std::string current = chooser.CurrentWallpaper();

    // The new monitor is listed first, so a match by position would hand b.bmp to the wrong one.
    // It takes a.bmp, the next after c.jpg once the list wraps.
    rig.displays.SetMonitors({below, primary, left});  // one more, reported first
    services.log.clear();
    form.DisplaysChanged();
    // Ordered primary first, then by left edge: DISPLAY2 (-800), DISPLAY3 (0).
    EXPECT_TRUE(services.Logged("compose C:\\Pics\\b.bmp C:\\Pics\\c.jpg C:\\Pics\\a.bmp"));
    EXPECT_EQ(form.ShownPictures().size(), 3u);

    rig.displays.SetMonitors({primary});
    services.log.clear();
    form.DisplaysChanged();
    // The composition is redone for the one monitor left, and b.bmp is still its picture.
    EXPECT_TRUE(services.Logged("compose C:\\Pics\\b.bmp"));
    EXPECT_EQ(form.ShownPictures(), PictureSet{"C:\\Pics\\b.bmp"});
    // Only the new monitor took a picture from the list.
    EXPECT_EQ(chooser.CurrentWallpaper(), "C:\\Pics\\a.bmp");
    EXPECT_NE(current, chooser.CurrentWallpaper());
}

// The panic page has its own placement and scale, used here in place of the fixture's tiling.
TEST_F(MainFormTest, TheGivenPicturesScaleAsTheirPagesSay) {
    settings.PanicFileEdit.SetText("D:\\panic.bmp");
    settings.PCenterRadio.SetChecked(true);
    settings.PStretchCheck.SetChecked(true);
    form.TrayIcon1DblClick();
    EXPECT_TRUE(services.Logged("set D:\\panic.bmp 2"));  // Scale 0: stretched by the system
    // With a scale chosen, the program resizes the picture for the monitor itself, so the result
    // is a temporary bitmap set as centred, 0, and no longer stretched by the system.
    settings.PScaleBox.SetItemIndex(2);
    services.log.clear();
    form.TrayIcon1DblClick();
    EXPECT_TRUE(services.Logged("prepare D:\\panic.bmp for 1024x768"));
    EXPECT_TRUE(services.Logged("set C:\\TEMP\\WALL.BMP 0"));
}

// The list read off the window's thread, as the Win32 form has it: each ready event is a
// message that the window's thread takes in its own time.
class BackgroundListTest : public MainFormTest {
protected:
    BackgroundListTest() {
        WallpaperListBuildEvents events;
        events.on_ready = [this] { ++ready; };
        // From here on, the builds that the form asks for run in the background. Their results
        // take effect only when WallpaperListReady is called, as Deliver does.
        chooser.BuildInBackground(events);
    }
    // Waits for the build's events and hands them to the form, until the build has ended.
    void Deliver() {
        // Goes on while a build runs or an event is still untaken; looking at the build alone
        // could miss an event raised just before it ended. The 500 passes limit the waiting to
        // about a second, at 2 ms each, so a build that hangs fails the test's checks instead of
        // blocking the run.
        for (int i = 0; i < 500 && (chooser.IsBuilding() || ready > taken); ++i) {
            if (ready > taken) {
                ++taken;
                // Called on the test's thread, once for each event counted, as the window's thread
                // would do with its messages.
                form.WallpaperListReady();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }
    // Atomic because the building thread may count up while Deliver reads it. taken is touched by
    // the test's thread alone.
    std::atomic<int> ready{0};
    int taken = 0;
};

// A change that finds no list yet is remembered and carried out when the list arrives, instead of
// being lost or reported as a failure.
TEST_F(BackgroundListTest, TheStartUpChangeWaitsForTheListAndForcedChangesToo) {
    settings.StartChangeCheck.SetChecked(true);
    form.FormCreate();
    EXPECT_FALSE(services.Wrote());  // nothing yet: the list is being read
    Deliver();
    EXPECT_TRUE(services.Logged("set C:\\Pics\\a.bmp 1"));
    EXPECT_EQ(services.tip, "ZADAzirodo - a.bmp");

    // A list emptied while a change is asked for: the change waits for the new one.
    folders.files["C:\\Pics\\"] = {"new.bmp"};
    form.UpdateListPopClick();  // the old list stays in use meanwhile
    form.Timer1Timer(kForceTag);
    // The new build has not been delivered, so the change is served by the old list, where b.bmp
    // follows a.bmp.
    EXPECT_TRUE(services.Logged("set C:\\Pics\\b.bmp 1"));
    Deliver();
    folders.files["C:\\Pics\\"] = {};
    form.UpdateListPopClick();
    Deliver();
    services.log.clear();
    folders.files["C:\\Pics\\"] = {"late.bmp"};
    // The list in use is empty, so this request starts a build and waits for it. late.bmp can be
    // set only after Deliver has handed over the result.
    form.Timer1Timer(kForceTag);
    EXPECT_FALSE(services.Wrote());
    Deliver();
    EXPECT_TRUE(services.Logged("set C:\\Pics\\late.bmp 1"));

    // No picture at all: the change that waited says so, and asks for no endless builds.
    folders.files["C:\\Pics\\"] = {};
    form.UpdateListPopClick();
    Deliver();
    // The folder is empty this time. The waiting change gets another empty list and ends with the
    // tip; asking for a build again at that point would go round for ever.
    form.Timer1Timer(kForceTag);
    Deliver();
    EXPECT_FALSE(chooser.IsBuilding());
    EXPECT_EQ(services.tip, TrayTip(kNoPictureTip));
}

// Each call of run is one start of the program over the same data folder, so the saved state is
// all that links the runs.
TEST_F(MainFormTest, ResumeGoesOnWhereTheLastRunStood) {
    test::TempDir data;
    // Settings and form are made anew each time and destroyed on return. The picture is copied out
    // first, because it belongs to the form.
    const auto run = [&](bool resume) {
        SettingsHolder holder;
        holder.FolderListBox.SetItems({"C:\\Pics"});
        holder.JpegCheck.SetChecked(true);
        holder.TileRadio.SetChecked(true);
        holder.ArrayGroup.SetItemIndex(0);
        holder.StartChangeCheck.SetChecked(true);
        // The one setting that differs between the runs.
        holder.ResumeCheck.SetChecked(resume);
        auto rig_run = std::make_unique<FormRig>(holder, folders, clock, data / "ZADAzirodo");
        rig_run->form.FormCreate();
        rig_run->form.Timer1Timer(kForceTag);
        std::string shown = rig_run->form.ShownPictures().front();
        return shown;
    };
    EXPECT_EQ(run(true), "C:\\Pics\\b.bmp");  // start-up a.bmp, then b.bmp
    // The order is a.bmp, b.bmp, c.jpg. The first run stopped at b.bmp, so this one starts with
    // c.jpg and its forced change wraps to a.bmp.
    EXPECT_EQ(run(true), "C:\\Pics\\a.bmp");  // start-up c.jpg after b.bmp, then a.bmp
    EXPECT_EQ(run(false), "C:\\Pics\\b.bmp");  // off: from the start again
    // These runs must not leave a list.cache file in the data folder.
    EXPECT_FALSE(std::filesystem::exists(JoinPath(data / "ZADAzirodo", "list.cache")));
}

// Balloons are for commands the user gave, at most one in the quiet time, and each names its own
// reason: no folder, no fitting picture, or no readable picture.
TEST_F(MainFormTest, NothingToShowIsSaidInABalloonWithTheReason) {
    form.ApplySettings();
    // No folder: a forced change says so.
    settings.FolderListBox.SetItems({});
    // The update command itself reports the reason, without waiting for a change.
    form.UpdateListPopClick();
    EXPECT_EQ(services.balloons, std::vector<std::string>{kNoFolderBalloon});
    form.Timer1Timer(kForceTag);  // within the minute: no second balloon
    // The clock has not moved since the first balloon, so the second is held back; the tip is
    // still updated.
    EXPECT_EQ(services.balloons.size(), 1u);
    EXPECT_EQ(services.tip, TrayTip(kNoPictureTip));

    // A folder without a picture of the kinds shown, a minute later.
    clock.now += kBalloonQuietMs;
    settings.FolderListBox.SetItems({"C:\\Pics"});
    // Neither name is of a kind shown, so the folder has files but the list is empty, which calls
    // for the other text.
    folders.files["C:\\Pics\\"] = {"a.gif", "b.txt"};
    form.UpdateListPopClick();
    // Stops the test if the balloon is missing, before the next line looks at the last one.
    ASSERT_EQ(services.balloons.size(), 2u);
    EXPECT_EQ(services.balloons.back(), kNoPictureBalloon);

    // Timed changes never say it; a full-screen program keeps it quiet.
    clock.now += kBalloonQuietMs;
    // The quiet time is over at this point, so silence can only come from the change being a timed
    // one.
    form.Timer1Timer(kTimerTag);
    EXPECT_EQ(services.balloons.size(), 2u);
    services.busy = true;
    // Forced and past the quiet time, yet held back by the full-screen program. The third balloon
    // below appears without the clock being moved again, so one held back does not start a new
    // quiet time.
    form.Timer1Timer(kForceTag);
    EXPECT_EQ(services.balloons.size(), 2u);
    services.busy = false;

    // Every picture unreadable: forced changes go round the list, then say it.
    folders.files["C:\\Pics\\"] = {"a.bmp", "b.bmp"};
    form.UpdateListPopClick();
    services.set_ok = false;
    // Drops a.bmp, and b.bmp is still untried, so it is too early to call the whole list
    // unreadable. The next failure empties the list and brings the balloon.
    form.Timer1Timer(kForceTag);
    EXPECT_EQ(services.balloons.size(), 2u);  // one of two failed
    form.Timer1Timer(kForceTag);
    ASSERT_EQ(services.balloons.size(), 3u);
    EXPECT_EQ(services.balloons.back(), kUnreadableBalloon);

    // Pictures shown again: nothing more is said.
    services.set_ok = true;
    clock.now += kBalloonQuietMs;
    // The quiet time has passed as well, so it is the success that keeps the count at 3.
    form.Timer1Timer(kForceTag);
    form.UpdateListPopClick();
    EXPECT_EQ(services.balloons.size(), 3u);
}

// The key's name follows a tab in the caption. A caption that already has one gets it replaced,
// not added to, and a shortcut of 0 removes the tab together with the name.
TEST(MainFormRules, MenuCaptionsShowTheirHotkeys) {
    EXPECT_EQ(CaptionWithKey("強制変更", scCtrl | scAlt | 'F'), "強制変更\tCtrl+Alt+F");
    EXPECT_EQ(CaptionWithKey("強制変更\tCtrl+Alt+F", scCtrl | scAlt | 'G'), "強制変更\tCtrl+Alt+G");
    EXPECT_EQ(CaptionWithKey("一時停止\tCtrl+Alt+S", 0), "一時停止");
    // Ctrl is named before Shift whatever the order of the flags, and 0x70 is the virtual key code
    // of F1.
    EXPECT_EQ(CaptionWithKey("再開", scShift | scCtrl | 0x70), "再開\tCtrl+Shift+F1");
}

// 120 minutes are 120 * 60000 = 7200000 ms, plus one.
TEST(MainFormRules, ChangeIntervalIsMinutesPlusOneMillisecond) {
    EXPECT_EQ(ChangeInterval(1), 60001u);
    EXPECT_EQ(ChangeInterval(120), 7200001u);
}

}  // namespace
}  // namespace kyrc

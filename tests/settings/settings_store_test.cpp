/*
 * Checks how the program's settings travel between dialog controls and registry, against an
 * in-memory registry and made-up system folders, so no real machine state is touched. A typical
 * test stores raw values, loads them into a settings holder and looks at the controls, or sets
 * controls, saves and reads the stored text back. The holder, registry and folders of the fixture
 * are changed step by step within a test, so the order of statements matters; where cases must not
 * influence each other they take a registry and holder of their own. Later tests cover the first
 * start, the start at logon, and the apply, cancel and OK paths with their failures.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/memory_registry.h"
#include "settings/reg_ini.h"
#include "settings/run_at_logon.h"

namespace kyrc {
namespace {

// Held as std::string so that subkey names can be appended with + and a string literal.
const std::string kStore = kStoreKey;

// Answers the system's folder questions from public fields. They are read at each call, so a test
// can change them between two loads; clearing one plays a system call that fails or a variable
// that is not defined.
class FakeFolders : public SystemFolders {
public:
    bool WindowsDirectory(std::string& path) const override {
        // On failure path is left as the caller had it, so a caller has to look at the returned
        // bool and not at the text.
        if (windows.empty()) return false;
        path = windows;
        return true;
    }
    std::string ExpandEnvironment(const std::string& text) const override {
        // An undefined variable comes back unchanged, as Windows does it: with drive cleared the
        // answer is "%HOMEDRIVE%" itself. That unchanged text is the sign by which
        // DefaultTempFolder can tell that there is no such variable.
        if (text == "%HOMEDRIVE%") return drive.empty() ? text : drive;
        if (text == "%HOMEPATH%") return home.empty() ? text : home;
        return text;
    }
    std::string TempPath() const override { return temp; }
    // Plays a process whose current folder is D:\work: "kyrc" gives D:\work\kyrc and "\kyrc" gives
    // D:\kyrc, while "" and "?" fail with an empty result. There is no branch for a full path, so
    // "E:\x" would come out as D:\work\E:\x; a test that expects such a path unchanged therefore
    // also shows that this answer was not used.
    std::string FullPath(const std::string& path) const override {
        if (path.empty() || path == "?") return "";
        if (path[0] == '\\') return "D:" + path;
        return "D:\\work\\" + path;
    }

    std::string Known(KnownFolder folder) const override {
        return folder == KnownFolder::Pictures ? pictures : local_app_data;
    }
    std::string ProgramPath() const override { return program; }

    // The default temporary folder in the tests is put together from these: "C:" + "\Users\表" +
    // "\KYRCTEMP". The paths hold a character outside ASCII, so they also show whether text
    // survives the way into registry data and back.
    std::string windows = "C:\\WINNT";
    std::string drive = "C:";
    std::string home = "\\Users\\表";
    std::string temp = "C:\\TEMP\\";
    std::string pictures = "C:\\Users\\表\\Pictures";
    std::string local_app_data = "C:\\Users\\表\\AppData\\Local";
    std::string program = "C:\\Program Files\\表\\KYRC.exe";
};

// A value's text in a registry, "<missing>" when there is none.
std::string SaveOf(Registry& registry, const std::string& section, const std::string& name) {
    // Takes the registry as a parameter, for tests that do not use the fixture's own, and does not
    // look at the value's type. An empty section means the store key itself, which is where "Ver"
    // lives.
    auto key = registry.OpenKey(JoinKey(kStore, section), RegAccess::Read);
    RegValue v;
    if (!key || key->ReadValue(name, v) != ReadStatus::Ok) return "<missing>";
    return StringFromData(v.data);
}

// The text of the load's error: the heading, a line per value, the note.
std::string Report(const std::vector<std::string>& lines) {
    // One bad value gives three lines with no line break at the end. The tests compare the whole
    // text, so the order of the lines counts too: it has to be the order in which the load reads
    // the values.
    std::string text = kBadValuesHeading;
    for (const std::string& line : lines) text += "\n" + line;
    return text + "\n" + kBadValuesNote;
}

// GoogleTest builds a new fixture object for each test, so registry, folders and holder start
// fresh every time and nothing has to be put back at the end.
class SettingsStoreTest : public ::testing::Test {
protected:
    // The store exists, as after any start of the program: its missing values take the
    // defaults. A first start without it is its own test.
    SettingsStoreTest() { reg.CreateKey(kStore); }

    void Put(const std::string& section, const std::string& name, const std::string& text) {
        // The ordinary case: text as REG_SZ. Wrong types, empty data and hand-made bytes go
        // straight to PutRaw.
        PutRaw(section, name, regtype::kSz, StringData(text));
    }
    void PutRaw(const std::string& section, const std::string& name, uint32_t type,
                std::vector<uint8_t> data) {
        // The section's key is made when it is not there; when it is, its other values stay, so a
        // test can call this several times for one section. The data is written exactly as given,
        // with no check that it fits the type.
        reg.CreateKey(JoinKey(kStore, section))->WriteValue(RegValue{name, type, data});
    }
    // The value's text, "<missing>" when there is none; REG_SZ is required.
    std::string Stored(const std::string& section, const std::string& name) {
        auto key = reg.OpenKey(JoinKey(kStore, section), RegAccess::Read);
        RegValue v;
        if (!key || key->ReadValue(name, v) != ReadStatus::Ok) return "<missing>";
        // EXPECT rather than ASSERT: the ASSERT macros return without a value and so do not
        // compile in a function that returns a string.
        EXPECT_EQ(v.type, regtype::kSz) << name;
        return StringFromData(v.data);
    }
    std::vector<std::string> Names(const std::string& section) {
        std::vector<RegValue> values;
        auto key = reg.OpenKey(JoinKey(kStore, section), RegAccess::Read);
        // A key that does not exist gives an empty list, the same as a key without values. The
        // names come in the registry's own enumeration order, which the test of the save's order
        // compares directly.
        if (key) key->EnumValues(values);
        std::vector<std::string> names;
        for (const auto& v : values) names.push_back(v.name);
        return names;
    }
    std::string LoadError() {
        try {
            LoadSettings(h, reg, folders);
        } catch (const ERegistryException& e) {
            return e.what();
        }
        return "<no error>";
    }
    // Turns the outcome of a save into text, so a test can compare it in one line. Other exception
    // types are not caught here and fail the test.
    std::string SaveError() {
        try {
            SaveSettings(h, reg);
        } catch (const ERegistryException& e) {
            return e.what();
        }
        return "<no error>";
    }

    // The holder is not tied to a registry; each call names the one to use. That lets a test load
    // from one store and save the same holder to another.
    MemoryRegistry reg;
    FakeFolders folders;
    SettingsHolder h;
};

TEST(StrToIntDef, AcceptsWhatTheRunTimeAccepts) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // The rules behind the rows: leading spaces and a sign are accepted, trailing characters are
    // not, not even a space. Hexadecimal after $ or 0x may fill all 32 bits, so $FFFFFFFF is the
    // bit pattern of -1, whereas decimal 2147483648 is one above the signed range and gives the
    // default. The default 99 is the value of no valid row, so the two outcomes cannot be mixed
    // up.
    const Case cases[] = {
        {"10", 10}, {"0", 0}, {"-1", -1}, {"+7", 7}, {"  12", 12}, {"007", 7},
        {"$1F", 31}, {"$ff", 255}, {"0x10", 16}, {"0X10", 16}, {"$FFFFFFFF", -1},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        // not numbers: the default
        {"", 99}, {" ", 99}, {"-", 99}, {"+", 99}, {"$", 99}, {"0x", 99}, {"12a", 99},
        {"1 ", 99}, {"abc", 99}, {"1.5", 99}, {"2147483648", 99}, {"-2147483649", 99},
        {"$100000000", 99}, {"-$10", 99}, {"１２", 99},
    };
    // The quotes in the message make the rows "" and " " tell apart when one fails.
    for (const Case& c : cases) EXPECT_EQ(StrToIntDef(c.text, 99), c.value) << "'" << c.text << "'";
}

TEST_F(SettingsStoreTest, AnEmptyStoreStaysEmptyAndShowsTheDefaults) {
    CreateSettings(h, reg, folders, false);
    // ASSERT rather than EXPECT: the key opened below is used without a null check, so the test
    // has to end here if the store is gone.
    ASSERT_TRUE(reg.KeyExists(kStore));
    std::vector<std::string> subkeys;
    std::vector<RegValue> values;
    auto key = reg.OpenKey(kStore, RegAccess::Read);
    key->EnumSubKeys(subkeys);
    key->EnumValues(values);
    EXPECT_TRUE(subkeys.empty());
    EXPECT_TRUE(values.empty());

    EXPECT_EQ(h.FolderListBox.Items(), std::vector<std::string>{"C:\\WINNT"});
    EXPECT_EQ(h.TempFolderEdit.Text(), "C:\\Users\\表\\KYRCTEMP");
    EXPECT_EQ(h.TimeBar.Position(), 10);
    EXPECT_EQ(h.TimeEdit.Text(), "10");
    EXPECT_EQ(h.Border.Value(), 60);
    EXPECT_EQ(h.ArrayGroup.ItemIndex(), 0);
    EXPECT_EQ(h.SplashPosBox.ItemIndex(), 0);
    EXPECT_TRUE(h.TileRadio.Checked() && h.PTileRadio.Checked() && h.STileRadio.Checked() &&
                h.ETileRadio.Checked());
    EXPECT_TRUE(h.PSuspendCheck.Checked() && h.IconRadio1.Checked() && h.StartAutoSet.Checked() &&
                h.EndAutoSet.Checked());
    EXPECT_FALSE(h.NotTimerCheck.Checked() || h.JpegCheck.Checked() || h.AppCheck.Checked());
    EXPECT_EQ(h.PanicKey.HotKey(), 0);
    // The settings added since are off.
    EXPECT_FALSE(
        h.PerMonitorCheck.Checked() || h.NoEnlargeCheck.Checked() || h.PngWebpCheck.Checked() ||
        h.SubFoldersCheck.Checked() || h.ResumeCheck.Checked() || h.FullScreenCheck.Checked() ||
        h.BatteryCheck.Checked() || h.LockedCheck.Checked() || h.RunAtLogonCheck.Checked());
    EXPECT_EQ(h.GetScale(), ScaleMode::Stretch);
    EXPECT_EQ(h.PreviousKey.HotKey(), 0);
    // The enabling rules after the creation.
    EXPECT_FALSE(h.Border.Enabled());
    EXPECT_FALSE(h.StartAutoSet.Enabled() || h.StartGroupBox.Enabled() || h.EndManSet.Enabled());
    EXPECT_FALSE(h.AppCheck.Enabled());
    EXPECT_FALSE(h.AppSetBtn.Enabled());
    EXPECT_TRUE(h.AddBtn.Enabled() && h.DeleteBtn.Enabled());
    // Filling the controls must not count as a change by the user. With the mark left on, the next
    // apply would save and the next cancel would reload although nothing had been touched.
    EXPECT_FALSE(h.Modified());
}

TEST_F(SettingsStoreTest, FolderListSplitsAtEverySemicolon) {
    struct Case {
        const char* stored;  // nullptr: no value
        std::vector<std::string> folders;
    };
    // A semicolon ends an item rather than separating two, so text after the last one is dropped:
    // "C:\A;C:\B" gives just C:\A. Empty items are kept, hence ";" is a list with one empty
    // folder. The Windows folder steps in when no item at all comes out, as for "", for "C:\A"
    // without its semicolon and for a missing value.
    const Case cases[] = {
        {"C:\\A;C:\\B", {"C:\\A"}},
        {"C:\\A;;C:\\B;", {"C:\\A", "", "C:\\B"}},
        {"C:\\表;", {"C:\\表"}},
        {";", {""}},
        {"", {"C:\\WINNT"}},
        {"C:\\A", {"C:\\WINNT"}},
        {nullptr, {"C:\\WINNT"}},
    };
    for (const Case& c : cases) {
        // A registry per case; otherwise the nullptr row would find the value an earlier row had
        // stored.
        MemoryRegistry fresh;
        if (c.stored)
            fresh.CreateKey(kStore + "\\Standard")
                ->WriteValue(RegValue{"BmpPath", regtype::kSz, StringData(c.stored)});
        SettingsHolder holder;
        // LoadSettings and not CreateSettings: in the nullptr row there is no store key at all,
        // and CreateSettings would take that for a first start and fill the list from the starter
        // profile.
        LoadSettings(holder, fresh, folders);
        EXPECT_EQ(holder.FolderListBox.Items(), c.folders) << (c.stored ? c.stored : "missing");
    }
}

TEST_F(SettingsStoreTest, MoreThanTwentyFoldersAllLoadAndAddIsOff) {
    std::string list;
    // Each path gets its own semicolon, the last one included; without it the load would drop the
    // final folder and count 24.
    for (int i = 0; i < 25; ++i) list += "C:\\P" + std::to_string(i) + ";";
    Put("Standard", "BmpPath", list);
    CreateSettings(h, reg, folders, true);
    EXPECT_EQ(h.FolderListBox.Count(), 25);
    // The limit on the number of folders works on the Add button, not on the load. A longer list
    // that is already stored is kept whole and merely cannot grow.
    EXPECT_FALSE(h.AddBtn.Enabled());
}

TEST_F(SettingsStoreTest, NumbersAreBroughtIntoTheirControlsRange) {
    struct Case {
        const char* name;
        const char* stored;
        int expected;
    };
    // Two different rules meet here. A number outside the range moves to the nearest end, so
    // Interval 500 becomes 120 and -5 becomes 1, while text that is no number gives the default,
    // 10 for Interval and 60 for Border. SplashPos is the exception: 7 does not become the last
    // item but -1.
    const Case cases[] = {
        {"Interval", "0", 1},     {"Interval", "500", 120}, {"Interval", "abc", 10},
        {"Interval", "-5", 1},    {"Interval", "$1E", 30},  {"Interval", "", 10},
        {"Border", "150", 100},   {"Border", "-3", 0},      {"Border", "x", 60},
        {"Arrange", "7", 3},      {"Arrange", "-4", -1},    {"Arrange", "2", 2},
        {"SplashPos", "7", -1},   {"SplashPos", "4", 4},    {"SplashPos", "-1", -1},
    };
    for (const Case& c : cases) {
        MemoryRegistry fresh;
        const char* section = std::string(c.name) == "SplashPos" ? "Others" : "Standard";
        fresh.CreateKey(kStore + "\\" + section)
            ->WriteValue(RegValue{c.name, regtype::kSz, StringData(c.stored)});
        SettingsHolder s;
        LoadSettings(s, fresh, folders);
        // Made a std::string because == between two const char* would compare addresses and not
        // the text.
        const std::string name = c.name;
        const int got = name == "Interval" ? s.TimeBar.Position()
                        : name == "Border" ? s.Border.Value()
                        : name == "Arrange" ? s.ArrayGroup.ItemIndex()
                                            : s.SplashPosBox.ItemIndex();
        EXPECT_EQ(got, c.expected) << c.name << "=" << c.stored;
    }
}

TEST_F(SettingsStoreTest, RadioGroupsEndWithTheLastTrueFlag) {
    // The flags of a group are read one after another, and one that is true takes the choice from
    // those before it. Tile=1 with Center=1 therefore ends on Center. A false flag takes nothing
    // from the others, so a group whose flags are all false ends with no choice at all.
    Put("Standard", "Tile", "1");
    Put("Standard", "Center", "1");
    Put("Panic", "Tile", "0");
    Put("Panic", "Center", "2");       // any number but 0 is true
    Put("OnStart", "Tile", "yes");     // no number: the default (true)
    Put("OnStart", "Center", "0");
    Put("OnEnd", "Tile", "0");         // all false: none on
    Put("Others", "Icon1", "1");
    Put("Others", "Icon2", "1");
    CreateSettings(h, reg, folders, true);
    EXPECT_TRUE(h.CenterRadio.Checked());
    EXPECT_FALSE(h.TileRadio.Checked() || h.AutoRadio.Checked());
    EXPECT_TRUE(h.PCenterRadio.Checked());
    // The stretch box of this page follows its Center button, so this shows that the enabling
    // rules ran after the flags were read.
    EXPECT_TRUE(h.PStretchCheck.Enabled());
    EXPECT_FALSE(h.PTileRadio.Checked());
    EXPECT_TRUE(h.STileRadio.Checked());
    EXPECT_FALSE(h.ETileRadio.Checked() || h.ECenterRadio.Checked());
    EXPECT_TRUE(h.IconRadio2.Checked());
    EXPECT_FALSE(h.IconRadio1.Checked());

    MemoryRegistry all_false;
    for (const char* name : {"Tile", "Center", "Auto"})
        all_false.CreateKey(kStore + "\\Standard")
            ->WriteValue(RegValue{name, regtype::kSz, StringData("0")});
    SettingsHolder s;
    LoadSettings(s, all_false, folders);
    // The load does not repair such a group by falling back to Tile: the default stands in for a
    // missing or unreadable flag, not for a stored 0.
    EXPECT_FALSE(s.TileRadio.Checked() || s.CenterRadio.Checked() || s.AutoRadio.Checked());
}

TEST_F(SettingsStoreTest, EnablingRulesHoldAfterALoad) {
    Put("Standard", "NotTimer", "1");
    Put("Standard", "Auto", "1");
    Put("Standard", "JpegEnable", "1");
    Put("Others", "AppCheck", "1");
    Put("Others", "SplashCheck", "1");
    Put("OnStart", "StartChange", "1");
    Put("OnStart", "ManSet", "1");
    Put("OnStart", "Center", "1");
    Put("OnEnd", "ManSet", "1");      // EndChange off: the end page stays greyed
    Put("OnEnd", "Center", "1");
    CreateSettings(h, reg, folders, false);
    // NotTimer greys the interval with its edit and label. In the next line Auto opens the border,
    // JpegEnable the temporary folder and SplashCheck the splash position.
    EXPECT_FALSE(h.TimeBar.Enabled() || h.TimeEdit.Enabled() || h.Label8.Enabled());
    EXPECT_TRUE(h.Border.Enabled() && h.TempFolderEdit.Enabled() && h.SplashPosBox.Enabled());
    // Both tests that pass false as the last argument of CreateSettings expect this box greyed.
    // Greying does not clear it: the stored 1 still shows as checked, so a later save would not
    // lose it.
    EXPECT_FALSE(h.AppCheck.Enabled());
    EXPECT_TRUE(h.AppCheck.Checked());
    EXPECT_TRUE(h.AppSetBtn.Enabled());  // still driven by the checked AppCheck
    EXPECT_TRUE(h.StartGroupBox.Enabled() && h.SCenterRadio.Enabled() && h.SStretchCheck.Enabled());
    EXPECT_FALSE(h.EndManSet.Enabled() || h.EndGroupBox.Enabled() || h.EStretchCheck.Enabled());
    EXPECT_FALSE(h.Modified());
}

TEST_F(SettingsStoreTest, EmptyDataOfAnyTypeAndExpandableTextRead) {
    // A value without any bytes passes whatever its type and counts as empty text. A DWORD that
    // does hold bytes is refused, as the tests of wrong types further down show.
    PutRaw("Standard", "Interval", regtype::kDword, {});   // empty: the default
    PutRaw("Standard", "NotTimer", regtype::kBinary, {});
    PutRaw("Panic", "Bitmap", regtype::kExpandSz, StringData("%WINDIR%\\p.bmp"));
    PutRaw("OnStart", "StartBmp", regtype::kSz, StringData("a.bmp\0tail"));
    PutRaw("OnEnd", "EndBmp", regtype::kSz, {});
    LoadSettings(h, reg, folders);
    EXPECT_EQ(h.TimeBar.Position(), 10);
    EXPECT_FALSE(h.NotTimerCheck.Checked());
    // Expandable text is taken literally. Were it expanded here, the next save would write the
    // expanded path back and the variable would be lost.
    EXPECT_EQ(h.PanicFileEdit.Text(), "%WINDIR%\\p.bmp");
    EXPECT_EQ(h.StartBmpEdit.Text(), "a.bmp");
    EXPECT_EQ(h.EndBmpEdit.Text(), "");
}

TEST_F(SettingsStoreTest, TemporaryFolderFallsBackToTheSystemTempFolder) {
    EXPECT_EQ(DefaultTempFolder(folders), "C:\\Users\\表\\KYRCTEMP");  // with its drive
    // The changes to the folders add up from here on. Either variable missing is enough to give up
    // the home folder, so no path made from half of the pair can appear.
    folders.drive.clear();  // %HOMEDRIVE% not defined
    EXPECT_EQ(DefaultTempFolder(folders), "C:\\TEMP\\KYRCTEMP");
    folders.drive = "C:";
    folders.home.clear();  // %HOMEPATH% not defined
    EXPECT_EQ(DefaultTempFolder(folders), "C:\\TEMP\\KYRCTEMP");
    // The temporary path may come with or without its final backslash; exactly one stands before
    // KYRCTEMP in both cases.
    folders.temp = "C:\\TEMP";
    EXPECT_EQ(DefaultTempFolder(folders), "C:\\TEMP\\KYRCTEMP");
    // The fake now answers the question for %HOMEPATH% with the same name in lower case. An exact
    // comparison would take that for a real folder and build "C:%homepath%\KYRCTEMP".
    folders.home = "%homepath%";  // compared without regard to case
    EXPECT_EQ(DefaultTempFolder(folders), "C:\\TEMP\\KYRCTEMP");

    folders.windows.clear();  // the system call fails
    LoadSettings(h, reg, folders);
    // The last resort is a fixed path, so the list still has a folder to show when the system does
    // not name one.
    EXPECT_EQ(h.FolderListBox.Items(), std::vector<std::string>{"C:\\WINDOWS"});

    Put("Standard", "TempFolder", "D:\\Mine");
    SettingsHolder s;
    LoadSettings(s, reg, folders);
    EXPECT_EQ(s.TempFolderEdit.Text(), "D:\\Mine");
}

// Every control away from its default, so the round trip shows each value.
void SetEverything(SettingsHolder& s) {
    // The empty item in the middle is there on purpose of the comparison: it is lost if either the
    // save or the load skips empty folders.
    s.FolderListBox.SetItems({"C:\\壁紙", "", "D:\\B"});
    s.TimeBar.SetPosition(77);
    s.NotTimerCheck.SetChecked(true);
    s.AutoRadio.SetChecked(true);
    s.Border.SetValue(33);
    s.StretchCheck.SetChecked(true);
    s.ArrayGroup.SetItemIndex(3);
    s.JpegCheck.SetChecked(true);
    s.JpegTo8bit.SetChecked(true);
    s.TempFolderEdit.SetText("E:\\一時");
    s.PanicFileEdit.SetText("C:\\パニック.bmp");
    s.PCenterRadio.SetChecked(true);
    s.PStretchCheck.SetChecked(true);
    s.PSuspendCheck.SetChecked(false);
    s.PanicBlack.SetChecked(true);
    s.PanicKey.SetHotKey(0x4000 | 'P');
    s.ForceKey.SetHotKey(0x8000 | 0x2000 | 'F');
    // 0xE000 + 0x70 is 57344 + 112 = 57456, which is above 32767. Passed through a signed 16-bit
    // number it would be stored as -8080.
    s.SuspendKey.SetHotKey(0xE000 | 0x70);
    s.SplashCheck.SetChecked(true);
    s.SplashPosBox.SetItemIndex(4);
    s.ZoomCheck.SetChecked(true);
    // COM1 and COM4 go on while the other three stay off, so a flag written under a neighbour's
    // name changes the row of digits that Describe makes.
    s.Com1.SetChecked(true);
    s.Com4.SetChecked(true);
    s.SSCheck.SetChecked(true);
    s.AppCheck.SetChecked(true);
    s.IconRadio2.SetChecked(true);
    s.StartChangeCheck.SetChecked(true);
    s.StartManSet.SetChecked(true);
    s.StartBmpEdit.SetText("s.jpg");
    s.SCenterRadio.SetChecked(true);
    s.SStretchCheck.SetChecked(true);
    s.EndChangeCheck.SetChecked(true);
    s.EndManSet.SetChecked(true);
    s.EndBmpEdit.SetText("e.bmp");
    s.ECenterRadio.SetChecked(true);
    // and those added since
    s.PerMonitorCheck.SetChecked(true);
    s.ScaleBox.SetItemIndex(2);
    s.NoEnlargeCheck.SetChecked(true);
    s.PngWebpCheck.SetChecked(true);
    s.SubFoldersCheck.SetChecked(true);
    s.ResumeCheck.SetChecked(true);
    s.PScaleBox.SetItemIndex(1);
    s.PreviousKey.SetHotKey(0x8000 | 0x25);
    s.FullScreenCheck.SetChecked(true);
    s.BatteryCheck.SetChecked(true);
    s.LockedCheck.SetChecked(true);
    s.SScaleBox.SetItemIndex(1);
    s.EScaleBox.SetItemIndex(2);
}

// The settings as text, one line per stored value.
std::string Describe(const SettingsHolder& s) {
    // Two holders are compared through this text, and a difference can be read directly in the
    // test's output. Each folder ends with "|", so an empty one shows as well: "C:\壁紙||D:\B|".
    std::string out = "folders=";
    for (const auto& f : s.FolderListBox.Items()) out += f + "|";
    out += " interval=" + std::to_string(s.TimeBar.Position()) +
           " border=" + std::to_string(s.Border.Value()) +
           " arrange=" + std::to_string(s.ArrayGroup.ItemIndex()) +
           " splash=" + std::to_string(s.SplashPosBox.ItemIndex()) +
           " keys=" + std::to_string(s.PanicKey.HotKey()) + "," +
           std::to_string(s.ForceKey.HotKey()) + "," + std::to_string(s.SuspendKey.HotKey()) + "," +
           std::to_string(s.PreviousKey.HotKey()) +
           " scales=" + std::to_string(s.ScaleBox.ItemIndex()) +
           std::to_string(s.PScaleBox.ItemIndex()) + std::to_string(s.SScaleBox.ItemIndex()) +
           std::to_string(s.EScaleBox.ItemIndex()) + " temp=" + s.TempFolderEdit.Text() +
           " panic=" + s.PanicFileEdit.Text() + " start=" + s.StartBmpEdit.Text() +
           " end=" + s.EndBmpEdit.Text() + " checks=";
    // The cast gives null for controls of other kinds, which are skipped. The digits follow the
    // order of Controls(), the same for every holder, so a check box in that list joins the
    // comparison without a change here.
    for (ControlState* c : s.Controls())
        if (auto* b = dynamic_cast<CheckBoxState*>(c)) out += b->Checked() ? '1' : '0';
    return out;
}

TEST_F(SettingsStoreTest, SaveThenLoadGivesEverySettingBack) {
    SetEverything(h);
    SaveSettings(h, reg);
    SettingsHolder back;
    CreateSettings(back, reg, folders, true);
    EXPECT_EQ(Describe(back), Describe(h));

    // Defaults too: a fresh holder saved and loaded is the fresh holder after a load.
    MemoryRegistry other;
    // The key has to exist beforehand. Without it CreateSettings would write the starter profile,
    // and the test would compare that instead of the defaults.
    other.CreateKey(kStore);
    SettingsHolder plain, loaded;
    CreateSettings(plain, other, folders, true);
    SaveSettings(plain, other);
    CreateSettings(loaded, other, folders, true);
    EXPECT_EQ(Describe(loaded), Describe(plain));
}

TEST_F(SettingsStoreTest, RoundTripLosesOnlyWhatTheEncodingCannotHold) {
    // A semicolon inside a path cannot be told from the one that ends an item, so one folder comes
    // back as two. In the same way an empty temporary folder reads as the default, and the
    // extended mark of a hotkey has no place in the stored number.
    h.FolderListBox.SetItems({"C:\\A;B"});
    h.TempFolderEdit.SetText("");
    h.PanicKey.SetHotKey(0x4000 | 0x2E, true);  // extended Ctrl+Del
    SaveSettings(h, reg);
    EXPECT_EQ(Stored("Standard", "BmpPath"), "C:\\A;B;");
    SettingsHolder back;
    LoadSettings(back, reg, folders);
    EXPECT_EQ(back.FolderListBox.Items(), (std::vector<std::string>{"C:\\A", "B"}));
    EXPECT_EQ(back.TempFolderEdit.Text(), "C:\\Users\\表\\KYRCTEMP");
    EXPECT_EQ(back.PanicKey.HotKey(), 0x4000 | 0x2E);
    EXPECT_FALSE(back.PanicKey.Extended());

    // An emptied list is stored as empty text, which the load cannot tell from "no folders
    // chosen": the Windows folder comes back.
    h.FolderListBox.Clear();
    SaveSettings(h, reg);
    EXPECT_EQ(Stored("Standard", "BmpPath"), "");
    LoadSettings(back, reg, folders);
    EXPECT_EQ(back.FolderListBox.Items(), std::vector<std::string>{"C:\\WINNT"});
}

TEST_F(SettingsStoreTest, SaveWritesEveryValueAsTextInItsOrder) {
    SetEverything(h);
    // Saving and loading treat bad text differently: here it is written as 0, while a stored text
    // that is no number loads as the default 60.
    h.Border.SetText("abc");  // no integer: counts as 0
    h.ArrayGroup.SetItemIndex(-1);
    SaveSettings(h, reg);
    EXPECT_EQ(Stored("", "Ver"), "1.55");
    // The lists are compared whole, so a value that is added, dropped or moved in the save needs a
    // change here.
    EXPECT_EQ(Names("Standard"),
              (std::vector<std::string>{"BmpPath", "Interval", "NotTimer", "Tile", "Center", "Auto",
                                        "Border", "Stretch", "Arrange", "JpegEnable", "JpegTo8bit",
                                        "TempFolder", "PerMonitor", "Scale", "NoEnlarge", "PngWebp",
                                        "SubFolders", "Resume"}));
    EXPECT_EQ(Names("Panic"), (std::vector<std::string>{"Bitmap", "Tile", "Center", "Stretch",
                                                        "Suspend", "BlackOut", "Scale"}));
    EXPECT_EQ(Names("Hotkey"), (std::vector<std::string>{"Panic", "Force", "Suspend", "Previous"}));
    EXPECT_EQ(Names("Others"),
              (std::vector<std::string>{"SplashCheck", "SplashPos", "ZoomCheck", "COM1", "COM2",
                                        "COM3", "COM4", "COM5", "SSCheck", "AppCheck", "Icon1",
                                        "Icon2", "FullScreen", "Battery", "Locked"}));
    EXPECT_EQ(Names("OnStart"),
              (std::vector<std::string>{"StartChange", "AutoSet", "ManSet", "StartBmp", "Tile",
                                        "Center", "Stretch", "Scale"}));
    EXPECT_EQ(Names("OnEnd"), (std::vector<std::string>{"EndChange", "AutoSet", "ManSet", "EndBmp",
                                                        "Tile", "Center", "Stretch", "Scale"}));
    EXPECT_EQ(Stored("Standard", "BmpPath"), "C:\\壁紙;;D:\\B;");
    EXPECT_EQ(Stored("Standard", "Interval"), "77");
    EXPECT_EQ(Stored("Standard", "Border"), "0");
    EXPECT_EQ(Stored("Standard", "Arrange"), "-1");
    // SetEverything chose Auto, which turned Tile off. The 0 has to be written all the same: a
    // missing Tile would load as its default, true.
    EXPECT_EQ(Stored("Standard", "Tile"), "0");
    EXPECT_EQ(Stored("Standard", "Auto"), "1");
    EXPECT_EQ(Stored("Hotkey", "Suspend"), "57456");  // unsigned 16-bit
    EXPECT_EQ(Stored("OnEnd", "Stretch"), "0");
    EXPECT_EQ(Stored("Standard", "Scale"), "2");
    EXPECT_EQ(Stored("OnStart", "Scale"), "1");
    EXPECT_EQ(Stored("Standard", "PngWebp"), "1");
    EXPECT_EQ(Stored("Hotkey", "Previous"), std::to_string(0x8000 | 0x25));
    EXPECT_EQ(Stored("Others", "Process"), "<missing>");  // not the settings dialog's value
}

// Every value of the store as "type:text", by "section\\name".
std::map<std::string, std::string> Snapshot(Registry& reg) {
    // The type is part of the text, for instance "1:77" for a REG_SZ, so a value that changes its
    // type and not its text is noticed. Comparing two of these maps also finds values that were
    // added or lost, within the sections listed here.
    std::map<std::string, std::string> out;
    for (const char* section : {"", "Standard", "Panic", "Hotkey", "Others", "OnStart", "OnEnd"}) {
        auto key = reg.OpenKey(JoinKey(kStore, section), RegAccess::Read);
        std::vector<RegValue> values;
        if (key) key->EnumValues(values);
        for (const auto& v : values)
            out[JoinKey(section, v.name)] = std::to_string(v.type) + ":" + StringFromData(v.data);
    }
    return out;
}

TEST_F(SettingsStoreTest, WrongTypedValueCostsOnlyThatValue) {
    struct Case {
        const char* section;
        const char* name;
        const char* stored_default;                  // what a save writes in its place
        std::function<void(SettingsHolder&)> reset;  // that setting at its default
    };
    const Case cases[] = {
        {"Standard", "Interval", "10", [](SettingsHolder& s) { s.TimeBar.SetPosition(10); }},
        {"Standard", "TempFolder", "C:\\Users\\表\\KYRCTEMP",
         [](SettingsHolder& s) { s.TempFolderEdit.SetText("C:\\Users\\表\\KYRCTEMP"); }},
        {"Panic", "Bitmap", "", [](SettingsHolder& s) { s.PanicFileEdit.SetText(""); }},
        {"Hotkey", "Force", "0", [](SettingsHolder& s) { s.ForceKey.SetHotKey(0); }},
        {"Others", "SplashPos", "0", [](SettingsHolder& s) { s.SplashPosBox.SetItemIndex(0); }},
        {"OnStart", "StartBmp", "", [](SettingsHolder& s) { s.StartBmpEdit.SetText(""); }},
        // Tile is in four sections; ECenterRadio, loaded after it, still wins.
        {"OnEnd", "Tile", "0", [](SettingsHolder&) {}},
    };
    // Each case saves this full set of settings to a new store, spoils one value, loads, and saves
    // again. Two things are compared: the controls against the same settings with one reset to its
    // default, and the store against its state before the value was spoiled.
    SettingsHolder user;
    SetEverything(user);
    for (const Case& c : cases) {
        const std::string label = std::string(c.section) + "\\" + c.name;
        MemoryRegistry store;
        SaveSettings(user, store);
        const auto saved = Snapshot(store);
        // The DWORD needs its four bytes. With empty data it would pass as empty text and no error
        // would come.
        store.CreateKey(JoinKey(kStore, c.section))
            ->WriteValue(RegValue{c.name, regtype::kDword, {1, 0, 0, 0}});

        // Declared outside the try block because the error comes after the controls are filled:
        // the holder is looked at once the exception has been caught.
        SettingsHolder loaded;
        try {
            CreateSettings(loaded, store, folders, true);
            // ADD_FAILURE lets the test go on to the checks below and the remaining cases, whereas
            // FAIL would return from it.
            ADD_FAILURE() << label << ": no error";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.what(), Report({"'" + label + "' のデータ型が不正です"}));
        }
        SettingsHolder expected;
        SetEverything(expected);
        c.reset(expected);
        EXPECT_EQ(Describe(loaded), Describe(expected)) << label;
        EXPECT_FALSE(loaded.Modified()) << label;

        // A save writes the user's values back; only the bad one becomes its default.
        SaveSettings(loaded, store);
        auto after = Snapshot(store);
        // The 1 before the colon is REG_SZ: the save replaces the DWORD by text, so the error is
        // gone at the next load.
        EXPECT_EQ(after[label], std::string("1:") + c.stored_default) << label;
        // The one value that is meant to differ is put back in the copy, and the whole maps can
        // then be compared. The at() throws if the label was not in the first snapshot, so a
        // misspelt case cannot pass.
        after[label] = saved.at(label);
        EXPECT_EQ(after, saved) << label;
    }
}

TEST_F(SettingsStoreTest, OneErrorListsEveryValueThatCouldNotBeLoaded) {
    SetEverything(h);
    SaveSettings(h, reg);
    PutRaw("Standard", "Interval", regtype::kDword, {10, 0, 0, 0});
    // A failed read is a different fault from a wrong type and has its own wording, yet it joins
    // the same list, in its place between the two others.
    reg.FailRead(kStore + "\\Panic", "Bitmap");
    PutRaw("OnEnd", "EndBmp", regtype::kBinary, {1});
    const std::string listed = Report({"'Standard\\Interval' のデータ型が不正です",
                                       "'Panic\\Bitmap' の取得に失敗しました",
                                       "'OnEnd\\EndBmp' のデータ型が不正です"});
    SettingsHolder s;
    try {
        CreateSettings(s, reg, folders, true);
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.what(), listed);
    }
    // The bad value itself shows its default, and so does its edit in the next line. The values
    // read after it are the user's own, which shows that the load went on past each fault.
    EXPECT_EQ(s.TimeBar.Position(), 10);
    EXPECT_EQ(s.TimeEdit.Text(), "10");
    EXPECT_EQ(s.PanicFileEdit.Text(), "");
    EXPECT_EQ(s.EndBmpEdit.Text(), "");
    EXPECT_EQ(s.StartBmpEdit.Text(), "s.jpg");
    EXPECT_EQ(s.ForceKey.HotKey(), 0x8000 | 0x2000 | 'F');

    // The cancel reloads the same way: every other value back, the mark cleared, one error.
    s.StartBmpEdit.SetText("changed.bmp");
    s.ForceKey.SetHotKey(0);
    try {
        CancelSettings(s, reg, folders);
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.what(), listed);
    }
    EXPECT_EQ(s.StartBmpEdit.Text(), "s.jpg");
    EXPECT_EQ(s.ForceKey.HotKey(), 0x8000 | 0x2000 | 'F');
    EXPECT_FALSE(s.Modified());

    // The fallbacks run after bad values too.
    MemoryRegistry bare;
    bare.CreateKey(kStore + "\\Standard")
        ->WriteValue(RegValue{"BmpPath", regtype::kDword, {1, 0, 0, 0}});
    SettingsHolder first;
    // LoadSettings hands the lines back to its caller instead of throwing. CreateSettings and
    // CancelSettings are the ones that turn them into a single ERegistryException with heading and
    // note.
    EXPECT_EQ(LoadSettings(first, bare, folders),
              std::vector<std::string>{"'Standard\\BmpPath' のデータ型が不正です"});
    EXPECT_EQ(first.FolderListBox.Items(), std::vector<std::string>{"C:\\WINNT"});
    EXPECT_EQ(first.TempFolderEdit.Text(), "C:\\Users\\表\\KYRCTEMP");

    // A value of the key itself keeps its bare name.
    PutRaw("", "Ver", regtype::kDword, {1, 0, 0, 0});
    const RegIniFile ini(reg, kStore);
    try {
        ini.ReadString("", "Ver", "");
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "'Ver' のデータ型が不正です");
    }
}

TEST_F(SettingsStoreTest, WriteFailuresStopTheSaveWithTheirTexts) {
    reg.FailCreate(kStore + "\\Panic");
    EXPECT_EQ(SaveError(), "キー Panic の作成に失敗しました");
    // Empty text, not "<missing>": the holder was never loaded, so its folder is empty, but the
    // value was written. A save that fails halfway keeps what it had written up to then; nothing
    // is rolled back.
    EXPECT_EQ(Stored("Standard", "TempFolder"), "");  // the whole section before it
    EXPECT_EQ(Stored("", "Ver"), "1.55");
    EXPECT_FALSE(reg.KeyExists(kStore + "\\Panic"));

    MemoryRegistry other;
    other.FailWrite(kStore + "\\Standard", "Arrange");
    try {
        SaveSettings(h, other);
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "'Arrange' の設定に失敗しました");
    }
    auto key = other.OpenKey(kStore + "\\Standard", RegAccess::Read);
    RegValue v;
    // Stretch comes just before Arrange in the save's order and JpegEnable just after it, so these
    // two checks fix the point where the save stopped.
    EXPECT_EQ(key->ReadValue("Stretch", v), ReadStatus::Ok);
    EXPECT_EQ(key->ReadValue("JpegEnable", v), ReadStatus::Missing);

    MemoryRegistry no_store;
    no_store.FailCreate(kStore);
    SettingsHolder s;
    // The load gets by without a store key, so the same fault that stops a save does not stop the
    // program from showing its settings.
    LoadSettings(s, no_store, folders);  // nothing to read: the defaults
    EXPECT_EQ(s.TimeBar.Position(), 10);
    try {
        SaveSettings(s, no_store);
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "キー Software\\QAV Soft\\KYRC の作成に失敗しました");
    }
}

TEST_F(SettingsStoreTest, ProcessListKeepsMissingApartFromEmpty) {
    EXPECT_EQ(LoadProcessList(reg), (std::vector<std::string>{"SCANDSKW.EXE", "DEFRAG.EXE"}));
    EXPECT_TRUE(reg.KeyExists(kStore));
    // A stored empty text is a choice and stays empty; the two default names are for a missing
    // value. The folder list differs here, where empty text also brings the default back.
    Put("Others", "Process", "");
    EXPECT_TRUE(LoadProcessList(reg).empty());
    Put("Others", "Process", "a.exe;B.EXE");  // no final ";": the last one is lost
    EXPECT_EQ(LoadProcessList(reg), std::vector<std::string>{"a.exe"});

    SaveProcessList(reg, {});
    EXPECT_EQ(Stored("Others", "Process"), "");
    EXPECT_TRUE(LoadProcessList(reg).empty());
    // Duplicates are written as they come, and every name gets its final semicolon, without which
    // the last one would be lost at the next load.
    SaveProcessList(reg, {"X.EXE", "X.EXE", "表.EXE"});
    EXPECT_EQ(Stored("Others", "Process"), "X.EXE;X.EXE;表.EXE;");

    // The settings dialog's save and load leave it alone.
    SaveSettings(h, reg);
    EXPECT_EQ(Stored("Others", "Process"), "X.EXE;X.EXE;表.EXE;");
}

TEST_F(SettingsStoreTest, CreationReadsTheMonitoredProgramsWithTheSettingsInOneReport) {
    CreateSettings(h, reg, folders, true);
    // The control shows the names sorted. The stored order is the reverse, as the list from
    // LoadProcessList shows in the test before.
    EXPECT_EQ(h.CheckProcList.Items(), (std::vector<std::string>{"DEFRAG.EXE", "SCANDSKW.EXE"}));
    Put("Others", "Process", "b.exe;A.EXE;");
    SettingsHolder stored;
    CreateSettings(stored, reg, folders, true);
    EXPECT_EQ(stored.CheckProcList.Items(), (std::vector<std::string>{"A.EXE", "b.exe"}));

    // A bad list costs only itself and is told with the other bad values, in one error.
    PutRaw("Standard", "Interval", regtype::kDword, {10, 0, 0, 0});
    PutRaw("Others", "Process", regtype::kDword, {1, 0, 0, 0});
    SettingsHolder bad;
    try {
        CreateSettings(bad, reg, folders, true);
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        // The process list is read after the settings, so its line comes last, but under the same
        // heading: the user gets one message and not two.
        EXPECT_EQ(e.what(), Report({"'Standard\\Interval' のデータ型が不正です",
                                    "'Others\\Process' のデータ型が不正です"}));
    }
    EXPECT_EQ(bad.CheckProcList.Items(), (std::vector<std::string>{"DEFRAG.EXE", "SCANDSKW.EXE"}));

    // The settings dialog's own load and cancel leave the list to the list's dialog.
    bad.CheckProcList.AddFile("C:\\x.exe");
    // Sets the mark so that the cancel below really reloads. It throws because the interval is
    // still wrong-typed, and the added name has to survive that reload.
    bad.MarkModified();
    EXPECT_THROW(CancelSettings(bad, reg, folders), ERegistryException);
    EXPECT_EQ(bad.CheckProcList.Items(),
              (std::vector<std::string>{"DEFRAG.EXE", "SCANDSKW.EXE", "X.EXE"}));
    // One line and not two: the interval is reported, while the process list, still spoiled in the
    // store, is not read by this call.
    EXPECT_EQ(LoadSettings(bad, reg, folders).size(), 1u);
    EXPECT_EQ(bad.CheckProcList.Items().size(), 3u);
}

TEST_F(SettingsStoreTest, SettingsAddedSinceReadTheirDefaultTheirValueOrTheirDefaultWhenBad) {
    struct Case {
        const char* section;
        const char* name;
        const char* stored;  // set as text; the default is read when missing or wrong-typed
        std::function<int(const SettingsHolder&)> value;
        int when_missing, when_stored;
    };
    // Makes a reader from a pointer to member, so that one table can name any check box of the
    // holder. The pointer is captured by value because the parameter is gone by the time the
    // reader is called.
    const auto check = [](CheckBoxState SettingsHolder::*member) {
        return [member](const SettingsHolder& s) { return (s.*member).Checked() ? 1 : 0; };
    };
    const auto scale = [](ItemIndexState SettingsHolder::*member) {
        return [member](const SettingsHolder& s) { return (s.*member).ItemIndex(); };
    };
    const Case cases[] = {
        {"Standard", "PerMonitor", "1", check(&SettingsHolder::PerMonitorCheck), 0, 1},
        {"Standard", "Scale", "2", scale(&SettingsHolder::ScaleBox), 0, 2},
        {"Standard", "NoEnlarge", "1", check(&SettingsHolder::NoEnlargeCheck), 0, 1},
        {"Standard", "PngWebp", "1", check(&SettingsHolder::PngWebpCheck), 0, 1},
        {"Standard", "SubFolders", "1", check(&SettingsHolder::SubFoldersCheck), 0, 1},
        {"Standard", "Resume", "1", check(&SettingsHolder::ResumeCheck), 0, 1},
        {"Panic", "Scale", "1", scale(&SettingsHolder::PScaleBox), 0, 1},
        {"Hotkey", "Previous", "32805",
         [](const SettingsHolder& s) { return static_cast<int>(s.PreviousKey.HotKey()); }, 0,
         0x8025},
        {"Others", "FullScreen", "1", check(&SettingsHolder::FullScreenCheck), 0, 1},
        {"Others", "Battery", "1", check(&SettingsHolder::BatteryCheck), 0, 1},
        {"Others", "Locked", "1", check(&SettingsHolder::LockedCheck), 0, 1},
        {"OnStart", "Scale", "2", scale(&SettingsHolder::SScaleBox), 0, 2},
        {"OnEnd", "Scale", "1", scale(&SettingsHolder::EScaleBox), 0, 1},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.section) + "\\" + c.name;
        MemoryRegistry missing;
        // With the key there this is not a first start. The starter profile would otherwise turn
        // on PerMonitor, PngWebp and a scale of 2, and those rows would fail.
        missing.CreateKey(kStore);
        SettingsHolder a;
        CreateSettings(a, missing, folders, true);
        EXPECT_EQ(c.value(a), c.when_missing) << label << " missing";

        MemoryRegistry stored;
        stored.CreateKey(JoinKey(kStore, c.section))
            ->WriteValue(RegValue{c.name, regtype::kSz, StringData(c.stored)});
        SettingsHolder b;
        CreateSettings(b, stored, folders, true);
        EXPECT_EQ(c.value(b), c.when_stored) << label << " stored";

        MemoryRegistry bad;
        bad.CreateKey(JoinKey(kStore, c.section))
            ->WriteValue(RegValue{c.name, regtype::kDword, {1, 0, 0, 0}});
        SettingsHolder d;
        // LoadSettings is used here for its returned lines, which keeps the comparison to the one
        // expected fault; CreateSettings would throw them inside the full report.
        EXPECT_EQ(LoadSettings(d, bad, folders),
                  std::vector<std::string>{"'" + label + "' のデータ型が不正です"});
        EXPECT_EQ(c.value(d), c.when_missing) << label << " wrong-typed";
    }
}

TEST_F(SettingsStoreTest, ScaleOutsideItsItemsIsStretched) {
    // The items are 0 to 2. A number beyond them is not moved to the nearest end, as Arrange 7
    // becomes 3, but goes to 0 like text that is no number.
    for (const char* stored : {"3", "-1", "x", "1.5"}) {
        MemoryRegistry store;
        for (const char* section : {"Standard", "Panic", "OnStart", "OnEnd"})
            store.CreateKey(JoinKey(kStore, section))
                ->WriteValue(RegValue{"Scale", regtype::kSz, StringData(stored)});
        SettingsHolder s;
        LoadSettings(s, store, folders);
        EXPECT_EQ(s.ScaleBox.ItemIndex(), 0) << stored;
        EXPECT_EQ(s.GetPanicScale(), ScaleMode::Stretch) << stored;
        EXPECT_EQ(s.GetStartScale(), ScaleMode::Stretch) << stored;
        EXPECT_EQ(s.GetEndScale(), ScaleMode::Stretch) << stored;
    }
}

TEST_F(SettingsStoreTest, TextWithAZeroInsideIsABadValue) {
    // "C:\", NUL, "kt": not the folder "C:\" but a value to tell of, and the default.
    std::vector<uint8_t> data = StringData("C:\\");
    // The terminator at the end of StringData's bytes ends up in the middle once more text
    // follows. Each character is added as a 16-bit unit, low byte first, so 'k' becomes the bytes
    // 'k' and 0.
    for (char c : std::string("kt")) data.insert(data.end(), {static_cast<uint8_t>(c), 0});
    data.insert(data.end(), {0, 0});
    PutRaw("Standard", "TempFolder", regtype::kSz, data);
    // Zeros at the end are no text; the interval still reads.
    PutRaw("Standard", "Interval", regtype::kSz, {'3', 0, '0', 0, 0, 0, 0, 0});
    try {
        CreateSettings(h, reg, folders, true);
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.what(), Report({"'Standard\\TempFolder' の文字列の途中に NUL 文字があります"}));
    }
    EXPECT_EQ(h.TempFolderEdit.Text(), DefaultTempFolder(folders));
    EXPECT_EQ(h.TimeBar.Position(), 30);
}

TEST_F(SettingsStoreTest, FirstStartWritesTheStarterProfile) {
    MemoryRegistry none;  // no store key at all
    SettingsHolder s;
    // The missing key, not missing values, is what makes this a first start. The profile then
    // replaces some of the defaults, is written to the store, and leaves no mark, so the dialog
    // opens with nothing to apply.
    CreateSettings(s, none, folders, true);
    EXPECT_EQ(s.FolderListBox.Items(), std::vector<std::string>{"C:\\Users\\表\\Pictures"});
    EXPECT_TRUE(s.JpegCheck.Checked() && s.PngWebpCheck.Checked());
    EXPECT_TRUE(s.CenterRadio.Checked() && s.StretchCheck.Checked());
    EXPECT_FALSE(s.TileRadio.Checked());
    // Fill is item 2 of the scale box, which is why the stored text checked further down is "2".
    EXPECT_EQ(s.GetScale(), ScaleMode::Fill);
    EXPECT_TRUE(s.PerMonitorCheck.Checked());
    EXPECT_TRUE(s.StartChangeCheck.Checked() && s.StartAutoSet.Checked());
    EXPECT_EQ(s.TempFolderEdit.Text(), "C:\\Users\\表\\AppData\\Local\\ZADAzirodo\\Temp");
    EXPECT_TRUE(s.TempFolderEdit.Enabled());
    EXPECT_FALSE(s.Modified());
    // Everything else as the defaults have it.
    EXPECT_EQ(s.TimeBar.Position(), 10);
    EXPECT_FALSE(s.NoEnlargeCheck.Checked() || s.SubFoldersCheck.Checked() ||
                 s.ResumeCheck.Checked() || s.JpegTo8bit.Checked());

    // It is written, so the next start reads the same settings.
    EXPECT_EQ(SaveOf(none, "Standard", "Scale"), "2");
    EXPECT_EQ(SaveOf(none, "OnStart", "StartChange"), "1");
    EXPECT_EQ(SaveOf(none, "", "Ver"), "1.55");
    SettingsHolder next;
    // The key exists now, so this call takes the ordinary path and reads what the first one wrote.
    CreateSettings(next, none, folders, true);
    EXPECT_EQ(next.FolderListBox.Items(), s.FolderListBox.Items());
    EXPECT_TRUE(next.PerMonitorCheck.Checked());

    // Without the known folders the defaults take their place.
    folders.pictures.clear();
    folders.local_app_data.clear();
    MemoryRegistry bare;
    SettingsHolder fallback;
    CreateSettings(fallback, bare, folders, true);
    EXPECT_EQ(fallback.FolderListBox.Items(), std::vector<std::string>{"C:\\WINNT"});
    EXPECT_EQ(fallback.TempFolderEdit.Text(), "C:\\Users\\表\\KYRCTEMP");

    // A profile that cannot be written is told; the settings are there all the same.
    MemoryRegistry locked;
    locked.FailCreate(kStore + "\\Standard");
    SettingsHolder told;
    // The controls are filled before the write is tried, so the holder is usable after the
    // exception.
    EXPECT_THROW(CreateSettings(told, locked, folders, true), ERegistryException);
    EXPECT_TRUE(told.PngWebpCheck.Checked());
}

TEST_F(SettingsStoreTest, AStoreWithSomeValuesTakesTodaysDefaultsForTheRest) {
    Put("Standard", "Interval", "25");
    CreateSettings(h, reg, folders, true);
    // One stored value is enough to show that the store is older than the starter profile. The
    // profile stays out of it, so a user's pictures do not change their look because settings were
    // added.
    EXPECT_EQ(h.TimeBar.Position(), 25);
    EXPECT_EQ(h.FolderListBox.Items(), std::vector<std::string>{"C:\\WINNT"});
    EXPECT_TRUE(h.TileRadio.Checked());
    EXPECT_FALSE(h.JpegCheck.Checked() || h.PngWebpCheck.Checked() || h.StretchCheck.Checked() ||
                 h.PerMonitorCheck.Checked() || h.StartChangeCheck.Checked());
    EXPECT_EQ(h.GetScale(), ScaleMode::Stretch);
    EXPECT_EQ(Names("Standard"), std::vector<std::string>{"Interval"});  // nothing written
}

TEST_F(SettingsStoreTest, StartAtLogonFollowsTheRunValueAndIsWrittenOnApply) {
    const std::string run = kRunKey;
    // Opens the key anew at each call and so sees the current state. The "-" is made a std::string
    // because all returns of a lambda without a declared type must agree.
    const auto run_value = [&]() {
        auto key = reg.OpenKey(run, RegAccess::Read);
        RegValue v;
        if (!key || key->ReadValue(kRunValueName, v) != ReadStatus::Ok) return std::string("-");
        return StringFromData(v.data);
    };
    CreateSettings(h, reg, folders, true);
    EXPECT_FALSE(h.RunAtLogonCheck.Checked());
    int applied = 0;
    const auto apply = [&] { ++applied; };

    h.RunAtLogonCheck.SetChecked(true);
    ASSERT_TRUE(h.Modified());
    UpdateSettings(h, reg, folders, apply);
    // The path contains a space, so it is stored in quotes; without them the command line could be
    // split at "C:\Program".
    EXPECT_EQ(run_value(), "\"C:\\Program Files\\表\\KYRC.exe\"");
    EXPECT_EQ(Stored("Standard", "Interval"), "10");  // saved like the other settings

    // The installer's value is left as it is while the box stays checked.
    reg.CreateKey(run)->WriteValue(
        RegValue{kRunValueName, regtype::kSz, StringData("\"D:\\Setup\\KYRC.exe\"")});
    // A change to another setting makes the save run while the box stays checked. The value is
    // already there and is not overwritten, even though its path differs from the program's own.
    h.TimeBar.SetPosition(20);
    UpdateSettings(h, reg, folders, apply);
    EXPECT_EQ(run_value(), "\"D:\\Setup\\KYRC.exe\"");

    h.RunAtLogonCheck.SetChecked(false);
    UpdateSettings(h, reg, folders, apply);
    EXPECT_EQ(run_value(), "-");

    // A cancel shows the value as it is; a change from outside too.
    reg.CreateKey(run)->WriteValue(RegValue{kRunValueName, regtype::kSz, StringData("x")});
    // Without a pending change the cancel would leave the controls alone and not look at the run
    // value. Any text under that name counts as on, even "x".
    h.TimeBar.SetPosition(30);
    CancelSettings(h, reg, folders);
    EXPECT_TRUE(h.RunAtLogonCheck.Checked());

    // A value that cannot be deleted is told, and the mark stays.
    reg.FailWrite(run, kRunValueName);
    // The failure set for writing this value also covers its deletion. The mark has to stay so
    // that the user can apply again.
    h.RunAtLogonCheck.SetChecked(false);
    EXPECT_THROW(UpdateSettings(h, reg, folders, apply), ERegistryException);
    EXPECT_TRUE(h.Modified());
    EXPECT_EQ(run_value(), "x");
}

TEST(RunAtLogon, WritesTheQuotedPathAndDeletesTheValue) {
    MemoryRegistry reg;
    RunAtLogon logon(reg);
    EXPECT_FALSE(logon.IsOn());
    logon.Set(false, "C:\\a.exe");  // off and off: nothing to do
    // Turning off what is already off does not even create the key.
    EXPECT_FALSE(reg.KeyExists(kRunKey));
    logon.Set(true, "C:\\表 b\\KYRC.exe");
    EXPECT_TRUE(logon.IsOn());
    RegValue v;
    ASSERT_EQ(reg.OpenKey(kRunKey, RegAccess::Read)->ReadValue(kRunValueName, v), ReadStatus::Ok);
    EXPECT_EQ(v.type, regtype::kSz);
    EXPECT_EQ(StringFromData(v.data), "\"C:\\表 b\\KYRC.exe\"");
    // The path plays no part in turning off, so an empty one is accepted here; turning on with an
    // empty one throws, as checked below.
    logon.Set(false, "");
    EXPECT_FALSE(logon.IsOn());

    // Other programs' values stay; failures are told.
    reg.CreateKey(kRunKey)->WriteValue(RegValue{"Other", regtype::kSz, StringData("o.exe")});
    EXPECT_THROW(logon.Set(true, ""), ERegistryException);  // no path of its own
    reg.FailWrite(kRunKey, kRunValueName);
    EXPECT_THROW(logon.Set(true, "C:\\a.exe"), ERegistryException);
    EXPECT_FALSE(logon.IsOn());
    EXPECT_EQ(reg.OpenKey(kRunKey, RegAccess::Read)->ReadValue("Other", v), ReadStatus::Ok);
}

TEST_F(SettingsStoreTest, CancelReloadsOnlyUnappliedChanges) {
    Put("Standard", "Interval", "20");
    CreateSettings(h, reg, folders, true);
    Put("Standard", "Interval", "40");  // changed from outside
    CancelSettings(h, reg, folders);
    // The value from outside is ignored because the mark is off. After the change that follows,
    // the cancel reloads the whole store, and then 40 appears and not the earlier 20.
    EXPECT_EQ(h.TimeBar.Position(), 20);  // no changes: nothing reloaded

    h.TimeBar.SetPosition(90);
    h.FolderListBox.Clear();
    h.UpdateFolderButtons();
    CancelSettings(h, reg, folders);
    EXPECT_EQ(h.TimeBar.Position(), 40);
    EXPECT_EQ(h.TimeEdit.Text(), "40");
    // No folder list was ever stored, so the reload brings the Windows folder back as the single
    // item.
    EXPECT_EQ(h.FolderListBox.Count(), 1);
    EXPECT_TRUE(h.DeleteBtn.Enabled());
    EXPECT_FALSE(h.Modified());
}

TEST_F(SettingsStoreTest, UpdateAppliesAndSavesOnlyWithChanges) {
    CreateSettings(h, reg, folders, true);
    int applied = 0;
    const auto apply = [&] { ++applied; };

    // The callback runs even with no changes, while the save depends on the mark; the missing
    // "Ver" shows that nothing was written.
    UpdateSettings(h, reg, folders, apply);  // no changes: applied, not saved
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(Stored("", "Ver"), "<missing>");

    h.TimeBar.SetPosition(15);
    UpdateSettings(h, reg, folders, apply);
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(Stored("Standard", "Interval"), "15");
    EXPECT_FALSE(h.Modified());

    // A refused hotkey: HotkeyPage, the error again, nothing saved, the mark kept.
    h.TimeBar.SetPosition(16);
    // A different page is chosen first, so the switch to the hotkey page can be seen.
    h.PageControl1.SetItemIndex(static_cast<int>(SettingPage::OtherPage));
    const auto refuse = [] { throw EInvalidOperation("Ctrl+P は設定できません"); };
    // The callback runs before the save, so its exception leaves the stored 15 alone and the 16 in
    // the control still marked as a change.
    EXPECT_THROW(UpdateSettings(h, reg, folders, refuse), EInvalidOperation);
    EXPECT_EQ(h.PageControl1.ItemIndex(), static_cast<int>(SettingPage::HotkeyPage));
    EXPECT_EQ(Stored("Standard", "Interval"), "15");
    EXPECT_TRUE(h.Modified());
    // For this kind of error ConfirmSettings returns false where UpdateSettings throws.
    EXPECT_FALSE(ConfirmSettings(h, reg, folders, refuse));  // OK stays open, silently

    // No folder: BasePage and the error; ApplySettings does not run.
    h.FolderListBox.Clear();
    try {
        UpdateSettings(h, reg, folders, apply);
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), kNoFolderError);
    }
    EXPECT_EQ(h.PageControl1.ItemIndex(), static_cast<int>(SettingPage::BasePage));
    // Still 2: the refusing callback does not count, and the check for an empty folder list comes
    // before the callback.
    EXPECT_EQ(applied, 2);

    // A store error passes on: OK shows it and closes, the mark stays.
    h.AddFolder("C:\\F");
    reg.FailWrite(kStore + "\\Standard", "BmpPath");
    EXPECT_THROW(ConfirmSettings(h, reg, folders, apply), ERegistryException);
    EXPECT_TRUE(h.Modified());
    // The failure set on reg stays in force, so the successful try goes to another registry. It
    // saves everything, since the mark survived the failed one.
    MemoryRegistry fine;
    EXPECT_TRUE(ConfirmSettings(h, fine, folders, apply));
    EXPECT_FALSE(h.Modified());
}

TEST_F(SettingsStoreTest, ApplyingKeepsTheTemporaryFolderUsable) {
    CreateSettings(h, reg, folders, true);
    h.JpegCheck.SetChecked(true);
    int applied = 0;
    const auto apply = [&] { ++applied; };
    struct Case {
        std::string typed;
        std::string applied;  // "" : refused
    };
    // 3 characters for "C:\" and 247 more make 250; with the 9 of "\WALL.BMP" the full path is
    // 259. One more "d" makes 260, and that is refused.
    const std::string deep = "C:\\" + std::string(247, 'd');  // + "\\WALL.BMP": 259 units
    const Case cases[] = {
        {"E:\\一時", "E:\\一時"},
        {"\\\\server\\share\\t", "\\\\server\\share\\t"},
        {"kyrc", "D:\\work\\kyrc"},          // relative: against the current folder
        {"\\kyrc", "D:\\kyrc"},              // the current drive's
        {"", "C:\\Users\\表\\KYRCTEMP"},   // empty: the default, as a load would give
        {"?", "?"},                            // cannot be made absolute: kept as typed
        {deep, deep},
        {deep + "d", ""},
    };
    for (const Case& c : cases) {
        h.TempFolderEdit.SetText(c.typed);
        h.PageControl1.SetItemIndex(static_cast<int>(SettingPage::OtherPage));
        const int before = applied;
        if (c.applied.empty()) {
            try {
                ConfirmSettings(h, reg, folders, apply);
                ADD_FAILURE() << "not refused: " << c.typed.size();
            } catch (const EInvalidSetting& e) {
                // This error leaves ConfirmSettings as an exception, unlike a refused hotkey, for
                // which it returns false.
                EXPECT_STREQ(e.what(), kTempFolderTooLong);
            }
            EXPECT_EQ(h.PageControl1.ItemIndex(), static_cast<int>(SettingPage::BasePage2));
            EXPECT_EQ(applied, before) << "nothing applied";
            EXPECT_TRUE(h.Modified());
            // The length is checked before the callback and the save, so the store still holds the
            // folder of the row before.
            EXPECT_NE(Stored("Standard", "TempFolder"), c.typed) << "nothing saved";
        } else {
            EXPECT_TRUE(ConfirmSettings(h, reg, folders, apply)) << c.typed;
            // The full path replaces what was typed in the control as well, so dialog and store
            // agree. A relative path kept as typed would change its meaning with the current
            // folder.
            EXPECT_EQ(h.TempFolderEdit.Text(), c.applied);
            EXPECT_EQ(Stored("Standard", "TempFolder"), c.applied);
            EXPECT_EQ(applied, before + 1);
        }
    }
    // Without JPEG files the folder is not used, so its length is not held against it.
    h.JpegCheck.SetChecked(false);
    h.TempFolderEdit.SetText(deep + "d");
    EXPECT_TRUE(ConfirmSettings(h, reg, folders, apply));
}

}  // namespace
}  // namespace kyrc

/*
 * Moves the settings between the registry store and the controls of a SettingsHolder, and runs the
 * create, cancel, update and confirm flows of the settings dialog on top of that. Loading goes
 * through StoreReader, which replaces an unusable value by its default and collects the error
 * text, so one bad value does not stop the rest. Values enter the holder through its setters,
 * which run the holder's rules and set the mark of unapplied changes; the flows therefore clear
 * the mark after loading or saving. Collected problems are thrown at the very end, when the holder
 * is already complete and usable. Load and save name each section and value separately, so a
 * change to one side needs the same change on the other.
 */
#include "settings/settings_store.h"

#include "core/errors.h"
#include "core/paths.h"
#include "core/text.h"
#include "settings/reg_ini.h"
#include "settings/run_at_logon.h"
#include "settings/setting_form_controls.h"

namespace kyrc {

namespace {

// Load and save share these section names; a changed text would leave the values already stored
// under the old section unread, and the defaults would take their place.
constexpr const char* kStandard = "Standard";
constexpr const char* kPanic = "Panic";
constexpr const char* kHotkey = "Hotkey";
constexpr const char* kOthers = "Others";

// The sections OnStart and OnEnd hold the same values, each for its own page's controls.
struct OnEventControls {
    // The value names that differ between the two sections are held here ("StartChange" against
    // "EndChange"); the names common to both, such as "AutoSet" and "Tile", are written out in
    // LoadOnEvent and SaveOnEvent.
    const char* section;
    const char* change_name;
    const char* bmp_name;
    // Pointers to members, not to controls: the table is bound to no holder, and h.*c.change picks
    // the control out of whichever holder is passed.
    CheckBoxState SettingsHolder::*change;
    RadioButtonState SettingsHolder::*auto_set;
    RadioButtonState SettingsHolder::*man_set;
    EditState SettingsHolder::*bmp;
    RadioButtonState SettingsHolder::*tile;
    RadioButtonState SettingsHolder::*center;
    CheckBoxState SettingsHolder::*stretch;
    ItemIndexState SettingsHolder::*scale;
};

// The initialisers are matched to the fields by position. Four of the fields are radio button
// pointers of the same type, so swapping two of them would still compile and would store one
// button's state under another's name.
const OnEventControls kStartControls = {"OnStart",
                                        "StartChange",
                                        "StartBmp",
                                        &SettingsHolder::StartChangeCheck,
                                        &SettingsHolder::StartAutoSet,
                                        &SettingsHolder::StartManSet,
                                        &SettingsHolder::StartBmpEdit,
                                        &SettingsHolder::STileRadio,
                                        &SettingsHolder::SCenterRadio,
                                        &SettingsHolder::SStretchCheck,
                                        &SettingsHolder::SScaleBox};

const OnEventControls kEndControls = {"OnEnd",
                                      "EndChange",
                                      "EndBmp",
                                      &SettingsHolder::EndChangeCheck,
                                      &SettingsHolder::EndAutoSet,
                                      &SettingsHolder::EndManSet,
                                      &SettingsHolder::EndBmpEdit,
                                      &SettingsHolder::ETileRadio,
                                      &SettingsHolder::ECenterRadio,
                                      &SettingsHolder::EStretchCheck,
                                      &SettingsHolder::EScaleBox};

// Reads through the store; a value that cannot be used gives its default and is noted.
class StoreReader {
public:
    // Keeps a reference to the ini file, so the file object has to outlive the reader; LoadStore
    // declares the two in that order within one block.
    explicit StoreReader(const RegIniFile& ini) : ini_(ini) {}

    std::string ReadString(const char* section, const char* name, const std::string& def) {
        return Guarded(def, [&] { return ini_.ReadString(section, name, def); });
    }
    int32_t ReadInteger(const char* section, const char* name, int32_t def) {
        return Guarded(def, [&] { return ini_.ReadInteger(section, name, def); });
    }
    bool ReadBool(const char* section, const char* name, bool def) {
        return Guarded(def, [&] { return ini_.ReadBool(section, name, def); });
    }

    // One error text for each value that fell back to its default, in the order of the reads.
    std::vector<std::string> problems;

private:
    // Runs the read and, on ERegistryException, notes the message and returns def. T is deduced
    // from def, so the result has the type of the default. Other exceptions are not caught and end
    // the load.
    template <typename T, typename Read>
    T Guarded(T def, Read read) {
        try {
            return read();
        } catch (const ERegistryException& e) {
            problems.push_back(e.what());
            return def;
        }
    }

    const RegIniFile& ini_;
};

// Turns the collected messages into one exception: heading, one line per problem, note. With an
// empty list it returns normally, so callers can call it unconditionally as their last step.
void ThrowProblems(const std::vector<std::string>& problems) {
    if (problems.empty()) return;
    std::string text = kBadValuesHeading;
    for (const std::string& problem : problems) text += "\n" + problem;
    throw ERegistryException(text + "\n" + kBadValuesNote);
}

// A scale drop-down's item: a stored number outside its items is the first one.
int ScaleItem(int32_t stored) { return stored >= 0 && stored < kScaleCount ? stored : 0; }

// Within each radio pair the button whose default is on is read first. With "Center" stored as
// true and "Tile" missing, Tile goes on by default and Center, set after it, takes over; in the
// reverse order the default would win over the stored choice.
void LoadOnEvent(StoreReader& ini, SettingsHolder& h, const OnEventControls& c) {
    (h.*c.change).SetChecked(ini.ReadBool(c.section, c.change_name, false));
    (h.*c.auto_set).SetChecked(ini.ReadBool(c.section, "AutoSet", true));
    (h.*c.man_set).SetChecked(ini.ReadBool(c.section, "ManSet", false));
    (h.*c.bmp).SetText(ini.ReadString(c.section, c.bmp_name, ""));
    (h.*c.tile).SetChecked(ini.ReadBool(c.section, "Tile", true));
    (h.*c.center).SetChecked(ini.ReadBool(c.section, "Center", false));
    (h.*c.stretch).SetChecked(ini.ReadBool(c.section, "Stretch", false));
    (h.*c.scale).SetItemIndex(ScaleItem(ini.ReadInteger(c.section, "Scale", 0)));
}

void SaveOnEvent(RegIniFile& ini, const SettingsHolder& h, const OnEventControls& c) {
    ini.WriteBool(c.section, c.change_name, (h.*c.change).Checked());
    ini.WriteBool(c.section, "AutoSet", (h.*c.auto_set).Checked());
    ini.WriteBool(c.section, "ManSet", (h.*c.man_set).Checked());
    ini.WriteString(c.section, c.bmp_name, (h.*c.bmp).Text());
    ini.WriteBool(c.section, "Tile", (h.*c.tile).Checked());
    ini.WriteBool(c.section, "Center", (h.*c.center).Checked());
    ini.WriteBool(c.section, "Stretch", (h.*c.stretch).Checked());
    // An index of -1, nothing selected, is written as it is and comes back as 0, because
    // LoadOnEvent passes it through ScaleItem.
    ini.WriteInteger(c.section, "Scale", (h.*c.scale).ItemIndex());
}

// Hotkeys are 16-bit shortcut codes; a stored number beyond that keeps its low 16 bits.
uint16_t ShortCut(int32_t value) { return static_cast<uint16_t>(value & 0xFFFF); }

}  // namespace

// Collects what stands before each separator. For "a;b" the first find gives 1, so "a" is added
// and start becomes 2; the next find fails and "b" is dropped. Text without any ";" gives an empty
// list, which is why JoinList ends the last item with one too.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t at = text.find(';'); at != std::string::npos; at = text.find(';', start)) {
        items.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return items;
}

std::string JoinList(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += item + ";";
    return text;
}

std::string DefaultTempFolder(const SystemFolders& folders) {
    // Without its drive the folder would follow whatever drive is current.
    const std::string drive = folders.ExpandEnvironment("%HOMEDRIVE%");
    const std::string path = folders.ExpandEnvironment("%HOMEPATH%");
    std::string folder = drive + path;
    // An undefined variable comes back from the expansion as its own name, which is what the
    // comparison detects. With "C:" and "\Users\me" the result is "C:\Users\me\KYRCTEMP"; if
    // either one is undefined, both are discarded for the system's temporary folder, as half a
    // path would be of no use.
    if (SameTextAscii(drive, "%HOMEDRIVE%") || SameTextAscii(path, "%HOMEPATH%"))
        folder = folders.TempPath();
    return JoinPath(folder, "KYRCTEMP");
}

namespace {

// LoadSettings, with the monitored programs (the last value of the store) when asked.
std::vector<std::string> LoadStore(SettingsHolder& h, Registry& registry,
                                   const SystemFolders& folders, bool with_process_list) {
    // Declared outside the block so that the messages outlive the reader; the store object ends
    // with the block, before RunAtLogon works with the same registry.
    std::vector<std::string> problems;
    {
        // Opening the store creates a missing key, so whether this is a first start has to be
        // found out before this function is called.
        const RegIniFile store(registry, kStoreKey);
        StoreReader ini(store);
        // A cancel loads into a holder that is already filled; without this the stored folders
        // would be appended to the edited list.
        h.FolderListBox.Clear();
        for (const auto& folder : SplitList(ini.ReadString(kStandard, "BmpPath", "")))
            h.FolderListBox.Add(folder);

        // The interval is stored from TimeBar alone; TimeEdit is brought in line with it by
        // AfterLoad.
        h.TimeBar.SetPosition(ini.ReadInteger(kStandard, "Interval", 10));
        h.NotTimerCheck.SetChecked(ini.ReadBool(kStandard, "NotTimer", false));
        // The button that is on by default comes first of the three. A store holding "Center" as
        // true but no "Tile" turns Tile on, then Center on, which turns Tile off again. If several
        // are stored as true, the last one read wins.
        h.TileRadio.SetChecked(ini.ReadBool(kStandard, "Tile", true));
        h.CenterRadio.SetChecked(ini.ReadBool(kStandard, "Center", false));
        h.AutoRadio.SetChecked(ini.ReadBool(kStandard, "Auto", false));
        h.Border.SetValue(ini.ReadInteger(kStandard, "Border", 60));
        h.StretchCheck.SetChecked(ini.ReadBool(kStandard, "Stretch", false));
        // Handed on as stored, without ScaleItem, because -1 is a valid state of this group and
        // has to survive a save and a load.
        h.ArrayGroup.SetItemIndex(ini.ReadInteger(kStandard, "Arrange", 0));
        h.JpegCheck.SetChecked(ini.ReadBool(kStandard, "JpegEnable", false));
        h.JpegTo8bit.SetChecked(ini.ReadBool(kStandard, "JpegTo8bit", false));
        h.TempFolderEdit.SetText(ini.ReadString(kStandard, "TempFolder", ""));
        h.PerMonitorCheck.SetChecked(ini.ReadBool(kStandard, "PerMonitor", false));
        h.ScaleBox.SetItemIndex(ScaleItem(ini.ReadInteger(kStandard, "Scale", 0)));
        h.NoEnlargeCheck.SetChecked(ini.ReadBool(kStandard, "NoEnlarge", false));
        h.PngWebpCheck.SetChecked(ini.ReadBool(kStandard, "PngWebp", false));
        h.SubFoldersCheck.SetChecked(ini.ReadBool(kStandard, "SubFolders", false));
        h.ResumeCheck.SetChecked(ini.ReadBool(kStandard, "Resume", false));

        h.PanicFileEdit.SetText(ini.ReadString(kPanic, "Bitmap", ""));
        h.PTileRadio.SetChecked(ini.ReadBool(kPanic, "Tile", true));
        h.PCenterRadio.SetChecked(ini.ReadBool(kPanic, "Center", false));
        h.PStretchCheck.SetChecked(ini.ReadBool(kPanic, "Stretch", false));
        h.PSuspendCheck.SetChecked(ini.ReadBool(kPanic, "Suspend", true));
        h.PanicBlack.SetChecked(ini.ReadBool(kPanic, "BlackOut", false));
        h.PScaleBox.SetItemIndex(ScaleItem(ini.ReadInteger(kPanic, "Scale", 0)));

        // ShortCut keeps the low 16 bits: a stored 65601 becomes 65, and -1 becomes 65535.
        h.PanicKey.SetHotKey(ShortCut(ini.ReadInteger(kHotkey, "Panic", 0)));
        h.ForceKey.SetHotKey(ShortCut(ini.ReadInteger(kHotkey, "Force", 0)));
        h.SuspendKey.SetHotKey(ShortCut(ini.ReadInteger(kHotkey, "Suspend", 0)));
        h.PreviousKey.SetHotKey(ShortCut(ini.ReadInteger(kHotkey, "Previous", 0)));

        h.SplashCheck.SetChecked(ini.ReadBool(kOthers, "SplashCheck", false));
        h.SplashPosBox.SetItemIndex(ini.ReadInteger(kOthers, "SplashPos", 0));
        h.ZoomCheck.SetChecked(ini.ReadBool(kOthers, "ZoomCheck", false));
        h.Com1.SetChecked(ini.ReadBool(kOthers, "COM1", false));
        h.Com2.SetChecked(ini.ReadBool(kOthers, "COM2", false));
        h.Com3.SetChecked(ini.ReadBool(kOthers, "COM3", false));
        h.Com4.SetChecked(ini.ReadBool(kOthers, "COM4", false));
        h.Com5.SetChecked(ini.ReadBool(kOthers, "COM5", false));
        h.SSCheck.SetChecked(ini.ReadBool(kOthers, "SSCheck", false));
        h.AppCheck.SetChecked(ini.ReadBool(kOthers, "AppCheck", false));
        h.IconRadio1.SetChecked(ini.ReadBool(kOthers, "Icon1", true));
        h.IconRadio2.SetChecked(ini.ReadBool(kOthers, "Icon2", false));
        h.FullScreenCheck.SetChecked(ini.ReadBool(kOthers, "FullScreen", false));
        h.BatteryCheck.SetChecked(ini.ReadBool(kOthers, "Battery", false));
        h.LockedCheck.SetChecked(ini.ReadBool(kOthers, "Locked", false));

        LoadOnEvent(ini, h, kStartControls);
        LoadOnEvent(ini, h, kEndControls);
        // Asked for by CreateSettings but not by LoadSettings: the monitored programs are saved
        // and cancelled by their own dialog, so cancelling the settings dialog must not replace
        // them.
        if (with_process_list)
            h.CheckProcList.SetItems(
                SplitList(ini.ReadString(kOthers, "Process", kDefaultProcessList)));
        problems = std::move(ini.problems);
    }

    // Covers both a missing list and one that was stored empty. UpdateSettings refuses an empty
    // folder list, so a freshly loaded holder has to have an entry.
    if (h.FolderListBox.Count() == 0) {
        std::string windows;
        if (!folders.WindowsDirectory(windows)) windows = "C:\\WINDOWS";
        h.FolderListBox.Add(windows);
    }
    if (h.TempFolderEdit.Text().empty()) h.TempFolderEdit.SetText(DefaultTempFolder(folders));
    // Not a value of the store: it is asked from the registry on each load, so a cancel also
    // brings this check box back to the actual state.
    h.RunAtLogonCheck.SetChecked(RunAtLogon(registry).IsOn());
    return problems;
}

// A first start: pictures of the user's own folder, JPEG, PNG and WebP files, centred and
// filling every monitor, and a change at start-up.
void ApplyStarterProfile(SettingsHolder& h, const SystemFolders& folders) {
    const std::string pictures = folders.Known(KnownFolder::Pictures);
    // SetItems replaces the Windows directory that LoadStore put in as a fallback; when the
    // Pictures folder is not known, that fallback stays.
    if (!pictures.empty()) h.FolderListBox.SetItems({pictures});
    h.JpegCheck.SetChecked(true);
    h.PngWebpCheck.SetChecked(true);
    // Needed for the stretch below to count: the load left TileRadio on by default, and a tile
    // button that is on takes precedence over the stretch check box.
    h.CenterRadio.SetChecked(true);
    h.StretchCheck.SetChecked(true);
    h.ScaleBox.SetItemIndex(static_cast<int>(ScaleMode::Fill));
    h.PerMonitorCheck.SetChecked(true);
    h.StartChangeCheck.SetChecked(true);
    h.StartAutoSet.SetChecked(true);
    const std::string local = folders.Known(KnownFolder::LocalAppData);
    // Without a local application data folder the text keeps the default that LoadStore filled in.
    if (!local.empty()) h.TempFolderEdit.SetText(JoinPath(JoinPath(local, "ZADAzirodo"), "Temp"));
}

}  // namespace

std::vector<std::string> LoadSettings(SettingsHolder& h, Registry& registry,
                                      const SystemFolders& folders) {
    return LoadStore(h, registry, folders, false);
}

// Leaves two things to others: the monitored programs go through SaveProcessList, and the start at
// logon through RunAtLogon in UpdateSettings. The mark is not touched, as the holder is const
// here; clearing it is the caller's task.
void SaveSettings(const SettingsHolder& h, Registry& registry) {
    RegIniFile ini(registry, kStoreKey);
    ini.WriteString("", "Ver", kStoreVersion);
    ini.WriteString(kStandard, "BmpPath", JoinList(h.FolderListBox.Items()));

    ini.WriteInteger(kStandard, "Interval", h.TimeBar.Position());
    ini.WriteBool(kStandard, "NotTimer", h.NotTimerCheck.Checked());
    ini.WriteBool(kStandard, "Tile", h.TileRadio.Checked());
    ini.WriteBool(kStandard, "Center", h.CenterRadio.Checked());
    ini.WriteBool(kStandard, "Auto", h.AutoRadio.Checked());
    // Taken from the text of the field, so an entry that is not a number is stored as 0, not as
    // the load default of 60.
    ini.WriteInteger(kStandard, "Border", StrToIntDef(h.Border.Text(), 0));
    ini.WriteBool(kStandard, "Stretch", h.StretchCheck.Checked());
    ini.WriteInteger(kStandard, "Arrange", h.ArrayGroup.ItemIndex());
    ini.WriteBool(kStandard, "JpegEnable", h.JpegCheck.Checked());
    ini.WriteBool(kStandard, "JpegTo8bit", h.JpegTo8bit.Checked());
    ini.WriteString(kStandard, "TempFolder", h.TempFolderEdit.Text());
    ini.WriteBool(kStandard, "PerMonitor", h.PerMonitorCheck.Checked());
    ini.WriteInteger(kStandard, "Scale", h.ScaleBox.ItemIndex());
    ini.WriteBool(kStandard, "NoEnlarge", h.NoEnlargeCheck.Checked());
    ini.WriteBool(kStandard, "PngWebp", h.PngWebpCheck.Checked());
    ini.WriteBool(kStandard, "SubFolders", h.SubFoldersCheck.Checked());
    ini.WriteBool(kStandard, "Resume", h.ResumeCheck.Checked());

    ini.WriteString(kPanic, "Bitmap", h.PanicFileEdit.Text());
    ini.WriteBool(kPanic, "Tile", h.PTileRadio.Checked());
    ini.WriteBool(kPanic, "Center", h.PCenterRadio.Checked());
    ini.WriteBool(kPanic, "Stretch", h.PStretchCheck.Checked());
    ini.WriteBool(kPanic, "Suspend", h.PSuspendCheck.Checked());
    ini.WriteBool(kPanic, "BlackOut", h.PanicBlack.Checked());
    ini.WriteInteger(kPanic, "Scale", h.PScaleBox.ItemIndex());

    ini.WriteInteger(kHotkey, "Panic", h.PanicKey.HotKey());
    ini.WriteInteger(kHotkey, "Force", h.ForceKey.HotKey());
    ini.WriteInteger(kHotkey, "Suspend", h.SuspendKey.HotKey());
    ini.WriteInteger(kHotkey, "Previous", h.PreviousKey.HotKey());

    ini.WriteBool(kOthers, "SplashCheck", h.SplashCheck.Checked());
    ini.WriteInteger(kOthers, "SplashPos", h.SplashPosBox.ItemIndex());
    ini.WriteBool(kOthers, "ZoomCheck", h.ZoomCheck.Checked());
    ini.WriteBool(kOthers, "COM1", h.Com1.Checked());
    ini.WriteBool(kOthers, "COM2", h.Com2.Checked());
    ini.WriteBool(kOthers, "COM3", h.Com3.Checked());
    ini.WriteBool(kOthers, "COM4", h.Com4.Checked());
    ini.WriteBool(kOthers, "COM5", h.Com5.Checked());
    ini.WriteBool(kOthers, "SSCheck", h.SSCheck.Checked());
    ini.WriteBool(kOthers, "AppCheck", h.AppCheck.Checked());
    ini.WriteBool(kOthers, "Icon1", h.IconRadio1.Checked());
    ini.WriteBool(kOthers, "Icon2", h.IconRadio2.Checked());
    ini.WriteBool(kOthers, "FullScreen", h.FullScreenCheck.Checked());
    ini.WriteBool(kOthers, "Battery", h.BatteryCheck.Checked());
    ini.WriteBool(kOthers, "Locked", h.LockedCheck.Checked());

    SaveOnEvent(ini, h, kStartControls);
    SaveOnEvent(ini, h, kEndControls);
}

// Reads the same value with the same default as LoadStore does, but lets a read error pass to the
// caller instead of falling back to the default list.
std::vector<std::string> LoadProcessList(Registry& registry) {
    const RegIniFile ini(registry, kStoreKey);
    return SplitList(ini.ReadString(kOthers, "Process", kDefaultProcessList));
}

void SaveProcessList(Registry& registry, const std::vector<std::string>& items) {
    RegIniFile ini(registry, kStoreKey);
    ini.WriteString(kOthers, "Process", JoinList(items));
}

void CreateSettings(SettingsHolder& holder, Registry& registry, const SystemFolders& folders,
                    bool app_check_available) {
    // Has to come before LoadStore, which creates the key; tested afterwards, the key would exist
    // on each start and the starter profile would not be applied.
    const bool first_start = !registry.OpenKey(kStoreKey, RegAccess::Read);
    std::vector<std::string> problems = LoadStore(holder, registry, folders, true);
    if (first_start) {
        ApplyStarterProfile(holder, folders);
        // A failed save does not stop the start: the profile stays in force in the holder, and the
        // message joins those of the load.
        try {
            SaveSettings(holder, registry);
        } catch (const ERegistryException& e) {
            problems.push_back(e.what());
        }
    }
    // Comes after the load and the profile, whose setters set the mark, and before the throw, so
    // that the holder is in its final state even when this function ends with an exception.
    holder.AfterLoad(app_check_available);
    ThrowProblems(problems);
}

void CancelSettings(SettingsHolder& holder, Registry& registry, const SystemFolders& folders) {
    // Without the mark the holder is left alone, which also spares a needless read of the store.
    if (!holder.Modified()) return;
    const std::vector<std::string> problems = LoadSettings(holder, registry, folders);
    // Clears the mark that the reload has just set; if the throw below came first, the dialog
    // would still show unapplied changes.
    holder.AfterReload();
    ThrowProblems(problems);
}

void UpdateSettings(SettingsHolder& holder, Registry& registry, const SystemFolders& folders,
                    const std::function<void()>& apply_settings) {
    // The page is switched before the throw, so the dialog already shows where the folder is
    // missing when the caller handles the error.
    if (holder.FolderListBox.Count() == 0) {
        holder.PageControl1.SetItemIndex(static_cast<int>(SettingPage::BasePage));
        throw EInvalidOperation(kNoFolderError);
    }
    // The stored wallpaper path must still name the bitmap at the next logon.
    EditState& temp = holder.TempFolderEdit;
    if (temp.Text().empty()) temp.SetText(DefaultTempFolder(folders));
    // When no full path can be had, the text stays as it was entered and goes on to the length
    // check.
    if (!IsAbsolutePath(temp.Text())) {
        const std::string full = folders.FullPath(temp.Text());
        if (!full.empty()) temp.SetText(full);
    }
    const bool converted = holder.JpegCheck.Checked() || holder.PngWebpCheck.Checked();
    // The length of the whole file path counts, not that of the folder alone. When neither kind of
    // converted picture is in use, a long folder is accepted.
    if (converted && !FitsWallpaperPath(JoinPath(temp.Text(), kTempBitmapName))) {
        holder.PageControl1.SetItemIndex(static_cast<int>(SettingPage::BasePage2));
        throw EInvalidSetting(kTempFolderTooLong);
    }
    // Applying comes before saving, so settings that apply_settings rejects do not reach the
    // store. An empty function is skipped, since calling it would throw.
    try {
        if (apply_settings) apply_settings();
    } catch (const EInvalidOperation&) {
        // An EInvalidOperation is taken to concern the hotkeys; the bare throw passes the original
        // exception on unchanged.
        holder.PageControl1.SetItemIndex(static_cast<int>(SettingPage::HotkeyPage));
        throw;
    }
    // Without unapplied changes the settings have still been applied above, but nothing is
    // written. If the start at logon cannot be set, the settings are already stored, and the mark
    // stays on for another attempt.
    if (holder.Modified()) {
        SaveSettings(holder, registry);
        RunAtLogon(registry).Set(holder.RunAtLogonCheck.Checked(), folders.ProgramPath());
    }
    holder.ClearModified();
}

bool ConfirmSettings(SettingsHolder& holder, Registry& registry, const SystemFolders& folders,
                     const std::function<void()>& apply_settings) {
    // EInvalidOperation alone becomes false. EInvalidSetting derives directly from Error, so it
    // passes this handler and reaches the dialog with its message.
    try {
        UpdateSettings(holder, registry, folders, apply_settings);
    } catch (const EInvalidOperation&) {
        return false;
    }
    return true;
}

}  // namespace kyrc

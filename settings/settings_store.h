// The settings store: HKEY_CURRENT_USER "Software\QAV Soft\KYRC" with the sections
// "Standard", "Panic", "Hotkey", "Others", "OnStart", "OnEnd" and the value Ver, moved to and
// from the settings holder. Every value is REG_SZ text (see RegIniFile for the encodings and
// the errors, all ERegistryException).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/registry.h"
#include "kyrc_version.h"
#include "settings/settings_holder.h"
#include "settings/system_folders.h"

namespace kyrc {

constexpr const char* kStoreKey = "Software\\QAV Soft\\KYRC";
constexpr const char* kStoreVersion = KYRC_VERSION_TEXT;
constexpr const char* kDefaultProcessList = "SCANDSKW.EXE;DEFRAG.EXE;";
constexpr const char* kNoFolderError =
    "壁紙フォルダが指定されていません。最低１つは指定してください。";

// List text: the elements before each ";"; text after the last ";" is dropped, empty
// elements are kept ("C:\A;;C:\B;" is three elements, the second empty).
std::vector<std::string> SplitList(const std::string& text);
// Every element followed by ";"; an empty list is "".
std::string JoinList(const std::vector<std::string>& items);

// The default temporary folder: %HOMEPATH% expanded, or the system temporary folder when
// it is not defined, joined with "KYRCTEMP".
std::string DefaultTempFolder(const SystemFolders& folders);

// Reads the store into the holder: opens (on a first run creates, empty) the store key,
// fills FolderListBox from BmpPath, then applies the values in their fixed order, each
// through its control's setter (so the rules and handlers run, and the mark is set). Then,
// when FolderListBox is empty, adds the Windows directory ("C:\WINDOWS" when it cannot be
// had), and when TempFolderEdit is empty puts DefaultTempFolder into it; neither is written.
// A failing read throws: the values before it are applied, the rest stay as they were and
// the two fallbacks do not run. The caller clears the mark (AfterLoad / AfterReload).
void LoadSettings(SettingsHolder& holder, Registry& registry, const SystemFolders& folders);

// Writes Ver and every setting of the holder in the fixed order. A failing write throws;
// the values before it stay written.
void SaveSettings(const SettingsHolder& holder, Registry& registry);

// The monitored programs, value Process of "Others": a missing value gives the default
// list, an empty one the empty list. The store key is created when missing. Items come in
// stored order; sorting is the list's business.
std::vector<std::string> LoadProcessList(Registry& registry);
void SaveProcessList(Registry& registry, const std::vector<std::string>& items);

// ---- the settings dialog's flows, without the dialog ----

// The dialog's creation: LoadSettings, then holder.AfterLoad. A load error propagates and
// the remaining steps do not run (the dialog shows it and goes on).
void CreateSettings(SettingsHolder& holder, Registry& registry, const SystemFolders& folders,
                    bool app_check_available);

// CancelBtnClick: nothing without unapplied changes; otherwise LoadSettings and
// holder.AfterReload. A load error propagates and the cancel ends there.
void CancelSettings(SettingsHolder& holder, Registry& registry, const SystemFolders& folders);

// UpdateBtnClick. No folder: PageControl1 shows BasePage and EInvalidOperation
// kNoFolderError is thrown. Then apply_settings (the main form's ApplySettings) runs; an
// EInvalidOperation from it turns PageControl1 to HotkeyPage and is thrown again, other
// errors pass unchanged. Then, with unapplied changes, SaveSettings; then the mark is
// cleared. On any error the mark stays as it was.
void UpdateSettings(SettingsHolder& holder, Registry& registry,
                    const std::function<void()>& apply_settings);

// OKBtnClick: UpdateSettings; false (the dialog stays open, nothing shown) when it throws
// EInvalidOperation, true when the dialog closes. Other errors propagate: the dialog shows
// them and closes.
bool ConfirmSettings(SettingsHolder& holder, Registry& registry,
                     const std::function<void()>& apply_settings);

}  // namespace kyrc

// The settings store: HKEY_CURRENT_USER "Software\QAV Soft\KYRC" with the sections
// "Standard", "Panic", "Hotkey", "Others", "OnStart", "OnEnd" and the value Ver, moved to and
// from the settings holder. Every value is REG_SZ text (see RegIniFile for the encodings and
// the errors, all ERegistryException).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/registry.h"
#include "kyrc_version.h"
#include "settings/settings_holder.h"
#include "platform/system_folders.h"

namespace kyrc {

constexpr const char* kStoreKey = "Software\\QAV Soft\\KYRC";
constexpr const char* kStoreVersion = KYRC_VERSION_TEXT;
constexpr const char* kDefaultProcessList = "SCANDSKW.EXE;DEFRAG.EXE;";
constexpr const char* kNoFolderError =
    "壁紙フォルダが指定されていません。最低１つは指定してください。";
constexpr const char* kTempFolderTooLong =
    "テンポラリフォルダのパスが長すぎます。短いパスのフォルダを指定してください。";
// The box of the values that could not be loaded: the heading, a line per value, the note.
constexpr const char* kBadValuesHeading = "次の設定値は読み込めませんでした。";
constexpr const char* kBadValuesNote =
    "これらには既定の値を使います。次に保存するときに正しい形式で書き込みます。";

// A setting that cannot be applied as it stands; unlike EInvalidOperation it is shown after
// OKBtn too, and the dialog stays open on the setting's page.
class EInvalidSetting : public Error {
public:
    using Error::Error;
};

// List text: the elements before each ";"; text after the last ";" is dropped, empty
// elements are kept ("C:\A;;C:\B;" is three elements, the second empty).
std::vector<std::string> SplitList(const std::string& text);
// Every element followed by ";"; an empty list is "".
std::string JoinList(const std::vector<std::string>& items);

// The default temporary folder: %HOMEDRIVE%%HOMEPATH% expanded, or the system temporary
// folder when either is not defined, joined with "KYRCTEMP".
std::string DefaultTempFolder(const SystemFolders& folders);

// Reads the store into the holder: opens (on a first run creates, empty) the store key,
// fills FolderListBox from BmpPath, then applies the values in their fixed order, each
// through its control's setter (so the rules and handlers run, and the mark is set). Then,
// when FolderListBox is empty, adds the Windows directory ("C:\WINDOWS" when it cannot be
// had), and when TempFolderEdit is empty puts DefaultTempFolder into it; neither is written.
// RunAtLogonCheck shows whether the program starts at logon (settings/run_at_logon.h).
// A value that cannot be read, is of the wrong type or holds a zero inside its text takes
// its default and the load goes on; the result holds the error text of each such value, in
// load order. The caller clears the mark (AfterLoad / AfterReload).
std::vector<std::string> LoadSettings(SettingsHolder& holder, Registry& registry,
                                      const SystemFolders& folders);

// Writes Ver and every setting of the holder in the fixed order. A failing write throws;
// the values before it stay written.
void SaveSettings(const SettingsHolder& holder, Registry& registry);

// The monitored programs, value Process of "Others": a missing value gives the default
// list, an empty one the empty list. The store key is created when missing. Items come in
// stored order; sorting is the list's business.
std::vector<std::string> LoadProcessList(Registry& registry);
void SaveProcessList(Registry& registry, const std::vector<std::string>& items);

// ---- the settings dialog's flows, without the dialog ----

// The dialog's creation: LoadSettings together with the monitored programs (Process, into
// holder.CheckProcList). When the store key did not exist at all, the starter profile is put
// over the defaults and saved: the user's Pictures folder, JPEG, PNG and WebP files, centred
// and stretched to fill (ScaleBox), a wallpaper per monitor, a change at start-up chosen
// automatically, and the temporary folder %LOCALAPPDATA%\ZADAzirodo\Temp. Then
// holder.AfterLoad. Values that could not be loaded (or a starter profile that could not be
// saved) are then thrown as one ERegistryException: kBadValuesHeading, a line each,
// kBadValuesNote (the dialog shows it).
void CreateSettings(SettingsHolder& holder, Registry& registry, const SystemFolders& folders,
                    bool app_check_available);

// CancelBtnClick: nothing without unapplied changes; otherwise LoadSettings and
// holder.AfterReload, then the values that could not be loaded as for CreateSettings.
void CancelSettings(SettingsHolder& holder, Registry& registry, const SystemFolders& folders);

// UpdateBtnClick. No folder: PageControl1 shows BasePage and EInvalidOperation
// kNoFolderError is thrown. The temporary folder: an empty one gets DefaultTempFolder, a
// relative one is made absolute; while JPEG, PNG or WebP files are used, one whose bitmap
// path would be too long for the desktop turns PageControl1 to BasePage2 and throws
// EInvalidSetting kTempFolderTooLong. Then apply_settings (the main form's ApplySettings) runs; an
// EInvalidOperation from it turns PageControl1 to HotkeyPage and is thrown again, other
// errors pass unchanged. Then, with unapplied changes, SaveSettings and the start at logon
// as RunAtLogonCheck has it (settings/run_at_logon.h); then the mark is cleared. On any
// error the mark stays as it was.
void UpdateSettings(SettingsHolder& holder, Registry& registry, const SystemFolders& folders,
                    const std::function<void()>& apply_settings);

// OKBtnClick: UpdateSettings; false (the dialog stays open, nothing shown) when it throws
// EInvalidOperation, true when the dialog closes. EInvalidSetting propagates: the dialog
// shows it and stays open. Other errors propagate: the dialog shows them and closes.
bool ConfirmSettings(SettingsHolder& holder, Registry& registry, const SystemFolders& folders,
                     const std::function<void()>& apply_settings);

}  // namespace kyrc

/*
 * Switches starting at logon by writing or deleting one registry value, whose presence alone is
 * the state.
 */
#include "settings/run_at_logon.h"

#include "core/errors.h"

namespace kyrc {

namespace {

constexpr const char* kWriteFailed = "Windows の起動時に開始する設定を書き込めませんでした。";
constexpr const char* kDeleteFailed = "Windows の起動時に開始する設定を削除できませんでした。";

}  // namespace

bool RunAtLogon::IsOn() const {
    const auto key = registry_.OpenKey(kRunKey, RegAccess::Read);
    RegValue value;
    // A value that is there but cannot be read is there all the same.
    return key && key->ReadValue(kRunValueName, value) != ReadStatus::Missing;
}

void RunAtLogon::Set(bool on, const std::string& program_path) {
    // Past this line an "off" call has found a value, so a delete that fails is a real error.
    if (on == IsOn()) return;
    if (on) {
        const auto key = registry_.CreateKey(kRunKey);
        // The quotes keep a path with spaces in one piece when the value is run as a command line.
        const RegValue value{kRunValueName, regtype::kSz, StringData("\"" + program_path + "\"")};
        if (program_path.empty() || !key || !key->WriteValue(value))
            throw ERegistryException(kWriteFailed);
    } else {
        const auto key = registry_.OpenKey(kRunKey, RegAccess::Full);
        if (!key || !key->DeleteValue(kRunValueName)) throw ERegistryException(kDeleteFailed);
    }
}

}  // namespace kyrc

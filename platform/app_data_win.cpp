/*
 * Asks the shell for the user's local application data folder and joins the program's own folder
 * name to it.
 */
#include "platform/app_data_win.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "core/paths.h"
#include "platform/handles_win.h"
#include "platform/text_win.h"

namespace kyrc {

namespace {

constexpr const char* kOwnFolder = "ZADAzirodo";

}  // namespace

std::string LocalDataFolder() {
    PWSTR raw = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &raw);
    const CoTaskMemory<PWSTR> path(raw);  // given even when the call fails
    // An empty base counts as a failure, so the name is not joined to nothing.
    if (FAILED(hr) || !raw || !raw[0]) return std::string();
    return JoinPath(Narrow(raw), kOwnFolder);
}

}  // namespace kyrc

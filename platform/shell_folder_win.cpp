#include "platform/shell_folder_win.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "core/paths.h"
#include "platform/handles_win.h"
#include "platform/text_win.h"

namespace kyrc {

bool ShowFileInFolder(const std::string& path) {
    const std::wstring wide = Widen(path);
    // The item list takes the path as it is: nothing of it is parsed as a command line.
    const CoTaskMemory<PIDLIST_ABSOLUTE> item(ILCreateFromPathW(wide.c_str()));
    if (item && SUCCEEDED(SHOpenFolderAndSelectItems(item.Get(), 0, nullptr, 0))) return true;
    const std::string folder = path.substr(0, path.size() - ExtractFileName(path).size());
    if (folder.empty()) return false;
    const auto opened = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"explore", Widen(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return opened > 32;
}

}  // namespace kyrc

#include "platform/directory_win.h"

#include <windows.h>

#include <vector>

#include "platform/handles_win.h"
#include "platform/text_win.h"

namespace kyrc {

void Win32DirectoryEnumerator::Enumerate(
    const std::string& folder, const std::function<void(const DirectoryEntry&)>& on_entry) const {
    // Others may go on changing the folder while it is read.
    const Win32FileHandle dir(CreateFileW(Widen(folder).c_str(), FILE_LIST_DIRECTORY,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                          nullptr));
    if (!dir) return;
    // Entries hold 64-bit fields: the buffer is of them.
    std::vector<LONGLONG> buffer(64 * 1024 / sizeof(LONGLONG));
    const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(LONGLONG));
    DirectoryEntry entry;
    while (GetFileInformationByHandleEx(dir.Get(), FileIdBothDirectoryInfo, buffer.data(), size)) {
        const char* at = reinterpret_cast<const char*>(buffer.data());
        for (;;) {
            const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            entry.name = Narrow(std::wstring(info->FileName, info->FileNameLength / sizeof(WCHAR)));
            entry.directory = (info->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            on_entry(entry);
            if (info->NextEntryOffset == 0) break;
            at += info->NextEntryOffset;
        }
    }
}

}  // namespace kyrc

/*
 * Reads a folder's entries, identity and write time through the W API. ReadFolder does the main
 * work: it opens the folder once and takes both its own information and its entries from that
 * handle, so they describe the same folder even if the path is renamed meanwhile. Enumerate is
 * ReadFolder with an on_open that accepts and the result dropped. LastWriteTime asks by path and
 * opens a handle only for a reparse point.
 */
#include "platform/directory_win.h"

#include <windows.h>

#include <vector>

#include "platform/handles_win.h"
#include "platform/text_win.h"

namespace kyrc {

namespace {

// The cast comes before the shift, since a 32-bit DWORD can't be shifted by 32. Join(1, 5) gives
// 4294967301.
std::uint64_t Join(DWORD high, DWORD low) { return (std::uint64_t(high) << 32) | low; }

std::uint64_t Ticks(const FILETIME& time) {
    return Join(time.dwHighDateTime, time.dwLowDateTime);
}

// Others may go on changing the folder while it is read. A link or junction is followed.
Win32FileHandle OpenFolder(const std::string& folder) {
    // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS.
    return Win32FileHandle(CreateFileW(Widen(folder).c_str(), FILE_LIST_DIRECTORY,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                       nullptr));
}

}  // namespace

void Win32DirectoryEnumerator::Enumerate(
    const std::string& folder, const std::function<void(const DirectoryEntry&)>& on_entry) const {
    ReadFolder(folder, [](const FolderInfo&) { return true; }, on_entry);
}

bool Win32DirectoryEnumerator::ReadFolder(
    const std::string& folder, const std::function<bool(const FolderInfo&)>& on_open,
    const std::function<void(const DirectoryEntry&)>& on_entry) const {
    FolderInfo info;
    const Win32FileHandle dir = OpenFolder(folder);
    if (!dir) return false;
    BY_HANDLE_FILE_INFORMATION self;
    // When this query fails, info keeps its defaults and the listing still goes ahead.
    if (GetFileInformationByHandle(dir.Get(), &self)) {
        info.id = FileId{self.dwVolumeSerialNumber, Join(self.nFileIndexHigh, self.nFileIndexLow)};
        info.last_write = Ticks(self.ftLastWriteTime);
    }
    // Refusing in on_open skips the listing but still returns true: false means that the folder
    // could not be opened.
    if (!on_open(info)) return true;
    // Entries hold 64-bit fields: the buffer is of them.
    std::vector<LONGLONG> buffer(64 * 1024 / sizeof(LONGLONG));
    const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(LONGLONG));
    constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    DirectoryEntry entry;
    // The handle keeps the position, so each call goes on where the last one stopped. Reaching the
    // end of the folder is reported as a failed call, which ends the loop.
    while (GetFileInformationByHandleEx(dir.Get(), FileIdBothDirectoryInfo, buffer.data(), size)) {
        const char* at = reinterpret_cast<const char*>(buffer.data());
        for (;;) {
            const auto* e = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            // FileNameLength counts bytes and the name has no terminating null: 10 bytes make 5
            // characters.
            entry.name = Narrow(std::wstring(e->FileName, e->FileNameLength / sizeof(WCHAR)));
            entry.directory = (e->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            entry.reparse_point = (e->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            // Both bits must be set; an entry that is only hidden does not count as system.
            entry.system = (e->FileAttributes & kHiddenSystem) == kHiddenSystem;
            entry.file_index = static_cast<std::uint64_t>(e->FileId.QuadPart);
            // The same entry object is refilled for each name, so a callback must copy what it
            // wants to keep. The names "." and ".." are not filtered out here.
            on_entry(entry);
            if (e->NextEntryOffset == 0) break;
            // The offset counts from the current entry, not from the start of the buffer.
            at += e->NextEntryOffset;
        }
    }
    return true;
}

std::uint64_t Win32DirectoryEnumerator::LastWriteTime(const std::string& folder) const {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Widen(folder).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                             error == ERROR_INVALID_NAME || error == ERROR_DIRECTORY;
        // kNoFolder means that the path names no folder; 0 means that the time could not be read,
        // for example when access is denied.
        return missing ? kNoFolder : 0;
    }
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return kNoFolder;
    // A link's own times are not those of the folder it leads to, which ReadFolder reports.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        const Win32FileHandle dir = OpenFolder(folder);
        BY_HANDLE_FILE_INFORMATION self;
        if (!dir || !GetFileInformationByHandle(dir.Get(), &self)) return 0;
        return Ticks(self.ftLastWriteTime);
    }
    return Ticks(data.ftLastWriteTime);
}

}  // namespace kyrc

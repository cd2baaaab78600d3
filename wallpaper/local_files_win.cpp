/*
 * Does the file and folder work through the wide-character Windows calls, widening each path
 * first; a failed call comes back as a null handle or false.
 */
#include "wallpaper/local_files.h"

#include <windows.h>

#include <cstdio>

#include "platform/text_win.h"

namespace kyrc {

FileHandle OpenFile(const std::string& path, const char* mode) {
    return FileHandle(_wfopen(Widen(path).c_str(), Widen(mode).c_str()));
}

bool ReplaceFileWith(const std::string& source, const std::string& dest) {
    // Write-through holds the return until the move has reached the disk.
    return MoveFileExW(Widen(source).c_str(), Widen(dest).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool DeleteFileAt(const std::string& path) { return DeleteFileW(Widen(path).c_str()) != 0; }

bool LocalFolderSystem::DirectoryExists(const std::string& path) const {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would make a missing
    // path look like a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool LocalFolderSystem::CreateDirectoryAt(const std::string& path) {
    return !path.empty() && CreateDirectoryW(Widen(path).c_str(), nullptr) != 0;
}

}  // namespace kyrc

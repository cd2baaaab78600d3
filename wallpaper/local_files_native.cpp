// The native half of local_files.h; Windows builds use local_files_win.cpp.
#ifndef _WIN32

#include "wallpaper/local_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace kyrc {

FileHandle OpenFile(const std::string& path, const char* mode) {
    // A failed open gives a null handle, which callers test before reading.
    return FileHandle(std::fopen(path.c_str(), mode));
}

bool ReplaceFileWith(const std::string& source, const std::string& dest) {
    // POSIX rename replaces an existing dest in one step but fails across file systems.
    return std::rename(source.c_str(), dest.c_str()) == 0;
}

bool DeleteFileAt(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool LocalFolderSystem::DirectoryExists(const std::string& path) const {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as one.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool LocalFolderSystem::CreateDirectoryAt(const std::string& path) {
    // Makes one level only; ForceDirectories supplies the parents.
    return !path.empty() && ::mkdir(path.c_str(), 0777) == 0;
}

}  // namespace kyrc

#endif  // _WIN32

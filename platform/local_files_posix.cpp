/*
 * Implements file opening, replacing, deleting and positioned writing on the C library and POSIX
 * calls. An OutputFile holds its descriptor in handle_, where a negative value means closed:
 * Create fills it, WriteAt needs it, and Close or the destructor gives it up. Failures come back
 * as false or a null handle.
 */
#include "platform/local_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>

namespace kyrc {

FileHandle OpenFile(const std::string& path, const char* mode) {
    return FileHandle(std::fopen(path.c_str(), mode));
}

bool ReplaceFileWith(const std::string& source, const std::string& dest) {
    // rename swaps dest in one step, but fails when the two paths lie on different file systems.
    return std::rename(source.c_str(), dest.c_str()) == 0;
}

bool DeleteFileAt(const std::string& path) { return ::unlink(path.c_str()) == 0; }

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Create(const std::string& path) {
    Close();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    handle_ = fd;
    return fd >= 0;
}

bool OutputFile::WriteAt(uint64_t offset, const void* data, size_t size) {
    if (handle_ < 0) return false;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(int(handle_), p, size, off_t(offset));
        // A signal that interrupts pwrite before it writes anything is no failure, so the same
        // block is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

bool OutputFile::Close() {
    if (handle_ < 0) return true;
    const int fd = int(handle_);
    // Cleared before close, so the destructor cannot close a descriptor number that has since been
    // reused.
    handle_ = -1;
    return ::close(fd) == 0;
}

bool LocalFileProbe::FileExists(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool LocalFolderSystem::DirectoryExists(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool LocalFolderSystem::CreateDirectoryAt(const std::string& path) {
    return !path.empty() && ::mkdir(path.c_str(), 0777) == 0;
}

}  // namespace kyrc

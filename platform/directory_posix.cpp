/*
 * Reads folders through the POSIX directory calls and reports identity and time in the interface's
 * terms. Enumerate is ReadFolder with an on_open that agrees, so both share one loop. ReadFolder
 * uses one descriptor for the identity, the entries and the link lookups, so they concern the same
 * folder even if its path changes meanwhile.
 */
#include "platform/directory_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace kyrc {

namespace {

std::string NativePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The modification time in the system's 100 ns units; never 0 for a real folder.
std::uint64_t Ticks(const struct stat& st) {
    // 2 seconds and 500 ns give 20000005.
    const std::uint64_t ticks = std::uint64_t(st.st_mtim.tv_sec) * 10000000u +
                                std::uint64_t(st.st_mtim.tv_nsec) / 100u;
    return ticks == 0 ? 1 : ticks;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

void PosixDirectoryEnumerator::Enumerate(
    const std::string& folder, const std::function<void(const DirectoryEntry&)>& on_entry) const {
    ReadFolder(folder, [](const FolderInfo&) { return true; }, on_entry);
}

bool PosixDirectoryEnumerator::ReadFolder(
    const std::string& folder, const std::function<bool(const FolderInfo&)>& on_open,
    const std::function<void(const DirectoryEntry&)>& on_entry) const {
    const int fd = ::open(NativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // The stream owns the descriptor from here on.
    const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return false;
    }
    FolderInfo info;
    struct stat self {};
    if (::fstat(fd, &self) == 0) {
        info.id = FileId{std::uint64_t(self.st_dev), std::uint64_t(self.st_ino)};
        info.last_write = Ticks(self);
    }
    // A refusal by on_open is no failure: the folder was opened.
    if (!on_open(info)) return true;
    // Reused for every entry, so each round must set again whatever may differ; system keeps its
    // false.
    DirectoryEntry entry;
    while (const dirent* d = ::readdir(dir.get())) {
        entry.name = d->d_name;
        entry.file_index = std::uint64_t(d->d_ino);
        entry.reparse_point = d->d_type == DT_LNK;
        entry.directory = d->d_type == DT_DIR;
        // The type is missing on some file systems, and a link does not tell its target's. fstatat
        // with flags 0 follows the link; a dangling one counts as no directory.
        if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
            struct stat target {};
            entry.directory = ::fstatat(fd, d->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        on_entry(entry);
    }
    return true;
}

std::uint64_t PosixDirectoryEnumerator::LastWriteTime(const std::string& folder) const {
    struct stat st {};
    if (::stat(NativePath(folder).c_str(), &st) != 0) {
        // Other errors, such as a denied search, do not prove the folder missing and give 0.
        return errno == ENOENT || errno == ENOTDIR ? kNoFolder : 0;
    }
    return S_ISDIR(st.st_mode) ? Ticks(st) : kNoFolder;
}

}  // namespace kyrc

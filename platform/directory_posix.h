// Folders read through POSIX, for the native build: the program's paths join with backslashes,
// which are read here as the separators they stand for.
#pragma once

#include "platform/directory.h"

namespace kyrc {

// readdir over an open folder, its identity (device and inode) from the same descriptor. A
// symbolic link is a reparse point, and a folder when it leads to one.
class PosixDirectoryEnumerator : public DirectoryEnumerator {
public:
    void Enumerate(const std::string& folder,
                   const std::function<void(const DirectoryEntry&)>& on_entry) const override;
    bool ReadFolder(const std::string& folder,
                    const std::function<bool(const FolderInfo&)>& on_open,
                    const std::function<void(const DirectoryEntry&)>& on_entry) const override;
    std::uint64_t LastWriteTime(const std::string& folder) const override;
};

}  // namespace kyrc

// Folders read through the W API.
#pragma once

#include "platform/directory.h"

namespace kyrc {

// The folder opened as a directory and read with GetFileInformationByHandleEx, many entries
// per call, its own identity from the same handle. Every attribute is accepted.
class Win32DirectoryEnumerator : public DirectoryEnumerator {
public:
    void Enumerate(const std::string& folder,
                   const std::function<void(const DirectoryEntry&)>& on_entry) const override;
    bool ReadFolder(const std::string& folder,
                    const std::function<bool(const FolderInfo&)>& on_open,
                    const std::function<void(const DirectoryEntry&)>& on_entry) const override;
    std::uint64_t LastWriteTime(const std::string& folder) const override;
};

}  // namespace kyrc

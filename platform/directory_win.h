// Folders read through the W API.
#pragma once

#include "platform/directory.h"

namespace kyrc {

// The folder opened as a directory and read with GetFileInformationByHandleEx, many entries
// per call. Every attribute is accepted.
class Win32DirectoryEnumerator : public DirectoryEnumerator {
public:
    void Enumerate(const std::string& folder,
                   const std::function<void(const DirectoryEntry&)>& on_entry) const override;
};

}  // namespace kyrc

// The system folders through the W API.
#pragma once

#include "platform/system_folders.h"

namespace kyrc {

// Implements the folder queries with Win32 calls and keeps no state of its own, so one instance
// can serve many callers and answers stay current.
class Win32SystemFolders : public SystemFolders {
public:
    bool WindowsDirectory(std::string& path) const override;
    std::string ExpandEnvironment(const std::string& text) const override;
    std::string TempPath() const override;
    std::string FullPath(const std::string& path) const override;
    std::string Known(KnownFolder folder) const override;
    std::string ProgramPath() const override;
};

}  // namespace kyrc

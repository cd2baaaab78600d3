// The system folders that the settings fall back on, behind an interface for tests.
#pragma once

#include <string>

namespace kyrc {

class SystemFolders {
public:
    virtual ~SystemFolders() = default;
    // The Windows directory as the system reports it; false when the call fails.
    virtual bool WindowsDirectory(std::string& path) const = 0;
    // Environment strings of text expanded as the system does it: an undefined variable
    // stays as written. The text itself when the expansion fails.
    virtual std::string ExpandEnvironment(const std::string& text) const = 0;
    // The system's temporary-files folder, ending with a backslash; "" when it fails.
    virtual std::string TempPath() const = 0;
    // path made absolute against the current drive and folder; "" when it fails.
    virtual std::string FullPath(const std::string& path) const = 0;
};

}  // namespace kyrc

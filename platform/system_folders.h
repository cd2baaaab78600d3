// The system's folders and the program's own path, behind an interface for tests.
#pragma once

#include <string>

namespace kyrc {

// The user's folders that the system knows by name.
enum class KnownFolder { Pictures, LocalAppData };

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
    // The user's known folder, without a final backslash; "" when the system has none.
    virtual std::string Known(KnownFolder folder) const = 0;
    // The full path of the running program's file; "" when it cannot be had.
    virtual std::string ProgramPath() const = 0;
};

}  // namespace kyrc

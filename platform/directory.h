// Reading a folder's entries, behind an interface for tests.
#pragma once

#include <functional>
#include <string>

namespace kyrc {

struct DirectoryEntry {
    std::string name;
    bool directory = false;
};

// The entries of a folder, read in one pass.
class DirectoryEnumerator {
public:
    virtual ~DirectoryEnumerator() = default;

    // Calls on_entry for every entry of folder (written with its trailing separator, as
    // PatternFolder gives it), whatever its attributes; "." and ".." may come too. A folder
    // that is missing or unreadable gives no entries. The folder is closed also when on_entry
    // throws.
    virtual void Enumerate(const std::string& folder,
                           const std::function<void(const DirectoryEntry&)>& on_entry) const = 0;
};

}  // namespace kyrc

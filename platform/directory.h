// Reading a folder's entries, behind an interface for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kyrc {

// A file or folder told apart from every other on this machine: its volume's serial number
// and its index on that volume, whatever path leads to it. Zero in both when not known.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    bool Known() const { return volume != 0 || index != 0; }
    bool operator==(const FileId& other) const {
        return volume == other.volume && index == other.index;
    }
    bool operator!=(const FileId& other) const { return !(*this == other); }
    bool operator<(const FileId& other) const {
        return volume != other.volume ? volume < other.volume : index < other.index;
    }
};

struct DirectoryEntry {
    std::string name;
    bool directory = false;
    // A link or junction: what it leads to may be anywhere, on any volume.
    bool reparse_point = false;
    // Hidden and system both, as the system marks its own folders (the recycle bin).
    bool system = false;
    // The entry's index on the folder's volume, 0 when not known. For a reparse point it need
    // not be the index of what the link leads to.
    std::uint64_t file_index = 0;
};

// What a folder says of itself when it is opened for reading.
struct FolderInfo {
    FileId id;
    // The folder's last write time in 100 ns units as the system keeps it; 0 when not known.
    std::uint64_t last_write = 0;
};

// LastWriteTime of a path where there is no folder.
constexpr std::uint64_t kNoFolder = ~std::uint64_t(0);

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

    // Opens folder and hands what it says of itself to on_open; when that answers true, reads
    // its entries as Enumerate does. False when the folder cannot be opened. This one knows
    // no identity.
    virtual bool ReadFolder(const std::string& folder,
                            const std::function<bool(const FolderInfo&)>& on_open,
                            const std::function<void(const DirectoryEntry&)>& on_entry) const {
        if (on_open(FolderInfo())) Enumerate(folder, on_entry);
        return true;
    }

    // The folder's last write time as ReadFolder would find it, by one attribute query where
    // that suffices; kNoFolder when nothing is there, 0 when the time is not known.
    virtual std::uint64_t LastWriteTime(const std::string& /*folder*/) const { return 0; }
};

}  // namespace kyrc

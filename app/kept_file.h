// The small UTF-8 text files the program keeps for the user in its local data folder. Each
// is read whole and written under a temporary name that is then moved over it, so a write
// that fails leaves the old file as it was.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/local_files.h"

namespace kyrc {

enum class KeptFileRead {
    Read,
    Missing,
    Unreadable,  // there, but it cannot be opened or read
    Damaged,     // not a text of ours: a control character, an invalid UTF-8 sequence, too long
};

// Larger files are taken as damaged.
constexpr std::size_t kMaxKeptFile = 16u << 20;

// The file's non-empty lines, without their line ends (CR LF or LF) and a leading byte order
// mark. lines is left untouched unless the result is Read.
KeptFileRead ReadKeptLines(const std::string& path, std::vector<std::string>& lines);

// Writes a byte order mark and each line with CR LF under name + ".tmp" in folder, then moves
// that over name; folder is made first when it is missing (its parent must exist). False
// when it did not happen, and the file of that name is then as it was. An empty folder
// keeps nothing and gives false.
bool WriteKeptLines(const std::string& folder, const std::string& name,
                    const std::vector<std::string>& lines, FolderSystem& folders);

}  // namespace kyrc

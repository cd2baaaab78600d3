// Finding the picture files of the wallpaper folders.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/wallpaper_list.h"

namespace kyrc {

// Directory entries matching a path pattern, with the system's wildcard rules.
class DirectoryEnumerator {
public:
    virtual ~DirectoryEnumerator() = default;

    // Calls onEntry with the name of every entry that matches pattern, whatever its attributes.
    // A folder that is missing or unreadable gives no entries. The enumeration is closed also
    // when onEntry throws.
    virtual void Enumerate(const std::string& pattern,
                           const std::function<void(const std::string& name)>& onEntry) const = 0;
};

// Everything up to and including the last backslash or colon of pattern ("" when none).
std::string PatternFolder(const std::string& pattern);

// Appends folder part + name for every entry matching pattern, in the order they are found.
void AddMatchingFiles(const DirectoryEnumerator& dir, const std::string& pattern,
                      std::vector<std::string>& list);

// The same, adding one by one into a sorted list.
void AddMatchingFiles(const DirectoryEnumerator& dir, const std::string& pattern,
                      WallpaperList& list);

// The wildcard names searched in every folder.
std::vector<std::string> WallpaperPatterns(bool jpegEnabled);

// Every match of the patterns in each folder, folders first to last, unsorted. Empty folder
// entries are skipped.
std::vector<std::string> CollectWallpaperFiles(const DirectoryEnumerator& dir,
                                               const std::vector<std::string>& folders,
                                               bool jpegEnabled);

// Empties list and fills it anew from the folders; subfolders are not searched.
void BuildWallpaperList(WallpaperList& list, const DirectoryEnumerator& dir,
                        const std::vector<std::string>& folders, bool jpegEnabled);

}  // namespace kyrc

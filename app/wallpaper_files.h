// Finding the picture files of the wallpaper folders.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/wallpaper_list.h"
#include "platform/directory.h"

namespace kyrc {

// Everything up to and including the last backslash or colon of pattern ("" when none).
std::string PatternFolder(const std::string& pattern);

// True when the file name's own extension, after its last dot, is BMP or DIB, or with jpeg
// JPG or JPEG, in any letter case. A short 8.3 name plays no part.
bool IsWallpaperName(const std::string& name, bool jpeg_enabled);

// Reads folder once and appends JoinPath(folder, name) for every file whose name passes
// IsWallpaperName, in the order found. Subfolders are not pictures and are left out.
void AddMatchingFiles(const DirectoryEnumerator& dir, const std::string& folder, bool jpeg_enabled,
                      std::vector<std::string>& list);

// The same, adding one by one into a sorted list.
void AddMatchingFiles(const DirectoryEnumerator& dir, const std::string& folder, bool jpeg_enabled,
                      WallpaperList& list);

// The pictures of each folder, folders first to last, unsorted. Empty folder entries are
// skipped.
std::vector<std::string> CollectWallpaperFiles(const DirectoryEnumerator& dir,
                                               const std::vector<std::string>& folders,
                                               bool jpeg_enabled);

// Empties list and fills it anew from the folders; subfolders are not searched.
void BuildWallpaperList(WallpaperList& list, const DirectoryEnumerator& dir,
                        const std::vector<std::string>& folders, bool jpeg_enabled);

}  // namespace kyrc

// Finding the picture files of the wallpaper folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/wallpaper_list.h"
#include "platform/directory.h"

namespace kyrc {

// Where the list comes from, read from the settings each time the list is built.
struct WallpaperSources {
    std::vector<std::string> folders;
    bool jpeg_enabled = false;
    bool png_webp_enabled = false;
    // Each folder with its whole tree, links followed once.
    bool subfolders = false;

    bool operator==(const WallpaperSources& other) const;
    bool operator!=(const WallpaperSources& other) const { return !(*this == other); }
};

// Everything up to and including the last backslash or colon of pattern ("" when none).
std::string PatternFolder(const std::string& pattern);

// True when the file name's own extension, after its last dot, is BMP or DIB, with jpeg JPG
// or JPEG, with png_webp PNG or WEBP, in any letter case. A short 8.3 name plays no part.
bool IsWallpaperName(const std::string& name, bool jpeg_enabled, bool png_webp_enabled = false);

// Reads folder once and appends JoinPath(folder, name) for every file whose name passes
// IsWallpaperName, in the order found. Subfolders are not pictures and are left out.
void AddMatchingFiles(const DirectoryEnumerator& dir, const std::string& folder, bool jpeg_enabled,
                      std::vector<std::string>& list);

// The same, adding one by one into a sorted list.
void AddMatchingFiles(const DirectoryEnumerator& dir, const std::string& folder, bool jpeg_enabled,
                      WallpaperList& list);

// A folder as it was when its entries were read: what tells later whether it has changed.
struct FolderStamp {
    std::string path;  // with its trailing backslash
    FileId id;
    // As DirectoryEnumerator::LastWriteTime gives it: kNoFolder, or 0 when not known.
    std::uint64_t last_write = 0;

    bool operator==(const FolderStamp& other) const {
        return path == other.path && id == other.id && last_write == other.last_write;
    }
};

struct CollectedWallpapers {
    std::vector<std::string> pictures;  // in the order found
    std::vector<FolderStamp> folders;   // every folder opened or tried, in that order
};

// How the caller follows a collection and stops it. Both are asked between folders and
// every kWatchEntries entries.
struct CollectWatch {
    std::function<bool()> cancelled;
    std::function<void(std::size_t pictures)> progress;
};
constexpr std::size_t kWatchEntries = 256;

// The pictures of the sources' folders, first to last, unsorted; empty folder entries are
// skipped. A folder that is missing or cannot be read adds nothing. With subfolders each
// folder is read once however many paths lead to it (told by FileId where the enumerator
// knows it, else by path), so a list folder inside another adds nothing twice; without, each
// list folder is read as written. False when cancelled, with what was found until then.
bool CollectWallpaperFiles(const DirectoryEnumerator& dir, const WallpaperSources& sources,
                           CollectedWallpapers& found, const CollectWatch& watch = {});

// Without subfolders and PNG or WebP.
std::vector<std::string> CollectWallpaperFiles(const DirectoryEnumerator& dir,
                                               const std::vector<std::string>& folders,
                                               bool jpeg_enabled);

// Empties list and fills it anew from the sources.
void BuildWallpaperList(WallpaperList& list, const DirectoryEnumerator& dir,
                        const WallpaperSources& sources);
void BuildWallpaperList(WallpaperList& list, const DirectoryEnumerator& dir,
                        const std::vector<std::string>& folders, bool jpeg_enabled);

}  // namespace kyrc

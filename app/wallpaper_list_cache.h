// The wallpaper list kept in a file between runs, so that a start can change the wallpaper
// before the folders have been read again.
//
// A kept list is used only for the same sources in the same order, and only while every
// folder it read still has the last write time it had then; the folders are read again in
// the background all the same, and their list replaces the kept one. A picture removed behind
// a folder time that did not change goes the way of any picture that cannot be set: it
// leaves the list.
#pragma once

#include <string>
#include <vector>

#include "app/wallpaper_files.h"
#include "platform/directory.h"

namespace kyrc {

struct WallpaperListSnapshot {
    std::string order;  // the PathCollation's name
    WallpaperSources sources;
    std::vector<FolderStamp> folders;   // every folder the build opened or tried
    std::vector<std::string> pictures;  // sorted in that order, without repeats

    bool operator==(const WallpaperListSnapshot& other) const {
        return order == other.order && sources == other.sources && folders == other.folders &&
               pictures == other.pictures;
    }
};

// Writes snapshot to a file beside path that then replaces path, so that a reader finds the
// old file or the new one whole. False when it could not be written (nothing is left behind).
bool WriteWallpaperListCache(const std::string& path, const WallpaperListSnapshot& snapshot);

// The snapshot kept at path; false when there is none, or it is damaged or of another
// format, and then snapshot is left empty.
bool ReadWallpaperListCache(const std::string& path, WallpaperListSnapshot& snapshot);

// True when snapshot was made in this order (a named one) from these sources and every
// folder it read answers LastWriteTime as it did then: one query per folder. A time that was
// not known never matches.
bool SnapshotStillHolds(const WallpaperListSnapshot& snapshot, const std::string& order,
                        const WallpaperSources& sources, const DirectoryEnumerator& dir);

}  // namespace kyrc

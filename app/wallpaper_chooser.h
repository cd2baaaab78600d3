// The wallpaper list, the picture chosen last, and the four orders of picking the next one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/random_pick.h"
#include "app/wallpaper_files.h"
#include "app/wallpaper_list.h"

namespace kyrc {

// Item indexes of the order radio group; -1 means no item is selected.
enum PickOrder : int {
    poFileName = 0,
    poReverseName = 1,
    poRandom = 2,
    poShuffle = 3,
};

class WallpaperChooser {
public:
    using SourceReader = std::function<WallpaperSources()>;

    // The references must outlive the chooser.
    WallpaperChooser(PathCollation collation, const DirectoryEnumerator& dir, const Clock& clock,
                     SourceReader sources);

    // Empties the list and fills it from the folders as they stand now.
    void BuildWallpaperList();

    // The next picture by order (an item index of the order group), or "" when there is none:
    // the list is empty, or no order is selected and the current picture is not in the list.
    // Shuffle removes the pick and rebuilds the list once it is used up.
    std::string NextWallpaper(int order);

    // Takes a picture that could not be set out of the list; rebuilds the list once failures
    // have emptied it. False when the picture was not in the list.
    bool DropWallpaper(const std::string& picture);

    const WallpaperList& List() const { return list_; }
    const std::string& CurrentWallpaper() const { return current_; }

private:
    int DrawOtherThanCurrent(int n);

    WallpaperList list_;
    std::string current_;
    const DirectoryEnumerator& dir_;
    const Clock& clock_;
    SourceReader sources_;
    RandomGenerator random_;
};

}  // namespace kyrc

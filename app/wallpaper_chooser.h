// The wallpaper list, the picture chosen last, and the four orders of picking the next one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/random_pick.h"
#include "app/resume_state.h"
#include "app/wallpaper_files.h"
#include "app/wallpaper_list.h"
#include "app/wallpaper_list_build.h"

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
    // Runs on the list after every build (such as taking out the excluded pictures).
    using ListFilter = std::function<void(WallpaperList&)>;

    // The references must outlive the chooser.
    WallpaperChooser(PathCollation collation, const DirectoryEnumerator& dir, const Clock& clock,
                     SourceReader sources);

    // Empties the list and fills it from the folders as they stand now, on this thread, then
    // runs the filter; a build running off it is cancelled.
    void BuildWallpaperList();

    // None by default. Takes effect at the next build, and on every list a build hands over.
    void SetListFilter(ListFilter filter) { filter_ = std::move(filter); }

    // Goes on from a state an earlier run kept, over the list built now: the picture shown
    // last becomes the current one, and in shuffle order the list keeps only this round's
    // pictures not yet shown (the whole list again when none of them is left in it).
    void Resume(const ResumeState& state, int order);

    // The state to go on from later: the current picture and, in shuffle order, the list.
    ResumeState StateToResume(int order) const;

    // Builds off this thread from now on: events run on the worker (the window posts itself
    // a message from them and calls TakeFinishedList), and the list's own rebuilds (a shuffle
    // round used up, failures emptying it) start a build instead of reading the folders here.
    // cache_path ("" for none) keeps the list between runs. Before the first BeginBuild.
    void BuildInBackground(WallpaperListBuildEvents events, std::string cache_path = "");

    // Starts a build of the list from the sources as they stand now and returns at once; the
    // list in use stays until TakeFinishedList. With from_cache a list kept from an earlier
    // run comes first when its folders have not changed since.
    void BeginBuild(bool from_cache = false);
    // A build runs, or its list waits to be taken.
    bool IsBuilding() const { return build_.Running(); }
    // The builds run off this thread.
    bool Background() const { return background_; }
    // Whether builds from now on keep the list between runs (in the path BuildInBackground
    // was given).
    void KeepList(bool keep) { build_.SetCachePath(keep ? cache_path_ : std::string()); }
    // Puts the finished list in place of the one in use, as BuildWallpaperList would (a new
    // shuffle round begins); false when there is none yet. Throws what the build threw.
    bool TakeFinishedList();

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

    // A rebuild that the list itself needs: here, or off this thread.
    void Rebuild();

    PathCollation collation_;
    WallpaperList list_;
    std::string current_;
    const DirectoryEnumerator& dir_;
    const Clock& clock_;
    SourceReader sources_;
    ListFilter filter_;
    RandomGenerator random_;
    WallpaperListBuild build_;
    std::string cache_path_;
    bool background_ = false;
};

}  // namespace kyrc

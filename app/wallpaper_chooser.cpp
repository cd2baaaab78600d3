/*
 * Keeps the list of candidate pictures and picks the next one by order, relative to the picture
 * chosen last. In shuffle order the list doubles as the record of the round: each pick is deleted
 * from it, and an empty list triggers a rebuild. Rebuilds run on the calling thread until
 * BuildInBackground is called; after that they only start a build, and the owner must call
 * TakeFinishedList to bring its result into use.
 */
#include "app/wallpaper_chooser.h"

#include <algorithm>
#include <utility>

#include "core/text.h"

namespace kyrc {

// Members initialise in declaration order, so collation_ and list_ have read the parameter before
// build_ moves it away.
WallpaperChooser::WallpaperChooser(PathCollation collation, const DirectoryEnumerator& dir,
                                   const Clock& clock, SourceReader sources)
    : collation_(collation),
      list_(collation),
      dir_(dir),
      clock_(clock),
      sources_(std::move(sources)),
      build_(dir, std::move(collation)) {}

void WallpaperChooser::BuildWallpaperList() {
    build_.Cancel();
    kyrc::BuildWallpaperList(list_, dir_, sources_());
    if (filter_) filter_(list_);
}

void WallpaperChooser::Resume(const ResumeState& state, int order) {
    current_ = state.last_picture;
    if (order != poShuffle || state.round_left.empty()) return;
    WallpaperList left(collation_);
    left.Assign(state.round_left);
    // Keeps the overlap of both lists: pictures gone from the folders stay out, and ones added
    // since the state was kept wait for the next round.
    list_.RemoveIf([&left](const std::string& path) { return left.IndexOf(path) < 0; });
    if (list_.Empty()) BuildWallpaperList();
}

ResumeState WallpaperChooser::StateToResume(int order) const {
    ResumeState state;
    state.last_picture = current_;
    // NextWallpaper deletes each shuffle pick, so what remains in the list is exactly what the
    // round has yet to show.
    if (order == poShuffle) state.round_left = list_.Items();
    return state;
}

void WallpaperChooser::BuildInBackground(WallpaperListBuildEvents events, std::string cache_path) {
    build_.SetEvents(std::move(events));
    cache_path_ = std::move(cache_path);
    build_.SetCachePath(cache_path_);
    background_ = true;
}

void WallpaperChooser::BeginBuild(bool from_cache) { build_.Start(sources_(), from_cache); }

bool WallpaperChooser::TakeFinishedList() {
    std::vector<std::string> sorted;
    if (!build_.TakeFinished(sorted)) return false;
    build_.Discard(list_.AssignSorted(std::move(sorted)));
    if (filter_) filter_(list_);
    return true;
}

void WallpaperChooser::Rebuild() {
    if (!background_) {
        BuildWallpaperList();
    } else if (!IsBuilding()) {
        // A build under way brings the whole list anyway.
        BeginBuild();
    }
}

int WallpaperChooser::DrawOtherThanCurrent(int n) {
    random_.SeedFrom(clock_);
    const auto count = static_cast<std::uint32_t>(n);
    int i = static_cast<int>(random_.Draw(count));
    // The generator has full period, so it meets an entry other than the current one if
    // there is any; only a comparison that keeps case apart could leave none.
    const auto& items = list_.Items();
    // Without this check the loop below would never end when every entry matches the current
    // picture.
    const bool other = std::any_of(items.begin(), items.end(), [this](const std::string& p) {
        return !SameTextAscii(p, current_);
    });
    while (other && SameTextAscii(list_[i], current_)) i = static_cast<int>(random_.Draw(count));
    return i;
}

std::string WallpaperChooser::NextWallpaper(int order) {
    const int n = list_.Count();
    if (n == 0) return std::string();
    int i = list_.IndexOf(current_);
    switch (order) {
    case poFileName:
        // A current picture missing from the list has index -1, which gives 0, the first entry.
        // The last entry wraps to 0 as well.
        i = (i + 1) % n;
        break;
    case poReverseName:
        // Adding n keeps the dividend from going negative at the first entry: with n = 5, index 0
        // gives 4, the last one.
        i = (i + n - 1) % n;
        break;
    case poRandom:
    case poShuffle:
        i = n > 1 ? DrawOtherThanCurrent(n) : 0;
        break;
    default:
        // No order selected: the current picture again, or nothing when it has left the list.
        if (i < 0) return std::string();
        break;
    }
    std::string picture = list_[i];
    current_ = picture;
    if (order == poShuffle) {
        // The name was copied above, so deleting the entry cannot affect the result. With
        // background builds the list then stays empty, and further calls return "", until
        // TakeFinishedList delivers the new round.
        list_.Delete(i);
        if (list_.Empty()) Rebuild();
    }
    return picture;
}

bool WallpaperChooser::DropWallpaper(const std::string& picture) {
    const bool removed = list_.Remove(picture);
    if (list_.Empty()) Rebuild();
    return removed;
}

}  // namespace kyrc

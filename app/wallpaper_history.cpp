/*
 * Keeps a bounded queue of picture sets and a position in it: Push cuts off what lies before the
 * position and adds in front, StepBack moves the position towards older sets.
 */
#include "app/wallpaper_history.h"

#include <utility>

namespace kyrc {

WallpaperHistory::WallpaperHistory(const FileProbe& files, std::size_t limit)
    : files_(files), limit_(limit > 0 ? limit : 1) {}

void WallpaperHistory::Push(PictureSet pictures) {
    if (pictures.empty()) return;
    // The set shown now becomes the front: with D, C, B, A at position 2, pushing E gives E, B, A.
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ = 0;
    if (!entries_.empty() && entries_.front() == pictures) return;
    entries_.push_front(std::move(pictures));
    if (entries_.size() > limit_) entries_.resize(limit_);
}

std::optional<PictureSet> WallpaperHistory::StepBack() {
    for (std::size_t at = position_ + 1; at < entries_.size(); ++at) {
        PictureSet there;
        for (const std::string& picture : entries_[at])
            if (files_.FileExists(picture)) there.push_back(picture);
        if (!there.empty()) {
            position_ = at;
            return there;
        }
    }
    return std::nullopt;
}

}  // namespace kyrc

// The wallpapers shown last, to step back through (前の壁紙に戻す).
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/local_files.h"

namespace kyrc {

// The pictures of one change: one per monitor, the primary monitor's first; a single
// picture with one monitor.
using PictureSet = std::vector<std::string>;

// Newest first, at most a limit of entries, the one shown now among them. Stepping back
// moves a position through the entries and leaves the wallpaper list and its current
// picture alone; the next change of the cycle drops the entries stepped back over (they
// were seen again on the way back) and becomes the newest.
class WallpaperHistory {
public:
    static constexpr std::size_t kLimit = 20;

    // files must outlive the history.
    explicit WallpaperHistory(const FileProbe& files, std::size_t limit = kLimit);

    // A change of the cycle has shown pictures (not a step back, which shows an entry that
    // is here already). An empty set is not kept; a set equal to the one shown now is not
    // kept twice.
    void Push(PictureSet pictures);

    // The entry before the one shown now whose pictures are not all gone, with those that
    // are gone left out (the rest keep their order); the position moves to it. Nothing when
    // there is none: the position stays, so stepping back past the oldest does nothing.
    std::optional<PictureSet> StepBack();

    // Newest first.
    const std::deque<PictureSet>& Entries() const { return entries_; }
    // The index in Entries of the set shown now; 0 after a change.
    std::size_t Position() const { return position_; }

private:
    const FileProbe& files_;
    std::size_t limit_;
    std::deque<PictureSet> entries_;
    std::size_t position_ = 0;
};

}  // namespace kyrc

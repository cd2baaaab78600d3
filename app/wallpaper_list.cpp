/*
 * Orders picture paths by a collation and keeps them free of repeats. SortedWallpaperPaths does
 * this for a whole batch, and Assign stores its result; Add instead finds the place of a single
 * path by binary search. IndexOf and Remove use the same search, so each change to the entries has
 * to leave them in the order of the collation's compare.
 */
#include "app/wallpaper_list.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/text.h"

namespace kyrc {

namespace {

unsigned char FoldAscii(char c) {
    // Unsigned, so that UTF-8 bytes from 0x80 up sort above ASCII, as they do when std::string
    // compares the keys.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

}  // namespace

int CompareTextAscii(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldAscii(a[i]);
        const unsigned char y = FoldAscii(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // One text is a prefix of the other here, and the shorter sorts first: "a.bmp" comes before
    // "A.BMP2", while "a.bmp" and "A.BMP" are equal.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string SortKeyAscii(const std::string& path) {
    return UpperAscii(path);
}

PathCollation AsciiCollation() { return PathCollation{CompareTextAscii, SortKeyAscii, "ascii"}; }

// With the ASCII collation, "b.bmp", "A.bmp", "B.BMP" are ordered as positions 1, 0, 2; position 2
// repeats position 0, so the result is "A.bmp", "b.bmp". Key and compare must agree, because a
// list sorted by keys is later searched with compare.
std::vector<std::string> SortedWallpaperPaths(std::vector<std::string> paths,
                                              const PathCollation& collation) {
    const PathCompare& compare = collation.compare;
    const PathSortKey& sort_key = collation.sort_key;
    // Positions are sorted, not the strings, with the position as the last criterion: among
    // equal paths the one met first leads its run and stays, as when adding one by one.
    std::vector<std::uint32_t> order(paths.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::vector<std::string> keys;
    if (sort_key) {
        keys.reserve(paths.size());
        for (const auto& path : paths) keys.push_back(sort_key(path));
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int r = keys[a].compare(keys[b]);
            return r < 0 || (r == 0 && a < b);
        });
    } else {
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int r = compare(paths[a], paths[b]);
            return r < 0 || (r == 0 && a < b);
        });
    }
    std::vector<std::string> sorted;
    sorted.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t at = order[i];
        // Equal paths are neighbours now, so one look back finds a repeat. Without keys the look
        // goes to sorted.back(), as the string at the previous position may have been moved out of
        // paths.
        const bool repeat = i > 0 && (sort_key ? keys[order[i - 1]] == keys[at]
                                               : compare(sorted.back(), paths[at]) == 0);
        if (!repeat) sorted.push_back(std::move(paths[at]));
    }
    return sorted;
}

WallpaperList::WallpaperList(PathCollation collation) : collation_(std::move(collation)) {}

std::size_t WallpaperList::LowerBound(const std::string& path) const {
    const auto at = std::lower_bound(items_.begin(), items_.end(), path,
                                     [this](const std::string& entry, const std::string& p) {
                                         return collation_.compare(entry, p) < 0;
                                     });
    return static_cast<std::size_t>(at - items_.begin());
}

bool WallpaperList::Add(const std::string& path) {
    const std::size_t at = LowerBound(path);
    if (at < items_.size() && collation_.compare(items_[at], path) == 0) return false;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), path);
    return true;
}

void WallpaperList::Assign(std::vector<std::string> paths) {
    items_ = SortedWallpaperPaths(std::move(paths), collation_);
}

// The order is taken on trust; a list sorted any other way would mislead LowerBound. The swap
// copies no strings.
std::vector<std::string> WallpaperList::AssignSorted(std::vector<std::string> sorted) {
    items_.swap(sorted);
    return sorted;
}

int WallpaperList::IndexOf(const std::string& path) const {
    const std::size_t at = LowerBound(path);
    if (at < items_.size() && collation_.compare(items_[at], path) == 0) {
        return static_cast<int>(at);
    }
    return -1;
}

bool WallpaperList::Remove(const std::string& path) {
    const int at = IndexOf(path);
    if (at < 0) return false;
    Delete(at);
    return true;
}

// index must lie between 0 and Count() - 1; it is not checked here.
void WallpaperList::Delete(int index) {
    items_.erase(items_.begin() + index);
}

int WallpaperList::RemoveIf(const std::function<bool(const std::string&)>& drop) {
    const auto kept = std::remove_if(items_.begin(), items_.end(), drop);
    // Counted before the erase, which invalidates kept.
    const auto removed = items_.end() - kept;
    items_.erase(kept, items_.end());
    return static_cast<int>(removed);
}

}  // namespace kyrc

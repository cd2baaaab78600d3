#include "app/wallpaper_list.h"

#include <algorithm>
#include <utility>

namespace kyrc {

namespace {

unsigned char FoldAscii(char c) {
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
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

WallpaperList::WallpaperList(PathCompare compare) : compare_(std::move(compare)) {}

std::size_t WallpaperList::LowerBound(const std::string& path) const {
    const auto at = std::lower_bound(
        items_.begin(), items_.end(), path,
        [this](const std::string& entry, const std::string& p) { return compare_(entry, p) < 0; });
    return static_cast<std::size_t>(at - items_.begin());
}

bool WallpaperList::Add(const std::string& path) {
    const std::size_t at = LowerBound(path);
    if (at < items_.size() && compare_(items_[at], path) == 0) return false;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), path);
    return true;
}

void WallpaperList::Assign(std::vector<std::string> paths) {
    // Stable, so among equal paths the one met first leads its run and survives the unique.
    std::stable_sort(paths.begin(), paths.end(), [this](const std::string& a, const std::string& b) {
        return compare_(a, b) < 0;
    });
    const auto end = std::unique(paths.begin(), paths.end(),
                                 [this](const std::string& a, const std::string& b) {
                                     return compare_(a, b) == 0;
                                 });
    paths.erase(end, paths.end());
    items_ = std::move(paths);
}

int WallpaperList::IndexOf(const std::string& path) const {
    const std::size_t at = LowerBound(path);
    if (at < items_.size() && compare_(items_[at], path) == 0) return static_cast<int>(at);
    return -1;
}

bool WallpaperList::Remove(const std::string& path) {
    const int at = IndexOf(path);
    if (at < 0) return false;
    Delete(at);
    return true;
}

void WallpaperList::Delete(int index) {
    items_.erase(items_.begin() + index);
}

}  // namespace kyrc

#include "app/wallpaper_list.h"

#include <algorithm>
#include <utility>

#include "core/text.h"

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

std::string SortKeyAscii(const std::string& path) {
    return UpperAscii(path);
}

PathCollation AsciiCollation() {
    return PathCollation{CompareTextAscii, SortKeyAscii};
}

WallpaperList::WallpaperList(PathCollation collation)
    : compare_(std::move(collation.compare)), sortKey_(std::move(collation.sortKey)) {}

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
    // Sorted with the position as the last criterion, so among equal paths the one met first
    // leads its run and stays: the same result as adding them one by one.
    struct Tagged {
        std::string path;
        std::string key;
        std::size_t order;
    };
    std::vector<Tagged> tagged;
    tagged.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::string key = sortKey_ ? sortKey_(paths[i]) : std::string();
        tagged.push_back({std::move(paths[i]), std::move(key), i});
    }
    items_.clear();
    items_.reserve(tagged.size());
    if (sortKey_) {
        std::sort(tagged.begin(), tagged.end(), [](const Tagged& a, const Tagged& b) {
            const int r = a.key.compare(b.key);
            return r < 0 || (r == 0 && a.order < b.order);
        });
        for (std::size_t i = 0; i < tagged.size(); ++i) {
            if (i == 0 || tagged[i].key != tagged[i - 1].key) {
                items_.push_back(std::move(tagged[i].path));
            }
        }
    } else {
        std::sort(tagged.begin(), tagged.end(), [this](const Tagged& a, const Tagged& b) {
            const int r = compare_(a.path, b.path);
            return r < 0 || (r == 0 && a.order < b.order);
        });
        for (auto& t : tagged) {
            if (items_.empty() || compare_(items_.back(), t.path) != 0) {
                items_.push_back(std::move(t.path));
            }
        }
    }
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

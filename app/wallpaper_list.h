// The sorted, duplicate-free list of candidate picture paths.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kyrc {

// Three-way comparison of two paths: below, at or above zero.
using PathCompare = std::function<int(const std::string&, const std::string&)>;

// A byte string per path whose plain byte order is the order of the comparison it goes with;
// equal keys for equal paths.
using PathSortKey = std::function<std::string(const std::string&)>;

// Byte order after folding ASCII letters to upper case; the portable stand-in for the
// user locale's case-insensitive comparison. Its key is the folded text.
int CompareTextAscii(const std::string& a, const std::string& b);
std::string SortKeyAscii(const std::string& path);

// How paths are ordered. The bulk build sorts by the keys when there are any (one key per
// path is far cheaper than a system comparison per step of the sort), else by compare.
struct PathCollation {
    PathCompare compare;
    PathSortKey sort_key;
    // Tells orders apart where a list is kept between runs; "" for an order of no name.
    std::string name = std::string();
};

// CompareTextAscii with its key.
PathCollation AsciiCollation();

// paths in the collation's order without repeats, the spelling met first kept: the list that
// adding each in turn would give, in O(n log n).
std::vector<std::string> SortedWallpaperPaths(std::vector<std::string> paths,
                                              const PathCollation& collation);

// Paths kept in ascending order of the injected comparison; a path that compares equal to an
// entry already present is ignored, so the spelling added first stays.
class WallpaperList {
public:
    explicit WallpaperList(PathCollation collation = AsciiCollation());

    // Inserts at the search position; false when an equal entry is already there.
    bool Add(const std::string& path);

    // Replaces the contents by paths as if each had been added in turn, in O(n log n).
    void Assign(std::vector<std::string> paths);

    // Takes over paths already as SortedWallpaperPaths gives them for this list's collation;
    // what the list held before comes back.
    std::vector<std::string> AssignSorted(std::vector<std::string> sorted);

    // Position of the entry equal to path, or -1.
    int IndexOf(const std::string& path) const;

    // Removes the entry equal to path; false when there is none.
    bool Remove(const std::string& path);
    void Delete(int index);
    // Removes every entry for which drop holds, keeping the order of the rest, in one pass;
    // the number removed.
    int RemoveIf(const std::function<bool(const std::string&)>& drop);
    void Clear() { items_.clear(); }

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    const std::string& operator[](int index) const { return items_[index]; }
    const std::vector<std::string>& Items() const { return items_; }

    const PathCollation& Collation() const { return collation_; }

private:
    // First position whose entry does not sort below path.
    std::size_t LowerBound(const std::string& path) const;

    PathCollation collation_;
    std::vector<std::string> items_;
};

}  // namespace kyrc

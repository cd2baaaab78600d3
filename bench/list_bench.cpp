/*
 * Times the list build over generated folders held in memory against std::sort on the same names,
 * so that no disk access enters either figure. One GeneratedDirectory serves all rounds of a
 * count. The timed build starts from the enumerator, while the timed sort starts from names
 * collected beforehand, so the ratio also holds the cost of gathering and testing the entries.
 */
#include "bench/list_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/wallpaper_files.h"

namespace kyrc {

namespace {

constexpr int kFolders = 20;

// Folders of generated names in no particular order, as a FAT volume lists them; a tenth of
// them are not pictures.
class GeneratedDirectory : public DirectoryEnumerator {
public:
    explicit GeneratedDirectory(int count) {
        // The fixed seed gives the same names in every run, which keeps results comparable.
        std::mt19937 rng(12345);
        const char* words[] = {"Sunset", "beach", "IMG_", "Mountain", "壁紙", "dsc", "Snow",
                               "sky", "Tokyo", "flower"};
        const char* exts[] = {".bmp", ".JPG", ".dib", ".jpeg", ".bmp", ".jpg", ".JPG",
                              ".jpg", ".jpg", ".txt"};
        for (int f = 0; f < kFolders; ++f) {
            folders_.push_back("D:\\Wallpapers\\Set" + std::to_string(f));
        }
        for (int k = 0; k < count; ++k) {
            std::string name = words[rng() % 10];
            name += std::to_string(rng() % 1000000);
            if (rng() % 3 == 0) name += words[rng() % 10];
            name += exts[rng() % 10];
            // Names go round the folders: 0, 20 and 40 all land in Set0. The key ends in a
            // backslash that folders_ lacks, and Enumerate looks up the exact text, so a folder
            // asked for without it appears empty.
            by_folder_[folders_[size_t(k % kFolders)] + "\\"].push_back({name, false});
        }
    }

    void Enumerate(const std::string& folder,
                   const std::function<void(const DirectoryEntry&)>& on_entry) const override {
        const auto it = by_folder_.find(folder);
        if (it == by_folder_.end()) return;
        for (const auto& entry : it->second) on_entry(entry);
    }

    const std::vector<std::string>& Folders() const { return folders_; }

private:
    std::map<std::string, std::vector<DirectoryEntry>> by_folder_;
    std::vector<std::string> folders_;
};

template <typename F>
double Milliseconds(F&& f) {
    // A steady clock, since one that follows the system time could jump during a measurement.
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

struct Spread {
    double min, median, max;
};

// Needs at least one value. It sorts its own copy, so the caller's order stays. For an even count
// the median is the upper of the middle two: index 2 of 4 values.
Spread Summary(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return Spread{v.front(), v[v.size() / 2], v.back()};
}

}  // namespace

int RunListBench(int argc, char** argv, const PathCollation& collation, const char* label) {
    std::vector<int> counts;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            // Text that is not a number gives 0 from atoi and so becomes a count of 1.
            counts.push_back(std::max(1, std::atoi(argv[i])));
        }
    }
    if (counts.empty()) counts = {10000, 100000, 1000000};
    std::printf("wallpaper list, %s; floor: std::sort with operator< of the same names\n", label);
    std::printf("%9s %9s  %-26s %-26s %s\n", "names", "entries", "list build ms min/med/max",
                "std::sort ms min/med/max", "ratio");
    for (const int count : counts) {
        const GeneratedDirectory dir(count);
        const std::vector<std::string> names = CollectWallpaperFiles(dir, dir.Folders(), true);
        // Fewer runs where one run takes seconds.
        const int n = count >= 1000000 ? std::min(runs, 3) : runs;
        std::vector<double> build, sort;
        std::size_t entries = 0;
        for (int r = 0; r < n; ++r) {
            WallpaperList list(collation);
            build.push_back(
                Milliseconds([&] { BuildWallpaperList(list, dir, dir.Folders(), true); }));
            entries = list.Items().size();
            // Generated names can repeat within a folder and the list keeps no repeats, so fewer
            // entries than names is normal; none, or more than names, is not.
            if (entries == 0 || entries > names.size()) {
                std::printf("the list build is wrong: %zu entries\n", entries);
                return 1;
            }
            // Each round needs unsorted input again; the copy is made outside the timing.
            std::vector<std::string> copy = names;
            sort.push_back(Milliseconds([&] { std::sort(copy.begin(), copy.end()); }));
        }
        const Spread b = Summary(build), s = Summary(sort);
        std::printf("%9zu %9zu  %7.1f %8.1f %8.1f   %7.1f %8.1f %8.1f   %5.2f\n",
                    names.size(), entries, b.min, b.median, b.max, s.min, s.median, s.max,
                    b.median / s.median);
    }
    return 0;
}

}  // namespace kyrc

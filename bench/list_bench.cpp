#include "bench/list_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/wallpaper_files.h"
#include "app/wallpaper_list.h"

namespace kyrc {

namespace {

// Folders of generated names in no particular order, as a FAT volume lists them.
class GeneratedDirectory : public DirectoryEnumerator {
public:
    GeneratedDirectory(int count, int folders) {
        std::mt19937 rng(12345);
        const char* words[] = {"Sunset", "beach", "IMG_", "Mountain", "壁紙", "dsc", "Snow",
                               "sky", "Tokyo", "flower"};
        const char* exts[] = {".bmp", ".JPG", ".dib", ".jpeg"};
        for (int k = 0; k < count; ++k) {
            std::string name = words[rng() % 10];
            name += std::to_string(rng() % 1000000);
            if (rng() % 3 == 0) name += words[rng() % 10];
            name += exts[rng() % 4];
            const std::string folder = "D:\\Wallpapers\\Set" + std::to_string(k % folders) + "\\";
            byPattern_[folder + "*" + Ext(name)].push_back(name);
        }
        for (int f = 0; f < folders; ++f) {
            folders_.push_back("D:\\Wallpapers\\Set" + std::to_string(f));
        }
    }

    void Enumerate(const std::string& pattern,
                   const std::function<void(const std::string&)>& onEntry) const override {
        const auto it = byPattern_.find(pattern);
        if (it == byPattern_.end()) return;
        for (const auto& name : it->second) onEntry(name);
    }

    const std::vector<std::string>& Folders() const { return folders_; }

private:
    static std::string Ext(const std::string& name) {
        std::string ext = name.substr(name.rfind('.'));
        for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return ext;
    }

    std::map<std::string, std::vector<std::string>> byPattern_;
    std::vector<std::string> folders_;
};

template <typename F>
double Milliseconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int RunListBench(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const GeneratedDirectory dir(count, 20);
    const PathCollation keyed = AsciiCollation();  // by sort keys, as the program builds
    const PathCollation compareOnly{keyed.compare, nullptr};

    const std::vector<std::string> names = CollectWallpaperFiles(dir, dir.Folders(), true);
    std::vector<double> build, buildCompare, sort, collect;
    std::size_t entries = 0;
    for (int r = 0; r < runs; ++r) {
        WallpaperList list(keyed);
        build.push_back(
            Milliseconds([&] { BuildWallpaperList(list, dir, dir.Folders(), true); }));
        entries = list.Items().size();
        WallpaperList plain(compareOnly);
        buildCompare.push_back(
            Milliseconds([&] { BuildWallpaperList(plain, dir, dir.Folders(), true); }));
        if (plain.Items() != list.Items()) {
            std::printf("the two builds differ\n");
            return 1;
        }
        collect.push_back(
            Milliseconds([&] { CollectWallpaperFiles(dir, dir.Folders(), true); }));
        std::vector<std::string> copy = names;
        sort.push_back(Milliseconds([&] {
            std::sort(copy.begin(), copy.end(), [&](const std::string& a, const std::string& b) {
                return keyed.compare(a, b) < 0;
            });
        }));
    }
    const double b = Median(build), c = Median(buildCompare), s = Median(sort);
    std::printf("wallpaper list: %zu names found, %zu entries, median of %d runs\n",
                names.size(), entries, runs);
    std::printf("  list build by sort keys:             %8.2f ms\n", b);
    std::printf("  list build by the comparison alone:  %8.2f ms\n", c);
    std::printf("  of it the folder search:             %8.2f ms\n", Median(collect));
    std::printf("  std::sort of the same names:         %8.2f ms\n", s);
    std::printf("  ratio to the sort: %.2f by keys, %.2f by comparison (budget 3.00)\n", b / s,
                c / s);
    return 0;
}

}  // namespace kyrc

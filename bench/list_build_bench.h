// The wallpaper list of a large tree built off the window's thread, and the list kept between
// runs, each against what it takes the place of.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/wallpaper_list.h"
#include "platform/directory.h"

namespace kyrc {

// kyrc-bench cache FOLDER CACHE-FILE [RUNS]: the list of FOLDER (with its tree) kept in
// CACHE-FILE, read back and checked against the folders, against the bare directory read
// and the whole build it saves at a start.
int RunCacheBench(int argc, char** argv, const DirectoryEnumerator& dir,
                  const PathCollation& collation);

// kyrc-bench build ROOT [RUNS]: the list of ROOT with its tree built by the chooser in the
// background while this thread waits as a window's would, against the same build on this
// thread: how long this thread is held by each.
int RunBuildBench(int argc, char** argv, const DirectoryEnumerator& dir,
                  const PathCollation& collation);

// Timing helpers shared with the Windows half.
template <typename F>
double Milliseconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread Summary(std::vector<double> v) {
    if (v.empty()) return Spread();
    std::sort(v.begin(), v.end());
    return Spread{v.front(), v[v.size() / 2], v.back()};
}

}  // namespace kyrc

/*
 * Measures two things on a folder tree reached through the caller's enumerator. RunCacheBench
 * builds a list, writes it to a cache file, reads it back and checks it, and sets those times
 * against a bare directory read. RunBuildBench builds the list on the calling thread and then
 * through WallpaperChooser's background build, to show how long the calling thread is held in each
 * case. There the callbacks and the waiting loop share two counters under one mutex.
 */
#include "bench/list_build_bench.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "app/wallpaper_chooser.h"
#include "app/wallpaper_files.h"
#include "app/wallpaper_list_cache.h"
#include "core/paths.h"

namespace kyrc {

namespace {

// Stands still at 0, so nothing that depends on the time of day can differ between rounds.
class SteadyClock : public Clock {
public:
    std::uint32_t MillisecondsSinceMidnightUtc() const override { return 0; }
};

// Both picture kinds and the subfolders are switched on, so both benchmarks go through the whole
// tree under the folder.
WallpaperSources TreeOf(const std::string& folder) {
    WallpaperSources sources;
    sources.folders = {folder};
    sources.jpeg_enabled = true;
    sources.png_webp_enabled = true;
    sources.subfolders = true;
    return sources;
}

// At least 1, because Summary cannot take an empty vector: "0" and "abc" both give 1, and a
// missing argument gives 5.
int Runs(int argc, char** argv, int at) { return argc > at ? std::max(1, std::atoi(argv[at])) : 5; }

}  // namespace

int RunCacheBench(int argc, char** argv, const DirectoryEnumerator& dir,
                  const PathCollation& collation) {
    if (argc < 4) return 2;
    const WallpaperSources sources = TreeOf(argv[2]);
    const std::string cache = argv[3];
    const int runs = Runs(argc, argv, 4);
    std::vector<double> read, kept, check, build;
    std::size_t entries = 0, pictures = 0, folders = 0;
    for (int r = -1; r < runs; ++r) {  // the first round warms the caches and is not counted
        WallpaperListSnapshot snapshot;
        const double built = Milliseconds([&] {
            CollectedWallpapers found;
            CollectWallpaperFiles(dir, sources, found);
            // Must be the name given to SnapshotStillHolds below, which refuses a list made under
            // another one.
            snapshot.order = collation.name;
            snapshot.sources = sources;
            snapshot.folders = std::move(found.folders);
            snapshot.pictures = SortedWallpaperPaths(std::move(found.pictures), collation);
        });
        // Written again in every round and left out of the timings, so the read below is of a file
        // written moments before.
        if (!WriteWallpaperListCache(cache, snapshot)) {
            std::printf("cache: cannot write %s\n", cache.c_str());
            return 1;
        }
        // The bare read of every folder the build read, entries counted and nothing else.
        entries = 0;
        const double bare = Milliseconds([&] {
            // The build recorded the subfolders as well, so a flat loop over its stamps covers the
            // tree without descending.
            for (const auto& f : snapshot.folders) {
                dir.Enumerate(f.path, [&](const DirectoryEntry&) { ++entries; });
            }
        });
        WallpaperListSnapshot back;
        bool holds = false;
        // The result is not needed here: a failed read leaves back empty, and the check that
        // follows then refuses it.
        const double loaded = Milliseconds([&] { ReadWallpaperListCache(cache, back); });
        const double checked = Milliseconds(
            [&] { holds = SnapshotStillHolds(back, collation.name, sources, dir); });
        // Comparing the pictures proves that the list survives the trip through the file. The
        // check also fails when a folder changed since the build, or when its write time is not
        // known, so the tree has to be left alone during a run.
        if (!holds || back.pictures != snapshot.pictures) {
            std::printf("cache: the kept list does not hold\n");
            return 1;
        }
        pictures = back.pictures.size();
        folders = back.folders.size();
        if (r < 0) continue;
        build.push_back(built);
        read.push_back(bare);
        kept.push_back(loaded);
        check.push_back(checked);
    }
    std::vector<double> both;
    // Added round by round, because the median of sums is not the sum of medians: reads of 1, 2, 9
    // with checks of 9, 1, 2 give sums of 10, 3, 11 and a median of 10, while the two medians add
    // up to 4.
    for (std::size_t i = 0; i < kept.size(); ++i) both.push_back(kept[i] + check[i]);
    const Spread b = Summary(build), d = Summary(read), k = Summary(kept), c = Summary(check),
                 t = Summary(both);
    std::printf("list cache of %zu pictures from %zu folders (%zu entries), %d runs, %s\n",
                pictures, folders, entries, runs, collation.name.c_str());
    std::printf("   times in ms min/median/max; ratios of the medians\n");
    std::printf("   %-40s %7.2f/%7.2f/%7.2f\n", "whole build (read, test, sort)", b.min, b.median,
                b.max);
    std::printf("   %-40s %7.2f/%7.2f/%7.2f\n", "bare directory read (the baseline)", d.min,
                d.median, d.max);
    std::printf("   %-40s %7.2f/%7.2f/%7.2f\n", "cache file read", k.min, k.median, k.max);
    std::printf("   %-40s %7.2f/%7.2f/%7.2f\n", "folder times checked", c.min, c.median, c.max);
    std::printf("   %-40s %7.2f/%7.2f/%7.2f  = %.3f x the directory read, %.3f x the build\n",
                "cache read and check", t.min, t.median, t.max, t.median / d.median,
                t.median / b.median);
    return 0;
}

int RunBuildBench(int argc, char** argv, const DirectoryEnumerator& dir,
                  const PathCollation& collation) {
    if (argc < 3) return 2;
    const WallpaperSources sources = TreeOf(argv[2]);
    const int runs = Runs(argc, argv, 3);
    SteadyClock clock;

    std::mutex mutex;
    std::condition_variable changed;
    // Counts the on_ready calls not yet looked at. Like reports, it is changed by the callbacks
    // and read by the loop below, so both are touched only with the mutex held once a build runs.
    int ready = 0;
    std::size_t reports = 0;
    WallpaperListBuildEvents events;
    events.on_progress = [&](std::size_t) {
        const std::lock_guard<std::mutex> lock(mutex);
        ++reports;
    };
    events.on_ready = [&] {
        const std::lock_guard<std::mutex> lock(mutex);
        ++ready;
        changed.notify_all();
    };
    // Declared after the mutex, the condition variable and the counters, and so destroyed before
    // them; the callbacks it is given refer to all of these.
    WallpaperChooser chooser(collation, dir, clock, [&] { return sources; });
    chooser.BuildInBackground(events);

    // The turns of this thread when nothing runs beside it: the floor of the longest wait.
    const auto idle_turns = [&](double for_ms) {
        double turn = 0;
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration<double, std::milli>(for_ms);
        auto last = std::chrono::steady_clock::now();
        while (last < until) {
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate is never true, so the wait lasts its full 2 ms even if something wakes
            // it early. Lock and wait are the same as in the measured loop, which makes the two
            // longest turns comparable.
            changed.wait_for(lock, std::chrono::milliseconds(2), [] { return false; });
            lock.unlock();
            const auto now = std::chrono::steady_clock::now();
            turn = std::max(turn, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        return turn;
    };

    std::vector<double> sync, begin_call, take_call, longest_turn, idle_turn, latency, rate;
    int pictures = 0;
    for (int r = -1; r < runs; ++r) {
        // Each round builds on this thread first and then in the background, so both figures of a
        // round come from nearly the same moment.
        const double blocked = Milliseconds([&] { chooser.BuildWallpaperList(); });
        pictures = chooser.List().Count();
        // Watched for as long as the build just took, since the longest of many turns tends to
        // grow with their number: 400 ms gives at most about 200 turns.
        const double idle = idle_turns(blocked);

        // This thread as a window's: it waits for the build's messages, in turns of 2 ms.
        double begin = 0, take = 0, turn = 0;
        std::size_t reported = 0;
        // Taken before BeginBuild, so the latency includes that call.
        const auto start = std::chrono::steady_clock::now();
        begin = Milliseconds([&] { chooser.BeginBuild(); });
        {
            std::unique_lock<std::mutex> lock(mutex);
            reports = 0;
        }
        bool taken = false;
        auto last = std::chrono::steady_clock::now();
        while (!taken) {
            int seen = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Testing ready rather than relying on the wake-up means that an on_ready which
                // came before the wait is not missed.
                changed.wait_for(lock, std::chrono::milliseconds(2), [&] { return ready > 0; });
                seen = ready;
                // Cleared under the same lock that read it, so a call arriving later is kept for
                // the next turn.
                ready = 0;
                reported = reports;
            }
            const auto now = std::chrono::steady_clock::now();
            turn = std::max(turn, std::chrono::duration<double, std::milli>(now - last).count());
            if (seen > 0) {
                // A ready event may also mean only that the build has ended, so the loop goes on
                // until TakeFinishedList reports a list taken. The longest of these calls is kept.
                take = std::max(take, Milliseconds([&] { taken = chooser.TakeFinishedList(); }));
            }
            // Restarted after the take, which has its own figure, so that turn holds the waiting
            // alone.
            last = std::chrono::steady_clock::now();
        }
        const double took = std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - start)
                                .count();
        // Both builds read the same sources, so differing counts mean a wrong build or a tree that
        // changed in between.
        if (chooser.List().Count() != pictures) {
            std::printf("build: %d pictures in the background, %d here\n", chooser.List().Count(),
                        pictures);
            return 1;
        }
        if (r < 0) continue;
        sync.push_back(blocked);
        begin_call.push_back(begin);
        take_call.push_back(take);
        longest_turn.push_back(turn);
        idle_turn.push_back(idle);
        latency.push_back(took);
        // took is in milliseconds: 30 reports in 600 ms make 50 per second.
        rate.push_back(reported * 1000.0 / took);
    }
    const Spread s = Summary(sync), b = Summary(begin_call), k = Summary(take_call),
                 t = Summary(longest_turn), i = Summary(idle_turn), l = Summary(latency),
                 p = Summary(rate);
    std::printf("list of %d pictures from %s with its tree, %d runs, %s\n", pictures, argv[2], runs,
                collation.name.c_str());
    std::printf("   times in ms min/median/max; ratios of the medians\n");
    std::printf("   %-52s %8.2f/%8.2f/%8.2f\n", "built on this thread: held for (the baseline)",
                s.min, s.median, s.max);
    std::printf("   %-52s %8.2f/%8.2f/%8.2f\n", "built in the background: list taken after", l.min,
                l.median, l.max);
    // Five decimals, because the share can be tiny: 0.2 ms against a build of 400 ms is 0.00050.
    std::printf("   %-52s %8.3f/%8.3f/%8.3f  = %.5f x the baseline\n",
                "  BeginBuild on this thread", b.min, b.median, b.max, b.median / s.median);
    std::printf("   %-52s %8.3f/%8.3f/%8.3f  = %.5f x the baseline\n",
                "  TakeFinishedList on this thread", k.min, k.median, k.max, k.median / s.median);
    std::printf("   %-52s %8.3f/%8.3f/%8.3f  (turns of 2 ms)\n",
                "  longest wait between this thread's turns", t.min, t.median, t.max);
    std::printf("   %-52s %8.3f/%8.3f/%8.3f  (as long, nothing beside)\n",
                "  the same with no build running", i.min, i.median, i.max);
    std::printf("   %-52s %8.1f/%8.1f/%8.1f\n", "  progress reports per second", p.min, p.median,
                p.max);
    return 0;
}

}  // namespace kyrc

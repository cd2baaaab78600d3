/*
 * Builds the sorted picture list on worker threads and passes it through one slot, list_ or
 * error_, guarded by mutex_. Start makes a worker current and cancels the one before; Run may
 * first publish the cached list, then collects, sorts, writes the cache and publishes the end.
 * Publish fills the slot and calls on_ready, after which TakeFinished empties it. Threads are
 * joined only in Reap, which Start, TakeFinished and Discard call in passing and the destructor
 * calls to wait.
 */
#include "app/wallpaper_list_build.h"

#include <utility>

#include "app/wallpaper_list_cache.h"

namespace kyrc {

namespace {

// A list this short is freed at once.
constexpr std::size_t kDiscardAtOnce = 4096;

}  // namespace

struct WallpaperListBuild::Worker {
    std::string cache_path;  // as it was when the build started
    std::atomic<bool> cancelled{false};
    // Set by Publish of the last result, under the build's mutex.
    bool ended = false;
    // The thread has nothing more to do and can be joined.
    std::atomic<bool> done{false};
    std::thread thread;
};

WallpaperListBuild::WallpaperListBuild(const DirectoryEnumerator& dir, PathCollation collation)
    : dir_(dir), collation_(std::move(collation)) {}

WallpaperListBuild::~WallpaperListBuild() {
    // Cancelling first lets a collecting worker stop at its next check, so that the wait does not
    // last for the whole tree.
    Cancel();
    Reap(true);
}

void WallpaperListBuild::SetEvents(WallpaperListBuildEvents events,
                                   std::chrono::milliseconds progress_interval) {
    events_ = std::move(events);
    progress_interval_ = progress_interval;
}

void WallpaperListBuild::SetCachePath(std::string path) { cache_path_ = std::move(path); }

void WallpaperListBuild::Start(const WallpaperSources& sources, bool from_cache) {
    Reap(false);
    auto worker = std::make_shared<Worker>();
    // A copy, so that a later SetCachePath does not change the string while the worker reads it.
    worker->cache_path = cache_path_;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex that Publish holds for its own check: the old worker either filled
        // the slot before this, and is cleared below, or finds itself cancelled.
        if (current_) current_->cancelled = true;
        current_ = worker;
        has_list_ = false;
        list_.clear();
        error_ = nullptr;
    }
    workers_.push_back(worker);
    // The worker is kept alive by workers_ until it is joined.
    Worker* w = worker.get();
    worker->thread = std::thread([this, w, sources, from_cache] {
        Run(*w, sources, from_cache);
        // Last of all, so that a Reap that sees it joins a thread with next to nothing left to do.
        w->done = true;
    });
}

void WallpaperListBuild::Cancel() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (current_) current_->cancelled = true;
    current_.reset();
    has_list_ = false;
    list_.clear();
    error_ = nullptr;
}

bool WallpaperListBuild::Running() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    // An ended build still counts while its list or error waits; one that only confirmed the
    // cached list stops counting once that list is taken.
    return current_ && (!current_->ended || has_list_ || error_);
}

bool WallpaperListBuild::TakeFinished(std::vector<std::string>& sorted, bool* from_cache) {
    Reap(false);
    std::exception_ptr error;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // An error goes out before a waiting list. That list keeps its place, so the next call can
        // still return it.
        std::swap(error, error_);
        if (!error) {
            if (!has_list_) return false;
            has_list_ = false;
            sorted.swap(list_);
            list_.clear();
            if (from_cache) *from_cache = list_from_cache_;
            return true;
        }
    }
    // Thrown after the mutex is released; error_ is already empty, so each error is thrown once.
    std::rethrow_exception(error);
}

void WallpaperListBuild::Discard(std::vector<std::string> list) {
    // A shorter list is freed with the parameter: 4095 paths end here, 4096 go to a worker. That
    // worker is never current_, so Cancel does not reach it.
    if (list.size() < kDiscardAtOnce) return;
    Reap(false);
    auto worker = std::make_shared<Worker>();
    workers_.push_back(worker);
    Worker* w = worker.get();
    worker->thread = std::thread([w, doomed = std::move(list)]() mutable {
        // Frees the strings before done is set, which keeps the work out of the join.
        std::vector<std::string>().swap(doomed);
        w->done = true;
    });
}

void WallpaperListBuild::Reap(bool wait) {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (wait || (*it)->done) {
            (*it)->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void WallpaperListBuild::Publish(Worker& worker, std::vector<std::string>* list, bool from_cache,
                                 bool final, std::exception_ptr error) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (worker.cancelled) return;
        if (list) {
            // What the slot held before goes back to the worker and is freed there, outside the
            // lock.
            list_.swap(*list);
            has_list_ = true;
            list_from_cache_ = from_cache;
        }
        if (error) error_ = error;
        if (final) worker.ended = true;
    }
    // Called without the mutex, so that a TakeFinished it prompts need not wait for the callback
    // to return.
    if (events_.on_ready) events_.on_ready();
}

void WallpaperListBuild::Run(Worker& worker, const WallpaperSources& sources, bool from_cache) {
    try {
        WallpaperListSnapshot kept;
        bool have_kept = false;
        if (from_cache && !worker.cache_path.empty()) {
            bool read = false;
            {
                const std::lock_guard<std::mutex> lock(cache_mutex_);
                read = ReadWallpaperListCache(worker.cache_path, kept);
            }
            if (read && SnapshotStillHolds(kept, collation_.name, sources, dir_)) {
                have_kept = true;
                // Publish swaps its list away, and kept.pictures is needed below for the
                // comparison with the new build.
                std::vector<std::string> copy = kept.pictures;
                Publish(worker, &copy, true, false);
            }
        }

        using Clock = std::chrono::steady_clock;
        Clock::time_point next_report = Clock::now() + progress_interval_;
        std::size_t reported = 0;
        CollectWatch watch;
        watch.cancelled = [&worker] { return worker.cancelled.load(); };
        watch.progress = [&](std::size_t pictures) {
            // reported starts at 0, so nothing is reported until a first picture is found.
            if (!events_.on_progress || pictures == reported) return;
            const Clock::time_point now = Clock::now();
            if (now < next_report) return;
            next_report = now + progress_interval_;
            reported = pictures;
            if (!worker.cancelled) events_.on_progress(pictures);
        };
        CollectedWallpapers found;
        // False means cancelled: this worker is no longer current_, so it ends without publishing.
        if (!CollectWallpaperFiles(dir_, sources, found, watch)) return;

        WallpaperListSnapshot built;
        built.order = collation_.name;
        built.sources = sources;
        built.folders = std::move(found.folders);
        built.pictures = SortedWallpaperPaths(std::move(found.pictures), collation_);
        if (worker.cancelled) return;
        const bool unchanged = have_kept && built.pictures == kept.pictures;
        // An order without a name is not cached, as it could not be told from another later. Equal
        // pictures alone do not spare the write; the rest of the snapshot must match too.
        if (!worker.cache_path.empty() && !built.order.empty() && !(unchanged && built == kept)) {
            const std::lock_guard<std::mutex> lock(cache_mutex_);
            WriteWallpaperListCache(worker.cache_path, built);
        }
        Publish(worker, unchanged ? nullptr : &built.pictures, false, true);
    } catch (...) {
        // An exception leaving the thread's function would end the program, so it is carried to
        // TakeFinished instead; for a cancelled worker Publish drops it.
        Publish(worker, nullptr, false, true, std::current_exception());
    }
}

}  // namespace kyrc

// The wallpaper list built off the window's thread: the folders are read and the list sorted
// on a worker thread, and the window's thread takes the finished list over by a call of its
// own, so that the list in use is only ever touched there.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/wallpaper_files.h"
#include "app/wallpaper_list.h"
#include "platform/directory.h"

namespace kyrc {

// Both run on the worker thread; the window's thread learns of them through its own queue.
struct WallpaperListBuildEvents {
    // The count of pictures found so far, at most once per interval while the folders are
    // read.
    std::function<void(std::size_t pictures)> on_progress;
    // A list waits for TakeFinished (the cache's, or the build's), or the build has ended
    // without one: the cache's list was confirmed as it is.
    std::function<void()> on_ready;
};

class WallpaperListBuild {
public:
    static constexpr std::chrono::milliseconds kProgressInterval{250};

    // dir must outlive the build and answer from several threads at once.
    WallpaperListBuild(const DirectoryEnumerator& dir, PathCollation collation);
    // Cancels the running build and waits for every worker still in a folder.
    ~WallpaperListBuild();
    WallpaperListBuild(const WallpaperListBuild&) = delete;
    WallpaperListBuild& operator=(const WallpaperListBuild&) = delete;

    // Both before the first Start.
    void SetEvents(WallpaperListBuildEvents events,
                   std::chrono::milliseconds progress_interval = kProgressInterval);
    // Where the list is kept between runs ("" for nowhere): every build started afterwards
    // that ends writes it.
    void SetCachePath(std::string path);

    // Reads the sources' folders on a new worker thread and returns at once. A build still
    // running is cancelled: it reports nothing more, and a list of its not yet taken is
    // dropped. With from_cache, a list kept for the same sources whose folders have not
    // changed since is handed over first, and the build then confirms or replaces it.
    void Start(const WallpaperSources& sources, bool from_cache = false);
    void Cancel();
    // A build was started and not cancelled, and its end has not been taken yet: it reads or
    // sorts, or its list (or error) waits for TakeFinished.
    bool Running() const;

    // On the window's thread: the latest list not yet taken, sorted for the collation, and
    // whether it came from the cache; false when there is none. What a build threw (it ends
    // the build) is thrown here.
    bool TakeFinished(std::vector<std::string>& sorted, bool* from_cache = nullptr);

    // Hands a list that is no longer wanted to a worker to free, so that the window's thread
    // does not spend its time on it.
    void Discard(std::vector<std::string> list);

private:
    struct Worker;

    void Run(Worker& worker, const WallpaperSources& sources, bool from_cache);
    // Hands a list (or, when final, the end of the build) to the window's thread unless the
    // worker was cancelled meanwhile; then calls on_ready.
    void Publish(Worker& worker, std::vector<std::string>* list, bool from_cache, bool final,
                 std::exception_ptr error = nullptr);
    // Joins the workers that have finished (all of them with wait).
    void Reap(bool wait);

    const DirectoryEnumerator& dir_;
    const PathCollation collation_;
    WallpaperListBuildEvents events_;
    std::chrono::milliseconds progress_interval_ = kProgressInterval;
    std::string cache_path_;
    std::mutex cache_mutex_;  // one writer of the cache file at a time

    mutable std::mutex mutex_;
    std::shared_ptr<Worker> current_;
    bool has_list_ = false;
    bool list_from_cache_ = false;
    std::vector<std::string> list_;
    std::exception_ptr error_;

    // Every worker not yet joined; only the window's thread touches it.
    std::vector<std::shared_ptr<Worker>> workers_;
};

}  // namespace kyrc

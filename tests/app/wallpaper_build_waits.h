// Waiting for a build's worker in tests: a gate the worker waits at until the test opens it,
// and the events it reported, which the test waits for. Every wait gives up after a while, so
// that a fault fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "app/wallpaper_list_build.h"

namespace kyrc {

constexpr std::chrono::seconds kGiveUp{20};

// Held shut until Open; Reached tells that a worker waits there.
class Gate {
public:
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait_for(lock, kGiveUp, [this] { return open_; });
    }
    void Open() {
        const std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Until someone waits at the door.
    bool Reached() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kGiveUp, [this] { return waiting_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int waiting_ = 0;
};

// The events of a build as they came, and the threads they came on.
class Events {
public:
    WallpaperListBuildEvents Make() {
        WallpaperListBuildEvents events;
        events.on_progress = [this](std::size_t n) {
            const std::lock_guard<std::mutex> lock(mutex_);
            progress_.push_back(n);
            threads_.push_back(std::this_thread::get_id());
        };
        events.on_ready = [this] {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++ready_;
            threads_.push_back(std::this_thread::get_id());
            changed_.notify_all();
        };
        return events;
    }
    bool WaitReady(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kGiveUp, [&] { return ready_ >= count; });
    }
    int Ready() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return ready_;
    }
    std::vector<std::size_t> Progress() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return progress_;
    }
    // Every event so far came from a thread other than this one.
    bool AllOffThisThread() {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& id : threads_) {
            if (id == std::this_thread::get_id()) return false;
        }
        return !threads_.empty();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int ready_ = 0;
    std::vector<std::size_t> progress_;
    std::vector<std::thread::id> threads_;
};

}  // namespace kyrc

// kyrc-bench window ROOT [RUNS]: the list of a large tree built while a window of this thread
// is asked with SendMessageTimeout (300 ms) every 10 ms from another thread, once with the
// build on the window's thread (the baseline), once in the background as the program does.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/wallpaper_chooser.h"
#include "app/wallpaper_list_build_win.h"
#include "app/wallpaper_list_win.h"
#include "bench/list_build_bench.h"
#include "platform/directory_win.h"
#include "platform/window_win.h"

namespace kyrc {

namespace {

// Upper bound of one probe's wait: a window held for 2 s shows as several probes of about 300 ms
// each, not as one of 2000 ms.
constexpr UINT kTimeoutMs = 300;
// Posted, not sent, so that the build runs inside a handler dispatched by Pump, as a real
// message's work would.
constexpr UINT WM_BUILDHERE = WM_APP + 1;

// The time is a constant 0, so whatever the chooser derives from this clock starts the same in
// each run.
class SteadyClock : public Clock {
public:
    std::uint32_t MillisecondsSinceMidnightUtc() const override { return 0; }
};

// Asks the window every 10 ms and notes how long each answer took, by phase.
class Prober {
public:
    explicit Prober(HWND window) : window_(window), thread_([this] { Loop(); }) {}
    // The window's thread pumps nothing while it joins, so a probe in flight may end only by its
    // timeout; the wait is about 310 ms at most. The window must still exist here, which is why
    // the prober is declared after it.
    ~Prober() {
        stop_ = true;
        thread_.join();
    }
    struct Sample {
        int phase;
        double ms;
        bool answered;
    };

    void SetPhase(int phase) { phase_ = phase; }
    // Returns a copy made under the lock, because Loop may still be appending for the current
    // phase.
    std::vector<Sample> Samples(int phase) {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Sample> out;
        for (const auto& s : samples_) {
            if (s.phase == phase) out.push_back(s);
        }
        return out;
    }

private:
    void Loop() {
        while (!stop_) {
            // Read before the question is sent, so a wait that outlasts a phase change is still
            // counted under the phase it began in.
            const int phase = phase_;
            DWORD_PTR result = 0;
            LRESULT answered = 0;
            const double ms = Milliseconds([&] {
                answered = SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, kTimeoutMs,
                                               &result);
            });
            // Phase 0 is the pause around and between the runs: the window is still asked, but
            // nothing is kept.
            if (phase != 0) {
                const std::lock_guard<std::mutex> lock(mutex_);
                // SendMessageTimeoutW returns 0 on a timeout and on any other failure, so both
                // count as unanswered.
                samples_.push_back(Sample{phase, ms, answered != 0});
            }
            // The pause follows the answer, so a blocked window gives few samples: held for 3 s,
            // it gets about ten probes of 300 + 10 ms.
            Sleep(10);
        }
    }

    HWND window_;
    std::atomic<bool> stop_{false};
    std::atomic<int> phase_{0};
    std::mutex mutex_;
    std::vector<Sample> samples_;
    // Declared last: members are initialised in this order, and Loop uses the flag, the phase, the
    // mutex and the samples as soon as the thread starts.
    std::thread thread_;
};

// The handler that sets done runs on this same thread inside DispatchMessageW, so a plain bool is
// enough. The probes are answered within GetMessageW, which does not return for sent messages;
// done must therefore be set by a posted one. WM_QUIT or an error also ends the loop.
void Pump(const bool& done) {
    MSG msg;
    while (!done && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

void Report(const char* what, const std::vector<Prober::Sample>& samples) {
    std::vector<double> waits;
    std::size_t late = 0;
    for (const auto& s : samples) {
        waits.push_back(s.ms);
        late += s.answered ? 0 : 1;
    }
    const Spread a = Summary(waits);
    std::printf("   %-44s %5zu samples, waited ms %7.2f/%7.2f/%7.2f, %zu unanswered in %u ms\n",
                what, samples.size(), a.min, a.median, a.max, late, kTimeoutMs);
}

}  // namespace

int RunWindowBuildBench(int argc, char** argv) {
    if (argc < 3) return 2;
    WallpaperSources sources;
    sources.folders = {argv[2]};
    sources.jpeg_enabled = true;
    sources.png_webp_enabled = true;
    sources.subfolders = true;
    // No count means 3 runs; text that is not a number, zero or a negative count gives 1, so the
    // summaries below have at least one value.
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    Win32DirectoryEnumerator dir;
    SteadyClock clock;
    // The chooser asks for the sources through a reference to the local above, which has to
    // outlive it.
    WallpaperChooser chooser(UserLocaleCollation(), dir, clock, [&] { return sources; });

    bool done = false;
    double call = 0;
    std::vector<double> calls, here, background;
    // Runs on this thread and reports back through the captured locals, so those are declared
    // before the window.
    HiddenWindow window([&](UINT msg, WPARAM, LPARAM, LRESULT& result) {
        result = 0;
        if (msg == WM_BUILDHERE) {
            here.push_back(Milliseconds([&] { chooser.BuildWallpaperList(); }));
            done = true;
            return true;
        }
        if (msg == WM_WALLPAPERLISTREADY) {
            bool taken = false;
            // Keeps the longest single call of the run: with BeginBuild at 0.2 ms and the taking
            // of the list at 0.5 ms, call ends as 0.5. When nothing was taken, done stays false
            // and Pump waits on.
            call = std::max(call, Milliseconds([&] { taken = chooser.TakeFinishedList(); }));
            if (taken) done = true;
            return true;
        }
        return msg == WM_WALLPAPERLISTPROGRESS;
    });
    chooser.BuildInBackground(PostingBuildEvents(window.Handle()));
    Prober prober(window.Handle());
    int pictures = 0;
    for (int r = 0; r < runs; ++r) {
        prober.SetPhase(1);
        done = false;
        PostMessageW(window.Handle(), WM_BUILDHERE, 0, 0);
        Pump(done);
        // The count of the build made here is what the background build of the same run is checked
        // against.
        pictures = chooser.List().Count();

        prober.SetPhase(2);
        done = false;
        call = 0;
        const double took = Milliseconds([&] {
            // Sets call before Pump lets the handler raise it, so the maximum covers both the
            // start and the taking of the list.
            call = Milliseconds([&] { chooser.BeginBuild(); });
            Pump(done);
        });
        background.push_back(took);
        calls.push_back(call);
        prober.SetPhase(0);
        // Times of two different lists cannot be compared, so a mismatch, even from a folder that
        // changed between the builds, ends the benchmark with 1.
        if (chooser.List().Count() != pictures) {
            std::printf("window: %d pictures in the background, %d here\n", chooser.List().Count(),
                        pictures);
            return 1;
        }
    }
    const Spread h = Summary(here), b = Summary(background), c = Summary(calls);
    std::printf("window answering while the list of %d pictures from %s is built, %d runs\n",
                pictures, argv[2], runs);
    std::printf("   %-44s %8.1f/%8.1f/%8.1f ms\n", "built on the window's thread, held for", h.min,
                h.median, h.max);
    Report("  the window meanwhile (the baseline)", prober.Samples(1));
    std::printf("   %-44s %8.1f/%8.1f/%8.1f ms\n", "built in the background, list taken after",
                b.min, b.median, b.max);
    std::printf("   %-44s %8.3f/%8.3f/%8.3f ms = %.5f x the baseline's hold\n",
                "  longest call on the window's thread", c.min, c.median, c.max,
                c.median / h.median);
    Report("  the window meanwhile", prober.Samples(2));
    return 0;
}

}  // namespace kyrc

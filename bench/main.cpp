// kyrc-bench: benchmark driver.
//   kyrc-bench convert SRC DEST [--8bit]   converts as the main form's converter does
//   kyrc-bench decode SRC [--8bit]         the decode-only floor (libjpeg, output discarded)
//   kyrc-bench prepare SRC DEST W H MODE [--8bit]
//                                          the bitmap prepared for one monitor of W x H,
//                                          MODE fill, fit or stretch
//   kyrc-bench compose DEST W H MODE SRC... [--8bit]
//                                          the desktop bitmap of one W x H monitor per SRC,
//                                          side by side: the second (or only) one primary,
//                                          the first left of it at -W
//   kyrc-bench list [--locale] ...         the wallpaper list benchmark
//   kyrc-bench folder DIR [RUNS]           one folder read, filtered and listed (Windows)
//   kyrc-bench cache DIR FILE [RUNS]       the list of DIR's tree kept in FILE and read back
//   kyrc-bench build ROOT [RUNS]           ROOT's tree built in the background and here
//   kyrc-bench window ROOT [RUNS]          the same while a window answers (Windows)
//   kyrc-bench time CMD...                 wall time and peak memory of CMD (native)
//   kyrc-bench startup FILE MS CMD...      time from CMD's start until FILE exists (native)
// Exit codes of convert and prepare: 0 written, 3 when nothing was converted, 1 on an error,
// 2 on usage.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "bench/decode_floor.h"
#include "bench/list_bench.h"
#include "bench/list_build_bench.h"
#include "picture/conv_bmp.h"
#include "wallpaper/desktop_composer.h"
#ifdef _WIN32
#include "app/wallpaper_files.h"
#include "app/wallpaper_list_win.h"
#include "platform/directory_win.h"
#else
#include "bench/process_stats.h"
#include "platform/directory_posix.h"
#endif

namespace kyrc {
#ifdef _WIN32
int RunWindowBuildBench(int argc, char** argv);
#endif
}  // namespace kyrc

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: kyrc-bench convert SRC DEST [--8bit]\n"
                 "       kyrc-bench decode SRC [--8bit]\n"
                 "       kyrc-bench prepare SRC DEST WIDTH HEIGHT fill|fit|stretch [--8bit]\n"
                 "       kyrc-bench compose DEST WIDTH HEIGHT fill|fit|stretch SRC... [--8bit]\n"
                 "       kyrc-bench list [--locale] [names...] [--runs N]\n"
                 "       kyrc-bench folder DIR [RUNS]\n"
                 "       kyrc-bench cache DIR FILE [RUNS]\n"
                 "       kyrc-bench build ROOT [RUNS]\n"
                 "       kyrc-bench window ROOT [RUNS]\n"
                 "       kyrc-bench time CMD...\n"
                 "       kyrc-bench startup FILE TIMEOUT-MS CMD...\n");
    return 2;
}

int Convert(int argc, char** argv) {
    if (argc < 4 || argc > 5) return Usage();
    const bool eight_bit = argc == 5 && std::strcmp(argv[4], "--8bit") == 0;
    if (argc == 5 && !eight_bit) return Usage();
    kyrc::ConvertOptions options;
    options.eight_bit = eight_bit;
    try {
        return kyrc::ConvertToBitmapFile(argv[2], argv[3], options) ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

bool ParseMode(const char* text, kyrc::ScaleMode* mode) {
    if (std::strcmp(text, "fill") == 0) {
        *mode = kyrc::ScaleMode::Fill;
    } else if (std::strcmp(text, "fit") == 0) {
        *mode = kyrc::ScaleMode::Fit;
    } else if (std::strcmp(text, "stretch") == 0) {
        *mode = kyrc::ScaleMode::Stretch;
    } else {
        return false;
    }
    return true;
}

int Prepare(int argc, char** argv) {
    if (argc < 7 || argc > 8) return Usage();
    const bool eight_bit = argc == 8 && std::strcmp(argv[7], "--8bit") == 0;
    if (argc == 8 && !eight_bit) return Usage();
    kyrc::PictureTarget target;
    target.width = std::atoi(argv[4]);
    target.height = std::atoi(argv[5]);
    if (target.width <= 0 || target.height <= 0 || !ParseMode(argv[6], &target.mode)) {
        return Usage();
    }
    kyrc::ConvertOptions options;
    options.eight_bit = eight_bit;
    options.target = target;
    try {
        return kyrc::ConvertToBitmapFile(argv[2], argv[3], options) ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

int Compose(int argc, char** argv) {
    bool eight_bit = false;
    if (argc > 1 && std::strcmp(argv[argc - 1], "--8bit") == 0) {
        eight_bit = true;
        --argc;
    }
    kyrc::ScaleMode mode;
    if (argc < 7 || !ParseMode(argv[5], &mode)) return Usage();
    const int32_t width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    if (width <= 0 || height <= 0) return Usage();
    const int count = argc - 6;
    std::vector<kyrc::MonitorPicture> monitors;
    for (int i = 0; i < count; ++i) {
        const int32_t left = (count == 1 ? 0 : i - 1) * width;
        kyrc::MonitorPicture m;
        m.bounds = kyrc::DisplayRect{left, 0, left + width, height};
        m.picture = argv[6 + i];
        monitors.push_back(m);
    }
    kyrc::ComposeOptions options;
    options.scale = mode;
    options.eight_bit = eight_bit;
    try {
        kyrc::ComposeDesktop(monitors, options, argv[2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

int List(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--locale") == 0) {
#ifdef _WIN32
        argv[1] = argv[0];
        return kyrc::RunListBench(argc - 1, argv + 1, kyrc::UserLocaleCollation(),
                                  "user locale sort keys (LCMapStringW)");
#else
        std::fprintf(stderr, "--locale needs the Windows build\n");
        return 2;
#endif
    }
    return kyrc::RunListBench(argc, argv, kyrc::AsciiCollation(), "ASCII case folding, native");
}

#ifdef _WIN32
// The three steps of building the list from one real folder, each timed on its own: the bare
// directory read, the read with the name test, and the whole list with the locale's order.
int Folder(int argc, char** argv) {
    if (argc < 3 || argc > 4) return Usage();
    const std::string folder = argv[2];
    const int runs = argc == 4 ? std::atoi(argv[3]) : 5;
    const kyrc::Win32DirectoryEnumerator dir;
    const auto ms = [](auto&& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                         start).count();
    };
    for (int i = 0; i < runs; ++i) {
        size_t entries = 0;
        const double read = ms([&] {
            dir.Enumerate(folder + "\\", [&](const kyrc::DirectoryEntry&) { ++entries; });
        });
        std::vector<std::string> found;
        const double filtered = ms([&] { found = kyrc::CollectWallpaperFiles(dir, {folder}, true); });
        kyrc::WallpaperList list(kyrc::UserLocaleCollation());
        const double built = ms([&] { kyrc::BuildWallpaperList(list, dir, {folder}, true); });
        std::printf("entries %zu read %.1f ms  pictures %zu collected %.1f ms  list %d built %.1f ms\n",
                    entries, read, found.size(), filtered, list.Count(), built);
    }
    return 0;
}
#endif

}  // namespace

// The folders and the order of this system: the W API and the user locale on Windows, POSIX
// and ASCII folding here.
int ListBuild(bool cache, int argc, char** argv) {
#ifdef _WIN32
    const kyrc::Win32DirectoryEnumerator dir;
    const kyrc::PathCollation collation = kyrc::UserLocaleCollation();
#else
    const kyrc::PosixDirectoryEnumerator dir;
    const kyrc::PathCollation collation = kyrc::AsciiCollation();
#endif
    const int result = cache ? kyrc::RunCacheBench(argc, argv, dir, collation)
                             : kyrc::RunBuildBench(argc, argv, dir, collation);
    return result == 2 ? Usage() : result;
}

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "cache") return ListBuild(true, argc, argv);
    if (command == "build") return ListBuild(false, argc, argv);
    if (command == "convert") return Convert(argc, argv);
    if (command == "decode") return kyrc::RunDecodeFloor(argc - 1, argv + 1);
    if (command == "prepare") return Prepare(argc, argv);
    if (command == "compose") return Compose(argc, argv);
    if (command == "list") return List(argc - 1, argv + 1);
#ifdef _WIN32
    if (command == "folder") return Folder(argc, argv);
    if (command == "window") {
        const int result = kyrc::RunWindowBuildBench(argc, argv);
        return result == 2 ? Usage() : result;
    }
#endif
#ifndef _WIN32
    if (command == "time") return kyrc::RunTimed(argc - 1, argv + 1);
    if (command == "startup") return kyrc::RunUntilFile(argc - 1, argv + 1);
#endif
    return Usage();
}

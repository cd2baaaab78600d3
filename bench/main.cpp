// kyrc-bench: benchmark driver.
//   kyrc-bench convert SRC DEST [--8bit]   converts as the main form's converter does
//   kyrc-bench list ...                    the wallpaper list benchmark
// Exit codes of convert: 0 written, 3 when nothing was converted, 1 on an error, 2 on usage.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "bench/list_bench.h"
#include "wallpaper/conv_bmp.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: kyrc-bench convert SRC DEST [--8bit]\n"
                 "       kyrc-bench list ...\n");
    return 2;
}

int Convert(int argc, char** argv) {
    if (argc < 4 || argc > 5) return Usage();
    const bool eightBit = argc == 5 && std::strcmp(argv[4], "--8bit") == 0;
    if (argc == 5 && !eightBit) return Usage();
    // BmpSize stays bmNormal, so the screen size is never read.
    const kyrc::FixedScreen screen(1920, 1080);
    kyrc::TConvBmp conv(screen);
    conv.JpPerformance = kyrc::jpBestSpeed;
    conv.JpScale = kyrc::jsFullSize;
    conv.JpSmoothing = true;
    conv.JpGrayScale = false;
    conv.JpPixelFormat = eightBit ? kyrc::jf8Bit : kyrc::jf24Bit;
    try {
        return conv.ConvertToFile(argv[2], argv[3]) ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "convert") == 0) return Convert(argc, argv);
    // The list benchmark reads its own arguments after "list".
    if (argc >= 2 && std::strcmp(argv[1], "list") == 0) return kyrc::RunListBench(argc - 1, argv + 1);
    return Usage();
}

// libFuzzer target: PNG decoding row by row as the bitmap writer reads it, then to the end of
// the data; the first byte picks the options and whether the kind is sniffed.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    kyrc::fuzz::ReadWhole(data, size, kyrc::pkPng);
    return 0;
}

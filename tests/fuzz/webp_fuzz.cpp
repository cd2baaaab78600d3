// libFuzzer target: WebP decoding (still pictures and an animation's first frame) and the rows
// handed out as the bitmap writer reads them; the first byte picks the options and whether the
// kind is sniffed.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    kyrc::fuzz::ReadWhole(data, size, kyrc::pkWebp);
    return 0;
}

/*
 * Asks the processor through CPUID which vector instructions may be used, once, and keeps the
 * answer.
 */
#include "picture/vector_level.h"

#ifdef KYRC_X86_VECTORS
#include <cpuid.h>
#endif

namespace kyrc {
namespace {

int AskProcessor() {
#ifdef KYRC_X86_VECTORS
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSSE3)) return 0;
    if (!(c & bit_OSXSAVE) || !(c & bit_AVX)) return 1;
    unsigned lo = 0, hi = 0;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    // Bits 1 and 2 of this register say that the system saves the SSE and AVX registers.
    if ((lo & 6) != 6) return 1;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d) || !(b & bit_AVX2)) return 1;
    return 2;
#else
    return 0;
#endif
}

}  // namespace

int VectorLevel() {
    static const int level = AskProcessor();
    return level;
}

}  // namespace kyrc

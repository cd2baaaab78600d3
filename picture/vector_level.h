// Which vector instructions this processor offers the picture code, asked once.
#pragma once

#if defined(__i386__) || defined(__x86_64__)
#define KYRC_X86_VECTORS 1
// 32-bit Windows keeps the stack 4-byte aligned; vector code must realign it on entry.
#ifdef __i386__
#define KYRC_ALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define KYRC_ALIGN_STACK
#endif
#endif

namespace kyrc {

// 0: none, 1: SSSE3 (SSE2 with it), 2: AVX2 as well, with the system saving its registers.
int VectorLevel();

}  // namespace kyrc

// The span loops once more, compiled for processors that also have the 512-bit family's
// instructions (AVX-512 F, VL, BW, DQ), mostly on 256-bit registers: the compiler has twice as
// many of them, so the loops that shade several groups of eight side by side keep their values
// in registers, and a group cut short at a row's end is read and written with a mask. The plain
// surfaces' rows are shaded two groups of eight to a 512-bit register. Without
// contracted multiply-adds, so that every double sum rounds as in the plain build (the coverage
// must stay the reference's).
// The 512-bit intrinsics of this compiler's headers start some values from themselves ("undefined"
// on purpose), which its uninitialised-value warnings take for a fault.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define QUARN_WIDE_SPANS
#define QUARN_WIDE512_SPANS
#include "platform/rerado/span_rasterizer.cpp"

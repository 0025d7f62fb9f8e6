/*
 * Reports a failed assertion to the debugger output and to stderr, then aborts, so control never
 * returns.
 */
#include "DazeVezuv/dv_assert.h"

#include <cstdio>
#include <cstdlib>

#include "DazeVezuv/debug_printf.h"

void DV_AssertFailed(const char* expression, const char* file, int line) {
  DebugPrintf("Assertion failed: %s, file %s, line %d\n", expression, file, line);
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
  std::fflush(stderr);
  std::abort();
}

/*
 * Reports a failed check on the error stream, flushes it and aborts, so control never returns to
 * the caller.
 */
#include "common/common_assert.h"

#include <cstdio>
#include <cstdlib>

namespace common_detail {

void AssertFailed(const char* expression, const char* unit, int line) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, unit, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace common_detail

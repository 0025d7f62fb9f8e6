// The front end's checking build stops at a failed check with the expression, the source unit
// and the line; the mission program's build has no checks (the expression is not evaluated).
// Either way the caller's own error path follows the check.
#pragma once

namespace common_detail {
[[noreturn]] void AssertFailed(const char* expression, const char* unit, int line);
}

#if defined(COMMON_FRONT_END)
#define COMMON_ASSERT(expr, unit) \
  ((expr) ? (void)0 : common_detail::AssertFailed(#expr, unit, __LINE__))
#else
#define COMMON_ASSERT(expr, unit) ((void)0)
#endif

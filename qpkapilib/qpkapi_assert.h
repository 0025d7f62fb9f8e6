// The archive library's internal checks. The front end's build stops with the failed
// expression, the source unit and the line; the mission program's build has no checks (the
// expression is not evaluated). Either way the caller's error path follows the check.
#pragma once

namespace qpkapi_detail {
[[noreturn]] void AssertFailed(const char* expression, int line);
}

#if defined(QPKAPI_FRONT_END)
#define QPK_ASSERT(expr) ((expr) ? (void)0 : qpkapi_detail::AssertFailed(#expr, __LINE__))
#else
#define QPK_ASSERT(expr) ((void)0)
#endif

// Sums of counts, money and damage that come from files and scripts: a result past the int32
// range stays at its end instead of wrapping.
#pragma once
#include <algorithm>
#include <cstdint>

namespace quarn {

inline int32_t Saturate32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

inline int32_t AddSaturated(int32_t a, int32_t b) { return Saturate32(int64_t{a} + b); }

inline int32_t SubSaturated(int32_t a, int32_t b) { return Saturate32(int64_t{a} - b); }

}  // namespace quarn

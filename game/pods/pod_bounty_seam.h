// The bounty on a walker, which the HUD shows in network play.
#pragma once
#include <cstdint>

// The walker's bounty is not kept yet: every walker's answers 0.
int32_t PodBounty(int32_t id);

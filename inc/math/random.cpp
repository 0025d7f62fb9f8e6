#include "inc/math/random.h"

#include "common/rand_step.h"

namespace quarn {
namespace {
uint32_t g_state = 1;  // unsigned: the multiplication wraps instead of overflowing
}

void srand(uint32_t seed) { g_state = seed; }

int rand() { return RandStep(g_state); }

uint32_t RandState() { return g_state; }

}  // namespace quarn

float RandomUnit() {
  const double r = static_cast<double>(quarn::rand() & quarn::kRandMax);
  return static_cast<float>(r * 32769.0 / 1073741824.0);
}

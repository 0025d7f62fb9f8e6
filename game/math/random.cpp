#include "game/math/random.h"

namespace quarn {
namespace {
uint32_t g_state = 1;  // unsigned: the multiplication wraps instead of overflowing
}

void srand(uint32_t seed) { g_state = seed; }

int rand() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

uint32_t RandState() { return g_state; }

}  // namespace quarn

/*
 * Fills both tables from the shared quarn::rand stream and reads them back in a ring; refilling
 * restarts the reading at entry 0.
 */
#include "inc/math/random_table.h"

#include "inc/math/random.h"

void RandomIntTable::Fill(int32_t a, int32_t b) {
  cursor = 0;
  // The span in 64 bits: a far-apart pair cannot overflow; the remainder keeps the C sign rule.
  int64_t span = static_cast<int64_t>(b) - a;
  for (int32_t& v : values) {
    // A reversed pair still counts upward: 5 and 2 give span -3, remainders 0 to 2 and values 5 to
    // 7.
    v = span == 0 ? a : static_cast<int32_t>(a + quarn::rand() % span);
  }
}

int32_t RandomIntTable::Next() {
  int32_t v = values[static_cast<uint32_t>(cursor) & 0x3FFu];
  cursor = static_cast<int32_t>(static_cast<uint32_t>(cursor) + 1u);
  return v;
}

void RandomFloatTable::Fill(float a, float b) {
  cursor = 0;
  float span = b - a;
  for (float& v : values) {
    v = span == 0.0f ? a : a + span * (static_cast<float>(quarn::rand() & 0x7FFF) * (1.0f / 32768.0f));
  }
}

float RandomFloatTable::Next() {
  float v = values[static_cast<uint32_t>(cursor) & 0x3FFu];
  cursor = static_cast<int32_t>(static_cast<uint32_t>(cursor) + 1u);
  return v;
}

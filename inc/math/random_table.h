// Tables of 1024 pre-drawn random numbers, read in a ring; only their owners refill them.
#pragma once
#include <cstdint>

constexpr int kRandomTableSize = 1024;

struct RandomIntTable {
  int32_t cursor = 0;
  int32_t values[kRandomTableSize] = {};

  // Each entry a when a == b, else a + rand() % (b - a) (so a..b-1 for a < b).
  void Fill(int32_t a, int32_t b);
  // Entry (cursor AND 0x3FF); the cursor advances.
  int32_t Next();
};

struct RandomFloatTable {
  int32_t cursor = 0;
  float values[kRandomTableSize] = {};

  // Each entry a when b - a is 0, else a + (b - a) x (a 15-bit random number / 32768).
  void Fill(float a, float b);
  float Next();
};

/*
 * Builds at compile time the tables that PACK8_ditherIndex reads; constinit makes the build fail
 * if they ever needed start-up code.
 */
#include "GFX/drivers/packed/dither_tables.h"

namespace {

constexpr GFX_ditherTableSet MakeTables() {
  GFX_ditherTableSet t{};
  // One level spans 51 values: 200 gives level 3 and fraction 47, so thresholds below 47 raise it
  // to 4. 255 has fraction 0 and stays at 5.
  for (int v = 0; v < 256; ++v) {
    t.level[v] = uint8_t(v * 5 / 255);
    t.fraction[v] = uint8_t(v % 51);
  }
  for (int k = 0; k < 6; ++k) {
    t.times6[k] = uint8_t(6 * k);
    t.times36[k] = uint8_t(36 * k);
  }
  constexpr uint8_t matrix[8][8] = {
      {0, 38, 9, 47, 2, 40, 11, 50},   {25, 12, 35, 22, 27, 15, 37, 24},
      {6, 44, 3, 41, 8, 47, 5, 43},    {31, 19, 28, 15, 34, 21, 31, 18},
      {1, 39, 11, 49, 0, 39, 10, 48},  {27, 14, 36, 23, 26, 13, 35, 23},
      {7, 46, 4, 43, 7, 45, 3, 42},    {33, 20, 30, 17, 32, 19, 29, 16},
  };
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) t.matrix[r][c] = matrix[r][c];
  return t;
}

}  // namespace

constinit const GFX_ditherTableSet GFX_ditherTables = MakeTables();

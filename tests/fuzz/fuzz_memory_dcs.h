// The graphics library started without a display, with a memory context of 37 x 29 pixels for
// each depth asked for, made once for the whole fuzzing run.
#pragma once
#include <cstddef>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/init.h"

namespace fuzzdcs {

// True when every context could be made.
template <size_t N>
bool Start(GFX_DC* (&dcs)[N], const int (&depths)[N]) {
  GFX_registerPackedDrivers();
  int id = -1, mode = -1;
  GFX_init(&id, &mode, "");
  bool all = true;
  for (size_t i = 0; i < N; ++i) all = (dcs[i] = GFX_createMemoryDC(37, 29, depths[i], nullptr)) && all;
  return all;
}

}  // namespace fuzzdcs

// The front end's benchmarks draw into an 800 x 600 x 16 (5:6:5) memory DC that stands for the
// display: the graphics library is set up afresh with its packed drivers and the DC becomes
// the display the framework draws on.
#pragma once
#include <cstdint>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/init.h"
#include "GFX/palette.h"
#include "GFX/result.h"

namespace pexalbench {

inline GFX_DC* MakeMemoryScreen() {
  GFX_exit();
  GM_resetState();
  GFX_resetDriverTable();
  GFX_registerPackedDrivers();
  int id = -1, mode = -1;
  GFX_init(&id, &mode, "");
  GFX_resultCode = grOK;
  GFX_DC layout{};
  const uint32_t sizes[8] = {5, 11, 6, 5, 5, 0, 0, 0};
  for (int i = 0; i < 8; ++i) layout.channelSizes[i] = sizes[i];
  GFX_computePixelFormat(&layout);
  GFX_DC* screen = GFX_createMemoryDC(800, 600, 16, &layout.pixelFormat);
  gm.dc = gm.displayDC = screen;
  return screen;
}

}  // namespace pexalbench

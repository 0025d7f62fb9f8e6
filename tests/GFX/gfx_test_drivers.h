// Fake driver records for the library's tests: a recording memory driver and a display driver
// with a detect entry, both counting what the core asks of them.
#pragma once
#include <string>
#include <vector>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/init.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"

namespace gfxtest {

struct Record {
  int inits = 0;
  int destroys = 0;
  int stateFrees = 0;
  int textModeRestores = 0;
  bool failInit = false;        // init refuses before attaching its state
  bool failAfterState = false;  // init attaches its state, then fails
  std::vector<std::string> calls;
};
Record& Rec();

// A memory driver record registered under fileName (one shared state for all its DCs).
const GFX_driverRecord* MemoryDriver(const char* fileName);

// A display driver: detect enters the given modes (all slots of the driver) and suggests the
// first; init makes a 640 x 480 display DC of kind 0 at the given depth (16 bits: 5:6:5), whose
// default palette has the given number of entries (grey ramp i * 0x010101). Each realize of
// the palette is recorded as "realize <start> <count>"; with offscreen set the driver makes
// offscreen DCs.
struct DisplayModes {
  int driverId = 3;
  std::vector<int> modes;
  int pages = 2;
  uint32_t flags = 0x400;
  bool present = true;
  int bitsPerPixel = 8;
  int paletteEntries = 256;
  bool offscreen = false;
};
DisplayModes& Display();
const GFX_driverRecord* DisplayDriver(const char* fileName);

// Puts the library back to its starting state and clears the records.
void ResetLibrary();

}  // namespace gfxtest

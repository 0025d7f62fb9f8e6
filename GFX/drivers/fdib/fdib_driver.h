// The full-screen DIB drivers "FDIB8.DRV" to "FDIB32.DRV": the screen switched through the
// Windows display settings, the program's pixels copied to a full-screen window with GDI.
#pragma once
#include "GFX/driver.h"

extern const GFX_driverRecord FDIB8_driver;
extern const GFX_driverRecord FDIB16_driver;
extern const GFX_driverRecord FDIB24_driver;
extern const GFX_driverRecord FDIB32_driver;

// The driver id of the full-screen DIB drivers ("Fullscreen DIBSection").
constexpr int FDIB_driverId = 2;

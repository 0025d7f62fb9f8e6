// The ReradoDraw display drivers "DDRAW8.DRV" to "DDRAW32.DRV": full-screen display DCs drawn by
// the packed-pixel routines of their depth straight into locked ReradoDraw surfaces.
#pragma once
#include "GFX/driver.h"

extern const GFX_driverRecord DDRAW8_driver;
extern const GFX_driverRecord DDRAW16_driver;
extern const GFX_driverRecord DDRAW24_driver;
extern const GFX_driverRecord DDRAW32_driver;

// The lowest driver id of the ReradoDraw drivers ("Unaccelerated ReradoDraw").
constexpr int DDRAW_driverId = 6;

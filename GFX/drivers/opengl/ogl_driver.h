// The OpenGL display drivers: "OPENGL.DRV" (a ReradoDraw display drawn by the system OpenGL in
// the library's window) and "FSOGL8.DRV" to "FSOGL32.DRV" (full screen through a board's own
// OpenGL library, drawn in 2D by the packed-pixel routines of their depth).
#pragma once
#include "GFX/driver.h"

extern const GFX_driverRecord OPENGL_driver;
extern GFX_driverRecord FSOGL8_driver;
extern GFX_driverRecord FSOGL16_driver;
extern GFX_driverRecord FSOGL24_driver;
extern GFX_driverRecord FSOGL32_driver;

constexpr int OPENGL_driverId = 9;
constexpr int FSOGL_driverId = 11;

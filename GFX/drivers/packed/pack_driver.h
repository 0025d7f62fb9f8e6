// The packed-pixel memory drivers PACK32, PACK24, PACK16 and PACK8: their records, init and
// destroy, the shared state each keeps for its contexts, and the render-vector set-ups.
#pragma once
#include <cstdint>

#include "GFX/dc.h"
#include "GFX/driver.h"

// The shared state of a packed driver: its destroy routine and the count of live contexts.
using PACK_driverState = GFX_deviceState;

// One record per accepted pixel layout, in the order 5:5:5, 5:6:5, RGB, BGR, ARGB, ABGR, RGBA,
// BGRA.
extern const GFX_pixelFormat PACK_pixelFormats[8];

// The driver records, in the order PACK32, PACK24, PACK16, PACK8.
extern const GFX_driverRecord PACK32_driver;
extern const GFX_driverRecord PACK24_driver;
extern const GFX_driverRecord PACK16_driver;
extern const GFX_driverRecord PACK8_driver;

// Each driver's shared state; null while no context of the driver exists.
extern PACK_driverState* PACK32_state;
extern PACK_driverState* PACK24_state;
extern PACK_driverState* PACK16_state;
extern PACK_driverState* PACK8_state;

// Init: 1, or 0 with the result code set (the pixel format is not accepted, no memory).
int PACK32_init(GFX_DC* dc);
int PACK24_init(GFX_DC* dc);
int PACK16_init(GFX_DC* dc);
int PACK8_init(GFX_DC* dc);

// Fill the render vector for the depth. The caller fills bitsPerPixel and pixelFormat first.
void PACK32_setupVectors(GFX_DC* dc);
void PACK24_setupVectors(GFX_DC* dc);
void PACK16_setupVectors(GFX_DC* dc);
void PACK8_setupVectors(GFX_DC* dc);

// Make the context's pixels a DIB section of the depth; nonzero on success.
int PACK32_createDIB(GFX_DC* dc);
int PACK24_createDIB(GFX_DC* dc);
int PACK16_createDIB(GFX_DC* dc);
int PACK8_createDIB(GFX_DC* dc);

void PACK32_destroyDC(GFX_DC* dc);
void PACK24_destroyDC(GFX_DC* dc);
void PACK16_destroyDC(GFX_DC* dc);
void PACK8_destroyDC(GFX_DC* dc);

void PACK32_freeSurface(GFX_DC* dc);
void PACK24_freeSurface(GFX_DC* dc);
void PACK16_freeSurface(GFX_DC* dc);
void PACK8_freeSurface(GFX_DC* dc);

// The sub-byte memory drivers: PACK4 (16 colours, two pixels a byte, the even pixel in the low
// four bits) and PACK1 (two colours, eight pixels a byte, the leftmost in the high bit). Beyond
// their pixel and row routines they draw through the generic and shared packed routines.
#pragma once
#include <cstdint>

#include "GFX/dc.h"
#include "GFX/drivers/packed/pack_driver.h"

extern const GFX_driverRecord PACK4_driver;
extern const GFX_driverRecord PACK1_driver;

// Each driver's shared state; null while no context of the driver exists.
extern PACK_driverState* PACK4_state;
extern PACK_driverState* PACK1_state;

// Init: 1, or 0 with the result code set (-10: no memory for the state or the pixels).
int PACK4_init(GFX_DC* dc);
int PACK1_init(GFX_DC* dc);
void PACK4_destroy(GFX_DC* dc);
void PACK1_destroy(GFX_DC* dc);
// Zeroed pixels of bytesPerLine x height bytes as the context's surface; the byte count, or 0.
uint32_t PACK4_allocSurface(GFX_DC* dc);
uint32_t PACK1_allocSurface(GFX_DC* dc);

// Pixels of the current context; writes use `colorValue` under `writeMode` (0 replace, 1 AND,
// 2 OR, 3 XOR; any other mode writes nothing).
uint32_t PACK4_getPixel(int x, int y);
void PACK4_putPixel(int x, int y);
uint32_t PACK1_getPixel(int x, int y);
void PACK1_putPixel(int x, int y);

// Row copies between a context and a buffer in the core's image order (the leftmost pixel in
// the high bits of its byte). The buffer's first pixel sits at bufferX's place within its byte,
// so a buffer addressed at the byte that holds pixel x of an image keeps its sub-byte offset.
// op: 0 copy, 2 OR, 3 XOR, anything else AND.
void PACK4_getScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int bufferX, int op);
void PACK4_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int bufferX, int op);
void PACK1_getScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int bufferX, int op);
void PACK1_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int bufferX, int op);

// Pixels x1 .. x2 - 1 of row y by pen style and write mode.
void PACK1_scanLine(int y, int x1, int x2);

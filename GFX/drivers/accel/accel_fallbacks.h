// The software fallbacks of the accelerated drivers: over every render-vector slot whose routine
// touches video memory, a small routine that first brings the accelerator into a state where the
// processor may touch video memory and then runs the routine the slot held before, from
// GFX_savedVector.
//
// Two kinds: the idle kind waits until the accelerator is idle on every call; the access kind
// opens direct access around the call, counted in GFX_reradoAccessNest so that only the outermost
// bracket enables and disables it. Each fallback has the exact type of its slot, so it passes on
// every argument of that slot.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

enum ACCEL_fallbackKind : int {
  ACCEL_idleKind = 0,
  ACCEL_accessKind = 1,
};

// True when the slot at this index of the render vector (0..219, DC order) gets a fallback.
bool ACCEL_hasFallback(int slotIndex);
// The number of slots that get a fallback.
int ACCEL_fallbackSlotCount();

// Puts the fallback of the given kind into every slot that has one. The fallbacks call the
// routine of their own slot in GFX_savedVector.
void ACCEL_installFallbacks(GFX_renderVector& r, ACCEL_fallbackKind kind);

// True when the routine at this slot index is one of the fallbacks.
bool ACCEL_isFallback(const GFX_renderVector& r, int slotIndex);

// The fallbacks of the getPixel slot by name.
extern uint32_t (*const ACCEL_idleGetPixel)(int x, int y);
extern uint32_t (*const ACCEL_accessGetPixel)(int x, int y);

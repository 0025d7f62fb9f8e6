// Refresh rates of the VBE drivers' modes: whether a small mode is shown double-scanned, the
// highest refresh a mode reaches at the card's largest pixel clock, and the CRTC timings for a
// requested refresh on a VBE 3.0 card (searched near the request among the clocks the card makes).
#pragma once
#include <cstdint>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/dc.h"

// The card's nearest pixel clock to the one asked for (Hz), or -1.
using LINEAR_closestClockFunc = int32_t (*)(int mode, uint32_t pixelClock);

bool LINEAR_useDoubleScan(const GFX_DC* dc, int refresh);
// Frame rate in whole Hz at pixelClock (Hz) by the timing formula.
int LINEAR_maxRefreshRate(const GFX_DC* dc, double pixelClock, int interlace);
// Fills crtc with the timings whose rate comes closest to refresh; false when the card offers no
// usable clock (the mode set then keeps the BIOS's own timings).
bool LINEAR_computeCRTC(const GFX_DC* dc, int mode, int refresh, int interlace, VBE_CRTCInfo* crtc,
                        LINEAR_closestClockFunc closestClock);

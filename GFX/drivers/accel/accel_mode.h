// The mode set of the accelerated drivers: checks the request, enters full-screen mode, records
// the text screen, sets the mode through the accelerator with an optional refresh rate, points
// the DC at video memory, installs the display hooks and builds the render vector in three
// layers: the packed routines of the depth, the software fallbacks over every slot that touches
// video memory, and the accelerated routines the accelerator's entries allow.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// The refresh rate of the last mode set, after clamping; a mode set again after the program
// comes back to the screen asks for it.
extern int32_t ACCEL_refreshRate;

// dc holds the mode template and the packed vector of its depth; modeId is the accelerator's
// mode number (low 16 bits). textMode and textFont receive the text screen in force. 1 when the
// mode is set and the DC ready, else 0 with what the attempt changed put back.
int ACCEL_initMode(GFX_DC* dc, uint32_t modeId, uint16_t* textMode, uint32_t* textFont, int virtualX, int virtualY,
                   int numBuffers, int stereo, int refreshRate);

// Lays the accelerated routines over the vector by the entries the accelerator has, and sets
// the DC's capability flags; the checks run in a fixed order, a later one replacing an earlier
// one in the same slot.
void ACCEL_installAccelerated(GFX_DC* dc);

// The accelerator's nearest pixel clock to the one asked for, for the refresh computation.
int32_t ACCEL_getClosestClock(int mode, uint32_t pixelClock);

// The stereo hooks of the shared state.
void ACCEL_startStereo(GFX_DC* dc);
void ACCEL_stopStereo(GFX_DC* dc);

// Video memory save and restore of the accelerated drivers, through the loaded accelerator:
// the whole video memory goes into a temporary file before the first graphics mode and comes
// back when text mode returns. Also the mode set through the accelerator's set-mode entry.
#pragma once
#include <cstdint>
#include <string>

struct GFX_DC;

// Sets bytesPerLine to -1, then the mode through the accelerator's set-mode entry; true when it
// returns 0 (bytesPerLine then holds the mode's bytes per scanline).
bool ACCEL_setMode(uint32_t mode, int32_t virtualX, int32_t virtualY, int32_t* bytesPerLine, int32_t numBuffers,
                   const void* crtc);

// Saves the video memory before the mode `mode` (with its 0x4000 linear bit) is set.
void ACCEL_saveVideoMemory(int mode);
void ACCEL_restoreVideoMemory();

// Appends a backslash unless the text already ends with one.
void ACCEL_appendBackslash(std::string& path);
// The file that holds the saved memory (empty: nothing saved).
const std::string& ACCEL_savePath();

// The state hook that returns the screen to text mode.
void ACCEL_restoreTextMode(GFX_DC* dc);

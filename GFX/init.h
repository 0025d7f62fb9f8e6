// Library start-up and shutdown, the scratch buffer, the fatal stop and display mode selection.
#pragma once
#include <cstdint>

// Brings the library up and detects the drivers. driverId: on entry the highest id wanted (-1
// any), on return the detected id (0 none). mode: on entry the mode to select (-1 none yet;
// then it receives the suggested mode). path: the library directory for file searches.
// Returns 1, or 0 with the result code set.
int GFX_init(int* driverId, int* mode, const char* path);
// Tears every DC and back end down; safe to call when nothing is set up.
void GFX_exit();
// Shuts the library down, shows the text under "GFX Fatal Error!" and ends the program.
[[noreturn]] void GFX_fatalError(const char* message);
[[noreturn]] void GFX_scratchTooSmall();

int GFX_initWindows(const char* path);
int GFX_initCore(const char* path);

// The size of the scratch buffer allocated by the next start-up; returns it.
uint32_t GFX_setScratchSize(uint32_t bytes);
// Selects the display mode for the next display DC (86: back to the desktop); 1 or 0.
int GFX_changeDisplayMode(int mode);

// The scratch buffer all rasterisers and image converters share.
extern uint8_t* GFX_scratchBuf;
extern uint32_t GFX_scratchSize;

// The mode and driver id display DCs are created for.
extern int GFX_currentMode;
extern int GFX_currentDriverId;

const char* GFX_libraryPath();
int GFX_isInitialised();

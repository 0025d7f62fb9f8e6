// The accelerated display drivers ACCEL8, ACCEL16, ACCEL24 and ACCEL32 (driver class 4, or 5 when
// the accelerator has 2D acceleration): they drive the card through the loaded accelerator driver
// file. Detection loads it once and offers each mode of the record that the accelerator has; init
// copies the mode template, attaches the depth's shared state, lays the packed vector of the depth
// and hands on to the mode set (accel_mode.h).
#pragma once
#include <cstdint>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/accel/vbeaf.h"

constexpr int ACCEL_driverId = 4;
constexpr int ACCEL_driverId2D = 5;  // the accelerator draws in 2D

// Twenty words in the order of the DC's mode fields, copied over them whole by init.
struct ACCEL_modeTemplate {
  int32_t maxX, maxY;
  uint32_t bitsPerPixel, numPlanes, maxColor, maxPage;
  int32_t bytesPerLine;
  uint32_t aspectRatio, pageSize;
  uint32_t modeWord;       // the accelerator's mode number; 0x4000 marks a linear mode
  uint32_t modeAttributes;  // the accelerator's attribute word of the mode
  uint32_t channelSizes[8];
  uint32_t modeFlags;
};
static_assert(sizeof(ACCEL_modeTemplate) == 20 * 4);

// The shared state of a depth, with the text screen found by the mode set.
struct ACCEL_displayState : GFX_displayState {
  uint16_t textMode;  // BIOS video mode, bit 7 cleared
  uint32_t textFont;  // 1 when the text screen had 43 or 50 lines
  void (*setupVectors)(GFX_DC* dc);  // the depth's software vector
};

// The driver records; detect rewrites their class byte.
extern GFX_driverRecord ACCEL8_driver;
extern GFX_driverRecord ACCEL16_driver;
extern GFX_driverRecord ACCEL24_driver;
extern GFX_driverRecord ACCEL32_driver;

extern ACCEL_displayState* ACCEL8_state;
extern ACCEL_displayState* ACCEL16_state;
extern ACCEL_displayState* ACCEL24_state;
extern ACCEL_displayState* ACCEL32_state;

// The mode templates: fifteen resolutions per depth (ACCEL16: 15 bits, then 16 bits).
extern ACCEL_modeTemplate ACCEL8_modes[15];
extern ACCEL_modeTemplate ACCEL16_modes[30];
extern ACCEL_modeTemplate ACCEL24_modes[15];
extern ACCEL_modeTemplate ACCEL32_modes[15];

// The loaded accelerator (no caller in the program asks for it).
VBEAF_driverImage* ACCEL_getDriver();
// An accelerator an application registered itself, used when no driver file loads.
extern VBEAF_driverImage* GFX_registeredAccelDriver;

// -1 until a detect has decided, then 0 (no accelerator) or 1 (ready).
extern int32_t ACCEL_detectState;
// 1 when banked modes are usable through a virtual linear frame buffer.
extern uint32_t ACCEL_virtualLinear;

int ACCEL8_detect(int slot, int wantedId, int* driverId, int* suggestedMode, GFX_modeEntry* table);
int ACCEL16_detect(int slot, int wantedId, int* driverId, int* suggestedMode, GFX_modeEntry* table);
int ACCEL24_detect(int slot, int wantedId, int* driverId, int* suggestedMode, GFX_modeEntry* table);
int ACCEL32_detect(int slot, int wantedId, int* driverId, int* suggestedMode, GFX_modeEntry* table);

int ACCEL8_init(GFX_DC* dc, int driverId, int mode, void* value, int virtualX, int virtualY, int numBuffers,
                int stereo, int refreshRate);
int ACCEL16_init(GFX_DC* dc, int driverId, int mode, void* value, int virtualX, int virtualY, int numBuffers,
                 int stereo, int refreshRate);
int ACCEL24_init(GFX_DC* dc, int driverId, int mode, void* value, int virtualX, int virtualY, int numBuffers,
                 int stereo, int refreshRate);
int ACCEL32_init(GFX_DC* dc, int driverId, int mode, void* value, int virtualX, int virtualY, int numBuffers,
                 int stereo, int refreshRate);

void ACCEL8_destroy(GFX_DC* dc);
void ACCEL16_destroy(GFX_DC* dc);
void ACCEL24_destroy(GFX_DC* dc);
void ACCEL32_destroy(GFX_DC* dc);

// The software vector of the depth: the hardware Windows DC, the VGA default palette, the pixel
// format and the packed routines.
void ACCEL8_setupVectors(GFX_DC* dc);
void ACCEL16_setupVectors(GFX_DC* dc);
void ACCEL24_setupVectors(GFX_DC* dc);
void ACCEL32_setupVectors(GFX_DC* dc);

// Enters the mode of this template into the mode table when the accelerator has it.
void ACCEL_addMode(GFX_modeEntry* table, int mode, int slot, ACCEL_modeTemplate* record);

// The state hook that sets the mode again when the program comes back to the screen.
int ACCEL_restoreGraphicsMode(GFX_DC* dc);

// Forgets detection and the depths' states (tests).
void ACCEL_resetForTests();

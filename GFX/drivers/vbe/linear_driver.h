// The VBE linear frame-buffer drivers LINEAR8, LINEAR16, LINEAR24 and LINEAR32 (driver class 3):
// detection of the card's VBE modes, the mode set with an optional refresh rate, the frame
// buffer (hardware linear, virtual linear over the banked window, or banked), pages, hardware
// scrolling, palette, stereo, and leaving and re-entering graphics. Drawing is the packed
// driver's of the same depth, straight into the frame buffer.
#pragma once
#include <cstdint>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/dc.h"
#include "GFX/driver.h"

constexpr int LINEAR_driverId = 3;

// Twenty words in the order of the DC's mode fields, so init copies a record over them whole.
struct LINEAR_modeRecord {
  int32_t maxX, maxY;
  uint32_t bitsPerPixel, numPlanes, maxColor, maxPage;
  int32_t bytesPerLine;
  uint32_t aspectRatio, pageSize;
  uint32_t spare;  // stays 0 (the DC's modeId)
  uint32_t modeInfo;
  uint32_t channelSizes[8];
  uint32_t modeFlags;
};
static_assert(sizeof(LINEAR_modeRecord) == 20 * 4);

// modeInfo marks beside the VBE mode number.
constexpr uint32_t LINEAR_hardwareLinear = 0x4000;
constexpr uint32_t LINEAR_virtualLinear = 0x0800;

// One mode of the card's list.
struct LINEAR_vbeMode {
  int32_t mode;  // -1 ends the list
  int32_t maxX, maxY;
  uint8_t bitsPerPixel;
};

// What detection learnt of the card, once for the four drivers, and the mode set's own words.
struct LINEAR_vbeInfoRecord {
  uint16_t detected = 0xFFFF;  // 0xFFFF not yet, 0 no usable VBE, 1 present
  int version = 0;
  uint32_t memoryKB = 0;
  uint32_t capabilities = 0;
  char oemName[41] = {};
  LINEAR_vbeMode modes[100] = {};  // at most 99 and the end mark
  uint16_t virtualBuffer = 0;
  uint32_t notVGACompatible = 0;  // of the last mode set
  int bankShift = 0;
  const uint8_t* pmSetWindow = nullptr;
  const uint8_t* pmSetDisplayStart = nullptr;
  const uint8_t* pmSetPalette = nullptr;
  uint8_t* window = nullptr;  // the 64 KB window at 0xA0000, mapped once
  GFX_DC* owner = nullptr;    // the DC that owns the screen
  int refresh = -1;           // the refresh rate of the last mode set
};
extern LINEAR_vbeInfoRecord LINEAR_vbeInfo;

// The display state of these drivers with the text screen found at init.
struct LINEAR_displayState : GFX_displayState {
  uint16_t textMode;  // BIOS video mode, bit 7 cleared
  uint32_t textFont;  // 1 when the text screen had 43 or 50 lines
};

extern const GFX_driverRecord LINEAR8_driver;
extern const GFX_driverRecord LINEAR16_driver;
extern const GFX_driverRecord LINEAR24_driver;
extern const GFX_driverRecord LINEAR32_driver;

extern LINEAR_displayState* LINEAR8_state;
extern LINEAR_displayState* LINEAR16_state;
extern LINEAR_displayState* LINEAR24_state;
extern LINEAR_displayState* LINEAR32_state;

// The compiled-in mode records: fifteen resolutions per depth (LINEAR16: 15 then 16 bits).
extern LINEAR_modeRecord LINEAR8_modes[15];
extern LINEAR_modeRecord LINEAR16_modes[30];
extern LINEAR_modeRecord LINEAR24_modes[15];
extern LINEAR_modeRecord LINEAR32_modes[15];

int LINEAR8_detect(int slot, int wantedId, int* driverId, int* suggestedMode, GFX_modeEntry* table);
int LINEAR16_detect(int slot, int wantedId, int* driverId, int* suggestedMode, GFX_modeEntry* table);
int LINEAR24_detect(int slot, int wantedId, int* driverId, int* suggestedMode, GFX_modeEntry* table);
int LINEAR32_detect(int slot, int wantedId, int* driverId, int* suggestedMode, GFX_modeEntry* table);

int LINEAR8_init(GFX_DC* dc, int driverId, int mode, void* value, int virtualX, int virtualY, int numBuffers,
                 int stereo, int refreshRate);
int LINEAR16_init(GFX_DC* dc, int driverId, int mode, void* value, int virtualX, int virtualY, int numBuffers,
                  int stereo, int refreshRate);
int LINEAR24_init(GFX_DC* dc, int driverId, int mode, void* value, int virtualX, int virtualY, int numBuffers,
                  int stereo, int refreshRate);
int LINEAR32_init(GFX_DC* dc, int driverId, int mode, void* value, int virtualX, int virtualY, int numBuffers,
                  int stereo, int refreshRate);

void LINEAR8_destroyDC(GFX_DC* dc);
void LINEAR16_destroyDC(GFX_DC* dc);
void LINEAR24_destroyDC(GFX_DC* dc);
void LINEAR32_destroyDC(GFX_DC* dc);

// The packed vector of the depth with the hardware display's Windows DC and default palette.
void LINEAR8_setupVectors(GFX_DC* dc);
void LINEAR16_setupVectors(GFX_DC* dc);
void LINEAR24_setupVectors(GFX_DC* dc);
void LINEAR32_setupVectors(GFX_DC* dc);

// Detection for the four drivers, run once; raises *driverId to 3 when a VBE card is present.
int LINEAR_detect(int* driverId);
int LINEAR_findMode(LINEAR_modeRecord* record, VBE_modeInfo* mi, int wantLinear, uint32_t* flags);
void LINEAR_addMode(GFX_modeEntry* table, int mode, int slot, LINEAR_modeRecord* record, int virtualAllowed);
void LINEAR_addBankedMode(GFX_modeEntry* table, int mode, int slot, LINEAR_modeRecord* record);
int LINEAR_setMode(GFX_DC* dc, uint32_t unused, int mode, uint16_t* textMode, uint32_t* textFont, int virtualX,
                   int virtualY, int numBuffers, int stereo, int refreshRate);
int LINEAR_try8BitDAC();

// The display-state hooks.
void LINEAR_restoreTextMode(GFX_DC* dc);
int LINEAR_restoreGraphicsMode(GFX_DC* dc);
void LINEAR_setActivePageLinear(GFX_DC* dc, int page);
void LINEAR_setActivePageBanked(GFX_DC* dc, int page);
void LINEAR_setVisualPage(GFX_DC* dc, int page, int wait);
void LINEAR_setDisplayStart(GFX_DC* dc, int x, int y, int wait);
void LINEAR_waitVRT(GFX_DC* dc);
void LINEAR_startStereo(GFX_DC* dc);
void LINEAR_stopStereo(GFX_DC* dc);

// The blue-line marks on the last row of both images of a stereo page: a blue run a quarter
// (left) or three quarters (right) of the width long, black after it. Also the accelerated drivers'.
void LINEAR_drawStereoMarks(GFX_DC* dc, int page);

// The realizePalette slot.
void LINEAR_realizePalette(GFX_DC* dc, const uint32_t* palette, int start, int count, int wait);

// Re-dimensions the DC that owns the screen (nothing when none does).
void LINEAR_setVirtualSize(int bytesPerLine, int width, int height);

// Forgets detection and the mode set's words (tests).
void LINEAR_resetForTests();

// The standard VGA drivers VGA4 (16-colour planar BIOS modes), VGA8 (320 x 200 with 256 colours,
// chained) and VGAX (the unchained 256-colour modes): their records, detection, mode set and
// return to text, pages, display start, retrace waits, the DAC, and the port helpers the VBE
// drivers share.
#pragma once
#include <cstdint>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/vga/vga_hardware.h"

// A mode as the driver offers it: twenty words in the order of the DC's mode fields.
struct VGA_modeRecord {
  uint32_t maxX, maxY, bitsPerPixel, numPlanes, maxColor, maxPage, bytesPerLine, aspectRatio, pageSize;
  uint32_t modeId;  // the BIOS mode
  uint32_t modeInfo;
  uint32_t channelSizes[8];
  uint32_t modeFlags;
};
static_assert(sizeof(VGA_modeRecord) == 80);

// The shared state of a VGA driver: the display state and the text screen found before the
// first mode set.
struct VGA_state : GFX_displayState {
  uint16_t textMode;  // BIOS mode, bit 7 cleared
  uint32_t textFont;  // 1 when that text screen had 43 or 50 lines
};

extern const GFX_driverRecord VGAX_driver;
extern const GFX_driverRecord VGA8_driver;
extern const GFX_driverRecord VGA4_driver;

// Null while no context of the driver exists.
extern VGA_state* VGAX_state;
extern VGA_state* VGA8_state;
extern VGA_state* VGA4_state;

// The mode records, indexed from each driver's first GFX mode (VGA4 0..4, VGAX 6..9, VGA8 10).
extern VGA_modeRecord VGA4_modes[5];
extern VGA_modeRecord VGA8_modes[1];
extern VGA_modeRecord VGAX_modes[4];

// The 64 KB window at 0xA0000; null until the first mode set, never unmapped.
extern uint8_t* VGA_videoWindow;

// Default palettes, entries 0x00RRGGBB with 6-bit values times 4.
extern const uint32_t VGA_defaultPalette256[256];
extern const uint32_t VGA_defaultPalette16[16];

int VGAX_detect(int slot, int wantedClass, int* detectedClass, int* detectedMode, GFX_modeEntry* modeTable);
int VGA8_detect(int slot, int wantedClass, int* detectedClass, int* detectedMode, GFX_modeEntry* modeTable);
int VGA4_detect(int slot, int wantedClass, int* detectedClass, int* detectedMode, GFX_modeEntry* modeTable);
int VGAX_init(GFX_DC* dc, int driverClass, int mode, void* value, int virtualX, int virtualY, int numBuffers,
              int stereo, int refreshRate);
int VGA8_init(GFX_DC* dc, int driverClass, int mode, void* value, int virtualX, int virtualY, int numBuffers,
              int stereo, int refreshRate);
int VGA4_init(GFX_DC* dc, int driverClass, int mode, void* value, int virtualX, int virtualY, int numBuffers,
              int stereo, int refreshRate);
void VGAX_destroy(GFX_DC* dc);
void VGA8_destroy(GFX_DC* dc);
void VGA4_destroy(GFX_DC* dc);
void VGAX_restoreTextMode(GFX_DC* dc);
void VGA8_restoreTextMode(GFX_DC* dc);
void VGA4_restoreTextMode(GFX_DC* dc);
int VGAX_restoreGraphicsMode(GFX_DC* dc);
int VGA8_restoreGraphicsMode(GFX_DC* dc);
int VGA4_restoreGraphicsMode(GFX_DC* dc);

// Common routines.
int VGA_isPresent(int* detectedClass);
void VGA_addMode(GFX_modeEntry* modeTable, int mode, int slot, VGA_modeRecord* record);
using VGA_preModeSetProc = void (*)(int biosWord);
int VGA_setMode(GFX_DC* dc, int biosMode, int biosWord, uint16_t* savedMode, uint32_t* lineFlag,
                VGA_preModeSetProc before);
void VGA_restoreTextMode(int savedMode, int lineFlag, VGA_preModeSetProc before);
void VGAX_setUnchained(VGA_state* state);
void VGA4_setupRegisters(int mode);

// Pages, display start and retrace.
void VGA_setActivePage(GFX_DC* dc, int page);
void VGA_setVisualPage(GFX_DC* dc, int page, int wait);
void VGA_setDisplayStart(uint32_t offset, int page, int wait);
// Every retrace wait (VGA_waitVRT, the display start, the DAC loads) gives up after a bounded
// number of status reads, so a card that never shows a retrace does not hang the program.
constexpr int VGA_retraceWaitLimit = 1 << 20;

// Palette getters (VGA_loadDAC, VGA_realizePalette and VGA_getDefaultPalette: vga_hardware.h).
uint32_t* VGAX_getDefaultPalette(GFX_DC* dc);
uint32_t* VGA4_getDefaultPalette(GFX_DC* dc);
uint32_t* VGA8_getDefaultPalette(GFX_DC* dc);

// Ports.
uint32_t VGA_inb(int port);
uint32_t VGA_inw(int port);
uint32_t VGA_ind(int port);
void VGA_outb(int port, uint32_t value);
void VGA_outw(int port, uint32_t value);
void VGA_outd(int port, uint32_t value);
uint32_t VGA_readIndexed(int port, int index);
void VGA_writeIndexed(int port, int index, uint32_t value);
void VGA_modifyIndexed(int port, int index, uint32_t mask, uint32_t value);
void VGA_setIndexedBits(int port, int index, uint32_t bits);
void VGA_clearIndexedBits(int port, int index, uint32_t bits);
uint32_t VGA_readCMOS(int index);

// Render vectors of the planar drivers (vgax.cpp, vga4.cpp).
void VGAX_setupVectors(GFX_DC* dc);
void VGA4_setupVectors(GFX_DC* dc);

// Driver records, the driver table, the mode table and driver detection.
#pragma once
#include <cstdint>

struct GFX_DC;

constexpr int GFX_driverSlots = 35;
constexpr int GFX_modeCount = 87;  // mode numbers 0..86
constexpr int GFX_textMode = 86;
constexpr uint8_t GFX_noDriver = 255;
// Where the mode-name table puts the VGA drivers' modes: the unchained 256-colour family (four
// sizes from 320 x 200) and the one chained 320 x 200 mode.
constexpr int GFX_firstVGAXMode = 6;
constexpr int GFX_vga256Mode = 10;

// Mode flag bits the core knows; the others belong to the drivers.
constexpr uint32_t GFX_modeStereo = 0x20;
constexpr uint32_t GFX_mode2DAccel = 0x400;
constexpr uint32_t GFX_mode3DAccel = 0x800;

struct GFX_modeEntry {
  uint8_t driverSlot;  // GFX_noDriver: mode not available
  uint8_t pages;
  uint32_t flags;
};

// detect (slot, wanted driver id or 255, caller's driver id, suggested mode, mode table):
// nonzero when the driver's hardware is present; it then enters its modes into the table.
using GFX_detectProc = int (*)(int slot, int wantedId, int* driverId, int* suggestedMode,
                               GFX_modeEntry* modeTable);
// init (DC, driver id, mode, window, virtual width, virtual height, pages, stereo, refresh):
// nonzero on success, with the DC's mode information, surface, kind, state and vectors filled.
using GFX_initProc = int (*)(GFX_DC* dc, int driverId, int mode, void* window, int virtualX,
                             int virtualY, int numBuffers, int stereo, int refreshRate);

inline constexpr char GFX_driverSignature[18] = "VuroVozaz Driver:";

// The header every compiled-in driver record starts with; the driver's own data follows.
struct GFX_driverRecord {
  char signature[18];
  char fileName[13];
  char driverName[13];
  char banner[95];
  uint8_t majorVersion;
  uint8_t minorVersion;
  int8_t driverId;
  GFX_detectProc detect;
  GFX_initProc init;
};

// A header with the signature, version 2.0 and the banner filled in. Names longer than 12
// characters are cut.
constexpr GFX_driverRecord GFX_makeDriverHeader(const char* fileName, const char* driverName,
                                                int8_t driverId, GFX_detectProc detect,
                                                GFX_initProc init) {
  GFX_driverRecord r{};
  for (int i = 0; i < 18; ++i) r.signature[i] = GFX_driverSignature[i];
  for (int i = 0; i < 12 && fileName[i]; ++i) r.fileName[i] = fileName[i];
  for (int i = 0; i < 12 && driverName[i]; ++i) r.driverName[i] = driverName[i];
  const char banner[] = "\r\n\r\nVersion 2.0 - Dec 24 1997\r\nQuarnPods graphics driver\r\n";
  for (int i = 0; banner[i]; ++i) r.banner[i] = banner[i];
  r.majorVersion = 2;
  r.minorVersion = 0;
  r.driverId = driverId;
  r.detect = detect;
  r.init = init;
  return r;
}

struct GFX_driverSlot {
  char name[13];
  uint32_t registered;
  const GFX_driverRecord* record;
};

extern GFX_driverSlot GFX_driverTable[GFX_driverSlots];
extern GFX_modeEntry GFX_modeTable[GFX_modeCount];

// The driver table's slot indexes of the packed-pixel memory drivers, by depth.
enum : int {
  GFX_slotPack1 = 0,
  GFX_slotPack4 = 1,
  GFX_slotPack8 = 2,
  GFX_slotPack16 = 3,
  GFX_slotPack24 = 4,
  GFX_slotPack32 = 5,
};

// Returns the result code (0 on success) and stores it as the library result.
int GFX_registerDriver(const char* name, const GFX_driverRecord* record);
void GFX_resetDriverTable();
int GFX_registerPackedDrivers();
int GFX_registerOpenGLDrivers();
int GFX_registerDisplayDrivers(int fullScreen, int reradoDraw, int vga, int modeX, int vbe,
                               int linear, int accel, int fullScreenDIB);
int GFX_registerAllDisplayDrivers(int linear, int reradoDraw, int fullScreen);

// The compiled-in record of a driver file name, or null when the program has none.
const GFX_driverRecord* GFX_compiledDriver(const char* fileName);
// Adds a record under a driver file name to those the registration finds (null takes it away
// again): for drivers a program or a test brings beyond the built-in ones.
void GFX_setCompiledDriver(const char* fileName, const GFX_driverRecord* record);

void GFX_detectDrivers(int* driverId, int* mode);

// Mode numbers with a driver, ascending, ended by 255.
const uint8_t* GFX_availableModes();
int GFX_availablePages(int mode);
uint32_t GFX_modeFlags(int mode);
int GFX_modeResolution(int mode, int* width, int* height, int* bitsPerPixel);
const char* GFX_modeName(int mode);
const char* GFX_driverName(int driverId);
const char* GFX_modeDriverName(int mode);
// The registered record serving a mode, or null.
const GFX_driverRecord* GFX_modeDriver(int mode);

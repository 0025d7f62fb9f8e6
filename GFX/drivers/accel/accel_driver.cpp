/*
 * Offers the accelerator's modes to the mode table and opens display contexts on them, once for
 * each pixel depth. The four public sets of functions are thin forwarders that pass a Depth row to
 * the shared ACCEL_detect, Init, Destroy and Setup. Detect must run first: it loads the
 * accelerator and lets ACCEL_addMode complete the mode templates, which Init then copies into the
 * DC before it calls ACCEL_initMode. The DCs of one depth share a reference-counted state, which
 * the first Init allocates and the last Destroy frees.
 */
#include "GFX/drivers/accel/accel_driver.h"

#include <cstring>

#include "GFX/drivers/accel/accel_memory.h"
#include "GFX/drivers/accel/accel_mode.h"
#include "GFX/drivers/accel/vbeaf.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/drivers/vga/vga_hardware.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/windows_support.h"
#include "GFX/winrerado.h"

// An accelerator an application registered itself, used when no driver file loads (none does
// here).
VBEAF_driverImage* GFX_registeredAccelDriver = nullptr;

// Shared by the four detects, so the first one to reach a decision settles it for every depth.
int32_t ACCEL_detectState = -1;
uint32_t ACCEL_virtualLinear = 0;

// Null while no DC of the depth is open; owned by the reference count that Init raises and Destroy
// lowers.
ACCEL_displayState* ACCEL8_state = nullptr;
ACCEL_displayState* ACCEL16_state = nullptr;
ACCEL_displayState* ACCEL24_state = nullptr;
ACCEL_displayState* ACCEL32_state = nullptr;

// Resolution and depth are filled in at program start; the line length, mode word, pages, channels
// and flags stay 0 until ACCEL_addMode finds the mode.
ACCEL_modeTemplate ACCEL8_modes[15];
ACCEL_modeTemplate ACCEL16_modes[30];
ACCEL_modeTemplate ACCEL24_modes[15];
ACCEL_modeTemplate ACCEL32_modes[15];

GFX_driverRecord ACCEL8_driver =
    GFX_makeDriverHeader("ACCEL8.DRV", "ACCEL8.DRV", ACCEL_driverId, ACCEL8_detect, ACCEL8_init);
GFX_driverRecord ACCEL16_driver =
    GFX_makeDriverHeader("ACCEL16.DRV", "ACCEL16.DRV", ACCEL_driverId, ACCEL16_detect, ACCEL16_init);
GFX_driverRecord ACCEL24_driver =
    GFX_makeDriverHeader("ACCEL24.DRV", "ACCEL24.DRV", ACCEL_driverId, ACCEL24_detect, ACCEL24_init);
GFX_driverRecord ACCEL32_driver =
    GFX_makeDriverHeader("ACCEL32.DRV", "ACCEL32.DRV", ACCEL_driverId, ACCEL32_detect, ACCEL32_init);

namespace {

// The aspect ratio is 1000 times pixel height over pixel width on a 4:3 screen, which is width *
// 750 / height, rounded: 320x200 gives 1200 and 1280x1024 gives 937.5, stored as 938.
struct Resolution {
  int32_t width, height;
  uint32_t aspectRatio;
};
constexpr Resolution kResolutions[15] = {
    {320, 200, 1200}, {320, 240, 1000}, {320, 400, 600},  {320, 480, 500},   {400, 300, 1000},
    {512, 384, 1000}, {640, 350, 1371}, {640, 400, 1200}, {640, 480, 1000},  {800, 600, 1000},
    {1024, 768, 1000}, {1152, 864, 1000}, {1280, 960, 1000}, {1280, 1024, 938}, {1600, 1200, 1000},
};

// The largest pixel value of a depth: an 8-bit context is a palette context.
constexpr uint32_t MaxColor(uint32_t bits) {
  return bits == 8 ? 0xFF : bits == 15 ? 0x7FFF : bits == 16 ? 0xFFFF : bits == 24 ? 0xFFFFFF : 0xFFFFFFFF;
}

// Writes fifteen templates from index first on, so first + 15 must not exceed N. ACCEL16 is filled
// in two calls, at 0 and at 15.
template <size_t N>
void FillTemplates(ACCEL_modeTemplate (&templates)[N], size_t first, uint32_t bits) {
  for (size_t i = 0; i < 15; ++i) {
    ACCEL_modeTemplate t{};
    // maxX and maxY are the last valid coordinates: 639 and 479 for 640x480.
    t.maxX = kResolutions[i].width - 1;
    t.maxY = kResolutions[i].height - 1;
    t.bitsPerPixel = bits;
    t.numPlanes = 1;
    t.maxColor = MaxColor(bits);
    t.aspectRatio = kResolutions[i].aspectRatio;
    templates[first + i] = t;
  }
}

// The value is of no use in itself; its initializer fills the templates during static
// initialization, ahead of main.
[[maybe_unused]] const bool kTemplatesFilled = [] {
  FillTemplates(ACCEL8_modes, 0, 8);
  FillTemplates(ACCEL16_modes, 0, 15);
  FillTemplates(ACCEL16_modes, 15, 16);
  FillTemplates(ACCEL24_modes, 0, 24);
  FillTemplates(ACCEL32_modes, 0, 32);
  return true;
}();

// What differs between the four records.
struct Depth {
  GFX_driverRecord& record;
  // A reference to the global pointer, so allocating or freeing through a const Depth still
  // changes the global.
  ACCEL_displayState*& state;
  ACCEL_modeTemplate* templates;
  int templateCount;
  int firstMode;  // GFX mode number of templates[0]; the others follow
  void (*destroy)(GFX_DC*);
  void (*setup)(GFX_DC*);
  void (*packSetup)(GFX_DC*);
};

// The mode ranges adjoin without gaps: 11 to 25 for 8 bits, 26 to 40 for 15, 41 to 55 for 16, 56
// to 70 for 24 and 71 to 85 for 32. A change to a template count moves the first mode of the rows
// after it.
const Depth kAccel8 = {ACCEL8_driver, ACCEL8_state, ACCEL8_modes, 15, 11, ACCEL8_destroy, ACCEL8_setupVectors,
                       PACK8_setupVectors};
const Depth kAccel16 = {ACCEL16_driver, ACCEL16_state, ACCEL16_modes, 30, 26, ACCEL16_destroy, ACCEL16_setupVectors,
                        PACK16_setupVectors};
const Depth kAccel24 = {ACCEL24_driver, ACCEL24_state, ACCEL24_modes, 15, 56, ACCEL24_destroy, ACCEL24_setupVectors,
                        PACK24_setupVectors};
const Depth kAccel32 = {ACCEL32_driver, ACCEL32_state, ACCEL32_modes, 15, 71, ACCEL32_destroy, ACCEL32_setupVectors,
                        PACK32_setupVectors};

// Mode 41 of ACCEL16 gives index 15, its first 16-bit template. A mode outside the depth's range
// gives null, on which Init fails.
ACCEL_modeTemplate* TemplateOf(const Depth& d, int mode) {
  const int index = mode - d.firstMode;
  return index >= 0 && index < d.templateCount ? &d.templates[index] : nullptr;
}

void CopyTemplate(GFX_DC* dc, const ACCEL_modeTemplate& t) {
  dc->maxX = t.maxX;
  dc->maxY = t.maxY;
  dc->bitsPerPixel = t.bitsPerPixel;
  dc->numPlanes = t.numPlanes;
  dc->maxColor = t.maxColor;
  dc->maxPage = t.maxPage;
  dc->bytesPerLine = t.bytesPerLine;
  dc->aspectRatio = t.aspectRatio;
  dc->pageSize = t.pageSize;
  dc->modeId = t.modeWord;
  dc->modeInfo = t.modeAttributes;
  std::memcpy(dc->channelSizes, t.channelSizes, sizeof dc->channelSizes);
  dc->modeFlags = t.modeFlags;
}

// The first decision: load the accelerator and find whether it can be used. Load failures
// other than a missing file or a refused start stop the program.
int DecideOnce() {
  GFX_initFullScreenSupport();
  // A 0 from this function is remembered by ACCEL_detect, so the accelerator is not looked for
  // again.
  if (!GFX_winReradoAvailable) return 0;
  ACCEL_driver = VBEAF_loadDriver(".");
  if (!ACCEL_driver) {
    // The fatal cases have no break because GFX_fatalError does not come back.
    switch (VBEAF_getLoadStatus()) {
      case VBEAF_statusCorrupt: GFX_fatalError("ACCEL.DRV driver file is corrupted!\n");
      case VBEAF_statusNoMemory: GFX_fatalError("Not enough memory to load ACCEL.DRV file!\n");
      case VBEAF_statusTooOld: GFX_fatalError("ACCEL.DRV file is an older version!\n");
      case VBEAF_statusNoMapping: GFX_fatalError("Could not map physical memory for ACCEL.DRV!\n");
      default: break;
    }
    if (!GFX_registeredAccelDriver) return -1;  // not remembered: the next detect tries again
    ACCEL_driver = GFX_registeredAccelDriver;
  }
  // A registered accelerator passes through the same checks as a loaded one.
  if (ACCEL_driver->version < VBEAF_version20) return 0;
  // A linear frame buffer is enough by itself, and ACCEL_virtualLinear stays 0. Without one,
  // banked memory must be made to look linear, which needs both VF_available and the driver's bank
  // switch code.
  if (ACCEL_driver->linearBasePtr) return 1;
  if (!VF_available()) return 0;
  ACCEL_virtualLinear = ACCEL_driver->bankSwitchCode ? 1 : 0;
  return int(ACCEL_virtualLinear);
}

// Returns 1 once the accelerator is usable, even if none of this depth's modes were entered in the
// table.
int ACCEL_detect(const Depth& d, int slot, int wantedId, int* driverId, GFX_modeEntry* table) {
  // "Any" class (255 or -1) allows every class.
  if (wantedId != 255 && wantedId != -1 && wantedId < ACCEL_driverId) return 0;
  if (ACCEL_detectState == 0) return 0;
  if (ACCEL_detectState == -1) {
    const int decided = DecideOnce();
    // The state stays -1 here, which is what makes the next detect try again.
    if (decided < 0) return 0;
    ACCEL_detectState = decided;
    if (!decided) return 0;
  }
  // The class is known only after loading, so the record, built with class 4, is corrected here to
  // 5 for an accelerator with 2D drawing.
  const int id = (ACCEL_driver->attributes & 0x10) ? ACCEL_driverId2D : ACCEL_driverId;
  d.record.driverId = int8_t(id);
  // "Any" (255 or -1) counts as nothing found yet; a higher class found is kept.
  if (driverId && (*driverId == 255 || *driverId < id)) *driverId = id;
  for (int i = 0; i < d.templateCount; ++i) ACCEL_addMode(table, d.firstMode + i, slot, &d.templates[i]);
  return 1;
}

// Drops the int result so that the function fits the hook's type.
void RestoreGraphicsHook(GFX_DC* dc) { ACCEL_restoreGraphicsMode(dc); }

// Returns 0 for a mode outside the depth, with no accelerator loaded, or when memory runs out;
// only the last sets GFX_resultCode here. Otherwise the result is that of ACCEL_initMode. The DC
// is attached to the state before the mode is set, and a failed mode set does not detach it: that
// is left to Destroy.
int Init(const Depth& d, GFX_DC* dc, int driverId, int mode, void* value, int virtualX, int virtualY,
         int numBuffers, int stereo, int refreshRate) {
  const ACCEL_modeTemplate* t = TemplateOf(d, mode);
  if (!t || !ACCEL_driver) return 0;
  CopyTemplate(dc, *t);
  // Only the first DC of a depth allocates; later ones share the state and overwrite its driver,
  // mode and hooks below.
  if (!d.state) {
    d.state = static_cast<ACCEL_displayState*>(GFX_calloc(1, sizeof(ACCEL_displayState)));
    if (!d.state) {
      GFX_resultCode = grNoMem;
      return 0;
    }
  }
  ACCEL_displayState* state = d.state;
  dc->v = state;
  ++state->refCount;
  state->driverId = uint32_t(driverId);
  state->modeNumber = uint32_t(mode);
  state->initValue = uint32_t(reinterpret_cast<uintptr_t>(value));
  dc->kind = GFX_dcDisplay;
  state->hardwareCursor = 0;
  state->restoreTextMode = ACCEL_restoreTextMode;
  state->restoreGraphicsMode = RestoreGraphicsHook;
  state->destroy = d.destroy;
  state->makeOffscreenDC = nullptr;
  state->makeLinearOffscreenDC = nullptr;
  state->setupVectors = d.setup;
  // Must follow the setting of dc->v, through which the 8-bit Setup stores its palette chunk.
  d.setup(dc);
  // The mask removes the sign extension made by ACCEL_addMode: 0xFFFFC101 is passed as 0xC101,
  // with the linear bit 0x4000 kept.
  return ACCEL_initMode(dc, dc->modeId & 0xFFFF, &state->textMode, &state->textFont, virtualX, virtualY, numBuffers,
                        stereo, refreshRate);
}

void Destroy(const Depth& d, GFX_DC* dc) {
  // A borrowed z-buffer belongs to someone else, so it is only forgotten, not freed.
  if (!(dc->flags & GFX_flagZBorrowed)) GFX_free(dc->zBuffer);
  dc->zBuffer = nullptr;
  GFX_drvDeleteHDC(dc);
  auto* state = static_cast<ACCEL_displayState*>(dc->v);
  if (state) {
    // Catches a DC handed to the wrong depth's destroy, which would otherwise lower the wrong
    // count.
    if (state != d.state) GFX_fatalError("Internal error: dc->v != g_state!\n");
    // With two DCs open the first destroy takes the count from 2 to 1 and keeps the state; the
    // second frees it and clears the global, so that the next Init allocates afresh.
    if (--state->refCount == 0) {
      GFX_free(d.state);
      d.state = nullptr;
    }
  }
  dc->v = nullptr;
}

void Setup(const Depth& d, GFX_DC* dc) {
  // The row is recognized by its address, so Setup must be given kAccel8 itself and not a copy.
  if (&d == &kAccel8 && dc->v) static_cast<GFX_displayState*>(dc->v)->paletteChunk = 256;
  dc->r.dev.getWinDC = GFX_drvGetHardwareWinDC;
  dc->r.dev.getDefaultPalette = VGA_getDefaultPalette;
  GFX_computePixelFormat(dc);
  d.packSetup(dc);
}

}  // namespace

VBEAF_driverImage* ACCEL_getDriver() { return ACCEL_driver; }

// The unnamed parameter is the suggested mode; none of the four detects writes to it.
int ACCEL8_detect(int slot, int wantedId, int* driverId, int*, GFX_modeEntry* table) {
  return ACCEL_detect(kAccel8, slot, wantedId, driverId, table);
}
int ACCEL16_detect(int slot, int wantedId, int* driverId, int*, GFX_modeEntry* table) {
  return ACCEL_detect(kAccel16, slot, wantedId, driverId, table);
}
int ACCEL24_detect(int slot, int wantedId, int* driverId, int*, GFX_modeEntry* table) {
  return ACCEL_detect(kAccel24, slot, wantedId, driverId, table);
}
int ACCEL32_detect(int slot, int wantedId, int* driverId, int*, GFX_modeEntry* table) {
  return ACCEL_detect(kAccel32, slot, wantedId, driverId, table);
}

int ACCEL8_init(GFX_DC* dc, int driverId, int mode, void* value, int vx, int vy, int buffers, int stereo, int refresh) {
  return Init(kAccel8, dc, driverId, mode, value, vx, vy, buffers, stereo, refresh);
}
int ACCEL16_init(GFX_DC* dc, int driverId, int mode, void* value, int vx, int vy, int buffers, int stereo,
                 int refresh) {
  return Init(kAccel16, dc, driverId, mode, value, vx, vy, buffers, stereo, refresh);
}
int ACCEL24_init(GFX_DC* dc, int driverId, int mode, void* value, int vx, int vy, int buffers, int stereo,
                 int refresh) {
  return Init(kAccel24, dc, driverId, mode, value, vx, vy, buffers, stereo, refresh);
}
int ACCEL32_init(GFX_DC* dc, int driverId, int mode, void* value, int vx, int vy, int buffers, int stereo,
                 int refresh) {
  return Init(kAccel32, dc, driverId, mode, value, vx, vy, buffers, stereo, refresh);
}

void ACCEL8_destroy(GFX_DC* dc) { Destroy(kAccel8, dc); }
void ACCEL16_destroy(GFX_DC* dc) { Destroy(kAccel16, dc); }
void ACCEL24_destroy(GFX_DC* dc) { Destroy(kAccel24, dc); }
void ACCEL32_destroy(GFX_DC* dc) { Destroy(kAccel32, dc); }

void ACCEL8_setupVectors(GFX_DC* dc) { Setup(kAccel8, dc); }
void ACCEL16_setupVectors(GFX_DC* dc) { Setup(kAccel16, dc); }
void ACCEL24_setupVectors(GFX_DC* dc) { Setup(kAccel24, dc); }
void ACCEL32_setupVectors(GFX_DC* dc) { Setup(kAccel32, dc); }

// Looks for the first accelerator mode with the template's width, height and depth, and completes
// the template from it. Without a match both the template and the table row stay as they were.
void ACCEL_addMode(GFX_modeEntry* table, int mode, int slot, ACCEL_modeTemplate* t) {
  VBEAF_driverImage* d = ACCEL_driver;
  if (!d || !d->availableModes || !d->getModeInfo) return;
  VBEAF_modeInfo info{};
  const uint16_t* m = d->availableModes;
  for (; *m != 0xFFFF; ++m) {
    // Cleared for each mode, so that fields the driver leaves unset do not carry over from the one
    // before.
    info = VBEAF_modeInfo{};
    d->getModeInfo(d, *m, &info);
    if (info.xResolution == uint32_t(t->maxX + 1) && info.yResolution == uint32_t(t->maxY + 1) &&
        info.bitsPerPixel == t->bitsPerPixel)
      break;
  }
  // The loop ends either at the closing 0xFFFF or on a match, and after a match info still
  // describes that mode.
  if (*m == 0xFFFF) return;
  const int32_t number = int16_t(*m);  // sign-extended, as the accelerator's mode words are

  const uint16_t a = info.attributes;
  const bool linear = (a & 0x0008) != 0;
  const bool v2 = d->version >= VBEAF_version20;
  t->modeWord = uint32_t(number);
  t->modeAttributes = a;
  // From version 2.0 on, a linear mode has its own line length, channels and buffer count; the
  // choices below follow the same split.
  if (v2 && linear) info.bytesPerScanLine = info.linearBytesPerScanLine;
  t->bytesPerLine = info.bytesPerScanLine;

  if (t->bitsPerPixel <= 8) {
    const uint32_t palette[8] = {8, 16, 8, 8, 8, 0, 0, 0};
    std::memcpy(t->channelSizes, palette, sizeof palette);
  } else {
    const uint8_t* channels = v2 && linear ? info.linearChannels : info.channels;
    // Copied one by one because the driver's channel sizes are bytes and the template's are 32-bit
    // words.
    for (int i = 0; i < 8; ++i) t->channelSizes[i] = channels[i];
  }

  uint32_t buffers = info.maxBuffers;
  if (v2) buffers = linear ? info.linearMaxBuffers : info.bankedMaxBuffers;
  // maxPage is the index of the last page: three buffers give 2. The test for more than 0 keeps
  // the unsigned subtraction from wrapping.
  t->maxPage = (a & 0x0001) && buffers > 0 ? buffers - 1 : 0;

  // Translates the driver's bits into the library's own flag layout. A linear mode with attributes
  // 0x0009 on a version 2.0 driver gives 0x1 | 0x2 | 0x2000 = 0x2003, if neither driver attribute
  // below is set.
  uint32_t flags = 0;
  if (linear) flags |= 0x1;
  if (v2) flags |= 0x2;
  if (a & 0x0400) flags |= 0x4;
  if (a & 0x0200) flags |= 0x8;
  if (a & 0x0800) flags |= 0x10;
  if (a & 0x1000) flags |= 0x20;
  // These two come from the attributes of the whole driver, not of the mode.
  if (d->attributes & 0x4000) flags |= 0x80;
  if (d->attributes & 0x8000) flags |= 0x100;
  if (a & 0x0040) flags |= 0x200;
  if (a & 0x0010) flags |= 0x400;
  if (a & 0x0001) flags |= 0x2000;
  if (a & 0x0002) flags |= 0x4000;

  // A banked mode without virtual linear access leaves here: it gets no table row and its flags
  // are not stored, though the fields above are already filled in.
  if (linear)
    t->modeWord |= 0x4000;
  else if (!ACCEL_virtualLinear)
    return;
  t->modeFlags = flags;
  // The second field is the number of pages, so a mode without page flipping enters 1.
  table[mode] = {uint8_t(slot), uint8_t(t->maxPage + 1), flags};
}

int ACCEL_restoreGraphicsMode(GFX_DC* dc) {
  GFX_DC* d = GFX_recordOf(dc);
  auto* state = static_cast<ACCEL_displayState*>(d->v);
  // The text screen found this time goes into locals, so that the one saved in the state by Init
  // is not overwritten.
  uint16_t textMode = 0;
  uint32_t textFont = 0;
  return ACCEL_initMode(d, d->modeId & 0xFFFF, &textMode, &textFont, d->virtualX, d->virtualY, d->numBuffers,
                        state && state->stereoFlags ? 1 : 0, ACCEL_refreshRate)
             ? 1
             : 0;
}

void ACCEL_resetForTests() {
  ACCEL_detectState = -1;
  ACCEL_virtualLinear = 0;
  for (ACCEL_displayState** s : {&ACCEL8_state, &ACCEL16_state, &ACCEL24_state, &ACCEL32_state}) {
    // Frees the states whatever their reference counts, so no DC may still be using one; a later
    // Destroy of such a DC would find dc->v different from the depth's state. ACCEL_driver and the
    // completed templates are left as they are.
    GFX_free(*s);
    *s = nullptr;
  }
  for (GFX_driverRecord* r : {&ACCEL8_driver, &ACCEL16_driver, &ACCEL24_driver, &ACCEL32_driver})
    r->driverId = ACCEL_driverId;
}

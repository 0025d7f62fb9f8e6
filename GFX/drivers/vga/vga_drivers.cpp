/*
 * Three VGA drivers, unchained 256-colour, packed 256-colour and 16-colour planar, run through one
 * set of detect, init and destroy routines steered by a constant Driver record. Detection adds a
 * driver's modes to the mode table; initialisation copies the chosen mode into the context,
 * attaches the driver's reference-counted state, installs the drawing vectors and then sets the
 * hardware mode. Contexts of one driver share that state, which is freed with the last of them.
 * The restore routines depend on what initialisation stored in the context and the state, so they
 * must run after it and before destruction.
 */
#include <cstring>

#include "GFX/drivers/vbe/linear_driver.h"
#include "GFX/drivers/vga/vga.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"

// Null until a context of the driver is initialised, and null again after its last one is
// destroyed.
VGA_state* VGAX_state = nullptr;
VGA_state* VGA8_state = nullptr;
VGA_state* VGA4_state = nullptr;

// maxX, maxY, bits, planes, maxColor, maxPage, bytesPerLine, aspect, pageSize, BIOS mode.
VGA_modeRecord VGA4_modes[5] = {
    {319, 199, 4, 4, 15, 7, 40, 1200, 8192, 0x0D, 0, {}, 0},
    {639, 199, 4, 4, 15, 3, 80, 2400, 16384, 0x0E, 0, {}, 0},
    {639, 349, 4, 4, 15, 1, 80, 1371, 32768, 0x10, 0, {}, 0},
    {639, 399, 4, 4, 15, 1, 80, 1200, 32768, 0x10, 0, {}, 0},
    {639, 479, 4, 4, 15, 0, 80, 1000, 65536, 0x12, 0, {}, 0},
};
VGA_modeRecord VGA8_modes[1] = {{319, 199, 8, 1, 255, 0, 320, 1200, 65536, 0x13, 0, {}, 0}};
// A page is bytesPerLine times the rows, and maxPage is the last page that fits in a plane's 65536
// bytes: 80 x 240 = 19200 fits three times, so maxPage is 2.
VGA_modeRecord VGAX_modes[4] = {
    {319, 199, 8, 1, 255, 3, 80, 1200, 16000, 0x13, 0, {}, 0},
    {319, 239, 8, 1, 255, 2, 80, 1000, 19200, 0x13, 0, {}, 0},
    {319, 399, 8, 1, 255, 1, 80, 600, 32000, 0x13, 0, {}, 0},
    {319, 479, 8, 1, 255, 0, 80, 500, 38400, 0x13, 0, {}, 0},
};

namespace {

// What differs between the three drivers.
struct Driver {
  // A reference to the global pointer, so Init and Destroy can set the global through a const
  // Driver.
  VGA_state*& state;
  VGA_modeRecord* modes;
  int firstMode, modeCount;
  int suggestedMode;  // -1: none
  void (*destroy)(GFX_DC*);
  void (*restoreText)(GFX_DC*);
  void (*restoreGraphics)(GFX_DC*);  // the core's hook has no result
};

void RestoreGraphicsX(GFX_DC* dc) { VGAX_restoreGraphicsMode(dc); }
void RestoreGraphics8(GFX_DC* dc) { VGA8_restoreGraphicsMode(dc); }
void RestoreGraphics4(GFX_DC* dc) { VGA4_restoreGraphicsMode(dc); }

const Driver kVGAX = {VGAX_state, VGAX_modes, GFX_firstVGAXMode, 4, -1, VGAX_destroy, VGAX_restoreTextMode, RestoreGraphicsX};
const Driver kVGA8 = {VGA8_state, VGA8_modes, GFX_vga256Mode, 1, GFX_vga256Mode, VGA8_destroy, VGA8_restoreTextMode, RestoreGraphics8};
// The suggested mode 4 is the last row of VGA4_modes, 640 x 480.
const Driver kVGA4 = {VGA4_state, VGA4_modes, 0, 5, 4, VGA4_destroy, VGA4_restoreTextMode, RestoreGraphics4};

// Returns 1 when the driver can serve the request, after listing its modes. The table is handed
// pointers to the static mode records, not copies made here.
int Detect(const Driver& d, int slot, int wantedClass, int* detectedClass, int* detectedMode,
           GFX_modeEntry* modeTable) {
  // Any class (255 or -1) asks for the best the hardware offers, this class among them.
  if (wantedClass != -1 && wantedClass < 1) return 0;
  if (!VGA_isPresent(detectedClass)) return 0;
  for (int i = 0; i < d.modeCount; ++i) VGA_addMode(modeTable, d.firstMode + i, slot, &d.modes[i]);
  // A mode suggested earlier stays: the suggestion is taken only while *detectedMode is still -1.
  if (d.suggestedMode >= 0 && *detectedMode == -1) *detectedMode = d.suggestedMode;
  return 1;
}

// Must run before VGA_setMode in Init, which takes modeId and modeInfo from the context.
void CopyMode(GFX_DC* dc, const VGA_modeRecord& m) {
  dc->maxX = int32_t(m.maxX);
  dc->maxY = int32_t(m.maxY);
  dc->bitsPerPixel = m.bitsPerPixel;
  dc->numPlanes = m.numPlanes;
  dc->maxColor = m.maxColor;
  dc->maxPage = m.maxPage;
  dc->bytesPerLine = int32_t(m.bytesPerLine);
  dc->aspectRatio = m.aspectRatio;
  dc->pageSize = m.pageSize;
  dc->modeId = m.modeId;
  dc->modeInfo = m.modeInfo;
  // The context's array sets the length of the copy, so the record's array must be at least as
  // long.
  std::memcpy(dc->channelSizes, m.channelSizes, sizeof dc->channelSizes);
  dc->modeFlags = m.modeFlags;
}

int Init(const Driver& d, GFX_DC* dc, int driverClass, int mode, void* value, int virtualX, int virtualY,
         int stereo) {
  // These drivers have no virtual screen and no stereo: anything but -1, -1 and 0 is refused
  // before the context is touched.
  if (virtualX != -1 || virtualY != -1 || stereo != 0) return 0;
  // Keeps the index into d.modes in range; mode numbers count from firstMode, so firstMode + 2
  // picks record 2.
  if (mode < d.firstMode || mode >= d.firstMode + d.modeCount) return 0;
  CopyMode(dc, d.modes[mode - d.firstMode]);
  if (!d.state) {
    // The first context allocates the state. It comes zeroed, so the increment below makes the
    // first count 1.
    d.state = static_cast<VGA_state*>(GFX_calloc(1, sizeof(VGA_state)));
    if (!d.state) {
      GFX_resultCode = grNoMem;
      return 0;
    }
  }
  VGA_state* v = d.state;
  dc->v = v;
  ++v->refCount;
  // The state is shared, so these fields describe the context initialised last.
  v->driverId = uint32_t(driverClass);
  v->modeNumber = uint32_t(mode);
  // Only the low 32 bits of the pointer are kept.
  v->initValue = uint32_t(reinterpret_cast<uintptr_t>(value));
  v->paletteChunk = 256;
  v->hardwareCursor = 0;
  v->makeOffscreenDC = nullptr;
  v->makeLinearOffscreenDC = nullptr;
  v->destroy = d.destroy;
  v->restoreTextMode = d.restoreText;
  v->restoreGraphicsMode = d.restoreGraphics;
  dc->kind = GFX_dcDisplay;
  // The driver is recognised by the address of its record, so Init must be given the constants
  // above and not a copy, which would fall through to the VGA4 branch.
  if (&d == &kVGAX) {
    GFX_computePixelFormat(dc);
    VGAX_setupVectors(dc);
  } else if (&d == &kVGA8) {
    LINEAR8_setupVectors(dc);  // the 8-bit packed vector with the VGA default palette
  } else {
    VGA4_setupVectors(dc);
  }
  if (&d != &kVGA8) {
    dc->ellipseFixup = 1;
    dc->winDC = nullptr;
  }
  // The previous text mode and font go into the shared state, where RestoreText finds them.
  VGA_setMode(dc, int(dc->modeId), &d == &kVGAX ? 0 : int(dc->modeInfo), &v->textMode, &v->textFont, nullptr);
  // Setting a BIOS mode reprograms the registers, so the unchained and planar setups have to
  // follow it.
  if (&d == &kVGAX) VGAX_setUnchained(v);
  if (&d == &kVGA4) VGA4_setupRegisters(mode);
  return 1;
}

// Drops one reference and frees the state at zero. Clearing dc->v means a second call on the same
// context does not count down again.
void Destroy(const Driver& d, GFX_DC* dc) {
  GFX_deviceState* state = dc->v;
  if (state && --state->refCount == 0) {
    // The context must hold the very state this driver owns, because it is the driver's pointer
    // that gets freed.
    if (state != d.state) GFX_fatalError("Internal error: dc->v != g_state!\n");
    GFX_free(d.state);
    d.state = nullptr;
  }
  dc->v = nullptr;
}

VGA_state* StateOf(GFX_DC* dc) { return static_cast<VGA_state*>(dc->v); }

// Needs a context with its state still attached, since dc->v is read without a check.
void RestoreText(GFX_DC* dc) {
  VGA_state* v = StateOf(dc);
  VGA_restoreTextMode(v->textMode, int(v->textFont), nullptr);
}

// These adapters give Init the driver record and drop the two unnamed arguments, which it has no
// use for.
int InitX(GFX_DC* dc, int c, int m, void* w, int vx, int vy, int, int s, int) { return Init(kVGAX, dc, c, m, w, vx, vy, s); }
int Init8(GFX_DC* dc, int c, int m, void* w, int vx, int vy, int, int s, int) { return Init(kVGA8, dc, c, m, w, vx, vy, s); }
int Init4(GFX_DC* dc, int c, int m, void* w, int vx, int vy, int, int s, int) { return Init(kVGA4, dc, c, m, w, vx, vy, s); }

}  // namespace

const GFX_driverRecord VGAX_driver = GFX_makeDriverHeader("VGAX.DRV", "VGAX.DRV", 1, VGAX_detect, InitX);
const GFX_driverRecord VGA8_driver = GFX_makeDriverHeader("VGA8.DRV", "VGA8.DRV", 1, VGA8_detect, Init8);
const GFX_driverRecord VGA4_driver = GFX_makeDriverHeader("VGA4.DRV", "VGA4.DRV", 1, VGA4_detect, Init4);

int VGAX_detect(int slot, int wanted, int* detectedClass, int* detectedMode, GFX_modeEntry* table) {
  return Detect(kVGAX, slot, wanted, detectedClass, detectedMode, table);
}
int VGA8_detect(int slot, int wanted, int* detectedClass, int* detectedMode, GFX_modeEntry* table) {
  return Detect(kVGA8, slot, wanted, detectedClass, detectedMode, table);
}
int VGA4_detect(int slot, int wanted, int* detectedClass, int* detectedMode, GFX_modeEntry* table) {
  return Detect(kVGA4, slot, wanted, detectedClass, detectedMode, table);
}

int VGAX_init(GFX_DC* dc, int c, int m, void* w, int vx, int vy, int, int s, int) { return Init(kVGAX, dc, c, m, w, vx, vy, s); }
int VGA8_init(GFX_DC* dc, int c, int m, void* w, int vx, int vy, int, int s, int) { return Init(kVGA8, dc, c, m, w, vx, vy, s); }
int VGA4_init(GFX_DC* dc, int c, int m, void* w, int vx, int vy, int, int s, int) { return Init(kVGA4, dc, c, m, w, vx, vy, s); }

void VGAX_destroy(GFX_DC* dc) { Destroy(kVGAX, dc); }
void VGA8_destroy(GFX_DC* dc) { Destroy(kVGA8, dc); }
void VGA4_destroy(GFX_DC* dc) { Destroy(kVGA4, dc); }

void VGAX_restoreTextMode(GFX_DC* dc) { RestoreText(dc); }
void VGA8_restoreTextMode(GFX_DC* dc) { RestoreText(dc); }
void VGA4_restoreTextMode(GFX_DC* dc) { RestoreText(dc); }

// The previous mode and font go to locals here, so the text mode saved by Init is not overwritten
// by a graphics mode.
int VGAX_restoreGraphicsMode(GFX_DC* dc) {
  uint16_t mode;
  uint32_t flag;
  if (!VGA_setMode(dc, int(dc->modeId), int(dc->modeInfo), &mode, &flag, nullptr)) return 0;
  VGAX_setUnchained(StateOf(dc));
  return 1;
}
int VGA8_restoreGraphicsMode(GFX_DC* dc) {
  uint16_t mode;
  uint32_t flag;
  return VGA_setMode(dc, int(dc->modeId), int(dc->modeInfo), &mode, &flag, nullptr);
}
int VGA4_restoreGraphicsMode(GFX_DC* dc) {
  uint16_t mode;
  uint32_t flag;
  if (!VGA_setMode(dc, int(dc->modeId), int(dc->modeInfo), &mode, &flag, nullptr)) return 0;
  // The mode number is used because the BIOS mode is ambiguous: modes 2 and 3, with 350 and 400
  // rows, both have 0x10.
  VGA4_setupRegisters(int(StateOf(dc)->modeNumber));
  return 1;
}

/*
 * Sets and runs VESA BIOS graphics modes at 8, 15/16, 24 and 32 bits per pixel. A Depth row per
 * driver feeds the shared Detect, Init, Destroy and Setup, so the public entries are thin
 * wrappers. Detection must come first: it caches the card's modes in LINEAR_vbeInfo and completes
 * the mode records that Init later copies into a DC. LINEAR_setMode then chooses a hardware
 * linear, virtual linear or banked frame buffer and installs the matching page, scroll and palette
 * hooks in the display state. Those hooks change the DC passed in, and MirrorToCurrent carries
 * such changes to the current-context copy.
 */
#include "GFX/drivers/vbe/linear_driver.h"

#include <cstring>

#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/drivers/vbe/linear_refresh.h"
#include "GFX/drivers/vbe/vram_save.h"
#include "GFX/drivers/vga/vga_hardware.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/pages.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/windows_support.h"
#include "GFX/winrerado.h"
#include "platform/rerado/ddraw.h"

// Shared by the four drivers: the cached detection result, the card's mode list, the bank and
// palette entry points, and the DC that owns the screen.
LINEAR_vbeInfoRecord LINEAR_vbeInfo;

// Each depth has one state, allocated by its first Init and shared by its DCs through refCount.
// Destroy frees it and clears the pointer when the count reaches zero.
LINEAR_displayState* LINEAR8_state = nullptr;
LINEAR_displayState* LINEAR16_state = nullptr;
LINEAR_displayState* LINEAR24_state = nullptr;
LINEAR_displayState* LINEAR32_state = nullptr;

namespace {

constexpr char kUniversalOEM[] = "Universal VESA VBE";
constexpr size_t kUniversalOEMLength = sizeof kUniversalOEM - 1;  // 18
// A display-start status that never reports the flip still ends the wait.
constexpr int kMaxStatusPolls = 100000;

struct Resolution {
  int32_t width, height;
  uint32_t aspectRatio;
};
// The order fixes the mode numbers, since entry i becomes mode firstMode + i. The aspect is 1000
// times three quarters of the width over the height: 320 x 200 gives 240 / 200, or 1200, and 1280
// x 1024 gives 960 / 1024, or 938.
constexpr Resolution kResolutions[15] = {
    {320, 200, 1200}, {320, 240, 1000}, {320, 400, 600},  {320, 480, 500},   {400, 300, 1000},
    {512, 384, 1000}, {640, 350, 1371}, {640, 400, 1200}, {640, 480, 1000},  {800, 600, 1000},
    {1024, 768, 1000}, {1152, 864, 1000}, {1280, 960, 1000}, {1280, 1024, 938}, {1600, 1200, 1000},
};

// The compiled-in part of a record: size, depth, one plane, the largest colour, the aspect.
constexpr LINEAR_modeRecord Record(const Resolution& r, uint32_t bits, uint32_t maxColor) {
  // Everything not set here starts at zero, including modeInfo, and Init refuses the record until
  // detection has put a VBE mode number there.
  LINEAR_modeRecord m{};
  m.maxX = r.width - 1;
  m.maxY = r.height - 1;
  m.bitsPerPixel = bits;
  m.numPlanes = 1;
  m.maxColor = maxColor;
  m.aspectRatio = r.aspectRatio;
  return m;
}

template <size_t N>
void FillRecords(LINEAR_modeRecord (&records)[N], size_t first, uint32_t bits, uint32_t maxColor) {
  for (size_t i = 0; i < 15; ++i) records[first + i] = Record(kResolutions[i], bits, maxColor);
}

// What differs between the four drivers.
struct Depth {
  // A reference to the global pointer, so that Init and Destroy can set and clear it through the
  // constant row.
  LINEAR_displayState*& state;
  LINEAR_modeRecord* records;
  int recordCount;
  int firstMode;  // GFX mode number of records[0]; the others follow
  // Nonzero lets LINEAR_addMode accept a mode that is linear only through the bank-switched
  // virtual buffer.
  int virtualAllowed;
  void (*destroy)(GFX_DC*);
  void (*setup)(GFX_DC*);
  void (*packSetup)(GFX_DC*);
};

}  // namespace

LINEAR_modeRecord LINEAR8_modes[15];
LINEAR_modeRecord LINEAR16_modes[30];
LINEAR_modeRecord LINEAR24_modes[15];
LINEAR_modeRecord LINEAR32_modes[15];

namespace {

// The records' compiled-in words, filled before any driver entry can run.
[[maybe_unused]] const bool kRecordsFilled = [] {
  FillRecords(LINEAR8_modes, 0, 8, 255);
  // The 16-bit driver holds two depths in one array: records 0 to 14 have 15 bits and records 15
  // to 29 have 16.
  FillRecords(LINEAR16_modes, 0, 15, 0x7FFF);
  FillRecords(LINEAR16_modes, 15, 16, 0xFFFF);
  FillRecords(LINEAR24_modes, 0, 24, 0xFFFFFF);
  FillRecords(LINEAR32_modes, 0, 32, 0xFFFFFFFF);
  return true;
}();

// The first mode numbers and record counts must keep the ranges apart: 11 to 25 for 8 bits, 26 to
// 55 for 15 and 16 bits, 56 to 70 for 24 bits and 71 to 85 for 32 bits.
const Depth kLinear8 = {LINEAR8_state, LINEAR8_modes, 15, 11, 1, LINEAR8_destroyDC, LINEAR8_setupVectors,
                        PACK8_setupVectors};
const Depth kLinear16 = {LINEAR16_state, LINEAR16_modes, 30, 26, 1, LINEAR16_destroyDC, LINEAR16_setupVectors,
                         PACK16_setupVectors};
const Depth kLinear24 = {LINEAR24_state, LINEAR24_modes, 15, 56, 0, LINEAR24_destroyDC, LINEAR24_setupVectors,
                         PACK24_setupVectors};
const Depth kLinear32 = {LINEAR32_state, LINEAR32_modes, 15, 71, 1, LINEAR32_destroyDC, LINEAR32_setupVectors,
                         PACK32_setupVectors};

LINEAR_displayState* StateOf(GFX_DC* dc) { return static_cast<LINEAR_displayState*>(dc->v); }

// "Any" class (255 or -1) counts as nothing found yet, so the highest class found is kept.
void RaiseClass(int* driverId) {
  // 255 needs its own test because it would otherwise compare as a higher class than this
  // driver's.
  if (driverId && (*driverId == 255 || *driverId < LINEAR_driverId)) *driverId = LINEAR_driverId;
}

// Only the first 18 characters are compared, so a name that goes on after them still matches.
bool IsUniversalOEM() { return std::strncmp(LINEAR_vbeInfo.oemName, kUniversalOEM, kUniversalOEMLength) == 0; }

// BIOS data area bytes (segment 0x40).
constexpr uint32_t kEquipment = 0x10, kVideoMode = 0x49, kVideoControl = 0x87;

// Finds k with 64 >> k equal to the granularity, the shift from 64 KB banks to the card's window
// steps. A granularity of 4 KB gives 4, as one bank spans 16 steps. A size that is not a power of
// two from 1 to 64 gives 0.
int BankShift(uint16_t granularityKB) {
  for (int k = 0; k < 7; ++k)
    if ((64 >> k) == granularityKB) return k;
  return 0;
}

// The mode record behind a GFX mode number, or null when the driver has none.
LINEAR_modeRecord* RecordOf(const Depth& d, int mode) {
  // Mode 41 of the 16-bit driver gives index 15, its first 16-bit record. The check on both ends
  // keeps other drivers' mode numbers out of the array.
  const int index = mode - d.firstMode;
  return index >= 0 && index < d.recordCount ? &d.records[index] : nullptr;
}

// The DC gets its own copy, so what LINEAR_setMode later changes in page count, line length and
// size leaves the detected record as it was.
void CopyRecord(GFX_DC* dc, const LINEAR_modeRecord& r) {
  dc->maxX = r.maxX;
  dc->maxY = r.maxY;
  dc->bitsPerPixel = r.bitsPerPixel;
  dc->numPlanes = r.numPlanes;
  dc->maxColor = r.maxColor;
  dc->maxPage = r.maxPage;
  dc->bytesPerLine = r.bytesPerLine;
  dc->aspectRatio = r.aspectRatio;
  dc->pageSize = r.pageSize;
  dc->modeId = r.spare;
  dc->modeInfo = r.modeInfo;
  std::memcpy(dc->channelSizes, r.channelSizes, sizeof dc->channelSizes);
  dc->modeFlags = r.modeFlags;
}

int Detect(const Depth& d, int slot, int wantedId, int* driverId, GFX_modeEntry* table) {
  // A request for a specific lower driver class is declined before the card is probed; 255 and -1
  // ask for any class.
  if (wantedId != 255 && wantedId != -1 && wantedId < LINEAR_driverId) return 0;
  if (!LINEAR_detect(driverId)) return 0;
  // Modes the card lacks leave their table slots untouched, and the driver still reports success
  // when none of its modes was added.
  for (int i = 0; i < d.recordCount; ++i) LINEAR_addMode(table, d.firstMode + i, slot, &d.records[i], d.virtualAllowed);
  return 1;
}

// Drops the result of LINEAR_restoreGraphicsMode to fit a hook that returns nothing.
void RestoreGraphicsHook(GFX_DC* dc) { LINEAR_restoreGraphicsMode(dc); }

int Init(const Depth& d, GFX_DC* dc, int driverId, int mode, void* value, int virtualX, int virtualY,
         int numBuffers, int stereo, int refreshRate) {
  // Only a mode detection found on the card can be set.
  const LINEAR_modeRecord* record = RecordOf(d, mode);
  // The low ten bits are the VBE mode number, which LINEAR_findMode takes from a list holding only
  // numbers from 0x100 up. A record it has not matched still has 0 there.
  if (!record || (record->modeInfo & 0x3FF) < 0x100) return 0;
  CopyRecord(dc, *record);
  if (!d.state) {
    d.state = static_cast<LINEAR_displayState*>(GFX_calloc(1, sizeof(LINEAR_displayState)));
    if (!d.state) {
      GFX_resultCode = grNoMem;
      return 0;
    }
  }
  LINEAR_displayState* state = d.state;
  dc->v = state;
  state->driverId = uint32_t(driverId);
  state->modeNumber = uint32_t(mode);
  state->initValue = uint32_t(reinterpret_cast<uintptr_t>(value));
  // The count goes up before the mode is set and stays up if that fails; Destroy is what lowers
  // it.
  ++state->refCount;
  dc->kind = GFX_dcDisplay;
  state->hardwareCursor = 0;
  state->makeOffscreenDC = nullptr;
  state->makeLinearOffscreenDC = nullptr;
  state->restoreTextMode = LINEAR_restoreTextMode;
  state->restoreGraphicsMode = RestoreGraphicsHook;
  state->destroy = d.destroy;
  // This needs dc->v and the copied depth and channel sizes in place. It also has to precede
  // LINEAR_setMode, which puts its own palette hook into the DC's device table.
  d.setup(dc);
  // The virtual flag is the driver's own and is masked off, while the hardware linear flag stays
  // in the number passed to the BIOS. The text mode and font found on the way are kept in the
  // state for LINEAR_restoreTextMode.
  return LINEAR_setMode(dc, record->spare, int(dc->modeInfo & ~LINEAR_virtualLinear), &state->textMode,
                        &state->textFont, virtualX, virtualY, numBuffers, stereo, refreshRate);
}

void Destroy(const Depth& d, GFX_DC* dc) {
  // A borrowed z-buffer belongs to someone else, so just the pointer is dropped.
  if (!(dc->flags & GFX_flagZBorrowed)) GFX_free(dc->zBuffer);
  dc->zBuffer = nullptr;
  GFX_drvDeleteHDC(dc);
  LINEAR_displayState* state = StateOf(dc);
  if (state) {
    // The reference count belongs to the depth's single state, so a DC carrying another one would
    // corrupt the counting.
    if (state != d.state) GFX_fatalError("Internal error: dc->v != g_state!\n");
    if (--state->refCount == 0) {
      GFX_free(d.state);
      d.state = nullptr;
    }
  }
  // The screen's owner is forgotten with it, so nothing re-dimensions a freed DC.
  if (LINEAR_vbeInfo.owner == dc) LINEAR_vbeInfo.owner = nullptr;
  dc->v = nullptr;
}

void Setup(const Depth& d, GFX_DC* dc) {
  // An 8-bit DC that already has its state may send the whole palette of 256 entries in one chunk.
  if (&d == &kLinear8 && dc->v) static_cast<GFX_displayState*>(dc->v)->paletteChunk = 256;
  dc->r.dev.getWinDC = GFX_drvGetHardwareWinDC;
  dc->r.dev.getDefaultPalette = VGA_getDefaultPalette;
  GFX_computePixelFormat(dc);
  d.packSetup(dc);
}

// Byte offset of buffer index i of the DC's pages.
uint32_t BufferOffset(const GFX_DC* dc, uint32_t index) { return dc->pageSize * index; }

// The buffer index of a page: with stereo the left image of page p is buffer 2p, the right 2p + 1.
int BufferIndex(const LINEAR_displayState* state, int page) {
  // Bit 0x8000 of a page number selects the right image. In stereo, page 1 is buffer 2 and page
  // 0x8001 is buffer 3; without stereo both mean buffer 1.
  const int p = page & 0x7FFF;
  if (!state->stereoFlags) return p;
  return 2 * p + ((page & 0x8000) ? 1 : 0);
}

// The page number of a setActivePage call, or -1 when it lies outside the DC's pages.
int ActivePage(const GFX_DC* dc, int page) {
  // The right-image bit is removed before the range check, so 0x8001 is accepted wherever page 1
  // is. Negative numbers stay negative and are refused.
  const int p = page & ~0x8000;
  return p < 0 || uint32_t(p) > dc->maxPage ? -1 : p;
}

// The start offset shown: VBE 3.0's scheduled start (or the stereo pair), else the classic call.
void ShowOffset(GFX_DC* dc, uint32_t offset, int wait, bool stereoPair) {
  // Only a wait of 1 asks for the vertical retrace here; 0 and 2 reach the BIOS as no wait.
  const bool waitVRT = wait == 1;
  if (LINEAR_vbeInfo.version >= 0x300) {
    if (stereoPair)
      VBE_setStereoDisplayStart(offset, offset + dc->pageSize, waitVRT);
    else
      VBE_setDisplayStartAlt(offset, waitVRT);
  } else {
    // The classic call positions by pixel and scan line, so it also needs the depth and line
    // length to split the byte offset.
    VBE_setDisplayStart(offset, int(dc->bitsPerPixel), dc->bytesPerLine, waitVRT);
  }
}

// The Windows device context of a DC: made on demand, it may sit in the current copy only.
void* WinDC(GFX_DC* dc) { return GFX_recordOf(dc)->winDC; }

// The hooks change the DC's own record; while it is the current one, its copy gets the same
// frame-buffer, scroll and size words.
void MirrorToCurrent(GFX_DC* dc) {
  // There is nothing to copy when dc is the current copy itself, or when another DC is current. A
  // hook that starts to change a further field of the DC needs that field added below.
  if (dc == &GFX_currentDC || !GFX_isCurrentDC(dc)) return;
  GFX_DC& c = GFX_currentDC;
  c.startX = dc->startX;
  c.startY = dc->startY;
  c.pageOffset = dc->pageOffset;
  c.virtualX = dc->virtualX;
  c.virtualY = dc->virtualY;
  c.maxX = dc->maxX;
  c.maxY = dc->maxY;
  c.maxPage = dc->maxPage;
  c.bytesPerLine = dc->bytesPerLine;
  c.pageSize = dc->pageSize;
  c.surface = dc->surface;
  c.frameBuffer = dc->frameBuffer;
  c.originOffset = dc->originOffset;
  c.bank = dc->bank;
  c.flags = dc->flags;
}

// Puts back what a failed mode set changed before the VBE call: the video memory, the BIOS
// bytes, the text mode and the full-screen flag.
void UndoModeSet(uint16_t textMode, uint8_t equipment, uint8_t videoMode) {
  LINEAR_restoreVideoMemory();
  // The equipment byte goes back before the mode call because the BIOS consults it when setting a
  // mode. The video mode byte goes back after it because that call writes the byte.
  GFX_setBiosByte(kEquipment, equipment);
  GFX_int10(0x0080 | textMode);  // the text mode again, its memory kept
  GFX_setBiosByte(kVideoMode, videoMode);
  GFX_endFullScreen();
}

}  // namespace

// Draws the blue code on the bottom line of both images of a page, a blue run whose length tells
// left from right. The left image gets a quarter of the width and the right image three quarters:
// with maxX 639 the splits are at 159 and 479. The rest of the line is drawn in colour 0. The
// colour, active page and current DC are put back afterwards.
void LINEAR_drawStereoMarks(GFX_DC* dc, int page) {
  const GFX_displayState* state = static_cast<const GFX_displayState*>(dc->v);
  // Above 256 colours blue is packed as a pixel value; in palette modes it is the index that
  // LINEAR_startStereo may set to pure blue.
  const uint32_t blue =
      dc->maxColor > 255 ? GFX_packColor(&dc->pixelFormat, 0, 0, 255) : uint32_t(GFX_blueCodeIndex);
  const bool wasCurrent = GFX_isCurrentDC(dc) != 0;
  GFX_DC* previous = wasCurrent ? nullptr : GFX_makeCurrentDC(dc);
  const uint32_t keptColor = GFX_currentDC.color;
  // The stored page still carries its 0x8000 bit, so the restoring call returns to the same image
  // as well as the same page.
  const int keptPage = int(state->activePage);
  const int maxX = GFX_currentDC.maxX, maxY = GFX_currentDC.maxY;
  for (const int image : {0, 1}) {
    GFX_setActivePage(dc, image ? page | 0x8000 : page);
    const int split = image ? 3 * maxX / 4 : maxX / 4;
    GFX_currentDC.r.dev.setColor(blue);
    GFX_currentDC.r.style[GFX_rowSolid].scanLine(maxY, 0, split);
    GFX_currentDC.r.dev.setColor(0);
    GFX_currentDC.r.style[GFX_rowSolid].scanLine(maxY, split, maxX);
  }
  GFX_currentDC.r.dev.setColor(keptColor);
  GFX_setActivePage(dc, keptPage);
  if (!wasCurrent) GFX_makeCurrentDC(previous);
}

// The four records share one driver class and differ in name and in their detect and init entries.
const GFX_driverRecord LINEAR8_driver =
    GFX_makeDriverHeader("LINEAR8.DRV", "LINEAR8.DRV", LINEAR_driverId, LINEAR8_detect, LINEAR8_init);
const GFX_driverRecord LINEAR16_driver =
    GFX_makeDriverHeader("LINEAR16.DRV", "LINEAR16.DRV", LINEAR_driverId, LINEAR16_detect, LINEAR16_init);
const GFX_driverRecord LINEAR24_driver =
    GFX_makeDriverHeader("LINEAR24.DRV", "LINEAR24.DRV", LINEAR_driverId, LINEAR24_detect, LINEAR24_init);
const GFX_driverRecord LINEAR32_driver =
    GFX_makeDriverHeader("LINEAR32.DRV", "LINEAR32.DRV", LINEAR_driverId, LINEAR32_detect, LINEAR32_init);

// These wrappers give the shared code its Depth row; the unnamed pointer is part of the entry's
// signature and is not used.
int LINEAR8_detect(int slot, int wantedId, int* driverId, int*, GFX_modeEntry* table) {
  return Detect(kLinear8, slot, wantedId, driverId, table);
}
int LINEAR16_detect(int slot, int wantedId, int* driverId, int*, GFX_modeEntry* table) {
  return Detect(kLinear16, slot, wantedId, driverId, table);
}
int LINEAR24_detect(int slot, int wantedId, int* driverId, int*, GFX_modeEntry* table) {
  return Detect(kLinear24, slot, wantedId, driverId, table);
}
int LINEAR32_detect(int slot, int wantedId, int* driverId, int*, GFX_modeEntry* table) {
  return Detect(kLinear32, slot, wantedId, driverId, table);
}

// The init entries likewise add just their row, so behaviour common to the depths belongs in Init.
int LINEAR8_init(GFX_DC* dc, int driverId, int mode, void* value, int vx, int vy, int buffers, int stereo, int refresh) {
  return Init(kLinear8, dc, driverId, mode, value, vx, vy, buffers, stereo, refresh);
}
int LINEAR16_init(GFX_DC* dc, int driverId, int mode, void* value, int vx, int vy, int buffers, int stereo, int refresh) {
  return Init(kLinear16, dc, driverId, mode, value, vx, vy, buffers, stereo, refresh);
}
int LINEAR24_init(GFX_DC* dc, int driverId, int mode, void* value, int vx, int vy, int buffers, int stereo, int refresh) {
  return Init(kLinear24, dc, driverId, mode, value, vx, vy, buffers, stereo, refresh);
}
int LINEAR32_init(GFX_DC* dc, int driverId, int mode, void* value, int vx, int vy, int buffers, int stereo, int refresh) {
  return Init(kLinear32, dc, driverId, mode, value, vx, vy, buffers, stereo, refresh);
}

void LINEAR8_destroyDC(GFX_DC* dc) { Destroy(kLinear8, dc); }
void LINEAR16_destroyDC(GFX_DC* dc) { Destroy(kLinear16, dc); }
void LINEAR24_destroyDC(GFX_DC* dc) { Destroy(kLinear24, dc); }
void LINEAR32_destroyDC(GFX_DC* dc) { Destroy(kLinear32, dc); }

void LINEAR8_setupVectors(GFX_DC* dc) { Setup(kLinear8, dc); }
void LINEAR16_setupVectors(GFX_DC* dc) { Setup(kLinear16, dc); }
void LINEAR24_setupVectors(GFX_DC* dc) { Setup(kLinear24, dc); }
void LINEAR32_setupVectors(GFX_DC* dc) { Setup(kLinear32, dc); }

// Probes the card once. A detected value of 0xFFFF means not yet probed; after that the cached 0
// or 1 is returned, and a cached success still raises the caller's driver class.
int LINEAR_detect(int* driverId) {
  LINEAR_vbeInfoRecord& vi = LINEAR_vbeInfo;
  if (vi.detected != 0xFFFF) {
    if (vi.detected == 1) RaiseClass(driverId);
    return vi.detected;
  }
  // Set before the probing so that each early return below leaves "not found" as the cached
  // answer.
  vi.detected = 0;
  GFX_initFullScreenSupport();
  if (!GFX_winReradoAvailable) return 0;
  VBE_init();
  VBE_vgaInfo info;
  vi.version = VBE_detect(&info);
  if (!vi.version) return 0;
  // The BIOS counts memory in 64 KB blocks, so a value of 64 means 4096 KB.
  vi.memoryKB = uint32_t(info.TotalMemory) * 64;
  vi.capabilities = info.Capabilities;
  // Clearing the buffer and copying one byte less than its size keeps the name terminated even
  // when it is cut.
  std::memset(vi.oemName, 0, sizeof vi.oemName);
  if (info.OemStringPtr) std::strncpy(vi.oemName, info.OemStringPtr, sizeof vi.oemName - 1);

  // The controller's list without the standard modes, at most 99; then the graphics modes whose
  // information the BIOS gives.
  int copied[99];
  // The numbers are copied before any mode information is requested, so the walk does not depend
  // on the BIOS list staying intact during those calls.
  int count = 0;
  for (const uint16_t* m = info.VideoModePtr; m && *m != 0xFFFF && count < 99; ++m)
    if (*m >= 0x100) copied[count++] = *m;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    VBE_modeInfo mi{};
    if (!VBE_getModeInfo(copied[i], &mi) || !(mi.ModeAttributes & 0x10)) continue;
    // Sizes are stored as largest coordinates to compare directly with the records: 640 x 480
    // becomes 639 and 479.
    vi.modes[kept++] = {copied[i], int32_t(mi.XResolution) - 1, int32_t(mi.YResolution) - 1, mi.BitsPerPixel};
  }
  // The end mark that LINEAR_findMode stops at. With 99 modes kept it takes the hundredth entry.
  vi.modes[kept].mode = -1;

  vi.virtualBuffer = 0;
  if (VF_available() && IsUniversalOEM()) {
    int length = 0;
    const uint8_t* code = nullptr;
    // Installing with shift 0 only tests whether bank code is available; LINEAR_setMode installs
    // it again with the shift of the chosen mode.
    vi.virtualBuffer = VBE_installPMBankCode(&length, &code, 0) ? 1 : 0;
  }
  RaiseClass(driverId);
  vi.detected = 1;
  return 1;
}

// Looks up the card's mode with the record's size and depth and completes the record from the BIOS
// information: mode number, line length, channels, pages and flags. With wantLinear set, a mode
// without hardware linear access is accepted only if the virtual buffer exists, and is then
// described by its banked figures. On failure the record is left unchanged.
int LINEAR_findMode(LINEAR_modeRecord* record, VBE_modeInfo* mi, int wantLinear, uint32_t* flagsOut) {
  const LINEAR_vbeInfoRecord& vi = LINEAR_vbeInfo;
  const LINEAR_vbeMode* found = nullptr;
  for (const LINEAR_vbeMode& m : vi.modes) {
    if (m.mode == -1) break;
    if (m.maxX == record->maxX && m.maxY == record->maxY && m.bitsPerPixel == uint8_t(record->bitsPerPixel)) {
      found = &m;
      break;
    }
  }
  if (!found) return 0;
  *mi = VBE_modeInfo{};
  VBE_getModeInfo(found->mode, mi);

  bool linear = false;
  if (wantLinear) {
    if (mi->ModeAttributes & 0x80)
      linear = true;
    else if (!vi.virtualBuffer)
      return 0;
  }
  if (!linear && (mi->ModeAttributes & 0x40)) return 0;  // no windowed memory
  uint32_t flags = linear ? 1 : 0;
  // This assignment also clears linear flags from an earlier lookup; LINEAR_addMode sets the right
  // one again afterwards.
  record->modeInfo = uint32_t(found->mode);
  const bool v3 = vi.version >= 0x300;
  // VBE 3.0 may give the linear buffer a different line length. It is written back into mi so that
  // the page size computed below uses it too.
  if (v3 && linear) mi->BytesPerScanLine = mi->LinBytesPerScanLine;
  record->bytesPerLine = mi->BytesPerScanLine;

  // These sizes and positions stand for depths up to 8 bits, whose pixels hold no channels: 8 bits
  // each at 16, 8 and 0, with no reserved field.
  uint8_t channels[8] = {8, 16, 8, 8, 8, 0, 0, 0};
  if (record->bitsPerPixel > 8) {
    if (v3 && linear) {
      const uint8_t lin[8] = {mi->LinRedMaskSize,  mi->LinRedFieldPosition,  mi->LinGreenMaskSize,
                              mi->LinGreenFieldPosition, mi->LinBlueMaskSize, mi->LinBlueFieldPosition,
                              mi->LinRsvdMaskSize, mi->LinRsvdFieldPosition};
      std::memcpy(channels, lin, 8);
    } else {
      const uint8_t bnk[8] = {mi->RedMaskSize,  mi->RedFieldPosition,  mi->GreenMaskSize, mi->GreenFieldPosition,
                              mi->BlueMaskSize, mi->BlueFieldPosition, mi->RsvdMaskSize,  mi->RsvdFieldPosition};
      std::memcpy(channels, bnk, 8);
    }
  }
  // Values are widened as signed bytes, so 0xFF becomes 0xFFFFFFFF and not 255.
  for (int i = 0; i < 8; ++i) record->channelSizes[i] = uint32_t(int32_t(int8_t(channels[i])));

  if (v3) {
    record->maxPage = linear ? mi->LinNumberOfImagePages : mi->BnkNumberOfImagePages;
    const uint16_t a = mi->ModeAttributes;
    // Flags 0x02 and up exist only from VBE 3.0. LINEAR_setMode reads 0x20 (hardware stereo), 0x40
    // (dual display start) and 0x80 (stereo signalling by the controller), and
    // LINEAR_setVisualPage reads 0x10 to poll for a finished flip.
    flags |= 0x02;
    if (a & 0x200) flags |= 0x04;
    if (a & 0x100) flags |= 0x08;
    if (a & 0x400) flags |= 0x10;
    if (a & 0x800) flags |= 0x20;
    if (a & 0x1000) flags |= 0x40;
    if (vi.capabilities & 0x08) flags |= 0x80;
    if (vi.capabilities & 0x10) flags |= 0x100;
  } else {
    record->maxPage = mi->NumberOfImagePages;
  }
  record->pageSize = VBE_getPageSize(mi);
  record->modeFlags = flags;
  *flagsOut = flags;
  return 1;
}

// Enters a mode in the table only if it can be drawn to linearly, and marks in the record how.
// Hardware access wins over the virtual buffer, which also needs the depth's consent.
void LINEAR_addMode(GFX_modeEntry* table, int mode, int slot, LINEAR_modeRecord* record, int virtualAllowed) {
  VBE_modeInfo mi;
  uint32_t flags = 0;
  if (!LINEAR_findMode(record, &mi, 1, &flags)) return;
  if (mi.ModeAttributes & 0x80)
    record->modeInfo |= LINEAR_hardwareLinear;
  else if (virtualAllowed && LINEAR_vbeInfo.virtualBuffer)
    record->modeInfo |= LINEAR_virtualLinear;
  else
    return;
  table[mode] = {uint8_t(slot), uint8_t(record->maxPage + 1), flags};
}

// Accepts a mode through its 64 KB window. No linear flag is added to the record, so
// LINEAR_setMode takes its banked path for it.
void LINEAR_addBankedMode(GFX_modeEntry* table, int mode, int slot, LINEAR_modeRecord* record) {
  VBE_modeInfo mi;
  uint32_t flags = 0;
  if (!LINEAR_findMode(record, &mi, 0, &flags)) return;
  table[mode] = {uint8_t(slot), uint8_t(record->maxPage + 1), flags};
}

// The width is read back after setting it, and only a reported 8 counts as success.
int LINEAR_try8BitDAC() {
  if (!VBE_setDACWidth(8)) return 0;
  return VBE_getDACWidth() == 8 ? 1 : 0;
}

// Sets the mode and prepares the DC, state and hooks for it. The argument checks fail before the
// screen is touched. A refused mode set, or a refused virtual width, goes back to text and returns
// 0, while a frame buffer that cannot be reached is a fatal error.
int LINEAR_setMode(GFX_DC* dc, uint32_t, int mode, uint16_t* textMode, uint32_t* textFont, int virtualX,
                   int virtualY, int numBuffers, int stereo, int refreshRate) {
  LINEAR_vbeInfoRecord& vi = LINEAR_vbeInfo;
  LINEAR_displayState* state = StateOf(dc);

  // Stereo needs the mode's hardware stereo and twice the buffers.
  uint32_t stereoFlags = 0;
  int count = numBuffers;
  if (stereo) {
    // Value 1 marks a request that cannot be met and leads to the return below, 2 is hardware
    // stereo, 4 a dual display start and 8 signalling by the controller. Mode flags 0x20, 0x40 and
    // 0x80 give 6 + 8 = 14. Without 0x80 and with the blue code disabled the sum is 7, and the
    // request is refused because nothing would tell the images apart.
    stereoFlags = 1;
    if (dc->modeFlags & 0x20) stereoFlags = (dc->modeFlags & 0x40) ? 6 : 2;
    if ((dc->modeFlags & 0x80) && !(GFX_blueCodeDisabled & 0x8000))
      stereoFlags += 8;
    else if (GFX_blueCodeDisabled && (stereoFlags & 2))
      stereoFlags += 1;
    count = 2 * numBuffers;
  }
  if ((stereoFlags & 1) || count <= 0) return 0;

  // -1 in either direction means no scrolling. A virtual screen must be at least as large as the
  // mode: with maxX 639, a width of 640 passes and 639 fails.
  const bool scrolls = virtualX != -1 && virtualY != -1;
  if (scrolls && (virtualX <= dc->maxX || virtualY <= dc->maxY)) return 0;

  // Asking for more buffers than the card holds falls back to one page instead of failing. With
  // room for four buffers, a stereo request for two pages needs count = 4, which fits, and maxPage
  // becomes 1.
  if (uint32_t(count - 1) <= dc->maxPage && dc->maxPage > 0)
    dc->maxPage = uint32_t(numBuffers - 1);
  else
    dc->maxPage = 0;

  GFX_initFullScreenSupport();
  GFX_startFullScreen(dc->maxX + 1, dc->maxY + 1);

  // The text screen to come back to: its mode and whether it had 43 or 50 lines, and the BIOS
  // bytes a failed mode set puts back.
  const uint8_t equipment = GFX_biosByte(kEquipment), videoMode = GFX_biosByte(kVideoMode);
  PM_regs r = GFX_int10(0x0F00);
  *textMode = uint16_t(r.ax & 0x7F);
  *textFont = 0;
  // Function 0x1130 returns the number of text rows less one in DL, so 42 and 49 stand for 43 and
  // 50 lines.
  if (*textMode == 3) {
    r = GFX_int10(0x1130, 0, 0, 0);
    const uint32_t dl = r.dx & 0xFF;
    if (dl == 42 || dl == 49) *textFont = 1;
  }
  GFX_int10(0x0083);  // mode 3 without clearing the screen

  VBE_modeInfo mi{};
  VBE_getModeInfo(mode & ~int(LINEAR_hardwareLinear), &mi);

  int refresh = refreshRate;
  VBE_CRTCInfo crtc{};
  bool useCRTC = false;
  if (refresh != -1 && vi.version >= 0x300) {
    // The limit from the pixel clock is applied first and the floor of 60 after it, so 60 wins if
    // the two conflict. A refresh of -1 leaves the rate to the BIOS, as does a failed CRTC
    // computation.
    const int most = LINEAR_maxRefreshRate(dc, double(mi.MaxPixelClock), 0);
    if (refresh > most) refresh = most;
    if (refresh < 60) refresh = 60;
    if (LINEAR_computeCRTC(dc, mode, refresh, 0, &crtc, VBE_getClosestClock)) {
      mode |= int(vbeRefreshCtrl);
      useCRTC = true;
    }
  }

  GFX_setBiosByte(kEquipment, uint8_t((equipment & ~0x10) | 0x20));  // 80-column colour
  // Must come before the mode set, which may overwrite the text screen's memory. UndoModeSet and
  // LINEAR_restoreTextMode put it back.
  LINEAR_saveVideoMemory(mode);
  GFX_setBiosByte(kVideoMode, 0x10);
  if (!VBE_setVideoModeExt(mode, useCRTC ? &crtc : nullptr)) {
    UndoModeSet(*textMode, equipment, videoMode);
    return 0;
  }

  // LINEAR_realizePalette relies on this flag to decide whether colour bytes must be cut to six
  // bits.
  state->has8BitDAC = dc->maxColor <= 255 && !stereo ? uint32_t(LINEAR_try8BitDAC()) : 0;

  state->stereoFlags = stereoFlags;
  state->stereoSync = 0;
  state->startStereo = LINEAR_startStereo;
  state->stopStereo = LINEAR_stopStereo;
  // Banked paging is the default; the two linear branches below replace it.
  state->setActivePage = LINEAR_setActivePageBanked;
  state->setVisualPage = LINEAR_setVisualPage;
  state->setDisplayStart = LINEAR_setDisplayStart;
  state->waitVRT = LINEAR_waitVRT;
  dc->r.dev.realizePalette = LINEAR_realizePalette;

  vi.bankShift = BankShift(mi.WinGranularity);
  vi.notVGACompatible = (mi.ModeAttributes & 0x20) ? 1 : 0;
  // All three low bits set mean that window A exists and can be both read and written. Otherwise
  // reading and writing are taken to need separate windows.
  const bool twoWindows = (mi.WinAAttributes & 7) != 7;
  GFX_bankShift = vi.bankShift;
  GFX_dualBanks = twoWindows;
  // -1 is no valid bank, so nothing counts as already selected after the mode change.
  GFX_bank = -1;

  VBE_freePMInterface();
  // Pointers from an earlier mode set belong to the interface just released, so they are cleared
  // before new ones are asked for. A null palette pointer sends LINEAR_realizePalette through the
  // ordinary BIOS call.
  vi.pmSetWindow = vi.pmSetDisplayStart = vi.pmSetPalette = nullptr;
  if (!IsUniversalOEM()) {
    vi.pmSetWindow = VBE_getSetBankFunc32();
    vi.pmSetDisplayStart = VBE_getSetDisplayStartFunc32();
    vi.pmSetPalette = VBE_getSetPaletteFunc32();
  }

  if (dc->modeInfo & LINEAR_hardwareLinear) {
    auto* buffer = static_cast<uint8_t*>(VBE_getLinearPointer(&mi));
    if (!buffer) GFX_fatalError("Unable to obtain pointer to linear framebuffer!");
    dc->surface = dc->frameBuffer = buffer;
    state->setActivePage = LINEAR_setActivePageLinear;
    dc->flags |= GFX_flagLinear;
  } else if (dc->bitsPerPixel > 4 && (dc->modeInfo & LINEAR_virtualLinear)) {
    int length = 0;
    const uint8_t* code = nullptr;
    VBE_installPMBankCode(&length, &code, vi.bankShift);
    // An earlier virtual buffer is closed before a new one is opened with this mode's window and
    // bank code. A window segment of 0xA000 gives the physical address 0xA0000.
    VF_exit();
    auto* buffer = static_cast<uint8_t*>(
        VF_init(uint32_t(mi.WinASegment) * 16, mi.WinSize, length, const_cast<uint8_t*>(code)));
    if (!buffer) GFX_fatalError("Unable to initialise virtual linear framebuffer!");
    dc->surface = dc->frameBuffer = buffer;
    dc->flags = (dc->flags & ~GFX_flagLinear) | GFX_flagVirtualLinear;
    state->setActivePage = LINEAR_setActivePageLinear;
  } else {
    // The mapping is kept in LINEAR_vbeInfo and reused by later banked mode sets.
    if (!vi.window) vi.window = static_cast<uint8_t*>(PM_mapPhysicalAddr(0xA0000, 0xFFFF));
    if (!vi.window) {
      GFX_endFullScreen();
      GFX_fatalError("Unable to obtain video memory pointer!\n");
    }
    dc->surface = dc->frameBuffer = vi.window;
  }

  // With no owner LINEAR_setVirtualSize does nothing, so the DC cannot be re-dimensioned while it
  // is half set up. Ownership is given once its sizes are final.
  vi.owner = nullptr;
  if (scrolls) {
    int bytes = 0, pixels = 0, lines = 0;
    if (!VBE_setPixelsPerLine(virtualX, &bytes, &pixels, &lines) || bytes <= 0 || pixels <= 0) {
      LINEAR_restoreTextMode(dc);
      return 0;
    }
    dc->bytesPerLine = bytes;
    // The BIOS may grant a different width from the one asked for, so the DC follows the granted
    // pixels and bytes.
    virtualX = pixels;
    dc->maxX = pixels - 1;
    dc->maxY = virtualY - 1;
    // One page is a whole virtual screen; only pages that fit wholly in the card's scanlines count.
    VBE_modeInfo page = mi;
    page.BytesPerScanLine = uint16_t(bytes);
    page.YResolution = uint16_t(virtualY);
    dc->pageSize = VBE_getPageSize(&page);
    const uint64_t memory = uint64_t(lines) * uint64_t(bytes), screen = uint64_t(virtualY) * uint64_t(bytes);
    // The division may count a page too many when pageSize is larger than the screen's bytes. With
    // 4096 lines of 1024 bytes, a height of 450 and a page size of 524288, it gives 9, but 8 *
    // 524288 + 460800 exceeds 4194304, so 8 pages remain.
    int pages = lines / virtualY;
    while (pages > 1 && uint64_t(pages - 1) * dc->pageSize + screen > memory) --pages;
    dc->maxPage = uint32_t(pages > 0 ? pages - 1 : 0);
    dc->startX = dc->startY = 0;
    dc->pageOffset = 0;
  }
  // -1 is what LINEAR_setVisualPage and LINEAR_setDisplayStart test to see that the screen does
  // not scroll.
  dc->virtualX = scrolls ? virtualX : -1;
  dc->virtualY = scrolls ? virtualY : -1;
  // The rate after limiting is kept, so LINEAR_restoreGraphicsMode asks for the same one.
  vi.refresh = refresh;
  vi.owner = dc;
  state->setActivePage(dc, 0);
  // A wait of 2 shows the page at once, skipping the flip poll and the forced wait for two pages.
  LINEAR_setVisualPage(dc, 0, 2);
  MirrorToCurrent(dc);
  return 1;
}

// Splits the buffer's byte offset into a 64 KB bank and a remainder within the window: offset
// 307200 gives bank 4 and origin 45056. Pages outside the DC's range are ignored.
void LINEAR_setActivePageBanked(GFX_DC* dc, int page) {
  const int p = ActivePage(dc, page);
  if (p < 0) return;
  LINEAR_displayState* state = StateOf(dc);
  state->activePage = uint32_t(page);
  const uint32_t offset = BufferOffset(dc, uint32_t(BufferIndex(state, page)));
  dc->originOffset = offset % 65536;
  dc->surface = dc->frameBuffer + dc->originOffset;
  dc->bank = offset / 65536;
  GFX_setBank(int(dc->bank));
}

// The whole buffer is addressable, so the full byte offset moves the surface pointer and no bank
// is involved.
void LINEAR_setActivePageLinear(GFX_DC* dc, int page) {
  const int p = ActivePage(dc, page);
  if (p < 0) return;
  LINEAR_displayState* state = StateOf(dc);
  state->activePage = uint32_t(page);
  const uint32_t offset = BufferOffset(dc, uint32_t(BufferIndex(state, page)));
  dc->originOffset = offset;
  dc->surface = dc->frameBuffer + offset;
  // A Windows device context drawing on the same screen is told the new surface address, or it
  // would go on drawing to the old page.
  if (void* winDC = WinDC(dc)) Escape(winDC, 42, int(sizeof(void*)), &dc->surface, nullptr);
}

// A wait of 1 waits for the retrace, 0 lets the rules below decide and 2 changes the start without
// waiting. In stereo the page's left image is shown, or both images as a pair once stereo runs on
// a card with a dual display start.
void LINEAR_setVisualPage(GFX_DC* dc, int page, int wait) {
  if (page < 0 || uint32_t(page) > dc->maxPage) return;
  LINEAR_displayState* state = StateOf(dc);
  state->visualPage = uint32_t(page);
  if (state->stereoSync && GFX_blueCodeDisabled == 0) LINEAR_drawStereoMarks(dc, page);
  // With two pages, the one to be drawn next is the one still on screen until the flip happens, so
  // a wait of 0 becomes 1.
  if (dc->maxPage == 1 && wait == 0) wait = 1;
  if ((dc->modeFlags & 0x10) && wait == 0)
    for (int i = 0; i < kMaxStatusPolls && VBE_getDisplayStartStatus() == 0; ++i) {
    }
  // A scrolling screen combines the page offset with the current scroll position, so the work
  // passes to the scroll hook.
  if (dc->virtualX != -1) {
    dc->pageOffset = dc->pageSize * uint32_t(page);
    MirrorToCurrent(dc);
    state->setDisplayStart(dc, dc->startX, dc->startY, wait);
    return;
  }
  const uint32_t index = state->stereoFlags ? 2 * uint32_t(page) : uint32_t(page);
  ShowOffset(dc, BufferOffset(dc, index), wait, state->stereoSync && (state->stereoFlags & 4));
}

// Scrolls to (x, y) within the visible page; a wait of -1 only records the position. At 16 bits
// with 1280 bytes per line, (10, 2) on page 0 gives 2 * 1280 + 20 = 2580.
void LINEAR_setDisplayStart(GFX_DC* dc, int x, int y, int wait) {
  if (dc->virtualX == -1) return;
  dc->startX = x;
  dc->startY = y;
  MirrorToCurrent(dc);
  if (wait == -1) return;
  int64_t bytesX;
  switch (dc->bitsPerPixel) {
    // In a planar 16-colour mode one byte address covers eight pixels.
    case 4: bytesX = x / 8; break;
    case 8: bytesX = x; break;
    case 15:
    case 16: bytesX = 2 * int64_t(x); break;
    case 24: bytesX = 3 * int64_t(x); break;
    default: bytesX = 4 * int64_t(x); break;
  }
  const uint32_t offset = uint32_t(int64_t(y) * dc->bytesPerLine + dc->pageOffset + bytesX);
  ShowOffset(dc, offset, wait, false);
}

// From VBE 2.0 on, showing the visible page again with a wait does the waiting through the BIOS;
// before that the VGA hardware is used.
void LINEAR_waitVRT(GFX_DC* dc) {
  if (LINEAR_vbeInfo.version >= 0x200)
    GFX_setVisualPage(dc, int(StateOf(dc)->visualPage), 1);
  else
    VGA_waitVRT();
}

// Sends count entries from index start to the DAC. The palette pointer refers to entry 0, so the
// source begins at palette + start, and a count running past entry 255 is cut: start 250 with 20
// entries sends 6.
void LINEAR_realizePalette(GFX_DC* dc, const uint32_t* palette, int start, int count, int wait) {
  if (!palette || start < 0 || start > 255 || count <= 0) return;
  if (count > 256 - start) count = 256 - start;
  LINEAR_displayState* state = StateOf(dc);
  const uint8_t* data = reinterpret_cast<const uint8_t*>(palette + start);
  uint8_t dac[1024];
  if (!state->has8BitDAC) {
    // A 6-bit DAC takes the top six bits of each colour byte.
    for (int i = 0; i < count * 4; ++i) dac[i] = (i & 3) == 3 ? data[i] : uint8_t(data[i] >> 2);
    data = dac;
  }
  // The VGA routine receives the unconverted palette; the six-bit copy serves just the VBE calls
  // below.
  if (!LINEAR_vbeInfo.notVGACompatible) {
    VGA_realizePalette(dc, palette, start, count, wait);
    return;
  }
  const int chunk = int(state->paletteChunk) > 0 ? int(state->paletteChunk) : 256;
  if (LINEAR_vbeInfo.pmSetPalette) {
    VBE_setPalettePM(data, count, start, chunk, wait != 0);
  } else {
    while (count > 0) {
      // When waiting, the entries go out in chunks so that each call can be timed to a retrace:
      // 256 entries with a chunk of 100 go as 100, 100 and 56. Without a wait one call sends them
      // all.
      const int n = wait && count > chunk ? chunk : count;
      VBE_setPalette(start, n, data, wait != 0);
      start += n;
      data += 4 * n;
      count -= n;
    }
  }
  // The device context may be recorded in the current copy only, hence the lookup. It gets the
  // full table of 256 four-byte entries, whatever range was changed.
  const GFX_DC* record = GFX_recordOf(dc);
  if (record->winDC && record->palette) Escape(record->winDC, 43, 1024, record->palette, nullptr);
}

void LINEAR_startStereo(GFX_DC* dc) {
  LINEAR_displayState* state = StateOf(dc);
  if (!state->stereoFlags) return;
  // Without signalling by the controller the images are told apart by the blue code, whose palette
  // entry must be pure blue before the marks are shown.
  if (!(state->stereoFlags & 8) && GFX_blueCodeDisabled == 0) {
    GFX_setPaletteEntry(dc, GFX_blueCodeIndex, 0, 0, 255);
    GFX_realizePalette(dc, 256, 0, 0);
  }
  if (state->stereoFlags & 2) VBE_enableStereoMode();
  // Has to be set before the page is shown again, as LINEAR_setVisualPage reads it to draw the
  // marks and to pass both images.
  state->stereoSync = 1;
  GFX_setVisualPage(dc, int(state->visualPage), 2);
}

// stereoFlags stays set, so buffers keep their left and right numbering and LINEAR_startStereo can
// be called again.
void LINEAR_stopStereo(GFX_DC* dc) {
  LINEAR_displayState* state = StateOf(dc);
  if (!state->stereoFlags || !state->stereoSync) return;
  if (state->stereoFlags & 2) VBE_disableStereoMode();
  state->stereoSync = 0;
}

// Leaves graphics for the text screen that LINEAR_setMode recorded in the state. The display start
// returns to 0 first, and at the end the virtual buffer and the protected-mode interface are
// released.
void LINEAR_restoreTextMode(GFX_DC* dc) {
  LINEAR_displayState* state = StateOf(dc);
  VBE_setDisplayStart(0, int(dc->bitsPerPixel), dc->bytesPerLine, false);
  LINEAR_restoreVideoMemory();
  // The equipment byte must say monochrome before the mode call, because the BIOS reads the
  // adapter type from it.
  if (state->textMode == 7) GFX_setBiosByte(kEquipment, uint8_t(GFX_biosByte(kEquipment) | 0x30));  // monochrome
  GFX_int10(0x0003);
  if (state->textFont) {
    GFX_int10(0x1112, 0);  // the 8 x 8 font
    const PM_regs r = GFX_int10(0x1130, 0, 0, 0);
    if ((r.dx & 0xFF) == 42) {  // 43 lines: cursor emulation off, cursor on lines 6 and 7
      GFX_setBiosByte(kVideoControl, uint8_t(GFX_biosByte(kVideoControl) | 1));
      GFX_int10(0x0100, 0, 0x0607);
    }
  }
  GFX_endFullScreen();
  VF_exit();
  VBE_freePMInterface();
}

// Sets the DC's mode again with its present pages, virtual size and refresh rate, without stereo.
// The text mode and font go into local variables, so the values saved in the state for the return
// to text are not overwritten.
int LINEAR_restoreGraphicsMode(GFX_DC* dc) {
  uint16_t textMode = 0;
  uint32_t textFont = 0;
  return LINEAR_setMode(dc, 0, int(dc->modeInfo & ~LINEAR_virtualLinear), &textMode, &textFont, dc->virtualX,
                        dc->virtualY, int(dc->maxPage) + 1, 0, LINEAR_vbeInfo.refresh)
             ? 1
             : 0;
}

// Gives the DC that owns the screen a new virtual size with a single page and the scroll position
// at the origin. It does nothing when no DC owns the screen. The current copy is updated before
// the bounds are set from the new size.
void LINEAR_setVirtualSize(int bytesPerLine, int width, int height) {
  GFX_DC* dc = LINEAR_vbeInfo.owner;
  if (!dc) return;
  dc->virtualX = width;
  dc->maxX = width - 1;
  dc->virtualY = height;
  dc->maxY = height - 1;
  dc->startX = dc->startY = 0;
  dc->maxPage = 0;
  dc->pageOffset = 0;
  dc->bytesPerLine = bytesPerLine;
  MirrorToCurrent(dc);
  GFX_setDCBounds(dc, 0, 0, width, height);
}

// Replaces the cached detection, mode list and owner with a default record; the mode records and
// the display states keep their contents.
void LINEAR_resetForTests() { LINEAR_vbeInfo = LINEAR_vbeInfoRecord{}; }

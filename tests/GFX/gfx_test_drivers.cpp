/*
 * Provides two fake drivers that the core registers and calls through ordinary driver records: one
 * allocates pixel memory, the other detects modes from a settable list. Both log into the record
 * behind Rec(), so a test sets the switches there and in Display() first, runs the library, then
 * reads the log. Each driver keeps one reference-counted state shared by its DCs, made by the
 * first init and freed by the last destroy. ResetLibrary has to run between tests because all of
 * this is process-wide.
 */
#include "gfx_test_drivers.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "GFX/ddraw.h"
#include "GFX/gdi_entries.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "platform/rerado/config.h"
#include "GFX/state.h"
#include "platform/win32/display.h"
#include "platform/pcvideo/dib.h"

namespace gfxtest {

namespace {

GFX_deviceState* g_memoryState = nullptr;
GFX_displayState* g_displayState = nullptr;

// Has to run before a driver sets its own entries: DisplayInit replaces getDefaultPalette
// afterwards, and a later call would undo that.
void InstallDefaults(GFX_DC* dc) {
  dc->r.dev.getWinDC = GFX_drvGetWinDC;
  dc->r.dev.getDefaultPalette = GFX_drvNoPalette;
  GFX_installDefaultSetters(dc);
}

// Stores a row of pixels in the DC's own layout (write op 0 only).
void RawPutScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int, int) {
  Rec().calls.push_back("put " + std::to_string(y));
  const int bits = int(dc->bitsPerPixel);
  uint8_t* row = dc->surface + intptr_t(y) * dc->bytesPerLine;
  if (bits == 4) {
    // Two pixels share a byte, so x1 must be even; x2 is exclusive and the + 1 rounds an odd width
    // up: 5 pixels copy (5 + 1) / 2 = 3 bytes.
    std::memcpy(row + x1 / 2, buffer, size_t(x2 - x1 + 1) / 2);
  } else {
    // 15 / 8 would give one byte, but a 15-bit pixel occupies two.
    const int bytes = bits == 15 ? 2 : bits / 8;
    std::memcpy(row + intptr_t(x1) * bytes, buffer, size_t(x2 - x1) * bytes);
  }
}

void RecordBegin() { Rec().calls.push_back("begin"); }
void RecordEnd() { Rec().calls.push_back("end"); }

void MemoryDestroy(GFX_DC* dc) {
  Rec().destroys++;
  Rec().calls.push_back("destroy");
  // MemoryInit sets hasWinDC only when it allocates the surface itself, so one supplied by the
  // caller is not freed here.
  if (dc->hasWinDC) GFX_freeDCSurface(dc);
  if (--dc->v->refCount == 0) {
    GFX_free(g_memoryState);
    g_memoryState = nullptr;
    Rec().stateFrees++;
  }
}

int MemoryInit(GFX_DC* dc, int, int, void*, int, int, int, int, int) {
  Rec().inits++;
  if (Rec().failInit) {
    GFX_resultCode = grInvalidPixelFormat;
    return 0;
  }
  if (!g_memoryState) g_memoryState = static_cast<GFX_deviceState*>(GFX_calloc(1, sizeof(GFX_deviceState)));
  g_memoryState->destroy = MemoryDestroy;
  ++g_memoryState->refCount;
  dc->v = g_memoryState;
  // By now the state is attached and counted, so this failure leaves a reference that
  // MemoryDestroy must give back; failInit leaves none.
  if (Rec().failAfterState) {
    dc->kind = GFX_dcMemory;
    return 0;
  }
  dc->kind = GFX_dcMemory;
  dc->numPlanes = 1;
  dc->maxColor = dc->bitsPerPixel == 1 ? 1 : dc->bitsPerPixel == 4 ? 15 : dc->bitsPerPixel <= 8 ? 255 : 0xFFFFFF;
  dc->flags = GFX_flagLinear;
  InstallDefaults(dc);
  dc->r.dev.putScanLine = RawPutScanLine;
  dc->r.dev.beginPixel = RecordBegin;
  dc->r.dev.endPixel = RecordEnd;
  if (dc->surface) return 1;
  int bytes = int((dc->bitsPerPixel + 7) / 8);
  // Rows are padded to a multiple of 4 bytes: 101 pixels at 8 bits take (101 + 3) & ~3 = 104. At 4
  // bits the size rounds up to a whole byte per pixel.
  dc->bytesPerLine = ((dc->maxX + 1) * bytes + 3) & ~3;
  pcvideo::BitmapInfo info;
  GFX_describeDIB(dc, &info);
  dc->hasWinDC = 1;
  return GFX_allocDCSurface(dc, &info) != 0;
}

void DisplayDestroy(GFX_DC* dc) {
  Rec().destroys++;
  Rec().calls.push_back("destroy");
  if (--dc->v->refCount == 0) {
    GFX_free(g_displayState);
    g_displayState = nullptr;
    Rec().stateFrees++;
  }
}

void RestoreTextMode(GFX_DC*) {
  Rec().textModeRestores++;
  Rec().calls.push_back("textmode");
  std::fprintf(stderr, "[text mode]\n");
}

// Only as long as the driver says: a 16-colour driver hands out a table of 16 entries.
std::vector<uint32_t> g_displayPalette;
uint32_t* DisplayPalette(GFX_DC*) { return g_displayPalette.data(); }

void DisplayRealize(GFX_DC*, const uint32_t*, int start, int count, int) {
  Rec().calls.push_back("realize " + std::to_string(start) + " " + std::to_string(count));
}

int MakeOffscreen(GFX_DC* dc) {
  Rec().calls.push_back("offscreen");
  dc->kind = GFX_dcOffscreen;
  return 1;
}

int DisplayDetect(int slot, int wantedId, int* driverId, int* suggested, GFX_modeEntry* table) {
  DisplayModes& d = Display();
  Rec().calls.push_back("detect " + std::to_string(slot));
  if (!d.present || wantedId < d.driverId) return 0;
  for (int m : d.modes) table[m] = {uint8_t(slot), uint8_t(d.pages), d.flags};
  // The id is only raised, so a higher one already entered stands; the suggestion is overwritten
  // whenever this driver has modes.
  if (*driverId < d.driverId) *driverId = d.driverId;
  if (!d.modes.empty()) *suggested = d.modes.front();
  return 1;
}

int DisplayInit(GFX_DC* dc, int driverId, int mode, void*, int, int, int, int, int) {
  Rec().inits++;
  Rec().calls.push_back("init " + std::to_string(driverId) + " " + std::to_string(mode));
  if (Rec().failInit) {
    dc->kind = GFX_dcDisplay;
    return 0;
  }
  if (!g_displayState)
    g_displayState = static_cast<GFX_displayState*>(GFX_calloc(1, sizeof(GFX_displayState)));
  g_displayState->destroy = DisplayDestroy;
  g_displayState->restoreTextMode = RestoreTextMode;
  ++g_displayState->refCount;
  dc->v = g_displayState;
  if (Display().offscreen) g_displayState->makeOffscreenDC = MakeOffscreen;
  dc->kind = GFX_dcDisplay;
  dc->maxX = 639;
  dc->maxY = 479;
  const int bits = Display().bitsPerPixel;
  dc->bitsPerPixel = uint32_t(bits);
  dc->maxColor = bits == 4 ? 15 : bits == 8 ? 255 : 0xFFFF;
  dc->bytesPerLine = 640 * ((bits + 7) / 8);
  if (bits == 16) {
    // Pairs of channel width and bit position: 5 bits at 11, 6 at 5 and 5 at 0.
    const uint32_t sizes[8] = {5, 11, 6, 5, 5, 0, 0, 0};
    for (int i = 0; i < 8; ++i) dc->channelSizes[i] = sizes[i];
    GFX_computePixelFormat(dc);
  }
  InstallDefaults(dc);
  dc->r.dev.getDefaultPalette = DisplayPalette;
  dc->r.dev.realizePalette = DisplayRealize;
  return 1;
}

// The records are held by pointer, so addresses handed out stay valid while the map grows.
std::map<std::string, std::unique_ptr<GFX_driverRecord>>& Records() {
  static std::map<std::string, std::unique_ptr<GFX_driverRecord>> records;
  return records;
}

const GFX_driverRecord* Make(const char* fileName, int8_t id, GFX_detectProc detect, GFX_initProc init) {
  // The suffix keeps a display and a memory record of the same file name apart. A key's record is
  // built once; later calls return it even if they pass another id.
  auto& slot = Records()[std::string(fileName) + (detect ? "+d" : "")];
  if (!slot) slot = std::make_unique<GFX_driverRecord>(GFX_makeDriverHeader(fileName, fileName, id, detect, init));
  return slot.get();
}

}  // namespace

Record& Rec() {
  static Record record;
  return record;
}

DisplayModes& Display() {
  static DisplayModes modes;
  return modes;
}

const GFX_driverRecord* MemoryDriver(const char* fileName) { return Make(fileName, 0, nullptr, MemoryInit); }

const GFX_driverRecord* DisplayDriver(const char* fileName) {
  g_displayPalette.resize(size_t(Display().paletteEntries));
  for (size_t i = 0; i < g_displayPalette.size(); ++i) g_displayPalette[i] = uint32_t(i) * 0x010101u;
  g_displayPalette.shrink_to_fit();
  return Make(fileName, int8_t(Display().driverId), DisplayDetect, DisplayInit);
}

void ResetLibrary() {
  GFX_exit();
  GFX_resetDriverTable();
  for (GFX_modeEntry& e : GFX_modeTable) e = {GFX_noDriver, 0, 0};
  GFX_currentMode = -1;
  GFX_currentDriverId = 0;
  GFX_resultCode = grOK;
  GFX_setScratchSize(32768);
  // Cleared after GFX_exit, since a driver destroy during the shutdown still writes to the record.
  Rec() = Record{};
  Display() = DisplayModes{};
  // The full-screen DIB drivers find no display setting they could use unless a test lists some.
  platform::ResetDisplaySettings();
  platform::SetDisplaySettings({{320, 200, 8}});
  GFX_gdiForgetModes();
  // Nor is there a ReradoDraw display unless a test installs one.
  platform::rerado::ReradoConfig none = platform::rerado::DefaultConfig();
  none.devices.clear();
  platform::rerado::SetConfig(none);
  GFX_ddForgetModes();
}

}  // namespace gfxtest

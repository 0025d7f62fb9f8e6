// The ReradoDraw mode list, its probe and the mode entries of the ReradoDraw drivers.
#include "GFX/ddraw.h"

#include <algorithm>
#include <cstring>

#include "GFX/opengl.h"
#include "GFX/windows_support.h"
#include "platform/pcvideo/dib.h"

// Collects the modes that the display reports, matches each to a row of the channel table below,
// and turns them into mode-table entries for the ReradoDraw and OpenGL drivers. The list must be
// filled, as the probes do, before an add call can find a mode in it. Full-screen OpenGL boards
// may bring their own mode array instead, which FSOGL_probe fills and GFX_ddSetOpenGLMode searches
// again. The table rows are pairs of size and position: a row starting 5, 10 has five red bits
// from bit 10 upward.
const uint32_t GFX_ddPixelFormats[8][8] = {
    {5, 10, 5, 5, 5, 0, 1, 15}, {5, 11, 6, 5, 5, 0, 0, 0},   {8, 16, 8, 8, 8, 0, 0, 0}, {8, 0, 8, 8, 8, 16, 0, 0},
    {8, 16, 8, 8, 8, 0, 8, 24}, {8, 0, 8, 8, 8, 16, 8, 24}, {8, 24, 8, 16, 8, 8, 8, 0}, {8, 8, 8, 16, 8, 24, 8, 0},
};

namespace {

GFX_ddMode g_modes[GFX_ddMaxModes];
int g_modeCount = 0;
// Kept apart from the count, so a display that listed no usable mode is not asked again at each
// call.
bool g_notListed = true;

}  // namespace

bool GFX_ddFormatOf(const DDPIXELFORMAT& f, uint8_t* bits, uint8_t* index) {
  if (f.dwFlags & DDPF_PALETTEINDEXED8) {
    *bits = 8;
    *index = 2;
    return true;
  }
  if (!(f.dwFlags & DDPF_RGB)) return false;
  switch (f.dwRGBBitCount) {
    // For example, a red mask of 0x7C00, bits 10 to 14, gives 15 bits and row 0.
    case 16:
      *bits = f.dwRBitMask == 0xF800 ? 16 : 15;
      *index = f.dwRBitMask == 0xF800 ? 1 : 0;
      return true;
    case 24:
      *bits = 24;
      *index = f.dwRBitMask == 0xFF ? 3 : 2;
      return true;
    // The red mask alone picks the row: 0xFF00 puts red at bit 8, which is row 7, and a mask not
    // named here falls to row 4.
    case 32:
      *bits = 32;
      *index = f.dwRBitMask == 0xFF ? 5 : f.dwRBitMask == 0xFF000000u ? 6 : f.dwRBitMask == 0xFF00 ? 7 : 4;
      return true;
    default: return false;
  }
}

namespace {

HRESULT ListMode(DDSURFACEDESC* desc, void*) {
  if (g_modeCount >= GFX_ddMaxModes) return DDENUMRET_CANCEL;
  if (desc->ddsCaps.dwCaps & DDSCAPS_MODEX) return DDENUMRET_OK;
  GFX_ddMode m{};
  if (!GFX_ddFormatOf(desc->ddpfPixelFormat, &m.bitsPerPixel, &m.formatIndex)) return DDENUMRET_OK;
  // A line length of 0 or below could never reach the row's bytes: such a mode is skipped.
  if (desc->lPitch <= 0) return DDENUMRET_OK;
  m.width = int32_t(desc->dwWidth);
  m.height = int32_t(desc->dwHeight);
  // Uses the storage width, not m.bitsPerPixel, which can be 15 for pixels that take two bytes. A
  // reported length too short for a row is raised by whole multiples: 640 pixels of 16 bits need
  // 1280 bytes, so 512 becomes 1536.
  const int64_t needed = int64_t(m.width) * desc->ddpfPixelFormat.dwRGBBitCount / 8;
  int64_t pitch = desc->lPitch;
  while (pitch < needed) pitch += desc->lPitch;
  if (pitch > INT32_MAX) return DDENUMRET_OK;
  m.bytesPerLine = int32_t(pitch);
  g_modes[g_modeCount++] = m;
  return DDENUMRET_OK;
}

}  // namespace

void DDRAW_listModes() {
  // Without a display object the flag stays set, so a later call can still make the list.
  if (!g_notListed || !GFX_ddObject) return;
  g_modeCount = 0;
  GFX_ddObject->EnumDisplayModes(0, nullptr, nullptr, ListMode);
  g_notListed = false;
}

const GFX_ddMode* GFX_ddModes(int* count) {
  if (count) *count = g_modeCount;
  return g_modes;
}

void GFX_ddForgetModes() {
  g_modeCount = 0;
  g_notListed = true;
}

int DDRAW_probe(int* driverId, int8_t* recordId) {
  GFX_initFullScreenSupport();
  if (!GFX_ddObject) return 0;
  if (GFX_ddCaps.dwCaps & DDCAPS_NOHARDWARE) return 0;
  DDRAW_listModes();
  const int id = (GFX_ddCaps.dwCaps & DDCAPS_3D) ? 8 : (GFX_ddCaps.dwCaps & DDCAPS_BLT) ? 7 : 6;
  if (recordId) *recordId = int8_t(id);
  if (driverId && *driverId < id) *driverId = id;
  return 1;
}

namespace {
// The first listed mode of a mode number's size and depth, or null.
const GFX_ddMode* ListedMode(int mode) {
  int width, height, bits;
  if (!GFX_modeResolution(mode, &width, &height, &bits)) return nullptr;
  for (int i = 0; i < g_modeCount; ++i)
    if (g_modes[i].width == width && g_modes[i].height == height && g_modes[i].bitsPerPixel == bits) return &g_modes[i];
  return nullptr;
}
}  // namespace

int DDRAW_addMode(GFX_modeEntry* table, int mode, int slot, int accelerated, uint32_t* pageSize,
                  int32_t* bytesPerLine) {
  int width, height, bits;
  if (!GFX_modeResolution(mode, &width, &height, &bits)) return 0;
  const GFX_ddMode* found = ListedMode(mode);
  if (!found) return 0;
  // The whole page, all its lines, in whole 64 KB units.
  const uint64_t size = (uint64_t(height) * uint64_t(found->bytesPerLine) + 0xFFFF) & ~uint64_t(0xFFFF);
  // A size of 0 would divide by zero below, and one beyond 32 bits would not fit *pageSize.
  if (size == 0 || size > UINT32_MAX) return 0;
  // For example, 640 by 480 with 640 bytes per line is 307200 bytes, rounded up to 327680. With 2
  // MB, 2097152 / 327680 gives 6 pages, so the highest page is 5; a result of -1 means that not
  // even one page fits.
  int64_t largestPage = int64_t(GFX_ddVideoMemory / size) - 1;
  if (largestPage < 0) return 0;
  if (!accelerated) largestPage = 0;
  if (largestPage > 7) largestPage = 7;
  uint32_t flags = GFX_mode3DAccel;
  if (accelerated) {
    flags = (GFX_ddCaps.dwCaps & DDCAPS_BANKSWITCHED) ? 0 : 1;
    if (GFX_ddCaps.dwCaps & DDCAPS_BLT) flags |= GFX_mode2DAccel;
  }
  table[mode] = {uint8_t(slot), uint8_t(largestPage + 1), flags};
  if (pageSize) *pageSize = uint32_t(size);
  if (bytesPerLine) *bytesPerLine = found->bytesPerLine;
  return 1;
}

// ---- the OpenGL drivers' probes and mode entries ----

int GFX_fsoglCaps = 0;

namespace {
// The order of the board's modes matters: GFX_ddSetOpenGLMode passes an entry's index to
// fglSetVideoMode.
int g_boardModeCount = 0;
GFX_ogl3DfxMode g_boardModes[64];
}  // namespace

int OPENGL_probe() {
  GFX_initFullScreenSupport();
  if (!GFX_ddObject) return 0;
  const int type = GFX_oglRequestedType();
  if ((type != GFX_oglAuto && type != GFX_oglMicrosoft) || !GFX_oglProbeHardwareICD()) return 0;
  DDRAW_listModes();
  return 1;
}

int FSOGL_probe(int* driverId, int8_t* recordId, char* driverName) {
  GFX_initFullScreenSupport();
  if (!GFX_ddObject) return 0;
  const int type = GFX_oglRequestedType();
  if (type == GFX_oglMicrosoft || type == GFX_oglSGI || type == GFX_oglMesa) return 0;
  GFX_fsoglCaps = GFX_oglProbe3Dfx(&g_boardModeCount, g_boardModes);
  if (!GFX_fsoglCaps) return 0;
  DDRAW_listModes();
  const int id = (GFX_fsoglCaps & 0x4) ? 11 : 10;
  if (recordId) *recordId = int8_t(id);
  if (driverId && *driverId < id) *driverId = id;
  if (driverName) {
    // Copies a fixed 13 bytes, so the source must have that many; the last is then overwritten
    // with 0, which leaves at most 12 characters.
    std::memcpy(driverName, GFX_oglBoardName(), 13);
    driverName[12] = 0;
  }
  return 1;
}

int OPENGL_addMode(GFX_modeEntry* table, int mode, int slot, uint32_t* pageSize, int32_t* bytesPerLine) {
  return DDRAW_addMode(table, mode, slot, 0, pageSize, bytesPerLine);
}

int FSOGL_addMode(GFX_modeEntry* table, int mode, int slot, uint32_t* pageSize, int32_t* bytesPerLine,
                  uint32_t* channelSizes) {
  if (GFX_fsoglCaps & 0x1) {
    if (!DDRAW_addMode(table, mode, slot, 1, pageSize, bytesPerLine)) return 0;
    // ListedMode cannot return null here, because DDRAW_addMode has just found the same mode
    // through it.
    const uint32_t* format = GFX_ddPixelFormats[ListedMode(mode)->formatIndex];
    if (channelSizes) std::copy(format, format + 8, channelSizes);
    return 1;
  }
  int width, height, bits;
  if (!GFX_modeResolution(mode, &width, &height, &bits)) return 0;
  for (int i = 0; i < g_boardModeCount; ++i) {
    const GFX_ogl3DfxMode& m = g_boardModes[i];
    if (m.width != width || m.height != height || m.bitsPerPixel != bits) continue;
    // The first entry of matching size and depth decides: without a page or a line length the mode
    // is refused, and later entries are not tried.
    if (m.pages < 1 || m.bytesPerLine <= 0) return 0;
    const uint64_t size = (uint64_t(height - 1) * uint64_t(m.bytesPerLine) + 0xFFFF) & ~uint64_t(0xFFFF);
    if (size > UINT32_MAX) return 0;
    // The page count is stored as one byte, so a larger count is capped at 255 rather than
    // wrapped.
    table[mode] = {uint8_t(slot), uint8_t(std::min(m.pages, 255)), GFX_mode3DAccel};
    if (pageSize) *pageSize = uint32_t(size);
    if (bytesPerLine) *bytesPerLine = m.bytesPerLine;
    if (channelSizes) std::copy(m.format, m.format + 8, channelSizes);
    return 1;
  }
  return 0;
}

int GFX_ddSetOpenGLMode(GFX_DC* dc, int virtualX, int virtualY, int buffers, int stereo, int refreshRate) {
  // The -1 asks for the window only, with no primary surface. This comes first because it provides
  // GFX_dd.window, which the DC needs below.
  if (!GFX_ddSetMode(dc, virtualX, virtualY, -1, stereo, refreshRate)) return 0;
  (void)buffers;  // the board's library keeps its own buffers
  GFX_oglLoad(dc);
  dc->window = GFX_dd.window;
  dc->winDC = pcvideo::GetWindowDC(GFX_dd.window);
  dc->hasWinDC = dc->winDC != nullptr;
  if (!GFX_ogl.fglSetVideoMode) return 1;  // a library that renders into the window
  GFX_ogl.fglSetFocus(1);
  const int bits = int(dc->bitsPerPixel);
  for (int i = 0; i < g_boardModeCount; ++i) {
    const GFX_ogl3DfxMode& m = g_boardModes[i];
    if (m.width == dc->maxX + 1 && m.height == dc->maxY + 1 && m.bitsPerPixel == bits)
      return GFX_ogl.fglSetVideoMode(i) ? 1 : 0;
  }
  return 0;
}

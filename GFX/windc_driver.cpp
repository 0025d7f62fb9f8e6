// The driver of DCs that draw into a window.
#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/events.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/state.h"
#include "GFX/render_vector.h"
#include "platform/pcvideo/dib.h"

namespace {

// Shared by every windowed DC; exists while at least one does.
GFX_deviceState* g_state = nullptr;

uint32_t MaxColorOf(uint32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 4: return 15;
    case 8: return 255;
    case 15: return 32767;
    case 16: return 65535;
    case 24: return 0xFFFFFF;
    case 32: return 0xFFFFFFFF;
    default: return bitsPerPixel < 32 ? (1u << bitsPerPixel) - 1 : 0xFFFFFFFF;
  }
}

// The blits of a window DC go through GDI: the source pixels must be a DIB section (the
// memory DCs' surfaces are), which a memory device context selects for BitBlt/StretchBlt.
struct DibSource {
  void* memoryDC = nullptr;
  int x = 0, y = 0;  // the pixel the caller's surface pointer stands for
  bool owned = false;

  DibSource(GFX_DC* src, const void* surface, int pitch, int bitsPerPixel) {
    if (src && src->winDC && src->surface == surface) {
      memoryDC = src->winDC;
      return;
    }
    uint32_t offset = 0;
    void* dib = surface ? pcvideo::DIBSectionAt(surface, &offset) : nullptr;
    if (!dib || pitch <= 0) return;
    memoryDC = pcvideo::CreateCompatibleDC();
    pcvideo::SelectObject(memoryDC, dib);
    owned = true;
    y = int(offset / uint32_t(pitch));
    x = int(offset % uint32_t(pitch)) * 8 / (bitsPerPixel == 15 ? 16 : bitsPerPixel);
  }
  ~DibSource() {
    if (owned) pcvideo::DeleteDC(memoryDC);
  }
};

void Copy(GFX_DC* dc, DibSource& from, int left, int top, int right, int bottom, int dstX, int dstY) {
  if (!from.memoryDC) {
    GFX_resultCode = grInvalidDevice;
    return;
  }
  pcvideo::BitBlt(dc->winDC, dstX, dstY, right - left, bottom - top, from.memoryDC, from.x + left, from.y + top,
                  pcvideo::SRCCOPY);
}

void WinPutImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int, const void* src,
                 int srcPitch) {
  DibSource from(nullptr, src, srcPitch, int(dc->bitsPerPixel));
  Copy(dc, from, left, top, right, bottom, dstX, dstY);
}

void WinTranslateImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int,
                       const void* src, int srcPitch, int srcBits, const uint32_t*, const GFX_pixelFormat*) {
  DibSource from(nullptr, src, srcPitch, srcBits);
  Copy(dc, from, left, top, right, bottom, dstX, dstY);
}

// Destination sizes of stretched copies in 16.16, rounded.
int Scaled(int size, GFX_fixed scale) { return int((int64_t(size) * scale + 0x8000) >> 16); }

void Stretch(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
             GFX_fixed xScale, GFX_fixed yScale) {
  GFX_DC* s = GFX_recordOf(src);
  DibSource from(s, s->surface, s->bytesPerLine, int(s->bitsPerPixel));
  if (!from.memoryDC) {
    GFX_resultCode = grInvalidDevice;
    return;
  }
  const int w = right - left, h = bottom - top;
  pcvideo::SetStretchBltMode(dc->winDC, pcvideo::COLORONCOLOR);
  pcvideo::StretchBlt(dc->winDC, dstX, dstY, Scaled(w, xScale), Scaled(h, yScale), from.memoryDC, from.x + left,
                      from.y + top, w, h, pcvideo::SRCCOPY);
}

void WinStretch1x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                   const uint32_t*, int) {
  Stretch(dc, src, left, top, right, bottom, dstX, dstY, 0x10000, 0x20000);
}

void WinStretch2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                   const uint32_t*, int) {
  Stretch(dc, src, left, top, right, bottom, dstX, dstY, 0x20000, 0x20000);
}

void WinStretch(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                GFX_fixed xScale, GFX_fixed yScale, const uint32_t*, int) {
  Stretch(dc, src, left, top, right, bottom, dstX, dstY, xScale, yScale);
}

// On a palette screen the window's logical palette is rebuilt from the DC's entries and
// realized; with static system colours the first and last ten stay the system's.
void WinRealizePalette(GFX_DC* dc, const uint32_t* palette, int start, int count, int) {
  if (pcvideo::GetDeviceCaps(dc->winDC, pcvideo::BITSPIXEL) > 8 || !palette || start < 0 || count <= 0) return;
  pcvideo::PaletteEntry entries[256];
  for (int i = 0; i < 256; ++i) {
    entries[i].red = uint8_t(palette[i] >> 16);
    entries[i].green = uint8_t(palette[i] >> 8);
    entries[i].blue = uint8_t(palette[i]);
    entries[i].flags = pcvideo::PC_NOCOLLAPSE;
  }
  if (pcvideo::GetSystemPaletteUse(dc->winDC) == pcvideo::SYSPAL_STATIC) {
    pcvideo::GetSystemPaletteEntries(dc->winDC, 0, 10, entries);
    pcvideo::GetSystemPaletteEntries(dc->winDC, 246, 10, entries + 246);
  }
  void* logical = pcvideo::CreatePalette(entries, 256);
  if (!logical) return;
  pcvideo::SelectPalette(dc->winDC, logical, false);
  if (dc->winPalette) pcvideo::DeletePalette(dc->winPalette);
  dc->winPalette = logical;
  pcvideo::RealizePalette(dc->winDC);
}

// The screen's depth and pixel layout as the device context reports them: above 8 bits the
// masks of a pixel tell 15 from 16 bits and where each channel sits.
void ScreenDepth(GFX_DC* dc) {
  int bits = pcvideo::GetDeviceCaps(dc->winDC, pcvideo::BITSPIXEL);
  uint32_t masks[3] = {0, 0, 0};
  const bool haveMasks = bits > 8 && pcvideo::GetScreenMasks(dc->winDC, masks);
  if (bits == 16 && haveMasks && masks[0] != 0xF800) bits = 15;
  uint32_t sizes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  auto set = [&sizes](uint32_t r, uint32_t g, uint32_t b, uint32_t rs, uint32_t gs, uint32_t bs, uint32_t reserved) {
    const uint32_t v[8] = {rs, r, gs, g, bs, b, reserved ? 8u : 0u, reserved};
    for (int i = 0; i < 8; ++i) sizes[i] = v[i];
  };
  switch (bits) {
    case 15: set(10, 5, 0, 5, 5, 5, 0); break;
    case 16: set(11, 5, 0, 5, 6, 5, 0); break;
    case 24:
      if (masks[0] == 0xFF) set(0, 8, 16, 8, 8, 8, 0); else set(16, 8, 0, 8, 8, 8, 0);
      break;
    case 32:
      if (masks[0] == 0xFF) set(0, 8, 16, 8, 8, 8, 24);
      else if (masks[0] == 0xFF000000u) set(24, 16, 8, 8, 8, 8, 0);
      else if (masks[0] == 0xFF00) set(8, 16, 24, 8, 8, 8, 0);
      else set(16, 8, 0, 8, 8, 8, 24);
      break;
    default: break;
  }
  dc->bitsPerPixel = uint32_t(bits);
  for (int i = 0; i < 8; ++i) dc->channelSizes[i] = sizes[i];
  GFX_computePixelFormat(dc);
}

void WinDCDestroy(GFX_DC* dc) {
  if (dc->v && --dc->v->refCount == 0) {
    if (dc->v != g_state) GFX_fatalError("Internal error: dc->v != g_state!\n");
    GFX_free(g_state);
    g_state = nullptr;
  }
  dc->v = nullptr;
  if (dc->winPalette) pcvideo::DeletePalette(dc->winPalette);
  dc->winPalette = nullptr;
  if (dc->winDC) pcvideo::ReleaseWindowDC(dc->window, dc->winDC);
  dc->winDC = nullptr;
}

int WinDCInit(GFX_DC* dc, int, int, void* window, int, int, int, int, int) {
  if (!g_state) {
    g_state = static_cast<GFX_deviceState*>(GFX_calloc(1, sizeof(GFX_deviceState)));
    if (!g_state) {
      GFX_resultCode = grNoMem;
      return 0;
    }
  }
  ++g_state->refCount;
  g_state->destroy = WinDCDestroy;
  dc->v = g_state;
  dc->window = window;
  dc->winDC = pcvideo::GetWindowDC(window);
  int w = 0, h = 0;
  pcvideo::GetClientSize(window, &w, &h);
  dc->maxX = w - 1;
  dc->maxY = h - 1;
  ScreenDepth(dc);
  dc->numPlanes = 1;
  dc->maxColor = MaxColorOf(dc->bitsPerPixel);
  dc->aspectRatio = uint32_t(pcvideo::GetDeviceCaps(dc->winDC, pcvideo::ASPECTY) * 100);
  dc->kind = GFX_dcWindowed;
  dc->r.dev.getWinDC = GFX_drvGetWinDC;
  dc->r.dev.getDefaultPalette = GFX_drvNoPalette;
  GFX_installDefaultSetters(dc);
  dc->r.dev.realizePalette = WinRealizePalette;
  dc->r.dev.putImage = WinPutImage;
  dc->r.more.translateImage = WinTranslateImage;
  dc->r.dev.stretchBitmap1x2 = WinStretch1x2;
  dc->r.dev.stretchBitmap2x2 = WinStretch2x2;
  dc->r.dev.stretchBitmap = WinStretch;
  GFX_initEvents(window);
  return 1;
}

}  // namespace

const GFX_driverRecord GFX_winDCDriver =
    GFX_makeDriverHeader("WINDC.DRV", "WINDC.DRV", 0, nullptr, WinDCInit);

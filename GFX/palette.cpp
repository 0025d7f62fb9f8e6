/*
 * Converts between red, green, blue colours and the values a DC stores, keeps the DC's palette
 * table and passes it to the driver or to Windows. The table has two forms: colour entries when
 * maxColor is below 256, otherwise pixel values packed by the DC's pixel format, so
 * GFX_computePixelFormat must run before packing or unpacking. The setters change only the table
 * in memory; GFX_realizePalette hands it to the driver. Most functions work on the record from
 * GFX_recordOf, while GFX_setColorRGB uses GFX_currentDC directly.
 */
#include "GFX/palette.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "GFX/init.h"
#include "GFX/translate.h"
#include "GFX/windows_support.h"
#include "platform/pcvideo/dib.h"
#include "platform/win32/window.h"

int GFX_checkPalettes = 1;
// Set by GFX_appActivate: 0 while the program is active, 1 while it is not.
int GFX_staticColors = 0;

namespace {

// The sixteen text-mode colours (red, green, blue).
constexpr uint32_t kText[16] = {
    GFX_palEntry(0, 0, 0),       GFX_palEntry(0, 0, 168),     GFX_palEntry(0, 168, 0),
    GFX_palEntry(0, 168, 168),   GFX_palEntry(168, 0, 0),     GFX_palEntry(168, 0, 168),
    GFX_palEntry(168, 84, 0),    GFX_palEntry(168, 168, 168), GFX_palEntry(84, 84, 84),
    GFX_palEntry(84, 84, 252),   GFX_palEntry(84, 252, 84),   GFX_palEntry(84, 252, 252),
    GFX_palEntry(252, 84, 84),   GFX_palEntry(252, 84, 252),  GFX_palEntry(252, 252, 84),
    GFX_palEntry(252, 252, 252),
};

// Entries 236..247 as (blue, green, red).
constexpr int kTints[12][3] = {{44, 64, 64}, {44, 64, 60}, {44, 64, 52}, {44, 64, 48},
                               {44, 64, 44}, {48, 64, 44}, {52, 64, 44}, {60, 64, 44},
                               {64, 64, 44}, {64, 60, 44}, {64, 52, 44}, {64, 48, 44}};

// Wraps the array because a function cannot return a bare one.
struct DefaultPalette {
  uint32_t e[256];
};

// Layout: 0..15 text colours, 16..19 greys, 20..235 a 6 by 6 by 6 colour cube, 236..247 tints,
// 248..255 the bright text colours again.
constexpr DefaultPalette MakeDefaultPalette() {
  DefaultPalette p{};
  for (int i = 0; i < 16; ++i) p.e[i] = kText[i];
  const int greys[4] = {0, 20, 32, 44};
  for (int i = 0; i < 4; ++i) p.e[16 + i] = GFX_palEntry(greys[i], greys[i], greys[i]);
  // Red runs fastest, then green, then blue, in steps of 51. Red 1, green 2, blue 3 lands at 20 +
  // 1 + 12 + 108 = 141 and holds (51, 102, 153).
  for (int b = 0; b < 6; ++b)
    for (int g = 0; g < 6; ++g)
      for (int r = 0; r < 6; ++r) p.e[20 + r + 6 * g + 36 * b] = GFX_palEntry(51 * r, 51 * g, 51 * b);
  // Overwrites cube neighbours, so it must follow the loops. Entry 51 was (51, 255, 0) and 86 was
  // (0, 255, 51); both now repeat the pure green of entry 50. Entries 201 and 206 likewise repeat
  // the pure blue of 200.
  p.e[51] = p.e[86] = GFX_palEntry(0, 255, 0);
  p.e[201] = p.e[206] = GFX_palEntry(0, 0, 255);
  for (int i = 0; i < 12; ++i) p.e[236 + i] = GFX_palEntry(kTints[i][2], kTints[i][1], kTints[i][0]);
  for (int i = 0; i < 8; ++i) p.e[248 + i] = kText[8 + i];
  return p;
}

constexpr DefaultPalette kDefault = MakeDefaultPalette();

int Distance(uint32_t a, int r, int g, int b) {
  return std::abs(GFX_palRed(a) - r) + std::abs(GFX_palGreen(a) - g) + std::abs(GFX_palBlue(a) - b);
}

// Index of the closest of count entries; the first of equally close ones wins.
int Nearest(const uint32_t* palette, int count, int r, int g, int b) {
  // Channels within 0..255 differ by at most 765 in sum, so the first entry always beats the
  // starting distance.
  int best = 0, bestDistance = 32767;
  for (int i = 0; i < count; ++i) {
    int d = Distance(palette[i], r, g, b);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

const uint32_t GFX_defaultPalette8[256] = {
#define E(i) kDefault.e[i]
#define E8(i) E(i), E(i + 1), E(i + 2), E(i + 3), E(i + 4), E(i + 5), E(i + 6), E(i + 7)
#define E64(i) E8(i), E8(i + 8), E8(i + 16), E8(i + 24), E8(i + 32), E8(i + 40), E8(i + 48), E8(i + 56)
    E64(0), E64(64), E64(128), E64(192),
#undef E64
#undef E8
#undef E
};

void GFX_getDefaultPalette(uint32_t* palette) {
  if (palette) std::memcpy(palette, GFX_defaultPalette8, sizeof GFX_defaultPalette8);
}

// channelSizes holds a size and a bit position for each channel in turn. A 5-bit channel gets
// adjust 3 and mask 31; sizes above 8 count as 8. A colour channel of size 0 gets mask 0 and so
// adds nothing to a pixel.
void GFX_computePixelFormat(GFX_DC* dc) {
  GFX_pixelFormat& f = dc->pixelFormat;
  uint32_t* masks[4] = {&f.redMask, &f.greenMask, &f.blueMask, &f.rsvdMask};
  uint32_t* positions[4] = {&f.redPos, &f.greenPos, &f.bluePos, &f.rsvdPos};
  uint32_t* adjusts[4] = {&f.redAdjust, &f.greenAdjust, &f.blueAdjust, &f.rsvdAdjust};
  for (int c = 0; c < 4; ++c) {
    uint32_t size = std::min<uint32_t>(dc->channelSizes[2 * c], 8);
    if (c == 3 && size == 0) {
      *masks[c] = *positions[c] = *adjusts[c] = 0;
      continue;
    }
    *adjusts[c] = 8 - size;
    *masks[c] = 255u >> (8 - size);
    *positions[c] = dc->channelSizes[2 * c + 1];
  }
}

// Channels are cut to their low byte, not clamped, so 256 packs as 0. With 5 bits at position 11,
// 200 becomes 25 and then 25 << 11 = 51200. Masking the shift counts with 31 keeps them below the
// word width, beyond which C++ leaves the shift undefined.
uint32_t GFX_packColor(const GFX_pixelFormat* f, int r, int g, int b) {
  auto channel = [](int v, uint32_t adjust, uint32_t mask, uint32_t pos) {
    return ((uint32_t(v & 255) >> (adjust & 31)) & mask) << (pos & 31);
  };
  return channel(r, f->redAdjust, f->redMask, f->redPos) | channel(g, f->greenAdjust, f->greenMask, f->greenPos) |
         channel(b, f->blueAdjust, f->blueMask, f->bluePos);
}

// The bits dropped by packing come back as zeros: in a 5-bit channel 200 survives, but 255 returns
// as 248.
void GFX_unpackColor(const GFX_pixelFormat* f, uint32_t value, int* r, int* g, int* b) {
  auto channel = [value](uint32_t adjust, uint32_t mask, uint32_t pos) {
    return int(((value >> (pos & 31)) & mask) << (adjust & 31));
  };
  if (r) *r = channel(f->redAdjust, f->redMask, f->redPos);
  if (g) *g = channel(f->greenAdjust, f->greenMask, f->greenPos);
  if (b) *b = channel(f->blueAdjust, f->blueMask, f->bluePos);
}

int GFX_isPaletteDC(const GFX_DC* dc) { return dc->maxColor < 256 ? 1 : 0; }

void GFX_setPaletteEntry(GFX_DC* dc, int index, int r, int g, int b) {
  GFX_DC* s = GFX_recordOf(dc);
  if (!s->palette || index < 0 || index > 255) return;
  s->palette[index] = GFX_isPaletteDC(s) ? GFX_palEntry(r, g, b) : GFX_packColor(&s->pixelFormat, r, g, b);
}

void GFX_getPaletteEntry(GFX_DC* dc, int index, int* r, int* g, int* b) {
  GFX_DC* s = GFX_recordOf(dc);
  if (!s->palette || index < 0 || index > 255) return;
  uint32_t e = s->palette[index];
  if (GFX_isPaletteDC(s)) {
    if (r) *r = GFX_palRed(e);
    if (g) *g = GFX_palGreen(e);
    if (b) *b = GFX_palBlue(e);
  } else {
    GFX_unpackColor(&s->pixelFormat, e, r, g, b);
  }
}

namespace {
// Limits start .. start + count - 1 to the 256 entries; false when nothing is left.
bool ClampRange(int& start, int& count) {
  // A negative start eats into the count: start -4 with count 10 becomes 0 with 6. At the top end,
  // start 250 with count 10 leaves 6, and a start of 256 or more leaves nothing.
  if (start < 0) {
    count += start;
    start = 0;
  }
  count = std::min(count, 256 - start);
  return count > 0;
}
}  // namespace

// The source is indexed by entry number, not from its beginning: start 16 with count 4 reads
// palette[16] to palette[19]. A caller changing a few entries must therefore pass a pointer laid
// out like the whole table.
void GFX_setPalette(GFX_DC* dc, const uint32_t* palette, int count, int start) {
  GFX_DC* s = GFX_recordOf(dc);
  if (!s->palette || !palette || !ClampRange(start, count)) return;
  for (int i = start; i < start + count; ++i) {
    uint32_t e = palette[i];
    s->palette[i] = GFX_isPaletteDC(s) ? e & 0xFFFFFF
                                       : GFX_packColor(&s->pixelFormat, GFX_palRed(e), GFX_palGreen(e), GFX_palBlue(e));
  }
}

// Writes at the same entry numbers it reads, so the buffer must reach start + count entries. On
// packed DCs the colours carry the rounding of GFX_unpackColor.
void GFX_getPalette(GFX_DC* dc, uint32_t* palette, int count, int start) {
  GFX_DC* s = GFX_recordOf(dc);
  if (!s->palette || !palette || !ClampRange(start, count)) return;
  for (int i = start; i < start + count; ++i) {
    if (GFX_isPaletteDC(s)) {
      palette[i] = s->palette[i];
    } else {
      int r, g, b;
      GFX_unpackColor(&s->pixelFormat, s->palette[i], &r, &g, &b);
      palette[i] = GFX_palEntry(r, g, b);
    }
  }
}

int GFX_getPaletteSize(GFX_DC* dc) {
  const GFX_DC* s = GFX_recordOf(dc);
  return s->maxColor >= 255 ? 256 : int(s->maxColor) + 1;
}

// The buffer needs room for GFX_getPaletteSize entries; it stays untouched when the driver has no
// default palette.
void GFX_getDriverPalette(GFX_DC* dc, uint32_t* palette) {
  GFX_DC* s = GFX_recordOf(dc);
  const uint32_t* pal = s->r.dev.getDefaultPalette(dc);
  if (pal && palette) std::memcpy(palette, pal, size_t(GFX_getPaletteSize(dc)) * sizeof(uint32_t));
}

void GFX_loadDefaultPalette(GFX_DC* dc) {
  GFX_DC* s = GFX_recordOf(dc);
  if (const uint32_t* pal = s->r.dev.getDefaultPalette(dc)) GFX_setPalette(dc, pal, GFX_getPaletteSize(dc), 0);
}

// Does nothing on packed DCs. The driver entry takes start before count, the reverse of this
// function.
void GFX_realizePalette(GFX_DC* dc, int count, int start, int wait) {
  GFX_DC* s = GFX_recordOf(dc);
  if (!GFX_isPaletteDC(s) || !s->palette || !ClampRange(start, count)) return;
  s->r.dev.realizePalette(dc, s->palette, start, count, wait);
}

// Gives a palette index on palette DCs and a packed pixel otherwise; colorMode 1 or a missing
// table forces packing even on a palette DC.
uint32_t GFX_nearestColor(GFX_DC* dc, int r, int g, int b) {
  const GFX_DC* s = GFX_recordOf(dc);
  if (!GFX_isPaletteDC(s) || s->colorMode == 1 || !s->palette) return GFX_packColor(&s->pixelFormat, r, g, b);
  return uint32_t(Nearest(s->palette, int(s->maxColor) + 1, r, g, b));
}

int GFX_nearestEntry(uint32_t color, const uint32_t* palette, int count) {
  if (count < 1 || !palette) return 0;
  return Nearest(palette, count, GFX_palRed(color), GFX_palGreen(color), GFX_palBlue(color));
}

void GFX_setColorRGB(int r, int g, int b) {
  GFX_DC& s = GFX_currentDC;
  uint32_t value = GFX_isPaletteDC(&s) && s.colorMode == 0 && s.palette
                       ? uint32_t(Nearest(s.palette, int(s.maxColor) + 1, r, g, b))
                       : GFX_packColor(&s.pixelFormat, r, g, b);
  s.r.dev.setColor(value);
}

void GFX_mapToPalette(GFX_DC* dc, const uint32_t* palette) {
  GFX_DC* s = GFX_recordOf(dc);
  if ((s->flags & 3) == 0 || s->bitsPerPixel != 8 || !s->palette)
    GFX_fatalError("GFX_mapToPalette() only works on 8 bit linear access DC's");
  // The old colours must be saved before GFX_setPalette replaces them, because the pixels on the
  // surface are still indices into them. The image is then translated onto itself, from the old
  // palette to the DC's new one.
  uint32_t old[256];
  std::memcpy(old, s->palette, sizeof old);
  GFX_setPalette(dc, palette, 256, 0);
  GFX_realizePalette(dc, 256, 0, 0);
  GFX_translateImage(dc, 0, 0, s->maxX + 1, s->maxY + 1, 0, 0, 0, s->surface, s->bytesPerLine, 8, old, nullptr);
}

// Returns the former setting so that a caller can put it back.
int GFX_checkIdentityPalette(int flag) {
  int old = GFX_checkPalettes;
  GFX_checkPalettes = flag;
  return old;
}

// The window's logical palette (kept by the DC's realize entry) made the foreground palette
// of a fresh device context of its window; force first makes every entry map anew.
int GFX_realizeWindowPalette(GFX_DC* dc, int force) {
  GFX_DC* s = GFX_recordOf(dc);
  if (!GFX_isWindowDIBDC(s) || !s->winPalette) return 0;
  void* windowDC = pcvideo::GetWindowDC(s->window);
  if (!windowDC) return 0;
  // Makes Windows forget the existing mapping, so the next RealizePalette maps the entries afresh.
  if (force) pcvideo::UnrealizeObject(s->winPalette);
  void* previous = pcvideo::SelectPalette(windowDC, s->winPalette, false);
  const unsigned realized = pcvideo::RealizePalette(windowDC);
  // The former palette goes back before the device context is released, so ours does not stay
  // selected in it.
  pcvideo::SelectPalette(windowDC, previous, false);
  pcvideo::ReleaseDC(s->window, windowDC);
  return int(realized);
}

int GFX_selectWindowPalette(GFX_DC* dc, void* deviceContext) {
  GFX_DC* s = GFX_recordOf(dc);
  if (!s || s->kind != GFX_dcWindowed) return 0;
  // Windows 3.x hands out a new device context with each paint.
  if (GFX_isWin3x) {
    s->winDC = deviceContext;
    // dc and its record can be separate structures, so both get the new device context.
    if (dc != s) dc->winDC = deviceContext;
  }
  if (!s->winPalette || !s->winDC) return 0;
  // Unlike in GFX_realizeWindowPalette, the palette stays selected, ready for drawing in this
  // device context.
  pcvideo::SelectPalette(s->winDC, s->winPalette, false);
  return int(pcvideo::RealizePalette(s->winDC));
}

void GFX_appActivate(GFX_DC* dc, int active) {
  GFX_DC* s = GFX_recordOf(dc);
  if (!GFX_isWindowDIBDC(s)) return;
  // Updated before the early return, so the flag follows activation even when no palette work is
  // needed.
  GFX_staticColors = active ? 0 : 1;
  // Without static colours another program may have taken every system entry: take them back.
  if (pcvideo::GetSystemPaletteUse(nullptr) != pcvideo::SYSPAL_NOSTATIC || s->bitsPerPixel > 8) return;
  GFX_realizePalette(dc, 256, 0, -1);
  // Pixels already in the window may now show other colours, so the whole window is marked for
  // repainting.
  if (s->window) InvalidateRect(static_cast<HWND>(s->window), nullptr, TRUE);
}

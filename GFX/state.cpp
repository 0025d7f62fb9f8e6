#include "GFX/state.h"

#include <algorithm>
#include <cstring>

#include "GFX/render_defaults.h"

uint32_t GFX_realColor(const GFX_DC* dc, int index) {
  index &= 255;
  if (dc->maxColor < 256 && dc->colorMode == 0) return uint32_t(index);
  return dc->palette ? dc->palette[index] : uint32_t(index);
}

namespace {

void SetViewportOn(GFX_DC* s, int left, int top, int right, int bottom) {
  s->viewport = {left + s->bounds.left, top + s->bounds.top, right + s->bounds.left,
                 bottom + s->bounds.top};
  s->viewportFX = {int32_t(uint32_t(s->viewport.left) << 16), int32_t(uint32_t(s->viewport.top) << 16),
                   int32_t(uint32_t(s->viewport.right) << 16), int32_t(uint32_t(s->viewport.bottom) << 16)};
  s->r.dev.setClipRect(s, 0, 0, right - left, bottom - top);
  s->cpX = s->cpY = 0;
  s->viewportOrgX = s->viewportOrgY = 0;
}

}  // namespace

void GFX_setViewport(int left, int top, int right, int bottom) {
  SetViewportOn(&GFX_currentDC, left, top, right, bottom);
}

void GFX_setViewportDC(GFX_DC* dc, int left, int top, int right, int bottom) {
  if (!GFX_isCurrentDC(dc)) {
    SetViewportOn(dc, left, top, right, bottom);
    return;
  }
  GFX_setViewport(left, top, right, bottom);
  dc->viewport = GFX_currentDC.viewport;
  dc->clipRect = GFX_currentDC.clipRect;
}

void GFX_setClipRect(int left, int top, int right, int bottom) {
  GFX_DC& s = GFX_currentDC;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, s.viewport.right - s.viewport.left);
  bottom = std::min(bottom, s.viewport.bottom - s.viewport.top);
  s.clipRect = {left, top, right, bottom};
  s.r.dev.setClipRect(&s, left, top, right, bottom);
}

void GFX_getAttributes(GFX_attributes* attributes) {
  *attributes = GFX_currentDC;
  attributes->penHeightM1 += 1;
  attributes->penWidthM1 += 1;
}

void GFX_restoreAttributes(const GFX_attributes* a) {
  GFX_DC& s = GFX_currentDC;
  static_cast<GFX_attributes&>(s) = *a;
  s.penHeightM1 = a->penHeightM1 - 1;
  s.penWidthM1 = a->penWidthM1 - 1;
  s.r.dev.setColor(a->color);
  s.r.dev.setBackColor(a->backColor);
  GFX_stubSetWriteMode(a->writeMode);
  GFX_stubSetPenStyle(a->penStyle);
  GFX_stubSetLineStyle(a->lineStyle);
  GFX_stubSetLineStyleCount(a->lineStyleCount);
  GFX_stubSetPenBitmapPattern(a->penPattern);
  GFX_stubSetPenPixmapPattern(a->penPixmap);
  // Fonts are not built yet: the text settings are kept as stored.
  GFX_setViewport(a->viewport.left - s.bounds.left, a->viewport.top - s.bounds.top,
                  a->viewport.right - s.bounds.left, a->viewport.bottom - s.bounds.top);
  GFX_setClipRect(a->clipRect.left, a->clipRect.top, a->clipRect.right, a->clipRect.bottom);
}

void GFX_clearDevice() {
  GFX_DC& s = GFX_currentDC;
  uint32_t mode = s.writeMode, style = s.penStyle, color = s.colorValue;
  GFX_stubSetWriteMode(0);
  GFX_stubSetPenStyle(0);
  s.colorValue = s.backColorValue;
  s.r.active.fillRect(s.bounds.left, s.bounds.top, s.bounds.right, s.bounds.bottom);
  s.colorValue = color;
  GFX_stubSetWriteMode(mode);
  GFX_stubSetPenStyle(style);
}

int GFX_maxxDC(const GFX_DC* dc) { return dc->bounds.right - dc->bounds.left - 1; }
int GFX_maxyDC(const GFX_DC* dc) { return dc->bounds.bottom - dc->bounds.top - 1; }

void GFX_computePixelFormat(GFX_DC* dc) {
  GFX_pixelFormat& f = dc->pixelFormat;
  uint32_t* masks[4] = {&f.redMask, &f.greenMask, &f.blueMask, &f.rsvdMask};
  uint32_t* positions[4] = {&f.redPos, &f.greenPos, &f.bluePos, &f.rsvdPos};
  uint32_t* adjusts[4] = {&f.redAdjust, &f.greenAdjust, &f.blueAdjust, &f.rsvdAdjust};
  for (int c = 0; c < 4; ++c) {
    uint32_t size = std::min<uint32_t>(dc->channelSizes[2 * c], 8);
    *adjusts[c] = 8 - size;
    *masks[c] = 255u >> (8 - size);
    *positions[c] = dc->channelSizes[2 * c + 1];
  }
}

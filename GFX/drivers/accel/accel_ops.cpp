/*
 * Turns drawing and display requests into calls on the accelerator image that ACCEL_driver points
 * to. Most drawing routines are templates with an on-screen and an off-screen instance; the plain
 * ACCEL_ functions wrap the on-screen ones, and ACCEL_setupOffscreenDC swaps them in a DC's vector
 * for the off-screen ones, so it has to run after the on-screen forms are installed. Colours come
 * from GFX_currentDC or the DC's record at call time, while mix, patterns and stipple are handed
 * to the accelerator beforehand by the state setters. Page and surface changes are mirrored into
 * GFX_currentDC, which the drawing routines read.
 */
#include "GFX/drivers/accel/accel_ops.h"

#include <algorithm>

#include "GFX/drivers/accel/accel_callout.h"
#include "GFX/drivers/accel/vbeaf.h"
#include "GFX/drivers/vbe/linear_driver.h"
#include "GFX/pages.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "platform/rerado/ddraw.h"

namespace {

using Driver = VBEAF_driverImage;

// Calls an entry of the loaded accelerator; an entry the driver lacks does nothing and gives 0.
template <class Entry, class... A>
int32_t Call(Entry Driver::*entry, A... args) {
  // The entry receives the driver image as its first argument. A 0 from a missing entry looks the
  // same as a 0 the entry returned, so a caller that must tell them apart has to test with Has
  // first.
  Driver* d = ACCEL_driver;
  if (!d || !(d->*entry)) return 0;
  return (d->*entry)(d, args...);
}

bool Has(auto Driver::*entry) { return ACCEL_driver && ACCEL_driver->*entry; }
// The offset is the entry's slot position in the driver header, such as 0x224, the same number the
// matching ACCEL_callOut routine carries in its name.
bool HasRegisterEntry(uint32_t offset) { return ACCEL_driver && ACCEL_driver->RegisterEntry(offset); }

// The cast relies on dc->v pointing to a GFX_displayState; page and palette routines keep their
// shared values there.
GFX_displayState* StateOf(GFX_DC* dc) { return static_cast<GFX_displayState*>(dc->v); }

// The first scanline of off-screen memory: the off-screen forms add it to every y.
int32_t OffscreenY() { return ACCEL_driver ? int32_t(ACCEL_driver->offscreenStartY) : 0; }
// The choice is made at compile time, so one template body serves both forms. The off-screen base
// is read at each call and not stored in the DC.
template <bool Off>
int32_t YBase() {
  return Off ? OffscreenY() : 0;
}

// The page and surface words of the DC also in the current copy while it is current.
void MirrorSurface(GFX_DC* dc) {
  // Nothing is copied when dc is the current copy itself or is not the current DC; otherwise the
  // DC-less routines would go on with the old surface and origin.
  if (dc == &GFX_currentDC || !GFX_isCurrentDC(dc)) return;
  GFX_currentDC.surface = dc->surface;
  GFX_currentDC.originOffset = dc->originOffset;
  GFX_currentDC.startX = dc->startX;
  GFX_currentDC.startY = dc->startY;
}

template <bool Off>
void SetHardwareClip(const GFX_DC& d) {
  const int32_t base = YBase<Off>();
  Call(&Driver::setClipRect, d.clipRectDev.left, d.clipRectDev.top + base, d.clipRectDev.right - 1,
       d.clipRectDev.bottom - 1 + base);
}

// Rounds up to whole bytes, so 15 bits per pixel give (15 + 7) / 8 = 2 and 24 bits give 3.
int BytesPerPixel(const GFX_DC* dc) { return int((dc->bitsPerPixel + 7) / 8); }

// Byte offset, from the start of off-screen memory, of pixel (x, y) of a linear off-screen DC.
uint32_t LinearOffset(const GFX_DC* src, int x, int y) {
  // The sum is formed in 64 bits and cut to 32 at the end. With 1024 bytes per line and 2 bytes
  // per pixel, pixel (10, 2) lies at 2 * 1024 + 10 * 2 = 2068.
  return uint32_t(int64_t(y) * src->bytesPerLine + int64_t(x) * BytesPerPixel(src));
}

// ---- render-vector routines, both forms ----

template <bool Off>
void SetClipRect(GFX_DC* dc, int left, int top, int right, int bottom) {
  // The generic routine goes first because the hardware rectangle is taken from the DC's
  // clipRectDev as it stands afterwards.
  GFX_drvSetClipRect(dc, left, top, right, bottom);
  if (dc->flags & ACCEL_flagHardwareClip) SetHardwareClip<Off>(*dc);
}

// Both x values are passed on unchanged, and only y depends on the form. The colour is read from
// GFX_currentDC at the moment of the call, so a colour change needs no call of its own.
template <bool Off>
void ScanLine(int y, int x1, int x2) {
  Call(&Driver::drawScan, GFX_currentDC.colorValue, y + YBase<Off>(), x1, x2);
}
template <bool Off>
void PatternScanLine(int y, int x1, int x2) {
  const GFX_DC& d = GFX_currentDC;
  Call(&Driver::drawPatternScan, d.colorValue, d.backColorValue, y + YBase<Off>(), x1, x2);
}
// No colour is passed: the pixels come from the colour pattern that ACCEL_setPenPixmapPattern
// loaded and selected before.
template <bool Off>
void PixmapScanLine(int y, int x1, int x2) {
  Call(&Driver::drawColorPatternScan, y + YBase<Off>(), x1, x2);
}
// The edges become a width and a height, right and bottom excluded: 10, 20, 30, 25 is sent as
// corner (10, 20) with size 20 by 5. Empty rectangles are not filtered here.
template <bool Off>
void FillRect(int left, int top, int right, int bottom) {
  Call(&Driver::drawRect, GFX_currentDC.colorValue, left, top + YBase<Off>(), right - left, bottom - top);
}
template <bool Off>
void PatternFillRect(int left, int top, int right, int bottom) {
  const GFX_DC& d = GFX_currentDC;
  Call(&Driver::drawPatternRect, d.colorValue, d.backColorValue, left, top + YBase<Off>(), right - left,
       bottom - top);
}
template <bool Off>
void PixmapFillRect(int left, int top, int right, int bottom) {
  Call(&Driver::drawColorPatternRect, left, top + YBase<Off>(), right - left, bottom - top);
}
template <bool Off>
void Line(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2) {
  const int32_t base = int32_t(uint32_t(YBase<Off>()) << 16);
  Call(&Driver::drawLine, GFX_currentDC.colorValue, x1, y1 + base, x2, y2 + base);
}
template <bool Off>
void StippleLine(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2) {
  const int32_t base = int32_t(uint32_t(YBase<Off>()) << 16);
  const GFX_DC& d = GFX_currentDC;
  Call(&Driver::drawStippleLine, d.colorValue, d.backColorValue, x1, y1 + base, x2, y2 + base);
}
template <bool Off>
void DrawScanList(int y, int count, const uint16_t* list) {
  Call(&Driver::drawScanList, GFX_currentDC.colorValue, y + YBase<Off>(), count, list);
}
template <bool Off>
void PatternDrawScanList(int y, int count, const uint16_t* list) {
  const GFX_DC& d = GFX_currentDC;
  Call(&Driver::drawPatternScanList, d.colorValue, d.backColorValue, y + YBase<Off>(), count, list);
}
template <bool Off>
void PixmapDrawScanList(int y, int count, const uint16_t* list) {
  Call(&Driver::drawColorPatternScanList, y + YBase<Off>(), count, list);
}
// The trapezoid is the span-run record from rasterY on; the accelerator advances it as the
// software span routines do.
template <bool Off>
void DrawEdgeSpans() {
  GFX_DC& d = GFX_currentDC;
  // The accelerator works on a local copy. With rasterY 10, 20 lines and a base of 600 it sees y
  // 610; if it hands back y 630 and count 0, the record ends at rasterY 30 with 0 lines. The base
  // must come off again, or the next run would add it twice. Without the entry the copy is
  // unchanged and so is the record.
  pcvideo::AccelTrapezoid t{d.rasterY + YBase<Off>(), d.rasterLines, d.rasterXA, d.rasterXB, d.rasterDxA, d.rasterDxB};
  Call(&Driver::drawTrapezoid, d.colorValue, &t);
  d.rasterY = t.y - YBase<Off>();
  d.rasterLines = t.count;
  d.rasterXA = t.x1;
  d.rasterXB = t.x2;
  d.rasterDxA = t.slope1;
  d.rasterDxB = t.slope2;
}
template <bool Off>
void Triangle(const void* v1, const void* v2, const void* v3, GFX_fixed xOffset, GFX_fixed yOffset) {
  // Only yOffset takes the base, so the caller's vertex records are neither read nor changed here.
  const int32_t base = int32_t(uint32_t(YBase<Off>()) << 16);
  Call(&Driver::drawTriangle, GFX_currentDC.colorValue, v1, v2, v3, xOffset, yOffset + base);
}
template <bool Off>
void Quad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xOffset, GFX_fixed yOffset) {
  const int32_t base = int32_t(uint32_t(YBase<Off>()) << 16);
  Call(&Driver::drawQuad, GFX_currentDC.colorValue, v1, v2, v3, v4, xOffset, yOffset + base);
}
template <bool Off>
void PutMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits) {
  // This form does no clipping and goes through a register entry, so the presence test is made
  // here instead of in Call. Colours come from the record of the given DC, not directly from
  // GFX_currentDC.
  if (!HasRegisterEntry(0x224)) return;
  const GFX_DC& d = *GFX_recordOf(dc);
  // The order of the words is the layout the entry reads: x, y, bytes per row, rows, address of
  // the bits. Going through uint32_t keeps a negative coordinate as its 32-bit pattern instead of
  // extending its sign into a wider word.
  const ACCEL_word block[] = {ACCEL_word(uint32_t(x)), ACCEL_word(uint32_t(y + YBase<Off>())),
                              ACCEL_word(uint32_t(bytesPerRow)), ACCEL_word(uint32_t(rows)),
                              reinterpret_cast<ACCEL_word>(bits)};
  ACCEL_callOut224(ACCEL_driver, d.colorValue, d.backColorValue, block);
}
template <bool Off>
void PutMonoImageClipped(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits) {
  const GFX_DC& d = *GFX_recordOf(dc);
  ACCEL_clippedRect c;
  // A row is bytesPerRow * 8 pixels wide. With 2 bytes per row, x = -3 and a clip edge at 0, the
  // call gets left 0, source x 3 and width 13; the bits pointer and bytesPerRow stay those of the
  // whole image.
  if (!ACCEL_clip(&d, x, y, x + bytesPerRow * 8, y + rows, &c)) return;
  Call(&Driver::putMonoImage, d.colorValue, d.backColorValue, c.left, c.top + YBase<Off>(), bytesPerRow, c.sourceX,
       c.sourceY, c.width, c.height, bits);
}
// Source and destination lie in the same DC, so both y values take the base. The two unnamed
// direction arguments are not passed to the accelerator.
template <bool Off>
void BitBlt(GFX_DC*, int left, int top, int right, int bottom, int dstX, int dstY, int op, int, int) {
  Call(&Driver::bitBlt, left, top + YBase<Off>(), right - left, bottom - top, dstX, dstY + YBase<Off>(),
       uint32_t(op));
}

// The register-entry copies from linear off-screen memory take the source as rows lying one
// after the other: a rectangle of the source DC goes row by row. Block: source offset, x, y,
// width, height, mix and, for the transparent kinds, the transparent colour.
void LinearBlt(uint32_t (*callOut)(VBEAF_driverImage*, const ACCEL_word*), uint32_t entry, GFX_DC* src, int left,
               int top, int right, int bottom, int dstX, int dstY, int op, uint32_t transparent) {
  // Besides a missing entry, this refuses empty or reversed rectangles, so the width word below is
  // at least 1.
  if (!HasRegisterEntry(entry) || right <= left || bottom <= top) return;
  for (int row = 0; row < bottom - top; ++row) {
    // The height word stays 1, and the source offset is computed anew for each row so that the
    // DC's line pitch is honoured. The offset is relative to off-screen memory, so offscreenOffset
    // is added to make it one from the start of video memory.
    const ACCEL_word block[] = {ACCEL_word(ACCEL_driver->offscreenOffset + LinearOffset(src, left, top + row)),
                                ACCEL_word(uint32_t(dstX)),
                                ACCEL_word(uint32_t(dstY + row)),
                                ACCEL_word(uint32_t(right - left)),
                                ACCEL_word(1),
                                ACCEL_word(uint32_t(op)),
                                ACCEL_word(transparent)};
    callOut(ACCEL_driver, block);
  }
}

// The clipped copies cut the destination rectangle to the destination's clip rectangle and move
// the source by as much.
template <class Entry, class... T>
void LinearBltClipped(Entry Driver::*entry, GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom,
                      int dstX, int dstY, int op, T... transparent) {
  if (right <= left || bottom <= top) return;
  ACCEL_clippedRect c;
  if (!ACCEL_clip(GFX_recordOf(dst), dstX, dstY, dstX + (right - left), dstY + (bottom - top), &c)) return;
  // The offset still names the uncut source corner; the cut travels separately as sourceX and
  // sourceY. A 100 pixel wide copy to dstX -10 with the clip edge at 0 sends sourceX 10, width 90
  // and left 0. The pitch goes along, so one call covers the whole rectangle.
  Call(entry, ACCEL_driver->offscreenOffset + LinearOffset(src, left, top), src->bytesPerLine, c.sourceX, c.sourceY,
       c.width, c.height, c.left, c.top, uint32_t(op), transparent...);
}

// Replaces a slot's on-screen form by its off-screen form.
template <class F>
void ToOffscreen(F& slot, F on, F off) {
  // Recognises the form by its address, so a slot holding a software routine stays as it is, and
  // running the swap again changes nothing.
  if (slot == on) slot = off;
}

}  // namespace

// ---- display hooks ----

void ACCEL_setActivePage(GFX_DC* dc, int page) {
  // Bit 0x8000 is left out of the range check only; the stored page and the value given to the
  // accelerator keep it. Page 0x8001 is therefore checked as page 1. maxPage is the highest page
  // number, not the count.
  const int p = page & ~0x8000;
  if (p < 0 || uint32_t(p) > dc->maxPage || !ACCEL_driver) return;
  StateOf(dc)->activePage = uint32_t(page);
  Call(&Driver::setActiveBuffer, page);
  // The offset is read after setActiveBuffer has run, so that a change the entry makes to it
  // reaches the surface address.
  dc->originOffset = ACCEL_driver->activeBufferOffset;
  dc->surface = dc->frameBuffer + ACCEL_driver->activeBufferOffset;
  MirrorSurface(dc);
  if (void* winDC = GFX_recordOf(dc)->winDC) Escape(winDC, 42, int(sizeof(void*)), &dc->surface, nullptr);
  // The hardware clip is sent again after the switch, from the current state and in its on-screen
  // form.
  if (GFX_currentDC.flags & ACCEL_flagHardwareClip) SetHardwareClip<false>(GFX_currentDC);
}

// The page is recorded before the accelerator is called. Here maxPage 1 means pages 0 and 1, and
// forcing wait to 1 for that case also skips the status polling below, which runs only for wait 0.
void ACCEL_setVisualPage(GFX_DC* dc, int page, int wait) {
  if (page < 0 || uint32_t(page) > dc->maxPage) return;
  GFX_displayState* state = StateOf(dc);
  state->visualPage = uint32_t(page);
  if (state->stereoSync && GFX_blueCodeDisabled == 0) LINEAR_drawStereoMarks(dc, page);
  if (dc->maxPage == 1) wait = 1;  // two pages: never show one still being drawn
  // Polls until the status is non-zero. A missing displayStartStatus entry also reads as 0, so
  // then too the bound on the count ends the loop.
  if ((dc->modeFlags & 0x10) && wait == 0)
    for (int i = 0; i < ACCEL_maxStatusPolls && Call(&Driver::displayStartStatus) == 0; ++i) {
    }
  Call(&Driver::setVisibleBuffer, page, wait == 1 ? 1 : 0);
}

// A DC whose virtualX is -1 ignores the request entirely. Otherwise the new start is stored and
// mirrored before the accelerator hears of it.
void ACCEL_setDisplayStart(GFX_DC* dc, int x, int y, int wait) {
  if (dc->virtualX == -1) return;
  dc->startX = x;
  dc->startY = y;
  MirrorSurface(dc);
  Call(&Driver::setDisplayStart, x, y, wait == 0 ? 1 : wait);
}

void ACCEL_setCursorImage(GFX_DC*, const void* cursor) { Call(&Driver::setCursorImage, cursor); }
void ACCEL_setCursorPos(GFX_DC*, int x, int y) { Call(&Driver::setCursorPos, x, y); }
void ACCEL_showCursor(GFX_DC*, int visible) { Call(&Driver::showCursor, visible); }

void ACCEL_setCursorColor(GFX_DC* dc, uint32_t color) {
  // At 8 bits the value is passed whole as the first argument, with zeros for the other two.
  if (dc->bitsPerPixel == 8) {
    Call(&Driver::setCursorColor, color, 0u, 0u);
    return;
  }
  const GFX_pixelFormat& f = dc->pixelFormat;
  // Moves the channel down, masks it and shifts it up by adjust. With position 11, mask 0x1F and
  // adjust 3, colour 0xF800 gives 31 << 3 = 248.
  const auto channel = [color](uint32_t pos, uint32_t mask, uint32_t adjust) {
    return ((color >> pos) & mask) << adjust;
  };
  Call(&Driver::setCursorColor, channel(f.redPos, f.redMask, f.redAdjust),
       channel(f.greenPos, f.greenMask, f.greenAdjust), channel(f.bluePos, f.blueMask, f.blueAdjust));
}

namespace {
// Both tests come before the DC is touched, so a failed request leaves it as it was and puts the
// reason in GFX_resultCode. An offscreenOffset of 0 counts as having no off-screen memory.
int MakeOffscreen(GFX_DC* dc, GFX_dcKind kind) {
  if (!(dc->flags & ACCEL_flagHardwareBlt)) {
    GFX_resultCode = grNoHardwareBlt;
    return 0;
  }
  if (!ACCEL_driver || ACCEL_driver->offscreenOffset == 0) {
    GFX_resultCode = grNoOffscreenMem;
    return 0;
  }
  dc->kind = kind;
  ACCEL_setupOffscreenDC(dc);
  return 1;
}
}  // namespace

int ACCEL_makeOffscreenDC(GFX_DC* dc) { return MakeOffscreen(dc, GFX_dcOffscreen); }
int ACCEL_makeLinearOffscreenDC(GFX_DC* dc) { return MakeOffscreen(dc, GFX_dcLinearOffscreen); }

void ACCEL_setupOffscreenDC(GFX_DC* dc) {
  const Driver& d = *ACCEL_driver;
  dc->maxX = int32_t(d.bufferEndX);
  dc->maxY = int32_t(d.offscreenEndY) - int32_t(d.offscreenStartY);
  dc->maxPage = 0;
  dc->surface = dc->frameBuffer + d.offscreenOffset;
  dc->bounds = {0, 0, dc->maxX + 1, dc->maxY + 1};
  GFX_renderVector& r = dc->r;
  ToOffscreen(r.dev.setClipRect, &ACCEL_setClipRect, &SetClipRect<true>);
  // The active row and the style rows are all swapped, so that a row taken over from the style
  // table later also holds off-screen forms.
  for (GFX_styleVecs* row : {&r.active, &r.style[0], &r.style[1], &r.style[2], &r.style[3], &r.style[4],
                             &r.style[5], &r.style[6], &r.style[7], &r.style[8]}) {
    ToOffscreen(row->scanLine, &ACCEL_scanLine, &ScanLine<true>);
    ToOffscreen(row->scanLine, &ACCEL_patternScanLine, &PatternScanLine<true>);
    ToOffscreen(row->scanLine, &ACCEL_pixmapScanLine, &PixmapScanLine<true>);
    ToOffscreen(row->fillRect, &ACCEL_fillRect, &FillRect<true>);
    ToOffscreen(row->fillRect, &ACCEL_patternFillRect, &PatternFillRect<true>);
    ToOffscreen(row->fillRect, &ACCEL_pixmapFillRect, &PixmapFillRect<true>);
    ToOffscreen(row->line, &ACCEL_line, &Line<true>);
    ToOffscreen(row->drawScanList, &ACCEL_drawScanList, &DrawScanList<true>);
    ToOffscreen(row->drawScanList, &ACCEL_patternDrawScanList, &PatternDrawScanList<true>);
    ToOffscreen(row->drawScanList, &ACCEL_pixmapDrawScanList, &PixmapDrawScanList<true>);
    ToOffscreen(row->drawEdgeSpans, &ACCEL_drawEdgeSpans, &DrawEdgeSpans<true>);
  }
  ToOffscreen(r.more.stippleLine, &ACCEL_stippleLine, &StippleLine<true>);
  ToOffscreen(r.more.triangle, &ACCEL_triangle, &Triangle<true>);
  ToOffscreen(r.more.quad, &ACCEL_quad, &Quad<true>);
  ToOffscreen(r.dev.putMonoImage, &ACCEL_putMonoImage, &PutMonoImage<true>);
  ToOffscreen(r.dev.putMonoImage, &ACCEL_putMonoImageClipped, &PutMonoImageClipped<true>);
  ToOffscreen(r.more.bitBltDC, &ACCEL_bitBlt, &BitBlt<true>);
}

// ---- render-vector routines ----

void ACCEL_realizePalette(GFX_DC* dc, const uint32_t* palette, int start, int count, int wait) {
  // A null palette means the one kept in the DC's record.
  const GFX_DC* record = GFX_recordOf(dc);
  if (!palette) palette = record->palette;
  if (palette && start >= 0 && start < 256 && count > 0) {
    // Keeps the range inside 256 entries: start 250 with count 20 writes 6.
    count = std::min(count, 256 - start);
    const auto* entries = reinterpret_cast<const uint8_t*>(palette);
    // A chunk of 0 (the direct-colour depths) means no limit.
    const int chunk = int(StateOf(dc)->paletteChunk);
    // Chunks are used only when waiting. 256 entries with a chunk of 100 go out as 100, 100 and
    // 56; without wait they go in one call. Entries take 4 bytes each, which gives the 4 * (start
    // + done) below.
    const int step = wait && chunk > 0 ? chunk : count;
    for (int done = 0; done < count; done += step) {
      const int n = std::min(step, count - done);
      Call(&Driver::setPaletteData, entries + 4 * (start + done), n, start + done, wait);
    }
  }
  // The window DC gets the record's whole palette, 256 * 4 = 1024 bytes, whatever range was asked
  // for and even if that range was refused above.
  if (record->winDC && record->palette) Escape(record->winDC, 43, 1024, record->palette, nullptr);
}

void ACCEL_setClipRect(GFX_DC* dc, int left, int top, int right, int bottom) {
  SetClipRect<false>(dc, left, top, right, bottom);
}

// The second mix value equals the mode only for pen style 1 and is 4 otherwise. ACCEL_setPenStyle
// derives the same pair from the other side, so the two rules have to stay alike, or the mix would
// depend on which was called last.
void ACCEL_setWriteMode(uint32_t mode) {
  Call(&Driver::setMix, mode, GFX_currentDC.penStyle == 1 ? mode : 4u);
  GFX_drvSetWriteMode(mode);
}

void ACCEL_setPenStyle(uint32_t style) {
  const uint32_t mode = GFX_currentDC.writeMode;
  // The new style is taken from the argument because GFX_currentDC is left to the generic routine
  // that follows.
  Call(&Driver::setMix, mode, style == 1 ? mode : 4u);
  GFX_drvSetPenStyle(style);
}

// The pattern goes to the accelerator and to the generic state as well, so that accelerated and
// software routines in one vector draw with the same pattern.
void ACCEL_setPenBitmapPattern(const uint8_t* pattern) {
  Call(&Driver::setMonoPattern, pattern);
  GFX_drvSetPenBitmapPattern(pattern);
}

void ACCEL_setPenPixmapPattern(const uint32_t* pixmap) {
  // The pattern is loaded into number 0 and then selected; the generic state is updated even when
  // the accelerator has no colour patterns.
  if (Has(&Driver::setColorPattern)) {
    Call(&Driver::setColorPattern, 0, pixmap);
    Call(&Driver::useColorPattern, 0);
  }
  GFX_drvSetPenPixmapPattern(pixmap);
}

void ACCEL_setLineStyle(uint32_t stipple) {
  Call(&Driver::setLineStipple, stipple);
  GFX_drvSetLineStyle(stipple);
}

void ACCEL_setLineStyleCount(uint32_t count) {
  Call(&Driver::setLineStippleCount, count);
  GFX_drvSetLineStyleCount(count);
}

// These wrappers give the on-screen forms the addresses that ACCEL_setupOffscreenDC compares. A
// vector holding the template instance directly would not be recognised there.
void ACCEL_scanLine(int y, int x1, int x2) { ScanLine<false>(y, x1, x2); }
void ACCEL_patternScanLine(int y, int x1, int x2) { PatternScanLine<false>(y, x1, x2); }
void ACCEL_pixmapScanLine(int y, int x1, int x2) { PixmapScanLine<false>(y, x1, x2); }
void ACCEL_fillRect(int left, int top, int right, int bottom) { FillRect<false>(left, top, right, bottom); }
void ACCEL_patternFillRect(int left, int top, int right, int bottom) {
  PatternFillRect<false>(left, top, right, bottom);
}
void ACCEL_pixmapFillRect(int left, int top, int right, int bottom) {
  PixmapFillRect<false>(left, top, right, bottom);
}
void ACCEL_line(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2) { Line<false>(x1, y1, x2, y2); }
void ACCEL_stippleLine(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2) {
  StippleLine<false>(x1, y1, x2, y2);
}
void ACCEL_drawScanList(int y, int count, const uint16_t* list) { DrawScanList<false>(y, count, list); }
void ACCEL_patternDrawScanList(int y, int count, const uint16_t* list) {
  PatternDrawScanList<false>(y, count, list);
}
void ACCEL_pixmapDrawScanList(int y, int count, const uint16_t* list) {
  PixmapDrawScanList<false>(y, count, list);
}
void ACCEL_drawEdgeSpans() { DrawEdgeSpans<false>(); }
void ACCEL_triangle(const void* v1, const void* v2, const void* v3, GFX_fixed xOffset, GFX_fixed yOffset) {
  Triangle<false>(v1, v2, v3, xOffset, yOffset);
}
void ACCEL_quad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xOffset,
                GFX_fixed yOffset) {
  Quad<false>(v1, v2, v3, v4, xOffset, yOffset);
}
void ACCEL_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits) {
  PutMonoImage<false>(dc, x, y, bytesPerRow, rows, bits);
}
void ACCEL_putMonoImageClipped(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits) {
  PutMonoImageClipped<false>(dc, x, y, bytesPerRow, rows, bits);
}

void ACCEL_putCursor(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* andMask,
                     const uint8_t* xorMask, uint32_t color) {
  // Draws the cursor in two passes through GFX_savedVector within the DC's access bracket: colour
  // 0 through the AND mask, then the given colour through the XOR mask. The clip is opened to the
  // whole surface meanwhile. Write mode and colour are set in the record directly, not through
  // ACCEL_setWriteMode, so the accelerator's mix is not touched; the three saved fields must be
  // restored on the way out.
  GFX_DC& d = *GFX_recordOf(dc);
  const GFX_box clip = d.clipRectDev;
  const uint32_t writeMode = d.writeMode, colorValue = d.colorValue;
  d.clipRectDev = {0, 0, d.maxX + 1, d.maxY + 1};
  d.r.dev.beginReradoAccess();
  d.writeMode = 0;
  d.colorValue = 0;
  GFX_savedVector.dev.putMonoImage(dc, x, y, bytesPerRow, rows, andMask);
  d.writeMode = 3;
  d.colorValue = color;
  GFX_savedVector.dev.putMonoImage(dc, x, y, bytesPerRow, rows, xorMask);
  d.r.dev.endReradoAccess();
  d.clipRectDev = clip;
  d.writeMode = writeMode;
  d.colorValue = colorValue;
}

void ACCEL_bitBlt(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op, int leftToRight,
                  int topToBottom) {
  BitBlt<false>(dc, left, top, right, bottom, dstX, dstY, op, leftToRight, topToBottom);
}

void ACCEL_bitBltFromOffscreen(GFX_DC*, GFX_DC*, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                               uint32_t) {
  Call(&Driver::bitBlt, left, top + OffscreenY(), right - left, bottom - top, dstX, dstY, uint32_t(op));
}

// The transparent colour follows the mix as the last argument; otherwise the call is built like
// the plain copy from off-screen memory.
void ACCEL_transBlt1(GFX_DC*, GFX_DC*, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                     uint32_t transparent) {
  Call(&Driver::transBlt1, left, top + OffscreenY(), right - left, bottom - top, dstX, dstY, uint32_t(op),
       transparent);
}

void ACCEL_transBlt2(GFX_DC*, GFX_DC*, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                     uint32_t transparent) {
  Call(&Driver::transBlt2, left, top + OffscreenY(), right - left, bottom - top, dstX, dstY, uint32_t(op),
       transparent);
}

// The caller's transparent colour is ignored and 0 fills the last word of the block.
void ACCEL_bitBltLin(GFX_DC*, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                     uint32_t) {
  LinearBlt(ACCEL_callOut22C, 0x22C, src, left, top, right, bottom, dstX, dstY, op, 0);
}
void ACCEL_transBltLin1(GFX_DC*, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                        uint32_t transparent) {
  LinearBlt(ACCEL_callOut234, 0x234, src, left, top, right, bottom, dstX, dstY, op, transparent);
}
void ACCEL_transBltLin2(GFX_DC*, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                        uint32_t transparent) {
  LinearBlt(ACCEL_callOut23C, 0x23C, src, left, top, right, bottom, dstX, dstY, op, transparent);
}

// Unlike ACCEL_bitBltLin, this goes through a named entry and passes no transparent argument at
// all.
void ACCEL_bitBltLinClipped(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                            int op, uint32_t) {
  LinearBltClipped(&Driver::bitBltLin, dst, src, left, top, right, bottom, dstX, dstY, op);
}
void ACCEL_transBltLin1Clipped(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                               int op, uint32_t transparent) {
  LinearBltClipped(&Driver::transBltLin1, dst, src, left, top, right, bottom, dstX, dstY, op, transparent);
}
void ACCEL_transBltLin2Clipped(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                               int op, uint32_t transparent) {
  LinearBltClipped(&Driver::transBltLin2, dst, src, left, top, right, bottom, dstX, dstY, op, transparent);
}

// With clipping off only the test for an empty rectangle applies and the source offset is 0. A
// clip of 0, 0, 640, 480 cuts -5, 470, 15, 490 to left 0, top 470, width 15, height 10 with source
// offset (5, 0). On false, out is not written, so callers must not read it.
bool ACCEL_clip(const GFX_DC* dc, int left, int top, int right, int bottom, ACCEL_clippedRect* out) {
  const int givenLeft = left, givenTop = top;
  if (dc->clipEnabled) {
    const GFX_box& c = dc->clipRectDev;
    left = std::max(left, c.left);
    top = std::max(top, c.top);
    right = std::min(right, c.right);
    bottom = std::min(bottom, c.bottom);
  }
  if (bottom <= top || right <= left) return false;
  *out = {left, top, right - left, bottom - top, left - givenLeft, top - givenTop};
  return true;
}

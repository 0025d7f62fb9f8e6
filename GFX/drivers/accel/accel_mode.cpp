/*
 * Sets a graphics mode through the loaded accelerator and fills the DC's render vector to match.
 * ACCEL_initMode checks the request, records the text screen's state, saves video memory, sets the
 * mode and maps the frame buffer. For modes with the 2D attribute it then copies the software
 * vector to GFX_savedVector, lays fallbacks over the DC's vector and lets kChecks overwrite the
 * slots the driver can serve, in that order. The stereo routines work on the display state filled
 * there, and ACCEL_restoreTextMode leads back to text.
 */
#include "GFX/drivers/accel/accel_mode.h"

#include <algorithm>

#include "GFX/drivers/accel/accel_callout.h"
#include "GFX/drivers/accel/accel_driver.h"
#include "GFX/drivers/accel/accel_fallbacks.h"
#include "GFX/drivers/accel/accel_memory.h"
#include "GFX/drivers/accel/accel_ops.h"
#include "GFX/drivers/accel/vbeaf.h"
#include "GFX/drivers/packed/pack_ellipse.h"
#include "GFX/drivers/packed/pack_generic.h"
#include "GFX/drivers/packed/pack_polygon.h"
#include "GFX/drivers/packed/pack_raster.h"
#include "GFX/drivers/vbe/linear_refresh.h"
#include "GFX/init.h"
#include "GFX/pages.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/windows_support.h"
#include "GFX/winrerado.h"

int32_t ACCEL_refreshRate = 0;

namespace {

using Driver = VBEAF_driverImage;

// Mode number bits of the mode set.
constexpr uint32_t kStereoBit = 0x400;
constexpr uint32_t kRefreshBit = 0x800;
constexpr uint32_t kBuffersBit = 0x2000;
constexpr uint32_t kLinearBit = 0x4000;

// modeInfo bits (the accelerator's attributes of the mode).
constexpr uint32_t kAttr2D = 0x10;
constexpr uint32_t kAttrCursor = 0x40;
constexpr uint32_t kAttr8BitDAC = 0x80;

// BIOS data area bytes (segment 0x40).
constexpr uint32_t kEquipment = 0x10, kVideoMode = 0x49, kVideoControl = 0x87;

ACCEL_displayState* StateOf(GFX_DC* dc) { return static_cast<ACCEL_displayState*>(dc->v); }

// ---- the accelerated slot table ----

constexpr GFX_styleRow kSolidRows[] = {GFX_rowSolid, GFX_rowSolidOp, GFX_rowWideSolid, GFX_rowWideSolidOp};
constexpr GFX_styleRow kWideSolidRows[] = {GFX_rowWideSolid, GFX_rowWideSolidOp};

// The generic routines of a style row that reduce each shape to calls of its span slot.
void GenericRow(GFX_styleVecs& row, decltype(GFX_styleVecs::scanLine) scanLine) {
  row.scanLine = scanLine;
  row.line = PACK_line;
  row.fillRect = PACK_fillRect;
  row.drawScanList = PACK_drawScanList;
  row.drawEdgeSpans = PACK_drawEdgeSpans;
  row.drawRegion = PACK_drawRegion;
  row.ellipse = PACK_ellipseWide;
  row.fillEllipse = PACK_fillEllipse;
  row.ellipseArc = PACK_ellipseArcWide;
  row.fillEllipseArc = PACK_fillEllipseArc;
}

bool HasRegister(const Driver& d, uint32_t offset) { return const_cast<Driver&>(d).RegisterEntry(offset) != nullptr; }

// One accelerator feature: present tests the driver for it, assign puts in the routines that rely
// on it, and flags are ORed into the DC's flags, where 0 adds nothing.
struct AcceleratedCheck {
  bool (*present)(const Driver& d);
  uint32_t flags;
  void (*assign)(GFX_renderVector& r, const Driver& d);
};

// Order matters, because a later entry may overwrite slots of an earlier one. With both drawScan
// and drawRect, entry 2 puts PACK_fillRect into the solid rows and entry 3 then replaces it with
// ACCEL_fillRect; the other way round the hardware rectangle would be lost.
const AcceleratedCheck kChecks[] = {
    // 1: hardware clipping
    {[](const Driver& d) { return d.setClipRect != nullptr; }, ACCEL_flagHardwareClip,
     [](GFX_renderVector& r, const Driver&) { r.dev.setClipRect = ACCEL_setClipRect; }},
    // 2: solid spans, and the generic shapes that draw through them
    {[](const Driver& d) { return d.drawScan != nullptr; }, 0,
     [](GFX_renderVector& r, const Driver&) {
       for (GFX_styleRow row : kSolidRows) {
         GFX_styleVecs& s = r.style[row];
         s.scanLine = ACCEL_scanLine;
         s.fillRect = PACK_fillRect;
         s.drawScanList = PACK_drawScanList;
         s.drawEdgeSpans = PACK_drawEdgeSpans;
         s.drawRegion = PACK_drawRegion;
         s.fillEllipse = PACK_fillEllipse;
         s.fillEllipseArc = PACK_fillEllipseArc;
       }
       // Only the wide rows get these three here. GFX_rowSolid and GFX_rowSolidOp keep their
       // fallbacks for ellipse and ellipseArc, and for line unless entry 4 applies.
       for (GFX_styleRow row : kWideSolidRows) {
         r.style[row].line = PACK_line;
         r.style[row].ellipse = PACK_ellipseWide;
         r.style[row].ellipseArc = PACK_ellipseArcWide;
       }
       r.more.fillPolygon = PACK_fillPolygon;
       r.more.fillConvexPolygon = PACK_fillConvexPolygon;
     }},
    // 3: solid rectangles
    {[](const Driver& d) { return d.drawRect != nullptr; }, ACCEL_flagSolidFill,
     [](GFX_renderVector& r, const Driver&) {
       for (GFX_styleRow row : kSolidRows) r.style[row].fillRect = ACCEL_fillRect;
     }},
    // 4: lines
    {[](const Driver& d) { return d.drawLine != nullptr; }, ACCEL_flagLines,
     [](GFX_renderVector& r, const Driver&) {
       r.style[GFX_rowSolid].line = ACCEL_line;
       r.style[GFX_rowSolidOp].line = ACCEL_line;
       r.more.drawCharVector = PACK_drawCharVector;
     }},
    // 5: monochrome images, the register form replaced by the clipped one where both exist
    {[](const Driver& d) { return HasRegister(d, 0x224) || d.putMonoImage != nullptr; }, ACCEL_flagMonoImage,
     [](GFX_renderVector& r, const Driver& d) {
       // With the register form alone, putCursor and drawStrBitmap keep their fallbacks; the
       // clipped form brings replacements for them.
       if (HasRegister(d, 0x224)) r.dev.putMonoImage = ACCEL_putMonoImage;
       if (d.putMonoImage) {
         r.dev.putMonoImage = ACCEL_putMonoImageClipped;
         r.dev.putCursor = ACCEL_putCursor;
         r.more.drawStrBitmap = PACK_drawStrBitmapDir;
       }
     }},
    // 6: bitmap-pattern spans
    {[](const Driver& d) { return d.drawPatternScan != nullptr; }, 0,
     [](GFX_renderVector& r, const Driver&) {
       GenericRow(r.style[GFX_rowPattern], ACCEL_patternScanLine);
       GenericRow(r.style[GFX_rowWidePattern], ACCEL_patternScanLine);
     }},
    // 7: colour-pattern spans
    {[](const Driver& d) { return d.drawColorPatternScan != nullptr; }, 0,
     [](GFX_renderVector& r, const Driver&) {
       GenericRow(r.style[GFX_rowPixmap], ACCEL_pixmapScanLine);
       GenericRow(r.style[GFX_rowWidePixmap], ACCEL_pixmapScanLine);
     }},
    // 8, 9: pattern rectangles
    {[](const Driver& d) { return d.drawPatternRect != nullptr; }, ACCEL_flagPatternFill,
     [](GFX_renderVector& r, const Driver&) {
       r.style[GFX_rowPattern].fillRect = ACCEL_patternFillRect;
       r.style[GFX_rowWidePattern].fillRect = ACCEL_patternFillRect;
     }},
    {[](const Driver& d) { return d.drawColorPatternRect != nullptr; }, ACCEL_flagPixmapFill,
     [](GFX_renderVector& r, const Driver&) {
       r.style[GFX_rowPixmap].fillRect = ACCEL_pixmapFillRect;
       r.style[GFX_rowWidePixmap].fillRect = ACCEL_pixmapFillRect;
     }},
    // 10 - 12: scan lists
    {[](const Driver& d) { return d.drawScanList != nullptr; }, 0,
     [](GFX_renderVector& r, const Driver&) {
       for (GFX_styleRow row : kSolidRows) r.style[row].drawScanList = ACCEL_drawScanList;
     }},
    {[](const Driver& d) { return d.drawPatternScanList != nullptr; }, 0,
     [](GFX_renderVector& r, const Driver&) {
       r.style[GFX_rowPattern].drawScanList = ACCEL_patternDrawScanList;
       r.style[GFX_rowWidePattern].drawScanList = ACCEL_patternDrawScanList;
     }},
    {[](const Driver& d) { return d.drawColorPatternScanList != nullptr; }, 0,
     [](GFX_renderVector& r, const Driver&) {
       r.style[GFX_rowPixmap].drawScanList = ACCEL_pixmapDrawScanList;
       r.style[GFX_rowWidePixmap].drawScanList = ACCEL_pixmapDrawScanList;
     }},
    // 13: trapezoids
    {[](const Driver& d) { return d.drawTrapezoid != nullptr; }, 0,
     [](GFX_renderVector& r, const Driver&) {
       for (GFX_styleRow row : kSolidRows) r.style[row].drawEdgeSpans = ACCEL_drawEdgeSpans;
     }},
    // 14: stippled lines
    {[](const Driver& d) { return d.drawStippleLine != nullptr; }, ACCEL_flagStippleLines,
     [](GFX_renderVector& r, const Driver& d) {
       r.dev.setLineStyle = ACCEL_setLineStyle;
       r.more.stippleLine = ACCEL_stippleLine;
       if (d.setLineStippleCount) r.dev.setLineStyleCount = ACCEL_setLineStyleCount;
     }},
    // 15 - 23: copies in video memory and from linear off-screen memory
    {[](const Driver& d) { return d.bitBlt != nullptr; }, ACCEL_flagHardwareBlt,
     [](GFX_renderVector& r, const Driver&) {
       // bitBltOffscreen has no fallback, so without this entry it stays as the packed vector set
       // it, while bitBltDC keeps its fallback. In the pairs below, the register form comes first
       // so that the clipped form wins where both exist.
       r.more.bitBltOffscreen = ACCEL_bitBltFromOffscreen;
       r.more.bitBltDC = ACCEL_bitBlt;
     }},
    {[](const Driver& d) { return HasRegister(d, 0x22C); }, 0,
     [](GFX_renderVector& r, const Driver&) { r.more.bitBltLin = ACCEL_bitBltLin; }},
    {[](const Driver& d) { return d.bitBltLin != nullptr; }, 0,
     [](GFX_renderVector& r, const Driver&) { r.more.bitBltLin = ACCEL_bitBltLinClipped; }},
    {[](const Driver& d) { return d.transBlt1 != nullptr; }, ACCEL_flagTransBlt1,
     [](GFX_renderVector& r, const Driver&) { r.more.transBltOffscreen1 = ACCEL_transBlt1; }},
    {[](const Driver& d) { return d.transBlt2 != nullptr; }, ACCEL_flagTransBlt2,
     [](GFX_renderVector& r, const Driver&) { r.more.transBltOffscreen2 = ACCEL_transBlt2; }},
    {[](const Driver& d) { return HasRegister(d, 0x234); }, 0,
     [](GFX_renderVector& r, const Driver&) { r.more.transBltLin1 = ACCEL_transBltLin1; }},
    {[](const Driver& d) { return d.transBltLin1 != nullptr; }, 0,
     [](GFX_renderVector& r, const Driver&) { r.more.transBltLin1 = ACCEL_transBltLin1Clipped; }},
    {[](const Driver& d) { return HasRegister(d, 0x23C); }, 0,
     [](GFX_renderVector& r, const Driver&) { r.more.transBltLin2 = ACCEL_transBltLin2; }},
    {[](const Driver& d) { return d.transBltLin2 != nullptr; }, 0,
     [](GFX_renderVector& r, const Driver&) { r.more.transBltLin2 = ACCEL_transBltLin2Clipped; }},
    // 24, 25: triangles and quadrilaterals
    {[](const Driver& d) { return d.drawTriangle != nullptr; }, ACCEL_flagPolygons,
     [](GFX_renderVector& r, const Driver&) { r.more.triangle = ACCEL_triangle; }},
    {[](const Driver& d) { return d.drawQuad != nullptr; }, ACCEL_flagPolygons,
     [](GFX_renderVector& r, const Driver&) { r.more.quad = ACCEL_quad; }},
};
static_assert(std::size(kChecks) == 25);

// What the mode set changes before it asks the accelerator for the mode, so that a refused mode
// leaves the machine and the DC as they were.
struct Undo {
  uint8_t equipment, videoMode;
  uint16_t textMode;
  uint32_t maxPage;
};

// The order is fixed. Video memory goes back first, because that passes through a graphics mode of
// its own. The equipment byte is restored before the BIOS mode set, which reads it, and the video
// mode byte after it, because the BIOS writes that byte itself. For text mode 3 the call is
// 0x0083.
void PutBack(GFX_DC* dc, const Undo& u) {
  ACCEL_restoreVideoMemory();
  GFX_setBiosByte(kEquipment, u.equipment);
  GFX_int10(0x0080 | u.textMode);  // the text mode again, its memory kept
  GFX_setBiosByte(kVideoMode, u.videoMode);
  GFX_endFullScreen();
  dc->maxPage = u.maxPage;
}

// The stereo flags of a request: 0 none; 0x2 stereo by page flipping, 0x8 the card signals the
// eye itself; 0x1 stereo that cannot be shown.
uint32_t StereoFlags(const GFX_DC* dc, int stereo) {
  // With modeFlags 0x20 and 0x80 and GFX_blueCodeDisabled 0 the result is 2 | 8 = 0xA. With 0x20
  // alone it is 2 while the blue code is enabled and 3 when it is disabled; ACCEL_initMode refuses
  // a value that contains 1.
  if (!stereo) return 0;
  uint32_t flags = (dc->modeFlags & 0x20) ? 2 : 1;
  if ((dc->modeFlags & 0x80) && !(GFX_blueCodeDisabled & 0x8000))
    flags |= 8;
  else if (GFX_blueCodeDisabled && (flags & 2))
    flags |= 1;
  return flags;
}

// A DC whose vector a mode set has built already gets the packed vector of its depth again, so
// that the copy into GFX_savedVector holds software routines only and never a fallback.
void LayPackedAgain(GFX_DC* dc) {
  const ACCEL_displayState* state = StateOf(dc);
  // ACCEL_initMode stores ACCEL_realizePalette in every mode it sets, so finding it here marks a
  // DC that has been through a mode set. On a first mode set the test fails and the vector is left
  // as it came.
  if (dc->r.dev.realizePalette != ACCEL_realizePalette || !state->setupVectors) return;
  const GFX_styleVecs active = dc->r.active;
  const GFX_zVecs z = dc->r.z;
  GFX_drvResetVectors(dc);
  state->setupVectors(dc);
  dc->r.active = active;
  dc->r.z = z;
}

}  // namespace

// Needs a loaded driver, and must run after ACCEL_installFallbacks, which would otherwise
// overwrite the hardware routines. A slot whose feature is missing keeps its fallback. Flags are
// added here and not taken away.
void ACCEL_installAccelerated(GFX_DC* dc) {
  const Driver& d = *ACCEL_driver;
  for (const AcceleratedCheck& c : kChecks) {
    if (!c.present(d)) continue;
    c.assign(dc->r, d);
    dc->flags |= c.flags;
  }
}

// Serves LINEAR_computeCRTC as its clock callback; -1 reports that no driver is loaded or that it
// has no such entry.
int32_t ACCEL_getClosestClock(int mode, uint32_t pixelClock) {
  if (!ACCEL_driver || !ACCEL_driver->getClosestPixelClock) return -1;
  return ACCEL_driver->getClosestPixelClock(ACCEL_driver, uint32_t(mode), pixelClock);
}

// Returns 1 when the mode is set and 0 when it is refused. Once maxPage and the screen have been
// touched, a refusal must go through PutBack. dc->maxX and dc->maxY must already hold the mode's
// size, since the checks and the full-screen start read them.
int ACCEL_initMode(GFX_DC* dc, uint32_t modeId, uint16_t* textMode, uint32_t* textFont, int virtualX, int virtualY,
                   int numBuffers, int stereo, int refreshRate) {
  Driver* driver = ACCEL_driver;
  ACCEL_displayState* state = StateOf(dc);
  if (!driver || !state) return 0;

  // The request: stereo that can be shown, at least one buffer, a virtual screen at least the
  // mode's size. Nothing has changed yet when one is refused.
  uint32_t m = modeId & 0xFFFF;
  const uint32_t stereoFlags = StereoFlags(dc, stereo);
  if (stereo) m |= kStereoBit;
  if ((stereoFlags & 1) || numBuffers <= 0) return 0;
  // Scrolling needs both sizes; -1 in either means a plain screen. maxX is the last coordinate, so
  // with maxX 639 a virtualX of 639 is refused and 640 is accepted.
  const bool scrolls = virtualX != -1 && virtualY != -1;
  if (scrolls && (virtualX <= dc->maxX || virtualY <= dc->maxY)) return 0;

  Undo undo{0, 0, 0, dc->maxPage};
  // maxPage is the highest page number. With maxPage 2, three buffers give 2 <= 2 and set the bit,
  // while four give 3 > 2 and fall back to one buffer.
  if (uint32_t(numBuffers - 1) <= dc->maxPage && dc->maxPage > 0) {
    m |= kBuffersBit;
    dc->maxPage = uint32_t(numBuffers - 1);
  } else {
    dc->maxPage = 0;  // more buffers than the mode has: one
  }

  GFX_initFullScreenSupport();
  GFX_startFullScreen(dc->maxX + 1, dc->maxY + 1);

  undo.equipment = GFX_biosByte(kEquipment);
  undo.videoMode = GFX_biosByte(kVideoMode);
  PM_regs r = GFX_int10(0x0F00);
  *textMode = uint16_t(r.ax & 0x7F);
  undo.textMode = *textMode;
  *textFont = 0;
  if (*textMode == 3) {
    r = GFX_int10(0x1130, 0, 0);
    // The BIOS reports the number of the last text row in DL, so 43 lines read as 42 and 50 lines
    // as 49.
    const uint32_t dl = r.dx & 0xFF;
    *textFont = dl == 42 || dl == 49 ? 1 : 0;  // a 43- or 50-line text screen
  }
  GFX_int10(0x0083);  // mode 3 without clearing video memory

  VBEAF_modeInfo info{};
  if (driver->getModeInfo) driver->getModeInfo(driver, m & ~(kLinearBit | kStereoBit), &info);

  int refresh = refreshRate;
  VBE_CRTCInfo crtc{};
  if (refreshRate != -1 && driver->version >= VBEAF_version20) {
    // The floor of 60 is applied last and so wins over the limit: a request of 100 with a limit of
    // 85 gives 85, and one of 50 gives 60. When no timing can be computed, kRefreshBit stays clear
    // and the mode is set without a CRTC block.
    refresh = std::min(refresh, LINEAR_maxRefreshRate(dc, double(info.maxPixelClock), 0));
    refresh = std::max(refresh, 60);
    if (LINEAR_computeCRTC(dc, int(m), refresh, 0, &crtc, ACCEL_getClosestClock)) m |= kRefreshBit;
  }

  // Bits 0x30 of the equipment byte name the display: 0x30 is monochrome, 0x20 is colour with 80
  // columns. A byte of 0x31 becomes 0x21, its other bits unchanged.
  GFX_setBiosByte(kEquipment, uint8_t((undo.equipment & ~0x10) | 0x20));
  GFX_setBiosByte(kVideoMode, 0x10);
  // Must come before the mode set below, which may overwrite what the text screen left in memory.
  // When a save file already exists the call does nothing, so a second graphics mode does not
  // replace the saved text screen.
  ACCEL_saveVideoMemory(int(m & ~kRefreshBit));

  const bool linear = (m & kLinearBit) != 0;
  int32_t bytesPerLine = -1;
  // Without the multiple-buffer bit the mode has one buffer, whatever was asked. A linear mode of
  // a driver without a mapped linear buffer has no memory to draw into.
  const int32_t buffers = (m & kBuffersBit) ? numBuffers : 1;
  if ((linear && !driver->linearMem) ||
      !ACCEL_setMode(m, scrolls ? virtualX : -1, scrolls ? virtualY : -1, &bytesPerLine, buffers,
                     (m & kRefreshBit) ? &crtc : nullptr)) {
    PutBack(dc, undo);
    return 0;
  }
  // Only a virtual screen changes the DC's size and scanline length here; otherwise the length the
  // driver returned is dropped.
  if (scrolls) {
    dc->maxX = virtualX - 1;
    dc->maxY = virtualY - 1;
    dc->startX = dc->startY = 0;
    dc->bytesPerLine = bytesPerLine;
  }
  dc->virtualX = scrolls ? virtualX : -1;
  dc->virtualY = scrolls ? virtualY : -1;
  dc->numBuffers = numBuffers;
  ACCEL_refreshRate = refresh;

  if (linear) {
    dc->frameBuffer = dc->surface = driver->linearMem;
    dc->flags |= GFX_flagLinear;
  } else {
    int32_t length = 0;
    uint8_t* stub = nullptr;
    VBEAF_getBankSwitchCode(driver, &length, &stub);
    // Ends the virtual buffer of an earlier mode before a new one is set up over the banked window
    // with the driver's bank-switch code. The mode is already set by now, and a failure is fatal
    // instead of going through PutBack.
    VF_exit();
    auto* p = static_cast<uint8_t*>(VF_init(driver->bankedBasePtr, int(driver->bankSize), length, stub));
    if (!p) GFX_fatalError("Unable to initialise virtual linear framebuffer!");
    dc->flags = (dc->flags & ~GFX_flagLinear) | GFX_flagVirtualLinear;
    dc->surface = dc->frameBuffer = p;
  }

  if ((dc->modeInfo & kAttrCursor) && driver->setCursorImage) {
    state->hardwareCursor = 1;
    state->setCursorColor = ACCEL_setCursorColor;
    state->setCursorImage = ACCEL_setCursorImage;
    state->setCursorPos = ACCEL_setCursorPos;
    state->showCursor = ACCEL_showCursor;
  }
  state->has8BitDAC = (dc->modeInfo & kAttr8BitDAC) ? 1 : 0;
  state->stereoFlags = stereoFlags;
  state->stereoSync = 0;
  state->startStereo = ACCEL_startStereo;
  state->stopStereo = ACCEL_stopStereo;
  state->setActivePage = ACCEL_setActivePage;
  state->setVisualPage = ACCEL_setVisualPage;
  state->setDisplayStart = ACCEL_setDisplayStart;

  if (dc->modeInfo & kAttr2D) {
    LayPackedAgain(dc);
    state->makeOffscreenDC = ACCEL_makeOffscreenDC;
    if (HasRegister(*driver, 0x22C) || driver->bitBltLin) state->makeLinearOffscreenDC = ACCEL_makeLinearOffscreenDC;
    dc->r.dev.setWriteMode = ACCEL_setWriteMode;
    dc->r.dev.setPenStyle = ACCEL_setPenStyle;
    dc->r.dev.setPenBitmapPattern = ACCEL_setPenBitmapPattern;
    dc->r.dev.setPenPixmapPattern = ACCEL_setPenPixmapPattern;
    dc->r.dev.realizePalette = ACCEL_realizePalette;
    // Copied after the packed vector and the accelerator's state setters are in place, and before
    // the fallbacks are. Copied later, the saved slots would hold the fallbacks, which would then
    // call themselves.
    GFX_savedVector = dc->r;

    const bool access = driver->enableDirectAccess != nullptr;
    // Without enableDirectAccess the opening side only waits for the accelerator to be idle, so
    // the closing side has nothing to undo and gets ACCEL_noAccess. The same choice picks the kind
    // of fallback.
    dc->r.dev.beginReradoAccess = dc->r.dev.beginPixel = access ? ACCEL_enableAccess : ACCEL_waitIdle;
    dc->r.dev.endReradoAccess = dc->r.dev.endPixel = access ? ACCEL_disableAccess : ACCEL_noAccess;
    ACCEL_installFallbacks(dc->r, access ? ACCEL_accessKind : ACCEL_idleKind);
    ACCEL_installAccelerated(dc);
  }
  // Repeated outside the block for modes without the 2D attribute; it is also the mark
  // LayPackedAgain looks for.
  dc->r.dev.realizePalette = ACCEL_realizePalette;

  state->setActivePage(dc, 0);
  state->setVisualPage(dc, 0, 2);
  return 1;
}

void ACCEL_startStereo(GFX_DC* dc) {
  ACCEL_displayState* state = StateOf(dc);
  if (!state->stereoFlags) return;
  // The blue code is used only when the card does not signal the eye itself: its palette entry
  // becomes pure blue and the palette is loaded again. With flags 0xA this step is skipped and the
  // driver's stereo mode does the work.
  if (!(state->stereoFlags & 8) && GFX_blueCodeDisabled == 0) {
    GFX_setPaletteEntry(dc, GFX_blueCodeIndex, 0, 0, 255);
    GFX_realizePalette(dc, 256, 0, 0);
  }
  if ((state->stereoFlags & 2) && ACCEL_driver->setStereoMode) ACCEL_driver->setStereoMode(ACCEL_driver, 1);
  state->stereoSync = 1;
  GFX_setVisualPage(dc, int(state->visualPage), 2);
}

void ACCEL_stopStereo(GFX_DC* dc) {
  ACCEL_displayState* state = StateOf(dc);
  // After a mode set or an earlier stop stereoSync is 0, so a second stop, or one without a start,
  // changes nothing.
  if (!state->stereoFlags || !state->stereoSync) return;
  if ((state->stereoFlags & 2) && ACCEL_driver->setStereoMode) ACCEL_driver->setStereoMode(ACCEL_driver, 0);
  state->stereoSync = 0;
}


void ACCEL_restoreTextMode(GFX_DC* dc) {
  // dc may be null: memory, the driver's text mode and the full screen are still wound back, and
  // the monochrome and font steps are skipped.
  const ACCEL_displayState* state = dc ? StateOf(dc) : nullptr;
  ACCEL_restoreVideoMemory();
  if (state && state->textMode == 7) GFX_setBiosByte(kEquipment, uint8_t(GFX_biosByte(kEquipment) | 0x30));  // monochrome
  if (ACCEL_driver && ACCEL_driver->restoreTextMode) ACCEL_driver->restoreTextMode(ACCEL_driver);
  // The 8 x 8 font brings back the dense text screen: 350 scanlines / 8 gives 43 rows and 400 / 8
  // gives 50. Only the 43-row case, where DL reads 42, has its cursor set by hand.
  if (state && state->textFont) {
    GFX_int10(0x1112, 0);  // the 8 x 8 font
    const PM_regs r = GFX_int10(0x1130, 0);
    if ((r.dx & 0xFF) == 42) {  // 43 lines: cursor emulation off, cursor on lines 6 and 7
      GFX_setBiosByte(kVideoControl, uint8_t(GFX_biosByte(kVideoControl) | 1));
      GFX_int10(0x0100 | (r.ax & 0xFF), 0, 0x0607);
    }
  }
  GFX_endFullScreen();
  VF_exit();
}

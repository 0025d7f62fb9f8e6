// The render-vector set-ups of the packed drivers.
#include <initializer_list>

#include "GFX/drivers/packed/pack8.h"
#include "GFX/drivers/packed/pack_blit.h"
#include "GFX/drivers/packed/pack_direct.h"
#include "GFX/drivers/packed/pack_generic.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/drivers/packed/pack_ellipse.h"
#include "GFX/drivers/packed/pack_polygon.h"
#include "GFX/drivers/packed/pack_raster.h"
#include "GFX/drivers/packed/pack_routines.h"
#include "GFX/drivers/packed/pixel_access.h"
#include "GFX/render_defaults.h"
#include "GFX/translate.h"

namespace {

// A depth's own routines for the style table; null where the depth has none linked in.
struct StyleRoutines {
  // Each field takes its type from the vector slot it feeds, so a routine with the wrong signature
  // fails to compile. The second line routine serves the dither row.
  decltype(GFX_styleVecs::line) line, ditherLine;
  // One routine for each way of filling a span; FillStyleTable gives each to the one-pixel row and
  // the wide-pen row of its kind.
  decltype(GFX_styleVecs::scanLine) scanLine, scanLineOp, scanLinePattern, scanLinePixmap;
  // This and the next two reach the solid row alone; the other rows keep the shared PACK_
  // routines.
  decltype(GFX_styleVecs::fillRect) fillRect;
  decltype(GFX_styleVecs::drawScanList) drawScanList;
  decltype(GFX_styleVecs::drawEdgeSpans) drawEdgeSpans;
};

// The colour-index shaded and z-buffered lines and span runs of a depth.
struct IndexRoutines {
  decltype(GFX_furtherVecs::cLine) cLine;
  decltype(GFX_furtherVecs::cScanLines) cScanLines;
  // The 16 and 32 variants go to the slots of the same name in dc->r.z16 and dc->r.z32, so the
  // depth size is chosen by the group and not tested while drawing.
  decltype(GFX_zVecs::zLine) zLine16, zLine32;
  decltype(GFX_zVecs::czLine) czLine16, czLine32;
  decltype(GFX_zVecs::zScanLines) zScanLines16, zScanLines32;
  decltype(GFX_zVecs::czScanLines) czScanLines16, czScanLines32;
};

// The routines of the device and further groups that differ by depth; null where none is
// linked in.
struct DepthRoutines {
  // Setup stores these two without a null test, unlike most of the fields below, so a depth must
  // supply both.
  decltype(GFX_deviceVecs::setColor) setColor, setBackColor;
  decltype(GFX_deviceVecs::getPixel) getPixel;
  decltype(GFX_deviceVecs::putPixel) putPixel;
  decltype(GFX_deviceVecs::getScanLine) getScanLine;
  decltype(GFX_deviceVecs::putScanLine) putScanLine;
  decltype(GFX_deviceVecs::stretchScanLine2x) stretchScanLine2x;
  decltype(GFX_deviceVecs::stretchScanLine) stretchScanLine;
  // Source and destination variants share a type, here and in the transparent blits below, so
  // swapping two of them in a table would still compile.
  decltype(GFX_deviceVecs::putSrcTransparentScanLine) putSrcTransparentScanLine, putDstTransparentScanLine;
  decltype(GFX_deviceVecs::putMonoImage) putMonoImage;
  decltype(GFX_deviceVecs::getImage) getImage;
  decltype(GFX_deviceVecs::putImage) putImage;
  decltype(GFX_deviceVecs::saveRectSize) saveRectSize;
  decltype(GFX_deviceVecs::saveRect) saveRect;
  decltype(GFX_deviceVecs::restoreRect) restoreRect;
  // The doubling routine in both directions has the same signature as the one-by-two one and is
  // told apart by its position alone.
  decltype(GFX_deviceVecs::stretchBitmap1x2) stretchBitmap1x2, stretchBitmap2x2;
  decltype(GFX_deviceVecs::stretchBitmap) stretchBitmap;
  decltype(GFX_furtherVecs::stippleLine) stippleLine;
  decltype(GFX_furtherVecs::translateImage) translateImage;
  decltype(GFX_furtherVecs::srcTransBlt) srcTransBlt, dstTransBlt;
  decltype(GFX_furtherVecs::scanRightForColor) scanRightForColor, scanLeftForColor, scanRightWhileColor,
      scanLeftWhileColor;
  // Nested groups, filled by the inner braces at the end of each kPack table.
  StyleRoutines style;
  IndexRoutines index;
};

// The six layout-dependent shaded routines.
struct ShadedRoutines {
  // The order of these fields must match PACK_SHADED_ENTRY, which fills them by position.
  decltype(GFX_furtherVecs::rgbLine) rgbLine;
  decltype(GFX_furtherVecs::rgbScanLines) rgbScanLines;
  decltype(GFX_zVecs::rgbzLine) rgbzLine16, rgbzLine32;
  decltype(GFX_zVecs::rgbzScanLines) rgbzScanLines16, rgbzScanLines32;
};

// Expands to one table entry for each depth and layout pair in PACK_SHADED_LAYOUTS: (PACK32, ARGB)
// yields PACK32_rgbLineARGB and its five companions, and the empty layout of PACK8 yields plain
// PACK8_rgbLine. The table is indexed by the PACK_layout value, so the list and the enumeration
// must keep the same order.
#define PACK_SHADED_ENTRY(D, L)                                                                 \
  ShadedRoutines{D##_rgbLine##L, D##_rgbScanLines##L, D##_rgbzLine16##L, D##_rgbzLine32##L,     \
                 D##_rgbzScanLines16##L, D##_rgbzScanLines32##L},

// By PACK_layout: ARGB, ABGR, RGBA, BGRA, RGB, BGR, 5:6:5, 5:5:5, the 8-bit cube.
const ShadedRoutines kShaded[] = {PACK_SHADED_LAYOUTS(PACK_SHADED_ENTRY)};
#undef PACK_SHADED_ENTRY

// Filled by position in the order of DepthRoutines, so a field added there needs an entry at the
// same place in all four tables. The solid and dither lines are the same routine at this depth.
const DepthRoutines kPack32 = {
    PACK32_setColor, PACK32_setBackColor, PACK32_getPixel, PACK32_putPixel, PACK32_getScanLine, PACK32_putScanLine,
    PACK32_stretchScanLine2x, PACK32_stretchScanLine, PACK32_putSrcTransparentScanLine,
    PACK32_putDstTransparentScanLine, PACK32_putMonoImage, PACK32_getImage, PACK32_putImage, PACK32_saveRectSize,
    PACK32_saveRect, PACK32_restoreRect, PACK32_stretchBitmap1x2, PACK32_stretchBitmap2x2, PACK32_stretchBitmap,
    PACK32_stippleLine, PACK32_translateImage, PACK32_srcTransBlt, PACK32_dstTransBlt, PACK32_scanRightForColor,
    PACK32_scanLeftForColor, PACK32_scanRightWhileColor, PACK32_scanLeftWhileColor,
    {PACK32_line, PACK32_line, PACK32_scanLine, PACK32_scanLineOp, PACK32_scanLinePattern, PACK32_scanLinePixmap,
     PACK32_fillRect, PACK32_drawScanList, PACK32_drawEdgeSpans},
    {PACK32_cLine, PACK32_cScanLines, PACK32_zLine16, PACK32_zLine32, PACK32_czLine16, PACK32_czLine32,
     PACK32_zScanLines16, PACK32_zScanLines32, PACK32_czScanLines16, PACK32_czScanLines32}};

const DepthRoutines kPack24 = {
    PACK24_setColor, PACK24_setBackColor, PACK24_getPixel, PACK24_putPixel, PACK24_getScanLine, PACK24_putScanLine,
    PACK24_stretchScanLine2x, PACK24_stretchScanLine, PACK24_putSrcTransparentScanLine,
    PACK24_putDstTransparentScanLine, PACK24_putMonoImage, PACK24_getImage, PACK24_putImage, PACK24_saveRectSize,
    PACK24_saveRect, PACK24_restoreRect, PACK24_stretchBitmap1x2, PACK24_stretchBitmap2x2, PACK24_stretchBitmap,
    PACK24_stippleLine, PACK24_translateImage, PACK24_srcTransBlt, PACK24_dstTransBlt, PACK24_scanRightForColor,
    PACK24_scanLeftForColor, PACK24_scanRightWhileColor, PACK24_scanLeftWhileColor,
    {PACK24_line, PACK24_line, PACK24_scanLine, PACK24_scanLineOp, PACK24_scanLinePattern, PACK24_scanLinePixmap,
     PACK24_fillRect, PACK24_drawScanList, PACK24_drawEdgeSpans},
    {PACK24_cLine, PACK24_cScanLines, PACK24_zLine16, PACK24_zLine32, PACK24_czLine16, PACK24_czLine32,
     PACK24_zScanLines16, PACK24_zScanLines32, PACK24_czScanLines16, PACK24_czScanLines32}};

// Serves both 15 and 16 bits a pixel; the two differ in the shaded routines that
// PACK16_setupVectors picks.
const DepthRoutines kPack16 = {
    PACK16_setColor, PACK16_setBackColor, PACK16_getPixel, PACK16_putPixel, PACK16_getScanLine, PACK16_putScanLine,
    PACK16_stretchScanLine2x, PACK16_stretchScanLine, PACK16_putSrcTransparentScanLine,
    PACK16_putDstTransparentScanLine, PACK16_putMonoImage, PACK16_getImage, PACK16_putImage, PACK16_saveRectSize,
    PACK16_saveRect, PACK16_restoreRect, PACK16_stretchBitmap1x2, PACK16_stretchBitmap2x2, PACK16_stretchBitmap,
    PACK16_stippleLine, PACK16_translateImage, PACK16_srcTransBlt, PACK16_dstTransBlt, PACK16_scanRightForColor,
    PACK16_scanLeftForColor, PACK16_scanRightWhileColor, PACK16_scanLeftWhileColor,
    {PACK16_line, PACK16_line, PACK16_scanLine, PACK16_scanLineOp, PACK16_scanLinePattern, PACK16_scanLinePixmap,
     PACK16_fillRect, PACK16_drawScanList, PACK16_drawEdgeSpans},
    {PACK16_cLine, PACK16_cScanLines, PACK16_zLine16, PACK16_zLine32, PACK16_czLine16, PACK16_czLine32,
     PACK16_zScanLines16, PACK16_zScanLines32, PACK16_czScanLines16, PACK16_czScanLines32}};

// The one table with a separate dither line, as 8-bit contexts approximate a colour by a pattern
// of palette entries.
const DepthRoutines kPack8 = {
    PACK8_setColor, PACK8_setBackColor, PACK8_getPixel, PACK8_putPixel, PACK8_getScanLine, PACK8_putScanLine,
    PACK8_stretchScanLine2x, PACK8_stretchScanLine, PACK8_putSrcTransparentScanLine,
    PACK8_putDstTransparentScanLine, PACK8_putMonoImage, PACK8_getImage, PACK8_putImage, PACK8_saveRectSize,
    PACK8_saveRect, PACK8_restoreRect, PACK8_stretchBitmap1x2, PACK8_stretchBitmap2x2, PACK8_stretchBitmap,
    PACK8_stippleLine, PACK8_translateImage, PACK8_srcTransBlt, PACK8_dstTransBlt, PACK8_scanRightForColor,
    PACK8_scanLeftForColor, PACK8_scanRightWhileColor, PACK8_scanLeftWhileColor,
    {PACK8_line, PACK8_lineDither, PACK8_scanLine, PACK8_scanLineOp, PACK8_scanLinePattern, PACK8_scanLinePixmap,
     PACK8_fillRect, PACK8_drawScanList, PACK8_drawEdgeSpans},
    {PACK8_cLine, PACK8_cScanLines, PACK8_zLine16, PACK8_zLine32, PACK8_czLine16, PACK8_czLine32,
     PACK8_zScanLines16, PACK8_zScanLines32, PACK8_czScanLines16, PACK8_czScanLines32}};

// A null routine leaves the slot with whatever was installed before, which is how a depth falls
// back to a shared or default one. Both arguments must have exactly the same type for F to be
// deduced.
template <class F>
void Put(F& slot, F routine) {
  if (routine) slot = routine;
}

// Works from the general to the particular: shared routines first, then the depth's own over them.
// Reversing the order would lose the depth's versions.
void FillStyleTable(GFX_DC* dc, const StyleRoutines& s) {
  // Rectangles, span lists and trapezoids span by span, regions, ellipses and arcs in every
  // row, then the rows whose entries differ.
  GFX_setStyleVec2(dc, PACK_fillRect);
  GFX_setStyleVec3(dc, PACK_drawScanList);
  GFX_setStyleVec4(dc, PACK_drawEdgeSpans);
  GFX_setStyleVec5(dc, PACK_drawRegion);
  PACK_installEllipses(dc);
  GFX_styleVecs* row = dc->r.style;
  // Patterns, pixmaps and pens larger than a pixel draw lines as span lists.
  for (int r : {GFX_rowPattern, GFX_rowPixmap, GFX_rowWideSolid, GFX_rowWideSolidOp, GFX_rowWidePattern,
                GFX_rowWidePixmap})
    row[r].line = PACK_line;
  // Lines one pixel wide use the depth's own routine, with or without a raster operation.
  for (int r : {GFX_rowSolid, GFX_rowSolidOp}) Put(row[r].line, s.line);
  // Pen width matters to lines and not to spans, so a wide-pen row fills spans with the same
  // routine as its one-pixel row.
  for (int r : {GFX_rowSolid, GFX_rowWideSolid}) Put(row[r].scanLine, s.scanLine);
  for (int r : {GFX_rowSolidOp, GFX_rowWideSolidOp}) Put(row[r].scanLine, s.scanLineOp);
  for (int r : {GFX_rowPattern, GFX_rowWidePattern}) Put(row[r].scanLine, s.scanLinePattern);
  for (int r : {GFX_rowPixmap, GFX_rowWidePixmap}) Put(row[r].scanLine, s.scanLinePixmap);
  // These replace the shared entries set at the top, in the solid row alone; a null one keeps the
  // shared routine.
  Put(row[GFX_rowSolid].fillRect, s.fillRect);
  Put(row[GFX_rowSolid].drawScanList, s.drawScanList);
  Put(row[GFX_rowSolid].drawEdgeSpans, s.drawEdgeSpans);
  // Row dither: the depth's line, or on 8-bit contexts its dithered line.
  Put(row[GFX_rowDither].line, s.ditherLine);
}

// Fills the context's table in stages: device routines, style rows, further routines, z-buffer
// groups, then the colour-index and shaded ones. `d` follows the depth and `shaded` the channel
// order, so the two are chosen separately by the callers.
void Setup(GFX_DC* dc, const DepthRoutines& d, const ShadedRoutines& shaded) {
  dc->flags |= GFX_flagLinear;  // software 3D routines and z-buffers work on this context
  dc->ellipseFixup = 1;

  GFX_deviceVecs& dev = dc->r.dev;
  // The defaults go in before the depth's colour setters, which must have the last word: they also
  // store the colour in the form the depth writes.
  GFX_installDefaultSetters(dc);
  dev.setColor = d.setColor;
  dev.setBackColor = d.setBackColor;
  Put(dev.getPixel, d.getPixel);
  Put(dev.putPixel, d.putPixel);
  Put(dev.getScanLine, d.getScanLine);
  Put(dev.putScanLine, d.putScanLine);
  Put(dev.stretchScanLine2x, d.stretchScanLine2x);
  Put(dev.stretchScanLine, d.stretchScanLine);
  Put(dev.putSrcTransparentScanLine, d.putSrcTransparentScanLine);
  Put(dev.putDstTransparentScanLine, d.putDstTransparentScanLine);
  Put(dev.putMonoImage, d.putMonoImage);
  Put(dev.getImage, d.getImage);
  Put(dev.putImage, d.putImage);
  Put(dev.saveRectSize, d.saveRectSize);
  Put(dev.saveRect, d.saveRect);
  Put(dev.restoreRect, d.restoreRect);
  Put(dev.stretchBitmap1x2, d.stretchBitmap1x2);
  Put(dev.stretchBitmap2x2, d.stretchBitmap2x2);
  Put(dev.stretchBitmap, d.stretchBitmap);
  dev.putCursor = PACK_putCursor;

  FillStyleTable(dc, d.style);

  GFX_furtherVecs& more = dc->r.more;
  Put(more.stippleLine, d.stippleLine);
  Put(more.translateImage, d.translateImage);
  Put(more.srcTransBlt, d.srcTransBlt);
  Put(more.dstTransBlt, d.dstTransBlt);
  Put(more.scanRightForColor, d.scanRightForColor);
  Put(more.scanLeftForColor, d.scanLeftForColor);
  Put(more.scanRightWhileColor, d.scanRightWhileColor);
  Put(more.scanLeftWhileColor, d.scanLeftWhileColor);
  // From here to the z-buffer clears the routines are the same for all four depths, so they are
  // assigned directly and need no place in DepthRoutines.
  more.drawStrBitmap = PACK_drawStrBitmapDir;
  more.drawCharVector = PACK_drawCharVector;
  more.bitBltDC = PACK_bitBltDC;
  more.fillPolygon = PACK_fillPolygon;
  more.fillConvexPolygon = PACK_fillConvexPolygon;
  // The dithered fill uses the same polygon routine as the plain one.
  more.ditherFillConvexPolygon = PACK_fillConvexPolygon;
  more.triangle = PACK_triangleSlot;
  more.cTriangle = PACK_cTriangleSlot;
  more.rgbTriangle = PACK_rgbTriangleSlot;
  more.quad = PACK_quadSlot;
  more.cQuad = PACK_cQuadSlot;
  more.rgbQuad = PACK_rgbQuadSlot;
  more.zBegin = PACK_zBegin;
  // Triangles and quads are the same for both z-buffer sizes; the size comes in through the clears
  // just below and the line and span routines further down.
  for (GFX_zVecs* z : {&dc->r.z16, &dc->r.z32}) {
    z->zTriangle = PACK_zTriangleSlot;
    z->czTriangle = PACK_czTriangleSlot;
    z->rgbzTriangle = PACK_rgbzTriangleSlot;
    z->zQuad = PACK_zQuadSlot;
    z->czQuad = PACK_czQuadSlot;
    z->rgbzQuad = PACK_rgbzQuadSlot;
  }
  dc->r.z16.zClear = PACK_zClear16;
  dc->r.z32.zClear = PACK_zClear32;

  // Each pair is split over the two groups here. A 16-bit routine placed in z32 would compile, as
  // the slot types agree, but would treat the depth entries as the wrong size.
  const IndexRoutines& ix = d.index;
  Put(more.cLine, ix.cLine);
  Put(more.cScanLines, ix.cScanLines);
  Put(dc->r.z16.zLine, ix.zLine16);
  Put(dc->r.z32.zLine, ix.zLine32);
  Put(dc->r.z16.czLine, ix.czLine16);
  Put(dc->r.z32.czLine, ix.czLine32);
  Put(dc->r.z16.zScanLines, ix.zScanLines16);
  Put(dc->r.z32.zScanLines, ix.zScanLines32);
  Put(dc->r.z16.czScanLines, ix.czScanLines16);
  Put(dc->r.z32.czScanLines, ix.czScanLines32);

  // PACK_SHADED_ENTRY names all six routines for each layout, so these need no null test.
  more.rgbLine = shaded.rgbLine;
  more.rgbScanLines = shaded.rgbScanLines;
  dc->r.z16.rgbzLine = shaded.rgbzLine16;
  dc->r.z16.rgbzScanLines = shaded.rgbzScanLines16;
  dc->r.z32.rgbzLine = shaded.rgbzLine32;
  dc->r.z32.rgbzScanLines = shaded.rgbzScanLines32;
}

}  // namespace

// The layout is worked out from dc->pixelFormat at this moment, so the format must be set first,
// and changing it later calls for a new set-up.
void PACK32_setupVectors(GFX_DC* dc) { Setup(dc, kPack32, kShaded[int(PACK_layout32(dc->pixelFormat))]); }
void PACK24_setupVectors(GFX_DC* dc) { Setup(dc, kPack24, kShaded[int(PACK_layout24(dc->pixelFormat))]); }
// Reads bitsPerPixel, which must be set beforehand: 15 selects the 5:5:5 shaded routines.
void PACK16_setupVectors(GFX_DC* dc) {
  // Any depth value other than 15 takes the 5:6:5 routines.
  Setup(dc, kPack16, kShaded[int(dc->bitsPerPixel == 15 ? PACK_layout::L555 : PACK_layout::L565)]);
}

void PACK8_setupVectors(GFX_DC* dc) {
  // The common set-up has to come first, because FillStyleTable also writes the dither row and
  // would undo the trapezoid entry set below.
  Setup(dc, kPack8, kShaded[int(PACK_layout::Cube8)]);
  // The dithered colour mode: its pixel, span and trapezoid, and the shared triangles and quads.
  dc->r.dev.ditherPutPixel = PACK8_ditherPutPixel;
  // FillStyleTable leaves the span entry of the dither row alone, so this is where an 8-bit
  // context gets it.
  dc->r.style[GFX_rowDither].scanLine = PACK8_scanLineDither;
  dc->r.style[GFX_rowDither].drawEdgeSpans = PACK8_drawEdgeSpansDither;
  // Dithered triangles and quads take the same entry points as the plain ones.
  dc->r.more.ditherTriangle = PACK_triangleSlot;
  dc->r.more.ditherQuad = PACK_quadSlot;
  // Likewise with a z-buffer: one pair of routines for both sizes.
  for (GFX_zVecs* z : {&dc->r.z16, &dc->r.z32}) {
    z->zDitherTriangle = PACK_zTriangleSlot;
    z->zDitherQuad = PACK_zQuadSlot;
  }
  // The dithered z-buffered lines and spans do depend on the entry size, so each group gets its
  // own; they take their colour from `colorValue` as red, green and blue bytes and not as a
  // palette index.
  dc->r.z16.zDitherLine = PACK8_zDitherLine16;
  dc->r.z16.zDitherScanLines = PACK8_zDitherScanLines16;
  dc->r.z32.zDitherLine = PACK8_zDitherLine32;
  dc->r.z32.zDitherScanLines = PACK8_zDitherScanLines32;
}

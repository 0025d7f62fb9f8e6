/*
 * Checks which routines end up in a context's render vectors, mostly by comparing function
 * pointers instead of drawing. The tests make a memory context current through the fixture, change
 * its drawing state, then read the tables of the current context. State set through the device
 * setters shows in the active row at once, while a field written directly is followed by a setter
 * or by GFX_selectStyleVecs before the row is read. The last test builds a context by hand and
 * writes pixels through the installed routine.
 */
#include "GFX/drivers/packed/pack8.h"
#include "GFX/drivers/packed/pack_polygon.h"
#include "GFX/drivers/packed/pack_generic.h"
#include "GFX/drivers/packed/pack_routines.h"
#include "GFX/render_defaults.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

class PackedVectors : public Packed {};

TEST_F(PackedVectors, StyleRowsFollowTheDrawingState) {
  Make(8, 8);
  // A reference into the current context, so each later check sees the row as the latest selection
  // left it, without fetching it again.
  GFX_styleVecs& a = Cur().r.active;
  EXPECT_EQ(a.scanLine, &PACK8_scanLine);
  // The write mode swaps the span routine for its Op form, but the line entry stays PACK8_line.
  Cur().r.dev.setWriteMode(3);
  EXPECT_EQ(a.scanLine, &PACK8_scanLineOp);
  EXPECT_EQ(a.line, &PACK8_line);
  EXPECT_EQ(a.fillRect, &PACK_fillRect);  // span by span through the active span routine
  // Back to mode 0 first, so that the pen style alone decides the span routine checked next.
  Cur().r.dev.setWriteMode(0);
  Cur().r.dev.setPenStyle(2);
  EXPECT_EQ(a.scanLine, &PACK8_scanLinePattern);
  Cur().r.dev.setPenStyle(3);
  EXPECT_EQ(a.scanLine, &PACK8_scanLinePixmap);
  // A plain field write; the setPenStyle call after it makes the selection with the wide pen in
  // force.
  Cur().penWidthM1 = 2;
  Cur().r.dev.setPenStyle(0);
  EXPECT_EQ(a.scanLine, &PACK8_scanLine);  // wide pens span with the same routine
  EXPECT_EQ(a.fillRect, &PACK_fillRect);
  EXPECT_EQ(a.line, &PACK_line);  // as span lists
  EXPECT_EQ(a.drawScanList, &PACK_drawScanList);
  // The pen is still wide here, so these checks also show that dithered colours win over the wide
  // pen: the line entry becomes PACK8_lineDither, not PACK_line.
  Cur().colorMode = 1;
  GFX_selectStyleVecs();
  EXPECT_EQ(a.line, &PACK8_lineDither);
  EXPECT_EQ(a.scanLine, &PACK8_scanLineDither);
  EXPECT_EQ(a.drawEdgeSpans, &PACK8_drawEdgeSpansDither);
}

TEST_F(PackedVectors, OtherDepthsInstallTheirOwnCRoutines) {
  Make(8, 8, 32, kARGB);
  GFX_styleVecs& a = Cur().r.active;
  Cur().r.dev.setPenStyle(3);
  EXPECT_EQ(a.scanLine, &PACK32_scanLinePixmap);
  Cur().r.dev.setPenStyle(0);
  Cur().colorMode = 1;
  GFX_selectStyleVecs();
  EXPECT_TRUE(GFX_isNoOp(a.scanLine));  // no dithered spans above 8 bits
  EXPECT_EQ(Cur().r.dev.saveRectSize, &PACK32_saveRectSize);
  EXPECT_EQ(Cur().r.more.stippleLine, &PACK32_stippleLine);
  EXPECT_TRUE(GFX_isNoOp(Cur().r.dev.ditherPutPixel));
  EXPECT_TRUE(GFX_isNoOp(Cur().r.z16.zDitherLine));

  // Making a second context current replaces the tables, so the 24-bit entries must appear with no
  // further set-up call.
  Make(8, 8, 24, kBGR);
  EXPECT_EQ(Cur().r.more.translateImage, &PACK24_translateImage);
  EXPECT_EQ(Cur().r.more.scanLeftWhileColor, &PACK24_scanLeftWhileColor);
  EXPECT_EQ(Cur().r.dev.stretchBitmap2x2, &PACK24_stretchBitmap2x2);
}

TEST_F(PackedVectors, ShadedRoutinesFollowThePixelLayout) {
  // The pointer types are taken from the vector tables themselves, so a changed signature stops
  // this table compiling unless the routines change with it.
  struct Case {
    int bits, format;
    decltype(GFX_furtherVecs::rgbLine) line;
    decltype(GFX_furtherVecs::rgbScanLines) spans;
    decltype(GFX_zVecs::rgbzScanLines) zSpans16, zSpans32;
  } cases[] = {
      {32, kARGB, PACK32_rgbLineARGB, PACK32_rgbScanLinesARGB, PACK32_rgbzScanLines16ARGB, PACK32_rgbzScanLines32ARGB},
      {32, kABGR, PACK32_rgbLineABGR, PACK32_rgbScanLinesABGR, PACK32_rgbzScanLines16ABGR, PACK32_rgbzScanLines32ABGR},
      {32, kRGBA, PACK32_rgbLineRGBA, PACK32_rgbScanLinesRGBA, PACK32_rgbzScanLines16RGBA, PACK32_rgbzScanLines32RGBA},
      {32, kBGRA, PACK32_rgbLineBGRA, PACK32_rgbScanLinesBGRA, PACK32_rgbzScanLines16BGRA, PACK32_rgbzScanLines32BGRA},
      {24, kRGB, PACK24_rgbLineRGB, PACK24_rgbScanLinesRGB, PACK24_rgbzScanLines16RGB, PACK24_rgbzScanLines32RGB},
      {24, kBGR, PACK24_rgbLineBGR, PACK24_rgbScanLinesBGR, PACK24_rgbzScanLines16BGR, PACK24_rgbzScanLines32BGR},
      {16, k565, PACK16_rgbLine565, PACK16_rgbScanLines565, PACK16_rgbzScanLines16565, PACK16_rgbzScanLines32565},
      {15, k555, PACK16_rgbLine555, PACK16_rgbScanLines555, PACK16_rgbzScanLines16555, PACK16_rgbzScanLines32555},
      {8, -1, PACK8_rgbLine, PACK8_rgbScanLines, PACK8_rgbzScanLines16, PACK8_rgbzScanLines32},
  };
  // Depths of 15 and 16 bits both use PACK16 routines and differ only in the 555 or 565 form; 8
  // bits passes format -1, so Make gives no pixel format.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, format " << c.format);
    Make(4, 4, c.bits, c.format);
    EXPECT_EQ(Cur().r.more.rgbLine, c.line);
    EXPECT_EQ(Cur().r.more.rgbScanLines, c.spans);
    EXPECT_EQ(Cur().r.z16.rgbzScanLines, c.zSpans16);
    EXPECT_EQ(Cur().r.z32.rgbzScanLines, c.zSpans32);
  }
}

TEST_F(PackedVectors, EightBitZGroupsHoldTheDitheredRoutines) {
  Make(4, 4);
  // The 16-bit and 32-bit depth groups have the same members, so each is checked in both to catch
  // a routine put in the wrong group.
  EXPECT_EQ(Cur().r.z16.zDitherLine, &PACK8_zDitherLine16);
  EXPECT_EQ(Cur().r.z32.zDitherLine, &PACK8_zDitherLine32);
  EXPECT_EQ(Cur().r.z16.zDitherScanLines, &PACK8_zDitherScanLines16);
  EXPECT_EQ(Cur().r.z32.zDitherScanLines, &PACK8_zDitherScanLines32);
  EXPECT_EQ(Cur().r.dev.putMonoImage, &PACK8_putMonoImage);
  EXPECT_EQ(Cur().r.dev.restoreRect, &PACK8_restoreRect);
  EXPECT_EQ(Cur().r.more.srcTransBlt, &PACK8_srcTransBlt);
  EXPECT_TRUE(GFX_isNoOp(Cur().r.dev.beginPixel));
  EXPECT_TRUE(GFX_isNoOp(Cur().r.more.bitBltLin));
  EXPECT_EQ(Cur().r.dev.setClipRect, &GFX_drvSetClipRect);
  EXPECT_EQ(Cur().r.dev.setLineStyle, &GFX_drvSetLineStyle);
}

TEST_F(PackedVectors, TheSetUpServesOtherDriversOfTheDepth) {
  // A driver over its own directly addressable pixels calls the set-up after filling the mode.
  std::vector<uint8_t> pixels(16 * 4);
  GFX_DC dc{};
  // maxX and maxY are the last valid coordinates: 16 bytes a line and 4 lines match the 64-byte
  // buffer.
  dc.maxX = 15;
  dc.maxY = 3;
  dc.bitsPerPixel = 8;
  dc.bytesPerLine = 16;
  dc.surface = pixels.data();
  dc.flags = GFX_flagVirtualLinear;
  // The reset comes before the depth's set-up, so the entries checked below are read after the
  // set-up has had the last word.
  GFX_drvResetVectors(&dc);
  PACK8_setupVectors(&dc);
  // The set-up adds the linear flag and must keep the one the driver had already set.
  EXPECT_EQ(dc.flags, GFX_flagVirtualLinear | GFX_flagLinear);
  EXPECT_EQ(dc.ellipseFixup, 1u);
  EXPECT_EQ(dc.r.style[GFX_rowSolid].scanLine, &PACK8_scanLine);
  EXPECT_EQ(dc.r.dev.getPixel, &PACK8_getPixel);
  const uint8_t row[5] = {1, 2, 3, 4, 5};
  dc.r.dev.putScanLine(&dc, 2, 3, 8, row, 0, 0);  // the copy into a virtual frame buffer
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 35, pixels.begin() + 40), std::vector<uint8_t>(row, row + 5));
}

}  // namespace

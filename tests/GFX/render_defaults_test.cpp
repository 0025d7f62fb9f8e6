/*
 * Checks the do-nothing rendering vectors and the generic drawing helpers that work through them.
 * The tests put recording callbacks into device slots, either in GFX_currentDC or in a local
 * GFX_DC, call one helper, and compare the logged calls with hand-worked lists. The logs are
 * file-level globals because the slots are plain function pointers that cannot carry state, so a
 * test must clear its log before a run. Other tests call a helper on a zeroed DC and read back the
 * fields it fills.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GFX/memory.h"
#include "GFX/state.h"
#include "gfx_test_drivers.h"
#include "platform/pcvideo/dib.h"

using namespace gfxtest;

namespace {

// Grows in step with g_colors, one entry per put-pixel call, so the same index in both describes
// the same pixel.
std::vector<std::pair<int, int>> g_pixels;
std::vector<uint32_t> g_colors;
std::vector<std::string> g_events;

// The colour is not an argument of the slot, so it is read from the current state at the moment of
// the call; this is how a mid-span colour change becomes visible.
void RecordPixel(int x, int y) {
  g_pixels.push_back({x, y});
  g_colors.push_back(GFX_currentDC.colorValue);
}
void Begin() { g_events.push_back("begin"); }
void End() { g_events.push_back("end"); }

// A DC record with do-nothing vectors and a recording put-pixel, as the current state.
void UseRecordingState() {
  GFX_makeCurrentDC(nullptr);
  GFX_currentDC = GFX_DC{};
  // The reset fills the device slots with do-nothings, so it has to come before the recorders are
  // installed or it would wipe them out.
  GFX_drvResetVectors(&GFX_currentDC);
  GFX_currentDC.r.dev.putPixel = RecordPixel;
  GFX_currentDC.r.dev.beginPixel = Begin;
  GFX_currentDC.r.dev.endPixel = End;
  g_pixels.clear();
  g_colors.clear();
  g_events.clear();
}

}  // namespace

TEST(RenderVector, ResetFillsEverySlotButTheActiveOnes) {
  GFX_DC dc{};
  GFX_drvResetVectors(&dc);
  int noOps = 0;
// The macro refers to a variable called group at the place of expansion, so each block below binds
// that name to another set of slots before expanding its list.
#define COUNT_NOOP(name, result, args) noOps += GFX_isNoOp(group.name) ? 1 : 0;
  {
    auto& group = dc.r.dev;
    GFX_DEVICE_SLOTS(COUNT_NOOP)
  }
  for (auto& group : dc.r.style) {
    GFX_STYLE_SLOTS(COUNT_NOOP)
  }
  {
    auto& group = dc.r.more;
    GFX_FURTHER_SLOTS(COUNT_NOOP)
  }
  for (auto* g : {&dc.r.z16, &dc.r.z32}) {
    auto& group = *g;
    GFX_Z_SLOTS(COUNT_NOOP)
  }
#undef COUNT_NOOP
  // The total is 203. The active and z groups are left out of the count, and the next two checks
  // sample them as null.
  EXPECT_EQ(noOps, 220 - 10 - 17);
  EXPECT_EQ(dc.r.active.line, nullptr);
  EXPECT_EQ(dc.r.z.zClear, nullptr);
  // A slot a driver leaves alone does nothing and reports nothing.
  dc.r.active = dc.r.style[GFX_rowSolid];
  // Copying a whole style row into the active group is what makes this slot callable; before that
  // it was null. Coordinates are 16.16 fixed point, so 10 << 16 means 10.
  dc.r.active.line(0, 0, 10 << 16, 10 << 16);
  EXPECT_EQ(dc.r.dev.getPixel(1, 1), 0u);
  EXPECT_EQ(dc.r.more.zBegin(&dc, 16), 0);
}

// The pen fields hold size minus one, so 0, 0 is a one-pixel pen and either value above zero
// selects a wide row. A nonzero write mode picks the Op row for solid pens, while the pattern pen
// with write mode 3 keeps its ordinary row. In the case with colour mode 1, the dither row wins
// over pen style, write mode and width.
TEST(RenderVector, StyleRowChoice) {
  struct Case {
    uint32_t colorMode, penStyle, writeMode;
    int penW, penH;
    int row;
  } cases[] = {
      {0, 0, 0, 0, 0, GFX_rowSolid},      {0, 0, 3, 0, 0, GFX_rowSolidOp},
      {0, 1, 0, 0, 0, GFX_rowPattern},    {0, 2, 3, 0, 0, GFX_rowPattern},
      {0, 3, 0, 0, 0, GFX_rowPixmap},     {0, 0, 0, 1, 0, GFX_rowWideSolid},
      {0, 0, 1, 0, 2, GFX_rowWideSolidOp}, {0, 2, 0, 1, 1, GFX_rowWidePattern},
      {0, 3, 0, 0, 1, GFX_rowWidePixmap}, {1, 3, 3, 1, 1, GFX_rowDither},
      {0, 4, 0, 0, 0, -1},  // unknown pen style: the active slots stay
  };
  // Static storage lets the captureless lambdas below reach it; a capturing lambda would not
  // convert to a function pointer.
  static std::vector<int> drawn;
  // Each row's scanline reports the row number.
  void (*rowScan[9])(int, int, int) = {
      [](int, int, int) { drawn.push_back(0); }, [](int, int, int) { drawn.push_back(1); },
      [](int, int, int) { drawn.push_back(2); }, [](int, int, int) { drawn.push_back(3); },
      [](int, int, int) { drawn.push_back(4); }, [](int, int, int) { drawn.push_back(5); },
      [](int, int, int) { drawn.push_back(6); }, [](int, int, int) { drawn.push_back(7); },
      [](int, int, int) { drawn.push_back(8); },
  };
  for (const Case& c : cases) {
    UseRecordingState();
    for (int r = 0; r < 9; ++r) GFX_currentDC.r.style[r].scanLine = rowScan[r];
    // This marker survives only if no row is copied over the active group, which is what the
    // unknown pen style expects.
    GFX_currentDC.r.active.scanLine = [](int, int, int) { drawn.push_back(-1); };
    GFX_currentDC.colorMode = c.colorMode;
    GFX_currentDC.writeMode = c.writeMode;
    GFX_currentDC.penWidthM1 = c.penW;
    GFX_currentDC.penHeightM1 = c.penH;
    // The row choice depends on the colour mode, write mode and pen size in the current state, so
    // those are set first.
    GFX_drvSetPenStyle(c.penStyle);
    drawn.clear();
    GFX_currentDC.r.active.scanLine(0, 0, 1);
    // Comparing the whole vector also shows that exactly one scanline ran.
    EXPECT_EQ(drawn, std::vector<int>{c.row}) << c.penStyle << " " << c.writeMode;
  }
}

// Spans leave out the right end. The pattern byte 0xAA is 10101010 with its top bit at x & 7 == 0,
// so x 0 and 2 are set and x 1 and 3 are clear. Style 1 paints clear bits in the background colour
// 2, while style 2 skips them. For style 3 on row 3, x 7 reads entry 3 * 8 + 7 = 31 and x 8 wraps
// to 24.
TEST(RenderVector, PatternScanLine) {
  struct Case {
    uint32_t penStyle;
    int x1, x2;
    std::vector<int> xs;
    std::vector<uint32_t> colors;
  } cases[] = {
      {0, 5, 5, {}, {}},
      {0, 7, 4, {4, 5, 6}, {9, 9, 9}},  // ends swapped into order
      {1, 0, 4, {0, 1, 2, 3}, {9, 2, 9, 2}},
      {2, 0, 4, {0, 2}, {9, 9}},
      {3, 6, 10, {6, 7, 8, 9}, {30, 31, 24, 25}},  // entry (y & 7) * 8 + (x & 7)
  };
  for (const Case& c : cases) {
    UseRecordingState();
    GFX_currentDC.penStyle = c.penStyle;
    GFX_currentDC.colorValue = 9;
    GFX_currentDC.backColorValue = 2;
    for (int i = 0; i < 8; ++i) GFX_currentDC.penPattern[i] = 0xAA;
    // Each entry holds its own index, so a recorded colour tells which entry was read.
    for (int i = 0; i < 64; ++i) GFX_currentDC.penPixmap[i] = uint32_t(i);
    GFX_drvPatternScanLine(3, c.x1, c.x2);
    std::vector<int> xs;
    for (auto& p : g_pixels) {
      xs.push_back(p.first);
      EXPECT_EQ(p.second, 3);
    }
    EXPECT_EQ(xs, c.xs) << c.penStyle;
    EXPECT_EQ(g_colors, c.colors) << c.penStyle;
    EXPECT_EQ(GFX_currentDC.colorValue, 9u);  // colour restored
  }
}

TEST(RenderVector, SetClipRectClampsToBounds) {
  GFX_DC dc{};
  dc.bounds = {0, 0, 640, 480};
  dc.viewport = {10, 20, 640, 480};
  // The input is relative to the viewport: left -50 + 10 = -40 is raised to 0, right 10000 + 10 is
  // cut to 640, and bottom becomes 100 + 20 = 120.
  GFX_drvSetClipRect(&dc, -50, 0, 10000, 100);
  EXPECT_EQ(dc.clipRectDev.left, 0);
  EXPECT_EQ(dc.clipRectDev.top, 20);
  EXPECT_EQ(dc.clipRectDev.right, 640);
  EXPECT_EQ(dc.clipRectDev.bottom, 120);
  EXPECT_EQ(dc.clipRect.left, -10);  // back in viewport coordinates
  EXPECT_EQ(dc.clipRect.right, 630);
  EXPECT_EQ(dc.clipRectFX.right, 630 << 16);
  EXPECT_EQ(dc.clipRectDevFX.bottom, 120 << 16);
}

namespace {
std::vector<std::vector<int>> g_strips;  // {top, bottom, dstY}
int g_lastTop = 0;
// Opens a new entry, which PutStrip then completes; a put without an earlier get would have no
// entry to extend.
void GetStrip(GFX_DC*, int, int top, int, int bottom, void*) {
  g_strips.push_back({top, bottom});
  g_lastTop = top;
}
void PutStrip(GFX_DC*, int, int dstY, const void*, int) { g_strips.back().push_back(dstY); }
}  // namespace

TEST(RenderVector, CopyInStrips) {
  uint32_t savedSize = GFX_scratchSize;
  uint8_t* savedBuf = GFX_scratchBuf;
  // 416 bytes hold ten whole lines of 40 bytes, so the 25 source lines split into strips of 10, 10
  // and 5.
  std::vector<uint8_t> scratch(16 + 10 * 40);
  GFX_scratchBuf = scratch.data();
  GFX_scratchSize = uint32_t(scratch.size());
  GFX_DC dc{};
  g_strips.clear();
  GFX_drvCopyImageInStrips(&dc, 0, 5, 8, 30, 0, 100, 1, 40, 0, GetStrip, PutStrip);
  EXPECT_EQ(g_strips, (std::vector<std::vector<int>>{{5, 15, 100}, {15, 25, 110}, {25, 30, 120}}));
  g_strips.clear();
  // Direction 0 works from the bottom up, which keeps an overlapping copy to a lower place from
  // overwriting lines not yet read. Strip 20 to 30 lands at 100 + (20 - 5) = 115, and the short
  // strip comes last.
  GFX_drvCopyImageInStrips(&dc, 0, 5, 8, 30, 0, 100, 0, 40, 0, GetStrip, PutStrip);
  EXPECT_EQ(g_strips, (std::vector<std::vector<int>>{{20, 30, 115}, {10, 20, 105}, {5, 10, 100}}));
  g_strips.clear();  // a line wider than the scratch buffer still copies, a line a strip
  GFX_drvCopyImageInStrips(&dc, 0, 0, 8, 2, 0, 0, 1, 100000, 0, GetStrip, PutStrip);
  EXPECT_EQ(g_strips, (std::vector<std::vector<int>>{{0, 1, 0}, {1, 2, 1}}));
  // The globals must stop pointing at the local vector before it is destroyed.
  GFX_scratchBuf = savedBuf;
  GFX_scratchSize = savedSize;
}

namespace {
std::vector<std::vector<intptr_t>> g_lines;
void GetLine(GFX_DC*, int y, int x1, int x2, void* buffer, int bufferX, int op) {
  g_lines.push_back({y, x1, x2, reinterpret_cast<intptr_t>(buffer), bufferX, op});
}
void PutLine(GFX_DC*, int y, int x1, int x2, const void* buffer, int bufferX, int op) {
  g_lines.push_back({y, x1, x2, reinterpret_cast<intptr_t>(buffer), bufferX, op});
}
}  // namespace

TEST(RenderVector, ImagesByLines) {
  GFX_DC dc{};
  GFX_drvResetVectors(&dc);
  dc.bitsPerPixel = 16;
  dc.r.dev.getScanLine = GetLine;
  dc.r.dev.putScanLine = PutLine;
  std::vector<uint8_t> mem(1000);
  intptr_t base = reinterpret_cast<intptr_t>(mem.data());
  g_lines.clear();
  GFX_drvPutImageByLines(&dc, 3, 2, 7, 4, 50, 60, 3, mem.data(), 100);
  EXPECT_EQ(g_lines, (std::vector<std::vector<intptr_t>>{{60, 50, 54, base + 200 + 6, 3, 3},
                                                         {61, 50, 54, base + 300 + 6, 3, 3}}));
  g_lines.clear();
  GFX_drvGetImageByLines(&dc, 3, 2, 7, 4, 1, 2, 0, mem.data(), 100);
  EXPECT_EQ(g_lines, (std::vector<std::vector<intptr_t>>{{2, 3, 7, base + 200 + 2, 1, 0},
                                                         {3, 3, 7, base + 300 + 2, 1, 0}}));
}

TEST(RenderVector, DIBDescriptionMasks) {
  struct Case {
    uint32_t bits, redSize, redPos, rsvdSize;
    uint16_t bitCount;
    uint32_t compression, r, g, b;
  } cases[] = {
      {8, 8, 16, 0, 8, pcvideo::BI_RGB, 0, 0, 0},
      {15, 5, 10, 0, 16, pcvideo::BI_RGB, 0, 0, 0},
      {16, 5, 11, 0, 16, pcvideo::BI_BITFIELDS, 0xF800, 0x07E0, 0x001F},
      {24, 8, 16, 0, 24, pcvideo::BI_RGB, 0, 0, 0},
      {24, 8, 0, 0, 24, pcvideo::BI_BITFIELDS, 0xFF, 0xFF00, 0xFF0000},
      {32, 8, 16, 8, 32, pcvideo::BI_RGB, 0, 0, 0},
      {32, 8, 0, 8, 32, pcvideo::BI_BITFIELDS, 0xFF, 0xFF00, 0xFF0000},
      {32, 8, 8, 0, 32, pcvideo::BI_BITFIELDS, 0xFF00, 0xFF0000, 0xFF000000},
      {32, 8, 24, 0, 32, pcvideo::BI_BITFIELDS, 0xFF000000, 0xFF0000, 0xFF00},
  };
  for (const Case& c : cases) {
    GFX_DC dc{};
    dc.maxX = 9;
    dc.maxY = 4;
    dc.bytesPerLine = 40;
    dc.bitsPerPixel = c.bits;
    // Only the red size, red position and reserved size are filled in, so the expected green and
    // blue masks have to follow from the depth and the red position. Five red bits at 11 give 0x1F
    // << 11 = 0xF800.
    dc.channelSizes[0] = c.redSize;
    dc.channelSizes[1] = c.redPos;
    dc.channelSizes[6] = c.rsvdSize;
    pcvideo::BitmapInfo info;
    GFX_describeDIB(&dc, &info);
    EXPECT_EQ(info.header.biWidth, 10);
    // A negative height marks a top-down DIB; the image size is 40 bytes times 5 lines.
    EXPECT_EQ(info.header.biHeight, -5);
    EXPECT_EQ(info.header.biSizeImage, 200u);
    EXPECT_EQ(info.header.biBitCount, c.bitCount) << c.bits;
    EXPECT_EQ(info.header.biCompression, c.compression) << c.bits << " " << c.redPos;
    EXPECT_EQ(info.colors[0], c.r) << c.bits << " " << c.redPos;
    EXPECT_EQ(info.colors[1], c.g);
    EXPECT_EQ(info.colors[2], c.b);
  }
}

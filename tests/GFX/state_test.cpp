/*
 * Exercises the drawing state: pens, clipping, viewport, attributes, fonts and pages, mostly by
 * looking at which pixels a call plots. The fixture starts the library with a packed 8-bit memory
 * driver, swaps the line and span slots of its DC for plotters, and only then makes that DC
 * current, since drawing goes through GFX_currentDC. Plotted pixels gather in one shared set that
 * a test clears between drawings. The line engine is also tested alone, and the page test restarts
 * the library with a display driver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "GFX/fixed.h"
#include "GFX/font.h"
#include "GFX/pages.h"
#include "GFX/state.h"
#include "gfx_test_drivers.h"

using namespace gfxtest;

namespace {

// Being a set, it counts distinct pixels; a pixel drawn twice does not show.
std::set<std::pair<int, int>> g_plotted;
void Plot(int x, int y) { g_plotted.insert({x, y}); }
// The right end x2 is excluded, the convention the pixel counts below rely on.
void PlotSpan(int y, int x1, int x2) {
  for (int x = x1; x < x2; ++x) g_plotted.insert({x, y});
}
void PlotLine(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2) { GFX_lineEngine(x1, y1, x2, y2, Plot); }

class DrawingState : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLibrary();
    ASSERT_EQ(GFX_registerDriver("PACK8.DRV", MemoryDriver("PACK8.DRV")), grOK);
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");
    dc_ = GFX_createMemoryDC(640, 480, 8, nullptr);
    ASSERT_NE(dc_, nullptr);
    // Plotting line and span slots in every style row.
    for (GFX_styleVecs& row : dc_->r.style) {
      row.scanLine = PlotSpan;
      row.line = PlotLine;
    }
    GFX_makeCurrentDC(dc_);
    g_plotted.clear();
  }
  void TearDown() override { ResetLibrary(); }
  GFX_DC* dc_ = nullptr;
};

}  // namespace

TEST_F(DrawingState, RectanglesWithTheCurrentPen) {
  GFX_rect(10, 10, 20, 11);  // one row high: nothing
  EXPECT_TRUE(g_plotted.empty());
  GFX_rect(0, 0, 2, 2);
  EXPECT_EQ(g_plotted, (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  g_plotted.clear();
  // Right and bottom are exclusive, so this covers x 5 to 9 and y 5 to 8: two rows of 5 plus two
  // sides of 2 make 14.
  GFX_rect(5, 5, 10, 9);
  EXPECT_EQ(g_plotted.size(), 14u);  // the outline of 5 x 4
  EXPECT_FALSE(g_plotted.count({7, 7}));
}

TEST_F(DrawingState, HorizontalLineWithAWidePen) {
  GFX_setPenSize(3, 2);
  int h = 0, w = 0;
  GFX_getPenSize(&h, &w);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(w, 2);
  for (GFX_styleVecs& row : GFX_currentDC.r.style) row.scanLine = PlotSpan;
  // The active group is a copy of a style row, so changing the rows alone would not reach it.
  GFX_currentDC.r.active.scanLine = PlotSpan;
  // The ends are given right to left. Both are drawn, x 4 to 10, and the pen width of 2 adds one
  // more column, while the height of 3 adds rows downwards.
  GFX_lineCoord(10, 20, 4, 20);
  std::set<int> rows;
  for (auto& p : g_plotted) rows.insert(p.second);
  EXPECT_EQ(rows, (std::set<int>{20, 21, 22}));
  EXPECT_EQ(g_plotted.size(), 3u * 8u);  // x 4 .. 11: the pen width is added at the end
}

TEST_F(DrawingState, LinesAreClippedAndMovedIntoTheViewport) {
  GFX_setViewport(100, 100, 200, 150);
  // The line crosses local x 0 at y 20, so the visible part runs from about 100, 120 to 150, 130
  // on the device.
  GFX_lineCoord(-50, 10, 50, 30);
  ASSERT_FALSE(g_plotted.empty());
  for (auto& p : g_plotted) {
    EXPECT_GE(p.first, 100);
    EXPECT_LE(p.first, 150);
    EXPECT_GE(p.second, 110);
  }
  g_plotted.clear();
  GFX_setClipMode(0);
  GFX_lineCoord(-50, 10, -40, 30);
  EXPECT_TRUE(g_plotted.count({50, 110}));  // unclipped, shifted by the viewport
}

TEST_F(DrawingState, ClipRectangleIsLimitedToTheViewport) {
  GFX_setClipRect(-5, -5, 10000, 10000);
  GFX_box clip;
  GFX_getClipRect(&clip);
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(clip.top, 0);
  EXPECT_EQ(clip.right, 640);
  EXPECT_EQ(clip.bottom, 480);
  GFX_setViewport(10, 20, 110, 70);
  // On the device the left edge is 5 + 10 = 15, while right and bottom, at 510 and 520, are cut to
  // the viewport's 110 and 70.
  GFX_setClipRect(5, 5, 500, 500);
  EXPECT_EQ(GFX_currentDC.clipRectDev.left, 15);
  EXPECT_EQ(GFX_currentDC.clipRectDev.right, 110);
  EXPECT_EQ(GFX_currentDC.clipRectDev.bottom, 70);
  GFX_setClipMode(0);
  EXPECT_EQ(GFX_currentDC.clipRectDev.right, 640);  // the whole DC
  // Turning clipping back on brings back the earlier rectangle, so it has to be remembered while
  // clipping is off.
  GFX_setClipMode(1);
  EXPECT_EQ(GFX_currentDC.clipRectDev.right, 110);
}

TEST_F(DrawingState, ViewportOrigin) {
  GFX_setViewport(50, 60, 150, 160);
  // Each call is relative to the present viewport, so two calls move it by 20 in all: left goes
  // from 50 to 40 to 30. The size stays 100, hence a largest x of 99.
  GFX_setViewportOrg(10, 10);
  GFX_setViewportOrg(10, 10);
  GFX_box v;
  GFX_getViewport(&v);
  EXPECT_EQ(v.left, 30);
  EXPECT_EQ(v.top, 40);
  EXPECT_EQ(v.right, 130);
  int x = 35, y = 45;
  GFX_globalToLocal(&x, &y);
  EXPECT_EQ(x, 5);
  GFX_localToGlobal(&x, &y);
  EXPECT_EQ(y, 45);
  EXPECT_EQ(GFX_maxx(), 99);
}

TEST_F(DrawingState, AttributesRoundTrip) {
  GFX_setColor(7);
  GFX_setWriteMode(3);
  GFX_setPenSize(2, 4);
  // The stipple keeps the low 16 bits, so 0x12345 is stored as 0x2345.
  GFX_setLineStipple(0x12345);
  GFX_setPenBitmapPattern(GFX_grayPattern);
  GFX_setViewport(5, 5, 50, 50);
  GFX_attributes saved;
  GFX_getAttributes(&saved);
  EXPECT_EQ(saved.penHeightM1, 2);  // real sizes in the block
  EXPECT_EQ(saved.lineStyle, 0x2345u);
  // Putting the defaults back first, shown by colour 15, means the values checked afterwards can
  // only come from the restore.
  GFX_initDCState(dc_);
  GFX_makeCurrentDC(dc_);
  EXPECT_EQ(GFX_getColor(), 15u);
  GFX_restoreAttributes(&saved);
  EXPECT_EQ(GFX_getColor(), 7u);
  EXPECT_EQ(GFX_currentDC.colorValue, 7u);
  EXPECT_EQ(GFX_getWriteMode(), 3u);
  int h, w;
  GFX_getPenSize(&h, &w);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(w, 4);
  uint8_t pattern[8];
  GFX_getPenBitmapPattern(pattern);
  EXPECT_EQ(pattern[1], 0x55);
  GFX_box v;
  GFX_getViewport(&v);
  EXPECT_EQ(v.right, 50);
}

TEST_F(DrawingState, FontsAndPixelAddresses) {
  GFX_font good{}, bad{};
  good.type = 2;
  bad.type = 7;
  EXPECT_EQ(GFX_useFont(&good), 1);
  EXPECT_EQ(GFX_getFont(), &good);
  // A rejected font sets the result code and leaves the good one selected; null counts as success
  // and also changes nothing.
  EXPECT_EQ(GFX_useFont(&bad), 0);
  EXPECT_EQ(GFX_result(), grInvalidFont);
  EXPECT_EQ(GFX_useFont(nullptr), 1);
  EXPECT_EQ(GFX_getFont(), &good);

  GFX_DC d{};
  // A made-up address is enough because only pointer arithmetic is tested and nothing is read
  // through it. At 4 bits, x 17 gives 17 / 2 = 8 bytes past line offset 200.
  d.surface = reinterpret_cast<uint8_t*>(0x1000);
  d.bytesPerLine = 100;
  struct Case {
    uint32_t bits;
    int x, y;
    intptr_t offset;
  } cases[] = {{1, 17, 2, 202}, {4, 17, 2, 208}, {8, 17, 2, 217}, {16, 17, 2, 234}, {24, 3, 0, 9}, {32, 3, 1, 112}};
  for (const Case& c : cases) {
    d.bitsPerPixel = c.bits;
    EXPECT_EQ(GFX_pixelAddr(&d, c.x, c.y) - d.surface, c.offset) << c.bits;
  }
}

TEST(LineEngine, StepsByOneAndHitsBothEnds) {
  struct Case {
    double x1, y1, x2, y2;
  } cases[] = {{0, 0, 10, 3}, {0, 0, 3, 10}, {5, 5, -3, 2}, {0, 9, 4, 0}, {2.5, 1.25, 9.75, 6.5}, {3, 3, 3, 3}};
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> pts;
    // The plot callback cannot capture, so it reaches the list of the present case through this
    // static pointer.
    static std::vector<std::pair<int, int>>* out;
    out = &pts;
    GFX_lineEngine(GFX_fixed(c.x1 * 65536), GFX_fixed(c.y1 * 65536), GFX_fixed(c.x2 * 65536),
                   GFX_fixed(c.y2 * 65536), [](int x, int y) { out->push_back({x, y}); });
    ASSERT_FALSE(pts.empty());
    for (size_t i = 1; i < pts.size(); ++i) {
      EXPECT_LE(std::abs(pts[i].first - pts[i - 1].first), 1);
      EXPECT_LE(std::abs(pts[i].second - pts[i - 1].second), 1);
    }
    // Points come out from left to right, so when x2 is smaller the first point is the second end:
    // 5,5 to -3,2 starts at -3,2.
    const bool swapped = c.x2 < c.x1;
    const double sx = swapped ? c.x2 : c.x1, sy = swapped ? c.y2 : c.y1;
    const double ex = swapped ? c.x1 : c.x2, ey = swapped ? c.y1 : c.y2;
    // Halves round up, so 2.5, 1.25 starts at 3, 1 and 9.75, 6.5 ends at 10, 7.
    auto round = [](double v) { return int(std::floor(v + 0.5)); };
    EXPECT_EQ(pts.front(), std::make_pair(round(sx), round(sy)));
    EXPECT_EQ(pts.back(), std::make_pair(round(ex), round(ey))) << c.x1 << "," << c.y1;
  }
}

TEST_F(DrawingState, DisplayOnlyOperationsOnAMemoryDC) {
  EXPECT_EQ(GFX_doubleBuffer(dc_), 0);
  EXPECT_EQ(GFX_setActivePage(dc_, 1), int(GFX_dcMemory));
  EXPECT_EQ(GFX_getActivePage(dc_), 0u);
  EXPECT_EQ(GFX_vSync(dc_), 0);
  GFX_setPaletteLimit(dc_, 5);
  EXPECT_EQ(GFX_getPaletteLimit(dc_), 0);
}

TEST_F(DrawingState, PagesOfADisplay) {
  Display().modes = {19};
  ASSERT_EQ(GFX_registerDriver("LINEAR8.DRV", DisplayDriver("LINEAR8.DRV")), grOK);
  // The fixture has already started the library, so it is shut down and started again with the
  // display driver registered.
  GFX_exit();
  int id = -1, mode = 19;
  ASSERT_EQ(GFX_init(&id, &mode, ""), 1);
  GFX_DC* display = GFX_createPagedDisplayDC(1);
  ASSERT_NE(display, nullptr);
  auto* state = static_cast<GFX_displayState*>(display->v);
  state->paletteChunk = 256;
  for (int limit : {0, 257}) GFX_setPaletteLimit(display, limit);
  EXPECT_EQ(GFX_getPaletteLimit(display), 256);
  GFX_setPaletteLimit(display, 16);
  EXPECT_EQ(GFX_getPaletteLimit(display), 16);
  static std::vector<int> pages;
  state->setActivePage = [](GFX_DC*, int page) { pages.push_back(page); };
  // Visible pages are logged with 100 added, so one list shows both the kind and the order of the
  // calls.
  state->setVisualPage = [](GFX_DC*, int page, int) { pages.push_back(100 + page); };
  EXPECT_EQ(GFX_doubleBuffer(display), 0);  // one page only
  EXPECT_TRUE(pages.empty());
  // GFX_currentDC is a record apart from the display's own, so the page count is raised in both.
  GFX_currentDC.maxPage = 1;
  display->maxPage = 1;
  EXPECT_EQ(GFX_doubleBuffer(display), 1);
  EXPECT_EQ(GFX_swapBuffers(display, 1), 1);
  EXPECT_EQ(pages, (std::vector<int>{1, 1, 101}));
}

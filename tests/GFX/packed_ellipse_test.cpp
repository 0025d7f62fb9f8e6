// Ellipses, arcs and wedges on the packed contexts: angles and their points, outlines against
// the midpoint rule evaluated directly, fills meeting their outlines, XOR outlines, wide pens,
// arcs and wedges against the geometry of their angles, and the arc entries' limits.
#include <climits>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "GFX/drivers/packed/pack_ellipse.h"
#include "GFX/ellipse.h"
#include "GFX/init.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

// The outline of the ellipse in the box left, top, width + 1 by height + 1 by the midpoint rule
// evaluated directly: in doubled coordinates about the centre, F(X, Y) = H^2 X^2 + W^2 Y^2 -
// W^2 H^2 is negative inside. From the top pole the first region steps x and moves y inwards when
// the midpoint below lies outside; once the curve is steeper than 45 degrees the second region
// steps y and moves x outwards when the midpoint beside it lies inside.
Pixels MidpointOutline(int left, int top, int width, int height) {
  const int64_t W = width, H = height;
  auto F = [&](int64_t X, int64_t Y) { return H * H * X * X + W * W * Y * Y - W * W * H * H; };
  // Quadrant 1 in box coordinates: x from the centre column right, y from the top down.
  int x = (width + 1) / 2, y = 0;
  Pixels quarter;
  quarter.insert({x, y});
  // The slope: H^2 X against W^2 |Y| at the current pixel.
  while (H * H * (2 * x - W) < W * W * (H - 2 * y)) {
    if (F(2 * x + 2 - W, 2 * y + 1 - H) > 0) ++y;
    ++x;
    quarter.insert({x, y});
  }
  while (2 * y < H - 1) {
    if (F(2 * x + 1 - W, 2 * y + 2 - H) < 0) ++x;
    ++y;
    quarter.insert({x, y});
  }
  Pixels all;
  for (const auto& p : quarter) {
    const int mx = width - p.first, my = height - p.second;
    for (int px : {p.first, mx})
      for (int py : {p.second, my}) all.insert({left + px, top + py});
  }
  return all;
}

class Ellipses : public Packed {
 protected:
  // The pixels of colour c in the current 8-bit context.
  static Pixels Drawn(uint32_t c = 1) {
    Pixels p;
    for (int y = 0; y <= Cur().maxY; ++y)
      for (int x = 0; x <= Cur().maxX; ++x)
        if (At(x, y) == c) p.insert({x, y});
    return p;
  }
  static void Clear() { std::fill(Cur().surface, Cur().surface + size_t(Cur().bytesPerLine) * (Cur().maxY + 1), 0); }
};

TEST_F(Ellipses, OutlinesFollowTheMidpointRule) {
  const int sizes[][2] = {{6, 6}, {7, 7}, {10, 4}, {4, 10}, {30, 30}, {31, 17}, {100, 50}, {3, 60}, {120, 89}};
  ASSERT_NE(Make(140, 140), nullptr);
  GFX_setColor(1);
  for (const auto& s : sizes) {
    SCOPED_TRACE(::testing::Message() << s[0] << " x " << s[1]);
    Clear();
    PACK_ellipse(5, 7, s[0], s[1], 0);
    EXPECT_EQ(Drawn(), MidpointOutline(5, 7, s[0], s[1]));
  }
}

TEST(PackAngles, NormalisationAndPoints) {
  struct Case {
    int in, out;
  } cases[] = {{-90, 270}, {720, 0}, {0, 0}, {359, 359}, {360, 0}, {-1, 359}, {-360, 0}, {-361, 359},
               {INT_MAX, INT_MAX % 360}, {INT_MIN, int((int64_t(INT_MIN) % 360 + 360) % 360)}, {INT_MIN + 1, 233}};
  for (const Case& c : cases) EXPECT_EQ(PACK_normalizeAngle(c.in), c.out) << c.in;
  for (int64_t a = INT_MIN; a <= INT_MAX; a += 9973 * 7919)
    ASSERT_EQ(PACK_normalizeAngle(int(a)), int((a % 360 + 360) % 360)) << a;

  // A 101 x 51 rectangle at (0, 0): width 100, height 50, doubled centre (100, 50).
  struct Point {
    int angle, x, y, quadrant;
  } points[] = {{0, 100, 25, 1}, {90, 50, 0, 2}, {180, 0, 25, 3}, {270, 50, 50, 4}, {45, 85, 7, 1}, {225, 15, 43, 3}};
  for (const Point& p : points) {
    int x, y, q;
    PACK_anglePoint(100, 50, 100, 50, p.angle, &x, &y, &q);
    EXPECT_EQ(x, p.x) << p.angle;
    EXPECT_EQ(y, p.y) << p.angle;
    EXPECT_EQ(q, p.quadrant) << p.angle;
  }
  // Every angle's point lies within a pixel of the parametric point.
  for (int a = 0; a < 360; ++a) {
    int x, y, q;
    PACK_anglePoint(100, 50, 100, 50, a, &x, &y, &q);
    const double r = a * M_PI / 180;
    EXPECT_NEAR(x, 50 + 50 * std::cos(r), 1.0) << a;
    EXPECT_NEAR(y, 25 - 25 * std::sin(r), 1.0) << a;
  }
}

// The parametric angle (0..360) of pixel (x, y) on the ellipse of a box.
double AngleOf(int x, int y, int left, int top, int width, int height) {
  const double dx = (x - (left + width / 2.0)) / (width / 2.0), dy = ((top + height / 2.0) - y) / (height / 2.0);
  const double a = std::atan2(dy, dx) * 180 / M_PI;
  return a < 0 ? a + 360 : a;
}

// True when angle a lies within [start, end] counter-clockwise, widened by margin degrees
// (negative: narrowed).
bool Within(double a, int start, int end, double margin) {
  const double s = PACK_normalizeAngle(start), e = PACK_normalizeAngle(end);
  const double span = e > s ? e - s : e - s + 360;  // start >= end: the wedge wraps (0..360: all)
  double from = std::fmod(a - s + margin + 720, 360);
  return from <= span + 2 * margin;
}

TEST_F(Ellipses, FillsMeetTheirOutlinesAndXorOutlinesKeepEveryPixel) {
  const int sizes[][2] = {{6, 6}, {7, 8}, {10, 4}, {4, 11}, {31, 17}, {100, 50}, {40, 41}};
  ASSERT_NE(Make(140, 140), nullptr);
  GFX_setColor(1);
  for (const auto& s : sizes) {
    SCOPED_TRACE(::testing::Message() << s[0] << " x " << s[1]);
    const Pixels outline = MidpointOutline(5, 7, s[0], s[1]);
    Clear();
    PACK_fillEllipse(5, 7, s[0], s[1], 0);
    // Each row of the fill runs from the outline's leftmost to its rightmost pixel.
    Pixels want;
    for (int y = 7; y <= 7 + s[1]; ++y) {
      int lo = INT_MAX, hi = INT_MIN;
      for (const auto& p : outline)
        if (p.second == y) lo = std::min(lo, p.first), hi = std::max(hi, p.first);
      for (int x = lo; x <= hi; ++x) want.insert({x, y});
    }
    EXPECT_EQ(Drawn(), want);

    // XOR through the core's entry: every outline pixel is set once, poles and equator included.
    Clear();
    GFX_setWriteMode(3);
    GFX_ellipse(5, 7, 5 + s[0] + 1, 7 + s[1] + 1);
    GFX_setWriteMode(0);
    EXPECT_EQ(Drawn(), outline);
  }
}

TEST_F(Ellipses, WidePenOutlinesHaveNoGapsAndDrawEachPixelOnce) {
  const int pens[][2] = {{2, 2}, {3, 1}, {1, 3}, {4, 3}, {2, 5}};
  const int sizes[][2] = {{40, 24}, {41, 25}, {30, 31}, {12, 12}};
  ASSERT_NE(Make(80, 80), nullptr);
  GFX_setColor(1);
  for (const auto& pen : pens)
    for (const auto& s : sizes) {
      SCOPED_TRACE(::testing::Message() << "pen " << pen[0] << " x " << pen[1] << ", " << s[0] << " x " << s[1]);
      GFX_setPenSize(pen[1], pen[0]);
      Clear();
      GFX_ellipse(3, 4, 3 + s[0] + 1, 4 + s[1] + 1);
      const Pixels drawn = Drawn();
      // The pen stamped at every outline pixel.
      Pixels stamped;
      for (const auto& p : MidpointOutline(3, 4, s[0], s[1]))
        for (int dy = 0; dy < pen[1]; ++dy)
          for (int dx = 0; dx < pen[0]; ++dx) stamped.insert({p.first + dx, p.second + dy});
      for (int y = 4; y <= 4 + s[1] + pen[1] - 1; ++y) {
        int lo = INT_MAX, hi = INT_MIN, count = 0;
        for (const auto& p : stamped)
          if (p.second == y) lo = std::min(lo, p.first), hi = std::max(hi, p.first);
        for (const auto& p : drawn)
          if (p.second == y) {
            ++count;
            EXPECT_GE(p.first, lo) << "row " << y;
            EXPECT_LE(p.first, hi) << "row " << y;
          }
        EXPECT_GT(count, 0) << "row " << y << " is empty";
        EXPECT_TRUE(drawn.count({lo, y}) && drawn.count({hi, y})) << "row " << y;
      }
      // XOR draws the same pixels.
      Clear();
      GFX_setWriteMode(3);
      GFX_ellipse(3, 4, 3 + s[0] + 1, 4 + s[1] + 1);
      GFX_setWriteMode(0);
      EXPECT_EQ(Drawn(), drawn);
    }
}

TEST_F(Ellipses, ArcsDrawTheirPartOfTheOutline) {
  const int arcs[][2] = {{0, 360}, {45, 135}, {300, 60}, {60, 30}, {-90, 90}, {720, 810}, {10, 20}, {170, 370}, {90, 270}};
  const int left = 10, top = 12, width = 100, height = 50;
  ASSERT_NE(Make(140, 90), nullptr);
  GFX_setColor(1);
  const Pixels outline = MidpointOutline(left, top, width, height);
  for (const auto& a : arcs) {
    SCOPED_TRACE(::testing::Message() << a[0] << " .. " << a[1]);
    Clear();
    PACK_ellipseArc(left, top, width, height, a[0], a[1], 0);
    const Pixels drawn = Drawn();
    for (const auto& p : drawn) {
      EXPECT_TRUE(outline.count(p)) << p.first << ", " << p.second;
      EXPECT_TRUE(Within(AngleOf(p.first, p.second, left, top, width, height), a[0], a[1], 3)) << p.first << ", " << p.second;
    }
    for (const auto& p : outline) {
      if (Within(AngleOf(p.first, p.second, left, top, width, height), a[0], a[1], -3)) {
        EXPECT_TRUE(drawn.count(p)) << p.first << ", " << p.second;
      }
    }
    // The recorded ends are drawn pixels.
    int coords[6];
    PACK_getArcCoords(coords);
    EXPECT_EQ(coords[0], left + width / 2);
    EXPECT_EQ(coords[1], top + height / 2);
    EXPECT_TRUE(drawn.count({coords[2], coords[3]}));
    EXPECT_TRUE(drawn.count({coords[4], coords[5]}));
  }
  // 0..360 is the whole outline; 45..135 the upper part only.
  Clear();
  PACK_ellipseArc(left, top, width, height, 0, 360, 0);
  EXPECT_EQ(Drawn(), outline);
  Clear();
  PACK_ellipseArc(left, top, width, height, 45, 135, 0);
  for (const auto& p : Drawn()) EXPECT_LE(p.second, top + height / 2);
}

TEST_F(Ellipses, ArcEntriesTestTheirSizeClipAndReportViewportCoordinates) {
  ASSERT_NE(Make(120, 120), nullptr);
  GFX_setColor(1);
  struct Case {
    int right, bottom;  // from (0, 0): width right - 1, height bottom - 1
    bool drawn;
  } cases[] = {{7, 41, false}, {9, 41, true}, {7, 7, true}, {6, 7, false}, {7, 6, false}, {41, 9, true}, {41, 7, false}};
  for (const Case& c : cases) {
    for (bool fill : {false, true}) {
      Clear();
      if (fill) PACK_fillEllipseArcRect(0, 0, c.right, c.bottom, 0, 360);
      else PACK_ellipseArcRect(0, 0, c.right, c.bottom, 0, 360);
      EXPECT_EQ(!Drawn().empty(), c.drawn) << c.right << " x " << c.bottom << (fill ? " filled" : "");
    }
  }
  // Boxes past the ellipse walk or past 32-bit coordinates draw nothing.
  Clear();
  PACK_fillEllipseArcRect(0, 0, 70000, 20000, 0, 360);
  PACK_ellipseArcCoord(INT_MAX - 5, 10, INT_MAX, 9, 0, 360);
  PACK_fillEllipseArcCoord(INT_MIN + 5, INT_MIN + 5, INT_MAX, INT_MAX, 45, 90);
  EXPECT_TRUE(Drawn().empty());

  // Through a viewport: drawn moved by its origin, read back relative to it.
  GFX_setViewport(20, 30, 120, 120);
  Clear();
  PACK_ellipseArcCoord(40, 30, 30, 20, 45, 135);
  int coords[6];
  PACK_getArcCoords(coords);
  EXPECT_EQ(coords[0], 39);  // the box 10..70 x 10..50 has its doubled centre at (79, 59)
  EXPECT_EQ(coords[1], 29);
  const Pixels drawn = Drawn();
  EXPECT_TRUE(drawn.count({coords[2] + 20, coords[3] + 30}));
  EXPECT_TRUE(drawn.count({coords[4] + 20, coords[5] + 30}));
  int slot[6];
  Cur().r.more.getArcCoords(slot);
  EXPECT_TRUE(std::equal(coords, coords + 6, slot));

  // Clipped: the wedge inside the clip rectangle and nothing else.
  GFX_setViewport(0, 0, 120, 120);
  Clear();
  PACK_fillEllipseArcRect(10, 10, 90, 70, 30, 250);
  const Pixels whole = Drawn();
  GFX_setClipRect(20, 15, 60, 50);
  Clear();
  PACK_fillEllipseArcRect(10, 10, 90, 70, 30, 250);
  Pixels want;
  for (const auto& p : whole)
    if (p.first >= 20 && p.first < 60 && p.second >= 15 && p.second < 50) want.insert(p);
  EXPECT_EQ(Drawn(), want);
  GFX_setClipRect(0, 0, 120, 120);
}

TEST_F(Ellipses, WedgesCoverTheirAnglesAndCloseWithTheirRadii) {
  const int wedges[][2] = {{0, 360}, {45, 135}, {300, 60}, {60, 30}, {0, 90}, {90, 180}, {180, 270},
                           {270, 360}, {10, 20}, {170, 190}, {30, 250}, {200, 340}, {350, 10}, {135, 45}};
  const int sizes[][2] = {{100, 50}, {41, 61}, {20, 20}};
  ASSERT_NE(Make(140, 90), nullptr);
  GFX_setColor(1);
  for (const auto& s : sizes)
    for (const auto& w : wedges) {
      const int left = 8, top = 6, width = s[0], height = s[1];
      SCOPED_TRACE(::testing::Message() << width << " x " << height << ", " << w[0] << " .. " << w[1]);
      Clear();
      PACK_fillEllipseArc(left, top, width, height, w[0], w[1], 0);
      const Pixels drawn = Drawn();
      Clear();
      PACK_fillEllipse(left, top, width, height, 0);
      const Pixels disc = Drawn();
      Clear();
      PACK_ellipseArc(left, top, width, height, w[0], w[1], 0);
      const Pixels arc = Drawn();
      int coords[6];
      PACK_getArcCoords(coords);
      for (const auto& p : arc) EXPECT_TRUE(drawn.count(p)) << "outline pixel " << p.first << ", " << p.second;
      EXPECT_TRUE(drawn.count({coords[0], coords[1]})) << "centre";
      const double cx = left + width / 2.0, cy = top + height / 2.0;
      for (const auto& p : disc) {
        const double a = AngleOf(p.first, p.second, left, top, width, height);
        const double r = std::hypot((p.first - cx) / (width / 2.0), (p.second - cy) / (height / 2.0));
        const double px = std::hypot(p.first - cx, p.second - cy);  // pixels from the centre
        const double margin = px > 0 ? 2.5 * 180 / M_PI / px + 2 : 360;
        if (r < 0.9 && Within(a, w[0], w[1], -margin)) {
          EXPECT_TRUE(drawn.count(p)) << "inside " << p.first << ", " << p.second;
        }
        if (!Within(a, w[0], w[1], margin)) {
          EXPECT_FALSE(drawn.count(p)) << "outside " << p.first << ", " << p.second;
        }
      }
      for (const auto& p : drawn) EXPECT_TRUE(disc.count(p)) << "beyond the ellipse " << p.first << ", " << p.second;
      // At most two spans a row.
      for (int y = top; y <= top + height; ++y) {
        int runs = 0;
        for (int x = 0; x <= Cur().maxX; ++x)
          if (drawn.count({x, y}) && !drawn.count({x - 1, y})) ++runs;
        EXPECT_LE(runs, 2) << "row " << y;
      }
    }
}

TEST_F(Ellipses, WedgesLargerThanTheScratchBufferDrawInTheirOwnMemory) {
  ASSERT_NE(Make(100, 80), nullptr);
  GFX_setColor(1);
  PACK_fillEllipseArc(5, 5, 80, 60, 20, 300, 0);
  const Pixels inScratch = Drawn();
  const uint32_t saved = GFX_scratchSize;
  GFX_scratchSize = 64;
  Clear();
  PACK_fillEllipseArc(5, 5, 80, 60, 20, 300, 0);
  GFX_scratchSize = saved;
  EXPECT_EQ(Drawn(), inScratch);

  // Taller than 4095 rows: drawn, clipped to the context, instead of stopping the program.
  Clear();
  PACK_fillEllipseArc(-10, -2500, 100, 5000, 90, 270, 1);
  const Pixels tall = Drawn();
  EXPECT_FALSE(tall.empty());
  for (const auto& p : tall) EXPECT_LE(p.first, 40);  // the left half
}

// One scene drawn on 1-, 4- and 8-bit contexts gives the same colours through their palettes.
TEST_F(Ellipses, OneSceneOnEveryPaletteDepth) {
  std::vector<std::vector<uint32_t>> shown;
  for (int bits : {1, 4, 8}) {
    GFX_DC* dc = Make(90, 70, bits);
    ASSERT_NE(dc, nullptr);
    GFX_setPaletteEntry(dc, 0, 0, 0, 0);
    GFX_setPaletteEntry(dc, 1, 255, 255, 255);
    GFX_setColor(1);
    GFX_fillEllipse(5, 5, 60, 40);
    GFX_setColor(0);
    GFX_ellipse(10, 10, 50, 35);
    GFX_setColor(1);
    PACK_fillEllipseArcRect(40, 20, 85, 65, 100, 330);
    PACK_ellipseArcRect(2, 30, 50, 68, 200, 20);
    GFX_setPenSize(3, 2);
    GFX_ellipse(55, 2, 88, 30);
    GFX_setPenSize(1, 1);
    GFX_setWriteMode(3);
    GFX_ellipse(20, 20, 71, 61);
    GFX_setWriteMode(0);
    std::vector<uint32_t> colours;
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 90; ++x) colours.push_back(dc->palette[Cur().r.dev.getPixel(x, y)] & 0xFFFFFF);
    shown.push_back(colours);
  }
  EXPECT_EQ(shown[0], shown[2]);
  EXPECT_EQ(shown[1], shown[2]);
}

}  // namespace

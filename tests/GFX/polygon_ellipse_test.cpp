// Polygons and ellipses: what the entries hand to a recording render vector, and the ellipse
// span lists against the ellipse equation.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "GFX/ellipse.h"
#include "GFX/fixed.h"
#include "GFX/init.h"
#include "GFX/polygon.h"
#include "GFX/state.h"
#include "gfx_file_support.h"

namespace {

std::vector<std::string> g_calls;

std::string Join(std::initializer_list<long> values) {
  std::string s;
  for (long v : values) s += " " + std::to_string(v);
  return s;
}

void Record(const char* name, int count, const GFX_fixed* v, int stride, GFX_fixed xo, GFX_fixed yo) {
  std::string s = std::string(name) + Join({count, xo >> 16, yo >> 16, GFX_polygonClip});
  for (int i = 0; i < count; ++i) {
    const auto* p = reinterpret_cast<const GFX_fixed*>(reinterpret_cast<const uint8_t*>(v) + i * stride);
    s += Join({p[0] >> 16, p[1] >> 16});
  }
  g_calls.push_back(s);
}
void Complex(int n, const GFX_fixed* v, int s, GFX_fixed x, GFX_fixed y) { Record("complex", n, v, s, x, y); }
void Convex(int n, const GFX_fixed* v, int s, GFX_fixed x, GFX_fixed y) { Record("convex", n, v, s, x, y); }
void Dither(int n, const GFX_fixed* v, int s, GFX_fixed x, GFX_fixed y) { Record("dither", n, v, s, x, y); }
void Ellipse(int l, int t, int w, int h, int clip) { g_calls.push_back("ellipse" + Join({l, t, w, h, clip})); }
void FillEllipse(int l, int t, int w, int h, int clip) { g_calls.push_back("fill" + Join({l, t, w, h, clip})); }
void Begin() { g_calls.push_back("begin"); }
void End() { g_calls.push_back("end"); }
void Put(int x, int y) { g_calls.push_back("put" + Join({x, y})); }

class Shapes : public filetest::Files {
 protected:
  void SetUp() override {
    filetest::Files::SetUp();
    ASSERT_NE(Make(100, 80), nullptr);
    GFX_DC& s = GFX_currentDC;
    s.r.more.fillPolygon = Complex;
    s.r.more.fillConvexPolygon = Convex;
    s.r.more.ditherFillConvexPolygon = Dither;
    s.r.active.ellipse = Ellipse;
    s.r.active.fillEllipse = FillEllipse;
    s.r.dev.beginPixel = Begin;
    s.r.dev.endPixel = End;
    s.r.dev.putPixel = Put;
    g_calls.clear();
  }
};

TEST_F(Shapes, PolygonsGoToTheFillerTheirTypeAndShapeChoose) {
  const int triangle[] = {10, 10, 20, 10, 15, 20};
  const int bowTie[] = {10, 10, 20, 20, 20, 10, 10, 20};  // y down, up, down, up
  const int square[] = {10, 10, 20, 10, 20, 20, 10, 20};
  const int arrow[] = {10, 10, 20, 15, 10, 20, 14, 15};  // y turns twice: still one span a line
  struct Case {
    const char* name;
    uint32_t type, colourMode;
    const int* vertices;
    int count;
    bool fast;
    const char* filler;
  } cases[] = {
      {"triangle, auto", 2, 0, triangle, 3, false, "convex"},
      {"triangle, complex type", 1, 0, triangle, 3, false, "complex"},
      {"bow-tie, auto", 2, 0, bowTie, 4, false, "complex"},
      {"square, auto", 2, 0, square, 4, false, "convex"},
      {"arrow, auto", 2, 0, arrow, 4, false, "convex"},
      {"bow-tie, convex type", 0, 0, bowTie, 4, false, "convex"},
      {"bow-tie, fast form under the complex type", 1, 0, bowTie, 4, true, "convex"},
      {"square, dithered colours", 2, 1, square, 4, false, "dither"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    GFX_setPolygonType(c.type);
    GFX_currentDC.colorMode = c.colourMode;
    const int result = c.fast ? GFX_fillPolygonFast(c.count, c.vertices, 0, 0) : GFX_fillPolygon(c.count, c.vertices, 0, 0);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].substr(0, g_calls[0].find(' ')), c.filler);
  }
}

TEST_F(Shapes, PolygonClipDecisionAndOffsets) {
  const int square[] = {10, 10, 20, 10, 20, 20, 10, 20};
  GFX_setViewport(5, 6, 85, 76);  // 80 x 70
  EXPECT_EQ(GFX_fillPolygon(4, square, 2, 3), 0);
  EXPECT_EQ(g_calls.back(), "convex 4 7 9 0 10 10 20 10 20 20 10 20");  // viewport added to the offsets
  EXPECT_EQ(GFX_fillPolygon(4, square, 65, 0), 0);                      // right edge at 85 > 80
  EXPECT_EQ(g_calls.back(), "convex 4 70 6 1 10 10 20 10 20 20 10 20");
  g_calls.clear();
  EXPECT_EQ(GFX_fillPolygon(4, square, -30, 0), -1);  // wholly left
  EXPECT_EQ(GFX_fillPolygon(2, square, 0, 0), 0);
  EXPECT_TRUE(g_calls.empty());
  GFX_setClipMode(0);
  EXPECT_EQ(GFX_fillPolygon(4, square, -30, 0), 0);
  EXPECT_EQ(g_calls.back(), "convex 4 -25 6 0 10 10 20 10 20 20 10 20");

  // 16.16 vertices with a stride of their own.
  const GFX_fixed spaced[] = {GFX_toFix(1), GFX_toFix(2), 99, GFX_toFix(3), GFX_toFix(4), 99, GFX_toFix(5),
                              GFX_toFix(7), 99};
  EXPECT_EQ(GFX_fillPolygonFX(3, spaced, 12, 0, 0), 0);
  EXPECT_EQ(g_calls.back(), "convex 3 5 6 0 1 2 3 4 5 7");
}

TEST_F(Shapes, LongIntegerPolygonsFindRoomBeyondTheScratchBuffer) {
  const int count = int(GFX_scratchSize / 8) + 5;
  std::vector<int> vertices;
  for (int i = 0; i < count; ++i) {
    vertices.push_back(i % 50);
    vertices.push_back(i % 2 ? 5 : 60);
  }
  EXPECT_EQ(GFX_fillPolygonFast(count, vertices.data(), 0, 0), 0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].rfind("convex " + std::to_string(count) + " 0 0 0 0 60 1 5", 0), 0u);
  EXPECT_NE(g_calls[0].find(" 49 5 0 60"), std::string::npos);
}

// The scan converter's calls.
std::vector<std::string> g_engine;
void EngineSetup(int t, int b, int l, int r) { g_engine.push_back("setup" + Join({t, b, l, r})); }
void Step(int mx, int my, int region) { g_engine.push_back("step" + Join({mx, my, region})); }
void Finish() { g_engine.push_back("finish"); }

TEST_F(Shapes, TheSmallestEllipseMakesOneSecondRegionStep) {
  GFX_ellipseEngineRect(4, 4, 6, 6, EngineSetup, Step, Finish);
  EXPECT_EQ(g_engine, (std::vector<std::string>{"setup 4 5 4 5", "step 0 0 0", "finish"}));
  g_engine.clear();
  GFX_ellipseEngineRect(4, 4, 5, 9, EngineSetup, Step, Finish);  // one pixel wide
  GFX_ellipseEngineRect(4, 4, 4, 9, EngineSetup, Step, Finish);  // empty
  GFX_ellipseEngine(4, 4, 0, 6, EngineSetup, Step, Finish);      // no width: would never finish
  EXPECT_TRUE(g_engine.empty());

  GFX_ellipseCoord(5, 5, 1, 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ellipse 4 4 1 1 0"}));
}

TEST_F(Shapes, EllipseEntriesClipAndReplotPolesInXorMode) {
  struct Case {
    const char* name;
    void (*draw)();
    std::vector<std::string> calls;
  } cases[] = {
      {"width 0", [] { GFX_ellipse(10, 10, 11, 20); }, {}},
      {"empty", [] { GFX_fillEllipse(10, 10, 10, 20); }, {}},
      {"inside", [] { GFX_ellipse(10, 10, 21, 20); }, {"ellipse 10 10 10 9 0"}},
      {"crossing the right edge", [] { GFX_fillEllipse(90, 10, 110, 20); }, {"fill 90 10 19 9 1"}},
      {"wholly outside", [] { GFX_ellipse(-30, 10, -10, 20); }, {}},
      {"filled by centre", [] { GFX_fillEllipseCoord(50, 40, 10, 5); }, {"fill 40 35 19 9 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    c.draw();
    EXPECT_EQ(g_calls, c.calls);
  }
  // The pen grows the box that is tested: a 3-pixel pen at the right edge crosses it.
  GFX_setPenSize(1, 3);
  GFX_currentDC.r.active.ellipse = Ellipse;
  g_calls.clear();
  GFX_ellipse(80, 10, 99, 20);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ellipse 80 10 18 9 1"}));
  GFX_setPenSize(1, 1);
  GFX_currentDC.r.active.ellipse = Ellipse;

  GFX_setWriteMode(3);
  GFX_currentDC.r.active.ellipse = Ellipse;
  GFX_currentDC.ellipseFixup = 1;
  GFX_setViewport(1, 2, 100, 80);
  g_calls.clear();
  GFX_ellipse(10, 10, 21, 19);  // width 10: the top and bottom poles (the side poles are plotted once)
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ellipse 11 12 10 8 0", "begin", "put 16 12", "put 16 20", "end"}));
  g_calls.clear();
  GFX_ellipse(10, 10, 20, 19);  // odd width: no pole is plotted twice
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ellipse 11 12 9 8 0"}));
  g_calls.clear();
  GFX_setPenSize(2, 2);  // a wide pen draws each row once
  GFX_currentDC.r.active.ellipse = Ellipse;
  GFX_ellipse(10, 10, 21, 19);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ellipse 11 12 10 8 0"}));
}

// Boxes anywhere in int's range: their sizes and device corners are worked out without
// overflow, and a box the scan converter cannot take, or one whose corner is past int's range
// once moved by the viewport, draws nothing.
TEST_F(Shapes, EllipseBoxesAtTheEndsOfTheIntRange) {
  constexpr int kMin = INT_MIN, kMax = INT_MAX;
  GFX_setClipMode(0);
  GFX_setViewport(20, 0, 100, 80);
  GFX_currentDC.r.active.ellipse = Ellipse;
  GFX_currentDC.r.active.fillEllipse = FillEllipse;
  struct Case {
    const char* name;
    void (*draw)();
    std::vector<std::string> calls;
  } cases[] = {
      {"the whole range", [] { GFX_ellipse(kMin, kMin, kMax, kMax); }, {}},
      {"filled, the whole range", [] { GFX_fillEllipse(kMin, 0, kMax, 10); }, {}},
      {"by centre, radii at the ends", [] { GFX_fillEllipseCoord(kMax, kMin, kMax, kMax); }, {}},
      {"outline by centre", [] { GFX_ellipseCoord(0, 0, kMax, 3); }, {}},
      {"the largest side", [] { GFX_fillEllipse(0, 0, 65536, 10); }, {"fill 20 0 65535 9 0"}},
      {"one past it", [] { GFX_fillEllipse(0, 0, 65537, 10); }, {}},
      {"corner past the range after the viewport", [] { GFX_ellipse(kMax - 10, 10, kMax, 20); }, {}},
      {"filled, likewise", [] { GFX_fillEllipse(kMax - 10, 10, kMax, 20); }, {}},
      {"near the top of the range", [] { GFX_ellipse(kMax - 40, 10, kMax - 20, 20); },
       {"ellipse " + std::to_string(kMax - 20) + " 10 19 9 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    c.draw();
    EXPECT_EQ(g_calls, c.calls);
  }
  // A wide pen grows the tested box past INT_MAX: wholly outside the clip rectangle.
  GFX_setClipMode(1);
  GFX_setViewport(0, 0, 100, 80);
  GFX_setPenSize(8, 8);
  GFX_currentDC.r.active.ellipse = Ellipse;
  g_calls.clear();
  GFX_ellipse(kMax - 30, 10, kMax - 1, 20);
  EXPECT_EQ(g_calls, (std::vector<std::string>{}));
  GFX_setPenSize(1, 1);
}

TEST_F(Shapes, PixelsAreClippedAndBracketed) {
  GFX_currentDC.r.dev.getPixel = [](int x, int y) { return uint32_t(x * 1000 + y); };
  GFX_setViewport(10, 20, 50, 60);
  GFX_pixelCoord(3, 4);
  GFX_pixelCoord(40, 4);  // outside the 40 x 40 viewport
  EXPECT_EQ(g_calls, (std::vector<std::string>{"begin", "put 13 24", "end"}));
  EXPECT_EQ(GFX_getPixelCoord(3, 4), 13024);
  EXPECT_EQ(GFX_getPixelCoord(-1, 4), -1);
}

// Half-width of the ellipse inscribed in a box w + 1 pixels wide and h + 1 high, at a row
// distance dy from its centre row (both in pixels).
double HalfWidth(int w, int h, double dy) {
  const double a = w / 2.0, b = h / 2.0;
  const double t = 1 - (dy / b) * (dy / b);
  return t <= 0 ? 0 : a * std::sqrt(t);
}

TEST_F(Shapes, FillSpansFollowTheEllipseEquation) {
  const int sizes[][2] = {{1, 1}, {2, 2}, {10, 4}, {4, 10}, {30, 30}, {31, 17}, {100, 3}, {3, 60}, {200, 150}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    GFX_ellipseSpans list;
    ASSERT_EQ(GFX_ellipseFillSpans(&list, 7, 3, w, h), 1);
    EXPECT_EQ(list.firstY, 3);
    EXPECT_EQ(list.lines, (h + 3) / 2);
    const double cx = 7 + w / 2.0, cy = 3 + h / 2.0;
    // Lines in use: all but the last for an odd height (its mirror covers the middle).
    const int used = h % 2 ? list.lines - 1 : list.lines;
    for (int i = 0; i < used; ++i) {
      const int x1 = list.spans[2 * i], x2 = list.spans[2 * i + 1];
      const double dy = std::fabs(3 + i - cy);
      // Symmetric about the centre, and the right end between the curve at the row's centre
      // and at its edge nearer the middle (the flat rows near the poles reach that far).
      EXPECT_DOUBLE_EQ((x1 + x2 - 1) / 2.0, cx) << "line " << i;
      const double reach = x2 - 1 - cx;
      EXPECT_GE(reach, HalfWidth(w, h, dy) - 1.0) << "line " << i;
      EXPECT_LE(reach, HalfWidth(w, h, std::max(dy - 0.5, 0.0)) + 1.0) << "line " << i;
    }
    // With an even height the middle line is as wide as the box.
    if (h % 2 == 0) {
      EXPECT_EQ(list.spans[2 * (used - 1)], 7);
      EXPECT_EQ(list.spans[2 * (used - 1) + 1], 7 + w + 1);
    }
  }
}

TEST_F(Shapes, OutlineSpansAreAsThickAsThePen) {
  const int pens[][2] = {{1, 1}, {3, 1}, {1, 3}, {4, 3}};
  for (const auto& pen : pens) {
    const int w = 40, h = 24, w1 = pen[0] - 1, h1 = pen[1] - 1;
    SCOPED_TRACE(std::to_string(pen[0]) + " x " + std::to_string(pen[1]));
    GFX_ellipseSpans fill, outline;
    ASSERT_EQ(GFX_ellipseFillSpans(&fill, 0, 0, w, h), 1);
    std::vector<int16_t> spans(fill.spans, fill.spans + 2 * fill.lines);
    ASSERT_EQ(GFX_ellipseOutlineSpans(&outline, 0, 0, w, h, w1, h1), 1);
    EXPECT_EQ(outline.lines, (h1 + h + 1) / 2);
    for (int i = 0; i < outline.lines && i < fill.lines - 1; ++i) {
      const int16_t* o = outline.spans + 4 * i;
      // Outer edges: the filled ellipse's, the right one widened by the pen.
      EXPECT_EQ(o[0], spans[2 * i]) << "line " << i;
      EXPECT_EQ(o[3], spans[2 * i + 1] + w1) << "line " << i;
      // Inner edges: the ellipse h1 lines higher (one more where the curve is flat), moved in
      // by the pen's width; above the top, the centre.
      auto leftAt = [&](int j) { return j < 0 ? w / 2 : int(spans[2 * j]); };
      auto rightAt = [&](int j) { return j < 0 ? w / 2 + 1 : int(spans[2 * j + 1]); };
      EXPECT_GE(o[1], leftAt(i - h1) + w1 + 1) << "line " << i;
      EXPECT_LE(o[1], leftAt(i - h1 - 1) + w1 + 1) << "line " << i;
      EXPECT_GE(o[2], rightAt(i - h1 - 1) - 1) << "line " << i;
      EXPECT_LE(o[2], rightAt(i - h1) - 1) << "line " << i;
      EXPECT_GE(o[1] - o[0], std::min(pen[0], (o[3] - o[0]) / 2)) << "line " << i;
    }
  }
}

TEST_F(Shapes, SpanListsLargerThanTheScratchBufferGetTheirOwn) {
  const uint32_t saved = GFX_scratchSize;
  GFX_scratchSize = 16;
  {
    GFX_ellipseSpans list;
    ASSERT_EQ(GFX_ellipseFillSpans(&list, 0, 0, 50, 40), 1);
    EXPECT_NE(list.own, nullptr);
    EXPECT_EQ(list.spans[2 * 20], 0);
    EXPECT_EQ(list.spans[2 * 20 + 1], 51);
    GFX_ellipseSpans outline;
    ASSERT_EQ(GFX_ellipseOutlineSpans(&outline, 0, 0, 50, 40, 2, 2), 1);
    EXPECT_NE(outline.own, nullptr);
  }
  GFX_scratchSize = saved;
}

}  // namespace

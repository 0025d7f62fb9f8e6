// The shared rasterisers on real packed contexts: triangles, quads and convex polygons against a
// reference walk of the edge rules written here, the even-odd filler against a slow crossing
// count, shared edges tiling without seams, depth buffers, the wide pen, and the scratch-buffer
// limits.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "GFX/drivers/packed/pack_polygon.h"
#include "GFX/drivers/packed/pack_raster.h"
#include "GFX/polygon.h"
#include "GFX/state.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

constexpr int32_t Fx(double v) { return int32_t(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); }

// round(v) = floor(v + 0.5) of a 16.16 value.
int Round(int64_t v) {
  const int64_t t = v + 0x8000;
  return int(t >= 0 ? t / 65536 : -((-t + 65535) / 65536));
}

struct P {
  int32_t x, y;
};

// Reference of the chain rule: an edge from its upper vertex covers scanlines round(upper y) up to
// round(lower y) - 1; on scanline r its x is the upper x plus (r - round(upper y)) steps, the step
// being the x difference for an edge of at most one scanline and (dx << 16) / dy otherwise. The
// left chain runs forward from the top vertex, the right one backward, each until it turns up;
// a scanline covers columns round(smaller x) .. round(larger x) - 1.
class ChainReference {
 public:
  explicit ChainReference(const std::vector<P>& outline) {
    const int n = int(outline.size());
    int top = 0;
    for (int i = 1; i < n; ++i)
      if (outline[i].y < outline[top].y) top = i;
    for (int dir : {1, -1}) {
      std::vector<P> chain;
      for (int k = 0; k < n; ++k) chain.push_back(outline[((top + dir * k) % n + n) % n]);
      chains_.push_back(chain);
    }
  }

  // Columns [left, right) of scanline r, or false when the walk does not reach it.
  bool Span(int r, int& left, int& right) const {
    int xs[2];
    for (int c = 0; c < 2; ++c) {
      const std::vector<P>& chain = chains_[c];
      bool found = false;
      for (size_t i = 0; i + 1 < chain.size(); ++i) {
        const P& u = chain[i];
        const P& l = chain[i + 1];
        if (l.y < u.y) break;  // the chain turns up: the walk ends
        if (r >= Round(u.y) && r < Round(l.y)) {
          const int64_t dy = int64_t(l.y) - u.y, d = int64_t(l.x) - u.x;
          const int64_t step = dy <= 0x10000 ? d : d * 65536 / dy;
          xs[c] = Round(u.x + (r - Round(u.y)) * step);
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
    left = std::min(xs[0], xs[1]);
    right = std::max(xs[0], xs[1]);
    return true;
  }

 private:
  std::vector<std::vector<P>> chains_;
};

// A triangle as the rasteriser lays it out: sorted by y (stable), chain A top, middle, bottom.
std::vector<P> TriangleOutline(P a, P b, P c) {
  if (c.y < b.y) std::swap(b, c);
  if (b.y < a.y) std::swap(a, b);
  if (c.y < b.y) std::swap(b, c);
  return {a, b, c};
}

// Reference of the even-odd filler: vertices rounded to pixels; an edge covers rows Yup..Ylow-1
// with x = Xup + ceil((y - Yup) dx / dy) on row y; pixel x is inside when an odd number of edges
// lie at or left of it.
bool EvenOddInside(const std::vector<P>& outline, int x, int y) {
  int count = 0;
  const int n = int(outline.size());
  for (int i = 0; i < n; ++i) {
    const P& a = outline[(i + n - 1) % n];
    const P& b = outline[i];
    int xu = Round(a.x), yu = Round(a.y), xl = Round(b.x), yl = Round(b.y);
    if (yl < yu) std::swap(xu, xl), std::swap(yu, yl);
    if (yl == yu || y < yu || y >= yl) continue;
    const int64_t num = int64_t(y - yu) * (xl - xu), den = yl - yu;
    const int64_t ceil = num >= 0 ? (num + den - 1) / den : -((-num) / den);
    if (xu + ceil <= x) ++count;
  }
  return count & 1;
}

// An outline as integer (x, y) pairs for the polygon entry and as 16.16 points for the
// references.
struct Outline {
  std::vector<int32_t> ints;
  std::vector<P> points;
  void Add(int x, int y) {
    ints.push_back(x), ints.push_back(y);
    points.push_back({x << 16, y << 16});
  }
  int Count() const { return int(points.size()); }
};

// n points on a circle, cut to whole pixels.
Outline Circle(int n, double cx, double cy, double radius, double phase = 0) {
  Outline o;
  for (int i = 0; i < n; ++i) {
    const double a = 6.2831853 * i / n + phase;
    o.Add(int(cx + radius * std::cos(a)), int(cy + radius * std::sin(a)));
  }
  return o;
}

class PackedRaster : public Packed {
 protected:
  // Whether pixel (x, y) of the current context differs from 0.
  static bool Drawn(int x, int y) {
    switch (Cur().bitsPerPixel) {
      case 8: return At<1>(x, y) != 0;
      case 15:
      case 16: return At<2>(x, y) != 0;
      case 24: return At<3>(x, y) != 0;
      default: return At<4>(x, y) != 0;
    }
  }

  // Compares the current context with the reference pixel by pixel; returns the mismatches.
  template <class Inside>
  static int Mismatches(Inside inside, std::string* where = nullptr) {
    int bad = 0;
    for (int y = 0; y <= Cur().maxY; ++y)
      for (int x = 0; x <= Cur().maxX; ++x)
        if (Drawn(x, y) != inside(x, y)) {
          if (where && bad == 0) *where = std::to_string(x) + "," + std::to_string(y);
          ++bad;
        }
    return bad;
  }

  static bool ChainInside(const ChainReference& ref, int x, int y) {
    int l = 0, r = 0;
    return ref.Span(y, l, r) && x >= l && x < r;
  }

  static void Clear() { std::fill(Cur().surface, Cur().surface + size_t(Cur().bytesPerLine) * (Cur().maxY + 1), 0); }
};

struct Depth {
  int bits, format;
};
const Depth kDepths[] = {{8, -1}, {15, k555}, {16, k565}, {24, kRGB}, {32, kARGB}};

TEST_F(PackedRaster, RandomTrianglesAndConvexPolygonsMatchTheReference) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> coord(0, 39 * 65536);
  for (const Depth& depth : kDepths) {
    SCOPED_TRACE(depth.bits);
    Make(40, 40, depth.bits, depth.format);
    GFX_setColor(0x5A);
    for (int t = 0; t < 200; ++t) {
      Clear();
      P v[3] = {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
      // Some vertices share a y or an x, as level and upright edges do.
      if (t % 5 == 0) v[1].y = v[0].y;
      if (t % 7 == 0) v[2].x = v[1].x;
      Cur().r.more.triangle(&v[0], &v[1], &v[2], 0, 0);
      const ChainReference ref(TriangleOutline(v[0], v[1], v[2]));
      std::string where;
      ASSERT_EQ(Mismatches([&](int x, int y) { return ChainInside(ref, x, y); }, &where), 0)
          << "triangle " << t << " first at " << where;
    }
    // Convex outlines through the core's polygon entry (integer vertices).
    for (int t = 0; t < 50; ++t) {
      Clear();
      const Outline o = Circle(3 + t % 6, 20, 20, 6 + t % 13, t * 0.37);
      GFX_setPolygonType(0);
      ASSERT_EQ(GFX_fillPolygon(o.Count(), o.ints.data(), 0, 0), 0);
      const ChainReference ref(o.points);
      std::string where;
      ASSERT_EQ(Mismatches([&](int x, int y) { return ChainInside(ref, x, y); }, &where), 0)
          << "polygon " << t << " first at " << where;
    }
  }
}

TEST_F(PackedRaster, TriangleEdgeCases) {
  Make(32, 32);
  GFX_setColor(9);
  struct Case {
    const char* what;
    P a, b, c;
    int firstRow, endRow;  // rows drawn: firstRow .. endRow - 1
  } cases[] = {
      {"rows 10.4 to 20.5", {Fx(5), Fx(10.4)}, {Fx(25), Fx(10.6)}, {Fx(12), Fx(20.5)}, 10, 21},
      {"flat top", {Fx(4), Fx(3)}, {Fx(20), Fx(3)}, {Fx(10), Fx(15)}, 3, 15},
      {"flat bottom", {Fx(10), Fx(3)}, {Fx(4), Fx(15)}, {Fx(20), Fx(15)}, 3, 15},
      {"all on one scanline", {Fx(4), Fx(6)}, {Fx(20), Fx(6.2)}, {Fx(10), Fx(5.9)}, 0, 0},
      {"level line", {Fx(4), Fx(6)}, {Fx(20), Fx(6)}, {Fx(10), Fx(6)}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every order of the vertices draws the same pixels.
    const P orders[6][3] = {{c.a, c.b, c.c}, {c.a, c.c, c.b}, {c.b, c.a, c.c},
                            {c.b, c.c, c.a}, {c.c, c.a, c.b}, {c.c, c.b, c.a}};
    std::vector<uint8_t> first;
    for (const auto& o : orders) {
      Clear();
      Cur().r.more.triangle(&o[0], &o[1], &o[2], 0, 0);
      // Nothing outside the rows; the last row is drawn (the first may be a single point, which
      // covers no pixel).
      for (int y = 0; y < 32; ++y) {
        bool any = false;
        for (int x = 0; x < 32; ++x) any = any || Drawn(x, y);
        if (y < c.firstRow || y >= c.endRow || y == c.endRow - 1) {
          EXPECT_EQ(any, y == c.endRow - 1) << "row " << y;
        }
      }
      const ChainReference ref(TriangleOutline(o[0], o[1], o[2]));
      EXPECT_EQ(Mismatches([&](int x, int y) { return ChainInside(ref, x, y); }), 0);
      if (first.empty()) first = Snapshot();
      else EXPECT_EQ(Snapshot(), first);
    }
  }
  // On a scanline whose edges round to 5 and 9, pixels 5 to 8 are drawn.
  Clear();
  const P a{Fx(5), Fx(2)}, b{Fx(9), Fx(2)}, c{Fx(9), Fx(3)}, d{Fx(5), Fx(3)};
  Cur().r.more.quad(&a, &b, &c, &d, 0, 0);
  EXPECT_EQ(Row(2, 3, 11), (std::vector<uint8_t>{0, 0, 9, 9, 9, 9, 0, 0}));
  // Offsets move the primitive.
  Clear();
  Cur().r.more.quad(&a, &b, &c, &d, Fx(10), Fx(4));
  EXPECT_EQ(Row(6, 13, 21), (std::vector<uint8_t>{0, 0, 9, 9, 9, 9, 0, 0}));
}

TEST_F(PackedRaster, NegativeVerticesNeverWalkPastTheChainEnd) {
  // A vertex above the surface lies below the y of the chains' end marks (-1 in 16.16): the walk
  // still stops at the last vertex. The clipping spans keep it inside the surface.
  Make(16, 16);
  GFX_setColor(4);
  Cur().clipSpans = 1;
  const P a{Fx(2), Fx(-5)}, b{Fx(14), Fx(-3)}, c{Fx(8), Fx(6)};
  EXPECT_EQ(PACK_triangle(&a, &b, &c, 0, 0), -1);
  const ChainReference ref(TriangleOutline(a, b, c));
  EXPECT_EQ(Mismatches([&](int x, int y) { return ChainInside(ref, x, y); }), 0);
}

TEST_F(PackedRaster, SharedEdgesTileWithoutSeams) {
  // XOR drawing: a pixel drawn twice would come back to 0, a gap stays 0.
  for (const Depth& depth : kDepths) {
    SCOPED_TRACE(depth.bits);
    Make(48, 48, depth.bits, depth.format);
    GFX_setWriteMode(3);
    GFX_setColor(0x3C);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> jitter(-30000, 30000);
    // A 5 x 5 grid of jittered points from (4, 4) to (44, 44), each cell split into two triangles.
    P grid[6][6];
    for (int j = 0; j <= 5; ++j)
      for (int i = 0; i <= 5; ++i) {
        const bool border = i == 0 || j == 0 || i == 5 || j == 5;
        grid[j][i] = {Fx(4 + 8 * i) + (border ? 0 : jitter(rng)), Fx(4 + 8 * j) + (border ? 0 : jitter(rng))};
      }
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) {
        Cur().r.more.triangle(&grid[j][i], &grid[j][i + 1], &grid[j + 1][i + 1], 0, 0);
        Cur().r.more.triangle(&grid[j][i], &grid[j + 1][i + 1], &grid[j + 1][i], 0, 0);
      }
    EXPECT_EQ(Mismatches([](int x, int y) { return x >= 4 && x < 44 && y >= 4 && y < 44; }), 0);
    EXPECT_EQ(Cur().clipSpans, 1u);  // the write mode switched to the clipping spans
    GFX_setWriteMode(0);
  }
}

TEST_F(PackedRaster, FlatQuadsTileAFan) {
  // Quads around a centre with fractional corners cover the square once.
  Make(40, 40, 16, k565);
  GFX_setWriteMode(3);
  GFX_setColor(0x1234);
  const P centre{Fx(19.3), Fx(21.7)};
  const P ring[8] = {{Fx(2), Fx(2)},  {Fx(20.6), Fx(2)},  {Fx(38), Fx(2)},  {Fx(38), Fx(18.2)},
                     {Fx(38), Fx(38)}, {Fx(17.5), Fx(38)}, {Fx(2), Fx(38)}, {Fx(2), Fx(23.9)}};
  for (int i = 0; i < 8; i += 2)
    Cur().r.more.quad(&centre, &ring[i + 1], &ring[(i + 2) % 8], &ring[(i + 3) % 8], 0, 0);
  EXPECT_EQ(Mismatches([](int x, int y) { return x >= 2 && x < 38 && y >= 2 && y < 38; }), 0);
}

TEST_F(PackedRaster, ShadedTrianglesFollowTheirEdges) {
  Make(32, 32);
  // Colour index 3.0 along the whole triangle: every pixel 3; shaded from 0 to 30 across a
  // scanline, the pixels climb from the left edge.
  struct CVertex {
    int32_t c, x, y;
  };
  const CVertex a{Fx(3), Fx(2), Fx(2)}, b{Fx(3), Fx(30), Fx(2)}, c{Fx(3), Fx(2), Fx(30)};
  Cur().r.more.cTriangle(&a, &b, &c, 0, 0);
  const ChainReference ref(TriangleOutline({a.x, a.y}, {b.x, b.y}, {c.x, c.y}));
  EXPECT_EQ(Mismatches([&](int x, int y) { return ChainInside(ref, x, y); }), 0);
  EXPECT_EQ(At(2, 2), 3u);
  EXPECT_EQ(At(20, 5), 3u);

  Clear();
  const CVertex d{Fx(0), Fx(10), Fx(4)}, e{Fx(40), Fx(30), Fx(4)}, f{Fx(0), Fx(10), Fx(8)};
  Cur().r.more.cTriangle(&d, &e, &f, 0, 0);
  const std::vector<uint8_t> row = Row(4, 10, 30);
  EXPECT_EQ(row.front(), 0);
  EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
  EXPECT_GE(row.back(), 36);

  // RGB on a 32-bit context: the second edge of chain A starts from its own upper vertex's
  // colour, so the pixel at the middle vertex has that vertex's colour.
  Make(32, 32, 32, kARGB);
  struct RgbVertex {
    int32_t r, g, b, x, y;
  };
  const RgbVertex top{Fx(255), 0, 0, Fx(16), Fx(2)}, middle{0, Fx(255), 0, Fx(4), Fx(16)},
      bottom{0, 0, Fx(255), Fx(20), Fx(30)};
  Cur().r.more.rgbTriangle(&top, &middle, &bottom, 0, 0);
  EXPECT_EQ(At<4>(16, 2), 0u);  // the top vertex's scanline is a single point
  EXPECT_GT(At<4>(15, 3) >> 16 & 255, 200u);
  EXPECT_EQ(At<4>(4, 16) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(PackedRaster, ClippingSpansStayInsideAndKeepTheCurrentColour) {
  // Shaded and depth-buffered primitives in XOR go pixel by pixel through the put-pixel slot,
  // clipped; the colour they set per pixel does not outlive them.
  struct RgbZ {
    int32_t r, g, b, x, y, z;
  };
  for (const Depth& depth : kDepths) {
    SCOPED_TRACE(depth.bits);
    GFX_DC* dc = Make(32, 32, depth.bits, depth.format);
    ASSERT_EQ(Cur().r.more.zBegin(dc, 32), 1);
    GFX_setColor(0x21);
    const uint32_t before = Cur().colorValue;
    GFX_setClipRect(4, 5, 20, 22);
    GFX_setWriteMode(3);
    const RgbZ a{Fx(255), 0, 0, Fx(-6), Fx(-3), 0x100000}, b{0, Fx(255), 0, Fx(40), Fx(2), 0x100000},
        c{0, 0, Fx(255), Fx(10), Fx(40), 0x100000};
    Cur().r.z.rgbzTriangle(&a, &b, &c, 0, 0, 0);
    GFX_setWriteMode(0);
    EXPECT_EQ(Cur().colorValue, before);
    EXPECT_EQ(Mismatches([](int x, int y) { return x >= 4 && x < 20 && y >= 5 && y < 22; }), 0);
  }
}

TEST_F(PackedRaster, DepthBuffers) {
  for (const Depth& depth : kDepths) {
    SCOPED_TRACE(depth.bits);
    GFX_DC* dc = Make(32, 32, depth.bits, depth.format);
    EXPECT_EQ(Cur().r.more.zBegin(dc, 24), 0);
    EXPECT_EQ(Cur().zBuffer, nullptr);
    ASSERT_EQ(Cur().r.more.zBegin(dc, 16), 1);
    EXPECT_NE(Cur().zBuffer, nullptr);
    EXPECT_EQ(Cur().r.more.zBegin(dc, 16), 1);
    EXPECT_EQ(Cur().r.more.zBegin(dc, 32), 0);
    EXPECT_TRUE(Cur().flags & GFX_flagZBuffer);

    struct ZVertex {
      int32_t x, y, z;
    };
    auto square = [&](uint32_t z, uint32_t colour) {
      GFX_setColor(colour);
      const ZVertex a{Fx(4), Fx(4), int32_t(z)}, b{Fx(20), Fx(4), int32_t(z)}, c{Fx(20), Fx(20), int32_t(z)},
          d{Fx(4), Fx(20), int32_t(z)};
      Cur().r.z.zQuad(&a, &b, &c, &d, 0, 0, 0);
    };
    square(0x40000000u, 1);
    EXPECT_EQ(Drawn(10, 10), true);
    const std::vector<uint8_t> once = Snapshot();
    square(0x40000000u, 2);  // equal depth: not drawn
    EXPECT_EQ(Snapshot(), once);
    square(0x3FFF0000u, 3);  // farther: not drawn
    EXPECT_EQ(Snapshot(), once);
    square(0x7FFF8000u, 3);  // nearer, stored entry above 0x7FFF: drawn (depths compare unsigned)
    EXPECT_NE(Snapshot(), once);
    EXPECT_EQ(static_cast<uint16_t*>(Cur().zBuffer)[10 * 32 + 10], 0xFFFFu);

    // 32-bit depths above 2^31 are nearer than those below.
    dc = Make(32, 32, depth.bits, depth.format);
    ASSERT_EQ(Cur().r.more.zBegin(dc, 32), 1);
    square(0x40000000u, 1);
    const std::vector<uint8_t> low = Snapshot();
    square(0x90000000u, 2);
    EXPECT_NE(Snapshot(), low);
    EXPECT_EQ(static_cast<uint32_t*>(Cur().zBuffer)[10 * 32 + 10], 0x90000000u);
  }
}

TEST_F(PackedRaster, DepthPlaneOfAFlatTopTriangle) {
  // The plane passes through all three vertices: with the depth rising by 0x100000 a pixel to the
  // right and 0x40000 a scanline down, the stored depths follow it.
  GFX_DC* dc = Make(64, 64, 32, kARGB);
  ASSERT_EQ(Cur().r.more.zBegin(dc, 32), 1);
  GFX_setColor(0xFFFFFF);
  struct ZVertex {
    int32_t x, y, z;
  };
  auto z = [](double x, double y) { return int32_t(0x1000000 + x * 0x100000 + y * 0x40000); };
  const ZVertex a{Fx(4), Fx(4), z(4, 4)}, b{Fx(60), Fx(4), z(60, 4)}, c{Fx(30), Fx(60), z(30, 60)};
  Cur().r.z.zTriangle(&a, &b, &c, 0, 0, 0);
  const uint32_t* zb = static_cast<const uint32_t*>(Cur().zBuffer);
  for (auto [x, y] : {std::pair{10, 6}, {30, 30}, {50, 8}, {30, 55}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    ASSERT_TRUE(Drawn(x, y));
    EXPECT_NEAR(double(zb[y * 64 + x]), double(uint32_t(z(x, y))), double(0x100000) / 8);
  }
}

TEST_F(PackedRaster, EvenOddFillMatchesTheCrossingCount) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> coord(0, 47);
  for (const Depth& depth : kDepths) {
    SCOPED_TRACE(depth.bits);
    Make(48, 48, depth.bits, depth.format);
    GFX_setColor(0x77);
    GFX_setPolygonType(1);
    for (int t = 0; t < 60; ++t) {
      Clear();
      Outline o;
      for (int i = 0; i < 3 + t % 9; ++i) o.Add(coord(rng), coord(rng));
      ASSERT_EQ(GFX_fillPolygon(o.Count(), o.ints.data(), 0, 0), 0);
      std::string where;
      ASSERT_EQ(Mismatches([&](int x, int y) { return EvenOddInside(o.points, x, y); }, &where), 0)
          << "outline " << t << " first at " << where;
    }
  }
}

TEST_F(PackedRaster, EvenOddEdgeCases) {
  Make(64, 64);
  GFX_setColor(5);
  GFX_setPolygonType(1);
  auto fill = [&](const std::vector<int32_t>& v) {
    Clear();
    std::vector<P> outline;
    for (size_t i = 0; i < v.size(); i += 2) outline.push_back({v[i] << 16, v[i + 1] << 16});
    GFX_fillPolygon(int(v.size() / 2), v.data(), 0, 0);
    EXPECT_EQ(Mismatches([&](int x, int y) { return EvenOddInside(outline, x, y); }), 0);
  };
  // A five-pointed star leaves its centre pentagon empty.
  fill({32, 2, 50, 58, 2, 22, 62, 22, 14, 58});
  EXPECT_FALSE(Drawn(32, 32));
  EXPECT_TRUE(Drawn(32, 8));
  // A rectangle from y 10 to 20 fills scanlines 10 to 19.
  fill({5, 10, 40, 10, 40, 20, 5, 20});
  EXPECT_TRUE(Drawn(10, 10) && Drawn(10, 19));
  EXPECT_FALSE(Drawn(10, 9) || Drawn(10, 20));
  // Two edges from one top vertex that cross lower down (a bow tie).
  fill({10, 4, 50, 40, 50, 4, 10, 40});
  // Only level edges: nothing.
  fill({5, 10, 40, 10, 20, 10});
  Clear();
  const GFX_fixed level[] = {Fx(5), Fx(10), Fx(40), Fx(10), Fx(20), Fx(10)};
  PACK_fillPolygon(3, level, 8, 0, 0);
  EXPECT_EQ(Mismatches([](int, int) { return false; }), 0);
}

TEST_F(PackedRaster, LongOutlinesDrawThroughTheirOwnMemory) {
  // 910 vertices fill the default scratch buffer's edge records; 911 and more used to stop the
  // program and now draw all the same, through a block of their own.
  Make(200, 200);
  GFX_setColor(6);
  for (const int n : {910, 911, 2000}) {
    SCOPED_TRACE(n);
    for (int type : {0, 1}) {
      Clear();
      GFX_setPolygonType(uint32_t(type));
      const Outline o = Circle(n, 100, 100, 90);
      ASSERT_EQ(GFX_fillPolygon(n, o.ints.data(), 0, 0), 0);
      if (type == 1) {
        EXPECT_EQ(Mismatches([&](int x, int y) { return EvenOddInside(o.points, x, y); }), 0);
      } else {
        const ChainReference ref(o.points);
        EXPECT_EQ(Mismatches([&](int x, int y) { return ChainInside(ref, x, y); }), 0);
      }
    }
  }
}

TEST_F(PackedRaster, PolygonsCrossingTheClipRectangleAreClipped) {
  Make(40, 40, 32, kARGB);
  GFX_setColor(0xABCDEF);
  GFX_setClipRect(5, 6, 30, 33);
  for (int type : {0, 1}) {
    Clear();
    GFX_setPolygonType(uint32_t(type));
    const std::vector<int32_t> v = {-10, 2, 38, 0, 39, 39, 0, 30};
    std::vector<P> outline;
    for (size_t i = 0; i < v.size(); i += 2) outline.push_back({v[i] << 16, v[i + 1] << 16});
    ASSERT_EQ(GFX_fillPolygon(4, v.data(), 0, 0), 0);
    const ChainReference ref(outline);
    EXPECT_EQ(Mismatches([&](int x, int y) {
                const bool in = type ? EvenOddInside(outline, x, y) : ChainInside(ref, x, y);
                return in && x >= 5 && x < 30 && y >= 6 && y < 33;
              }),
              0);
  }
}

TEST_F(PackedRaster, WidePenSpanLists) {
  Make(64, 64);
  uint16_t list[2 * 64];
  PACK_spanList spans{0, 0, list};
  // Pen 3 x 3 from (0, 0) to (0, 10): 13 entries of (0, 3) from scanline 0.
  EXPECT_EQ(PACK_lineSpans(spans, 0, 0, 0, Fx(10), 2, 2), 3);
  EXPECT_EQ(spans.count, 13);
  EXPECT_EQ(spans.y, 0);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(list[2 * i], 0);
    EXPECT_EQ(list[2 * i + 1], 3);
  }

  // Sloped lines, down and up: each scanline covers exactly the pixels swept by the pen
  // rectangle with its top-left corner on a pixel of the plain line.
  for (auto [x1, y1, x2, y2] : {std::array{3, 4, 40, 20}, {3, 40, 40, 20}, {5, 5, 12, 50}, {5, 50, 12, 5}}) {
    for (auto [penH, penW] : {std::pair{0, 0}, {2, 3}, {4, 1}}) {
      const int h = penH, w = penW;  // plain copies: lambdas may not capture structured bindings
      SCOPED_TRACE(std::to_string(x1) + "," + std::to_string(y1) + " pen " + std::to_string(h) + "x" + std::to_string(w));
      // The plain line's pixels from the 1 x 1 pen.
      Clear();
      GFX_setColor(1);
      GFX_setPenSize(1, 1);
      GFX_lineCoord(x1, y1, x2, y2);
      std::vector<std::pair<int, int>> pixels;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
          if (Drawn(x, y)) pixels.push_back({x, y});
      Clear();
      GFX_setPenSize(h + 1, w + 1);
      GFX_lineCoord(x1, y1, x2, y2);
      GFX_setPenSize(1, 1);
      EXPECT_EQ(Mismatches([&](int x, int y) {
                  for (auto [px, py] : pixels)
                    if (x >= px && x <= px + w && y >= py && y <= py + h) return true;
                  return false;
                }),
                0);
    }
  }
}

TEST_F(PackedRaster, WidePenLinesLongerThanTheScratchBuffer) {
  // More than 8192 scanlines used to stop the program; the list now gets memory of its own.
  Make(8, 9000);
  GFX_setColor(7);
  GFX_setPenSize(2, 2);
  GFX_lineCoord(1, 0, 1, 8990);
  EXPECT_TRUE(Drawn(1, 0) && Drawn(2, 8991) && Drawn(1, 4000));
  EXPECT_FALSE(Drawn(3, 100) || Drawn(1, 8992));
}

}  // namespace

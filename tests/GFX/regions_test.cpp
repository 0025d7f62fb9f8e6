/*
 * Tests the region algebra in two ways: small cases compare the row and edge lists literally, and
 * a seeded random test compares whole regions with sets of pixels. Regions are built from
 * rectangles or span lists, combined, and read back through traversal, point tests or the lists
 * themselves. Rectangles are half-open, with right and bottom outside. Each test frees the regions
 * it makes, which matters because the random test expects a live count of zero and the pool test
 * expects the blocks to go once nothing is held.
 */
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <vector>

#include "GFX/init.h"
#include "GFX/regions.h"

namespace {

// Random boxes start at 39 at most and are at most 7 long, so they end by 46 and fit this grid
// unmoved.
constexpr int kSize = 48;
using Pixels = std::bitset<kSize * kSize>;

// The classic 15-bit generator, seeded per test.
struct Rand {
  // Unsigned, so the multiplication wraps modulo 2^32 by definition and a seed gives the same
  // sequence on every platform.
  uint32_t state;
  // Returns 0 to n - 1 from bits 16 to 30 of the state; n must be positive.
  int next(int n) {
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF) % n;
  }
};

// Global because the traversal callback receives only the rectangle, with no argument for a
// destination.
std::vector<GFX_box> g_rects;
void Collect(const GFX_box* r) { g_rects.push_back(*r); }

// Clears the shared list first and returns a copy, so a result stays valid after the next
// traversal.
std::vector<GFX_box> Traverse(const GFX_region* r) {
  g_rects.clear();
  GFX_traverseRegion(r, Collect);
  return g_rects;
}

// The pixels of a region by traversal; false when two traversal rectangles overlap.
bool PixelsOf(const GFX_region* r, Pixels& out) {
  out.reset();
  for (const GFX_box& b : Traverse(r))
    for (int y = std::max(b.top, 0); y < std::min(b.bottom, kSize); ++y)
      for (int x = std::max(b.left, 0); x < std::min(b.right, kSize); ++x) {
        // A pixel already set belongs to an earlier rectangle; out is then left partly filled.
        if (out[y * kSize + x]) return false;
        out[y * kSize + x] = true;
      }
  return true;
}

// Does no clipping, so the box must lie within the grid.
void Fill(Pixels& p, const GFX_box& b) {
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x) p[y * kSize + x] = true;
}

// The draws happen left to right, in the declaration and in the braced list alike, so a seed
// always yields the same boxes.
GFX_box RandomBox(Rand& rnd) {
  int l = rnd.next(40), t = rnd.next(40);
  return {l, t, l + rnd.next(8), t + rnd.next(8)};  // may be empty
}

// Gives an empty list for a plain rectangle, which is held in the region's bounds with no rows.
std::vector<int> RowYs(const GFX_region* r) {
  std::vector<int> ys;
  for (const GFX_row* row = r->rows; row; row = row->next) ys.push_back(row->y);
  return ys;
}

// The edges pair up as start and end of spans: 0, 10, 20, 30 means x 0 to 9 and 20 to 29.
std::vector<int> EdgesOf(const GFX_row* row) {
  std::vector<int> xs;
  for (const GFX_edge* e = row->edges; e; e = e->next) xs.push_back(e->x);
  return xs;
}

}  // namespace

TEST(Regions, UnionOfOverlappingRectangles) {
  GFX_region* r = GFX_rgnSolidRect(0, 0, 10, 10);
  GFX_region* s = GFX_rgnSolidRect(5, 5, 15, 15);
  EXPECT_EQ(GFX_unionRegion(r, s), 1);
  EXPECT_EQ(RowYs(r), (std::vector<int>{0, 5, 10, 15}));
  EXPECT_EQ(EdgesOf(r->rows), (std::vector<int>{0, 10}));
  EXPECT_EQ(EdgesOf(r->rows->next), (std::vector<int>{0, 15}));
  EXPECT_EQ(EdgesOf(r->rows->next->next), (std::vector<int>{5, 15}));
  // The row at 15 has no edges and only ends the band above it, so four rows give three
  // rectangles.
  EXPECT_EQ(r->rows->next->next->next->edges, nullptr);
  auto rects = Traverse(r);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].right, 10);
  EXPECT_EQ(rects[1].left, 0);
  EXPECT_EQ(rects[1].right, 15);
  EXPECT_EQ(rects[2].top, 10);
  EXPECT_EQ(rects[2].bottom, 15);
  EXPECT_EQ(r->right, 15);
  GFX_freeRegion(r);
  GFX_freeRegion(s);
}

TEST(Regions, TouchingRectanglesJoin) {
  GFX_region* r = GFX_rgnSolidRect(0, 0, 10, 5);
  GFX_box b = {10, 0, 20, 5};
  GFX_unionRegionRect(r, &b);
  // One span ends at x 10 where the other starts, so there is no gap and neither edge at 10
  // remains.
  EXPECT_EQ(EdgesOf(r->rows), (std::vector<int>{0, 20}));
  GFX_freeRegion(r);
}

TEST(Regions, EmptyResults) {
  GFX_region* a = GFX_rgnSolidRect(0, 0, 5, 5);
  GFX_region* b = GFX_rgnSolidRect(10, 10, 20, 20);
  GFX_region* sect = GFX_sectRegion(a, b);
  // Disjoint operands still give a region object, with no rows and a zero box.
  EXPECT_EQ(sect->rows, nullptr);
  EXPECT_EQ(sect->right, 0);
  GFX_box cover = {-1, -1, 30, 30};
  EXPECT_EQ(GFX_diffRegionRect(a, &cover), 1);
  EXPECT_EQ(a->rows, nullptr);
  // The bitwise or is zero only if all four bounds are zero.
  EXPECT_EQ(a->left | a->top | a->right | a->bottom, 0);
  EXPECT_EQ(GFX_diffRegion(a, b), 0);  // already empty
  GFX_box none = {3, 3, 3, 9};
  EXPECT_EQ(GFX_unionRegionRect(b, &none), 1);  // uniting nothing changes nothing
  EXPECT_EQ(b->rows, nullptr);
  for (GFX_region* r : {a, b, sect}) GFX_freeRegion(r);
}

TEST(Regions, OptimizeMergesOnlyEqualBands) {
  GFX_region* r = GFX_rgnSolidRect(0, 0, 10, 5);
  GFX_region* lower = GFX_rgnSolidRect(0, 5, 10, 8);
  GFX_unionRegion(r, lower);
  GFX_region* other = GFX_rgnSolidRect(20, 8, 30, 9);
  GFX_region* third = GFX_rgnSolidRect(0, 8, 10, 9);
  GFX_unionRegion(r, other);
  GFX_unionRegion(r, third);
  // Union leaves the row at 5 in place although its edges repeat those of the row at 0; merging is
  // left to GFX_optimizeRegion.
  EXPECT_EQ(RowYs(r), (std::vector<int>{0, 5, 8, 9}));
  GFX_optimizeRegion(r);
  EXPECT_EQ(RowYs(r), (std::vector<int>{0, 8, 9}));
  // The right-hand box was united first, yet the edges come out in ascending x.
  EXPECT_EQ(EdgesOf(r->rows->next), (std::vector<int>{0, 10, 20, 30}));
  for (GFX_region* x : {r, lower, other, third}) GFX_freeRegion(x);
}

TEST(Regions, AlgebraAgainstPixelSets) {
  Rand rnd{12345};
  for (int round = 0; round < 300; ++round) {
    Pixels want1, want2;
    GFX_region* r1 = GFX_newRegion();
    GFX_region* r2 = GFX_newRegion();
    // Counts down to 0 inclusive, so a region gets one to six boxes. Empty ones are passed to the
    // union too, and must change nothing.
    for (int i = rnd.next(6); i >= 0; --i) {
      GFX_box b = RandomBox(rnd);
      GFX_unionRegionRect(r1, &b);
      if (!GFX_isEmptyRect(&b)) Fill(want1, b);
    }
    for (int i = rnd.next(6); i >= 0; --i) {
      GFX_box b = RandomBox(rnd);
      GFX_unionRegionRect(r2, &b);
      if (!GFX_isEmptyRect(&b)) Fill(want2, b);
    }
    Pixels got;
    ASSERT_TRUE(PixelsOf(r1, got)) << round;
    ASSERT_EQ(got, want1) << round;

    // Union and difference change their first operand, so they work on copies; intersection
    // returns a new region and leaves r1 and r2 for the later checks.
    GFX_region* u = GFX_copyRegion(r1);
    GFX_unionRegion(u, r2);
    GFX_region* s = GFX_sectRegion(r1, r2);
    GFX_region* d = GFX_copyRegion(r1);
    GFX_diffRegion(d, r2);
    struct Check {
      const char* what;
      GFX_region* region;
      Pixels want;
    } checks[] = {{"union", u, want1 | want2}, {"intersection", s, want1 & want2}, {"difference", d, want1 & ~want2}};
    for (const Check& c : checks) {
      ASSERT_TRUE(PixelsOf(c.region, got)) << c.what << " " << round;
      ASSERT_EQ(got, c.want) << c.what << " " << round;
      for (int y = 0; y < kSize; y += 3)
        for (int x = 0; x < kSize; x += 3)
          ASSERT_EQ(GFX_ptInRegion(x, y, c.region), int(c.want[y * kSize + x])) << c.what << " " << round;
      // The bounding box holds every pixel.
      for (const GFX_box& b : Traverse(c.region)) {
        // An empty result passes its empty rectangle to the callback, and that has no pixels to
        // bound.
        if (GFX_isEmptyRect(&b)) continue;
        ASSERT_GE(b.left, c.region->left);
        ASSERT_GE(b.top, c.region->top);
        ASSERT_LE(b.right, c.region->right);
        ASSERT_LE(b.bottom, c.region->bottom);
      }
    }
    // Uniting a moved copy: r2 shifted by (dx, dy).
    const int dx = rnd.next(9) - 4, dy = rnd.next(9) - 4;
    // Pixels moved off the grid are dropped here, just as PixelsOf cuts the region's rectangles to
    // the grid.
    Pixels moved;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (want2[y * kSize + x] && x + dx >= 0 && x + dx < kSize && y + dy >= 0 && y + dy < kSize)
          moved[(y + dy) * kSize + x + dx] = true;
    GFX_region* shifted = GFX_copyRegion(r1);
    GFX_unionRegionOfs(shifted, r2, dx, dy);
    ASSERT_TRUE(PixelsOf(shifted, got)) << round;
    ASSERT_EQ(got, want1 | moved) << "moved union " << round;
    GFX_freeRegion(shifted);
    // Optimising keeps the pixels.
    GFX_optimizeRegion(u);
    ASSERT_TRUE(PixelsOf(u, got));
    ASSERT_EQ(got, want1 | want2) << round;
    for (GFX_region* r : {r1, r2, u, s, d}) GFX_freeRegion(r);
  }
  EXPECT_EQ(GFX_liveRegionCount(), 0u);
}

TEST(Regions, OffsetsCopiesSpansAndEquality) {
  GFX_region* a = GFX_rgnSolidRect(0, 0, 4, 4);
  GFX_region* b = GFX_rgnSolidRect(10, 10, 12, 12);
  GFX_unionRegionOfs(a, b, -5, 5);  // b moved to (5, 15)
  EXPECT_EQ(GFX_ptInRegion(6, 16, a), 1);
  // The point (11, 11) lies in b where it stands, so this shows that only the moved copy was
  // added.
  EXPECT_EQ(GFX_ptInRegion(11, 11, a), 0);
  GFX_region* c = GFX_copyRegion(a);
  EXPECT_EQ(GFX_equalRegion(a, c), 1);
  GFX_offsetRegion(c, 100, 0);
  EXPECT_EQ(GFX_equalRegion(a, c), 0);
  EXPECT_EQ(GFX_ptInRegion(106, 16, c), 1);
  EXPECT_EQ(c->left, 100);
  GFX_region* plain = GFX_rgnSolidRect(0, 0, 4, 4);
  EXPECT_EQ(GFX_equalRegion(plain, a), 0);  // rows never equal a plain rectangle
  GFX_region* plain2 = GFX_rgnSolidRect(0, 0, 4, 4);
  EXPECT_EQ(GFX_equalRegion(plain, plain2), 1);
  // One pair of x bounds a line from y 20: x 3 to 6, then 2 to 8, then 5 alone. The bounds are
  // therefore 2 and 9, and a closing row follows at 23.
  const uint16_t pairs[] = {3, 7, 2, 9, 5, 6};
  GFX_spanList spans = {3, 20, pairs};
  GFX_region* fromSpans = GFX_regionFromSpans(&spans);
  EXPECT_EQ(fromSpans->left, 2);
  EXPECT_EQ(fromSpans->right, 9);
  EXPECT_EQ(RowYs(fromSpans), (std::vector<int>{20, 21, 22, 23}));
  EXPECT_EQ(GFX_ptInRegion(8, 21, fromSpans), 1);
  EXPECT_EQ(GFX_ptInRegion(8, 22, fromSpans), 0);
  GFX_region* empty = GFX_newRegion();
  GFX_offsetRegion(empty, 5, 5);
  // Offsetting an empty region leaves its bounds at zero.
  EXPECT_EQ(empty->left, 0);
  EXPECT_EQ(Traverse(empty).size(), 1u);  // a plain region passes its rectangle, even empty
  for (GFX_region* r : {a, b, c, plain, plain2, fromSpans, empty}) GFX_freeRegion(r);
}

TEST(Regions, PoolsGrowByBlocksAndOutliveShutdownWhileRegionsLive) {
  // Shuts down and sets the pools up anew, so that the edge count below starts from a known state:
  // 500 edges fit the blocks present and the next one adds a block.
  GFX_exit();
  GFX_initRegionPools();
  const uint32_t blocks = GFX_edgePool().blockCount;
  std::vector<GFX_edge*> edges;
  for (int i = 0; i < 500; ++i) edges.push_back(GFX_newEdge());
  EXPECT_EQ(GFX_edgePool().blockCount, blocks);
  edges.push_back(GFX_newEdge());
  EXPECT_EQ(GFX_edgePool().blockCount, blocks + 1);
  for (GFX_edge* e : edges) GFX_freeEdge(e);

  GFX_region* held = GFX_rgnSolidRect(0, 0, 5, 5);
  GFX_box b = {5, 0, 9, 5};
  // The union turns the plain rectangle into rows and edges, so the held region depends on those
  // pools as well.
  GFX_unionRegionRect(held, &b);
  int id = -1, mode = -1;
  GFX_init(&id, &mode, "");  // restarts the core: the held region must stay usable
  GFX_exit();
  EXPECT_NE(GFX_regionPool().blocks, nullptr);
  EXPECT_EQ(GFX_ptInRegion(7, 2, held), 1);
  GFX_freeRegion(held);
  // With the last region freed, this second exit can release the blocks that the first one had to
  // keep.
  GFX_exit();
  EXPECT_EQ(GFX_regionPool().blocks, nullptr);
}

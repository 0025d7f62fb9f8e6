// The HUD's 8-bit polygon filler against a plain reference: every pixel whose centre lies inside
// a convex polygon is filled exactly once, polygons sharing edges leave neither gaps nor
// overlaps, spans are cut to the bitmap, and textured fills map the source affinely without
// reading outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "game/hud/poly_fill.h"

namespace {

constexpr int kSize = 64;
constexpr int32_t kOne = 65536;

FillCorner At(double x, double y, double u = 0, double v = 0) {
  return FillCorner{int32_t(std::lround(x * kOne)), int32_t(std::lround(y * kOne)), int32_t(std::lround(u * kOne)),
                    int32_t(std::lround(v * kOne))};
}

// The reference: a pixel is inside when an odd number of edges cross its centre's row at or
// left of the centre, each edge spanning its rows from its top end (included) to its bottom
// end (excluded). Exact integer comparisons, no division.
bool ReferenceInside(const std::vector<FillCorner>& c, int px, int py) {
  const int64_t xc = int64_t{px} * kOne + kOne / 2, yc = int64_t{py} * kOne + kOne / 2;
  int crossings = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    FillCorner a = c[i], b = c[(i + 1) % c.size()];
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    if (yc < a.y || yc >= b.y) continue;
    const __int128 left = static_cast<__int128>(xc - a.x) * (int64_t{b.y} - a.y);
    const __int128 right = static_cast<__int128>(yc - a.y) * (int64_t{b.x} - a.x);
    crossings += left >= right;
  }
  return crossings % 2 == 1;
}

// Each pixel's fill count for one polygon (counts added to `counts`).
void Fill(const std::vector<FillCorner>& c, std::vector<int>& counts) {
  std::vector<uint8_t> bitmap(kSize * kSize, 0);
  FillPolygon(FillTarget{bitmap.data(), kSize, kSize, kSize}, c.data(), int(c.size()), 1);
  for (size_t i = 0; i < bitmap.size(); ++i) counts[i] += bitmap[i];
}

void ExpectMatchesReference(const std::vector<FillCorner>& c, const char* what) {
  std::vector<int> counts(kSize * kSize, 0);
  Fill(c, counts);
  int mismatches = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (counts[size_t(y) * kSize + size_t(x)] != int(ReferenceInside(c, x, y)) && ++mismatches < 5)
        ADD_FAILURE() << what << ": pixel " << x << "," << y;
  EXPECT_EQ(mismatches, 0) << what;
}

// A random convex polygon: corners at increasing angles around a centre, off the pixel grid.
std::vector<FillCorner> RandomConvex(std::mt19937& rng, int corners) {
  std::uniform_real_distribution<double> centre(16, 48), radius(2, 30), turn(0.2, 1.9);
  const double cx = centre(rng), cy = centre(rng), r = radius(rng);
  std::vector<double> angles;
  double a = turn(rng);
  for (int i = 0; i < corners; ++i, a += 2 * M_PI / corners) angles.push_back(a + turn(rng) * 0.3);
  std::vector<FillCorner> out;
  for (double t : angles) out.push_back(At(cx + r * std::cos(t), cy + r * std::sin(t)));
  return out;
}

TEST(PolyFill, ShapesMatchTheReference) {
  const struct {
    const char* what;
    std::vector<FillCorner> corners;
  } cases[] = {
      {"square on the grid", {At(8, 8), At(24, 8), At(24, 24), At(8, 24)}},
      {"square through pixel centres", {At(8.5, 8.5), At(24.5, 8.5), At(24.5, 24.5), At(8.5, 24.5)}},
      {"the other way round", {At(8.5, 8.5), At(8.5, 24.5), At(24.5, 24.5), At(24.5, 8.5)}},
      {"diamond", {At(32, 2), At(62, 32), At(32, 62), At(2, 32)}},
      {"rotated square", {At(20.3, 5.1), At(50.7, 17.9), At(37.9, 48.3), At(7.5, 35.5)}},
      {"sliver", {At(3.2, 10.1), At(60.9, 12.4), At(60.95, 12.9), At(3.25, 10.6)}},
      {"triangle", {At(1.7, 60.2), At(33.3, 3.9), At(62.1, 44.4)}},
      {"past every edge", {At(-30, -20), At(90, -10), At(100, 80), At(-20, 90)}},
      {"partly off the left and top", {At(-5.5, -5.5), At(20.2, -3.1), At(18.8, 22.4), At(-4.9, 19.9)}},
      {"smaller than a pixel", {At(10.2, 10.2), At(10.8, 10.2), At(10.8, 10.8), At(10.2, 10.8)}},
      {"a pixel's centre only", {At(10.5, 10.5), At(11.5, 10.5), At(11.5, 11.5), At(10.5, 11.5)}},
      {"zero area", {At(10, 10), At(20, 20), At(30, 30)}},
  };
  for (const auto& c : cases) ExpectMatchesReference(c.corners, c.what);
  std::mt19937 rng(1234);
  for (int i = 0; i < 300; ++i) ExpectMatchesReference(RandomConvex(rng, 3 + i % 6), "random convex");
}

// A square cut into four quads round an inner point, and into a grid of sheared cells: each
// pixel inside the square is filled exactly once.
TEST(PolyFill, PolygonsSharingEdgesFillEachPixelOnce) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> jitter(-3.7, 3.7);
  for (int round = 0; round < 50; ++round) {
    const FillCorner tl = At(6.25, 6.25), tr = At(57.75, 6.25), br = At(57.75, 57.75), bl = At(6.25, 57.75);
    const FillCorner top = At(32 + jitter(rng), 6.25), right = At(57.75, 32 + jitter(rng));
    const FillCorner bottom = At(32 + jitter(rng), 57.75), left = At(6.25, 32 + jitter(rng));
    const FillCorner inner = At(32 + jitter(rng), 32 + jitter(rng));
    std::vector<int> counts(kSize * kSize, 0);
    Fill({tl, top, inner, left}, counts);
    Fill({top, tr, right, inner}, counts);
    Fill({inner, right, br, bottom}, counts);
    Fill({bl, left, inner, bottom}, counts);  // wound the other way
    const std::vector<FillCorner> whole = {tl, tr, br, bl};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        ASSERT_EQ(counts[size_t(y) * kSize + size_t(x)], int(ReferenceInside(whole, x, y))) << round << ": " << x << "," << y;
  }
  // A 6 x 6 grid of points shaken off the pixel grid (little enough that each cell stays
  // convex), its cells filled as quads.
  std::uniform_real_distribution<double> shake(-2.5, 2.5);
  for (int round = 0; round < 20; ++round) {
    FillCorner grid[6][6];
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) {
        const bool edge = i == 0 || j == 0 || i == 5 || j == 5;
        grid[j][i] = At(4 + 11 * i + (edge ? 0 : shake(rng)), 4 + 11 * j + (edge ? 0 : shake(rng)));
      }
    std::vector<int> counts(kSize * kSize, 0);
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) Fill({grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]}, counts);
    const std::vector<FillCorner> whole = {grid[0][0], grid[0][5], grid[5][5], grid[5][0]};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        ASSERT_EQ(counts[size_t(y) * kSize + size_t(x)], int(ReferenceInside(whole, x, y))) << round << ": " << x << "," << y;
  }
}

TEST(PolyFill, BadInputsFillNothing) {
  std::vector<uint8_t> bitmap(kSize * kSize, 0);
  const FillTarget target{bitmap.data(), kSize, kSize, kSize};
  const std::vector<FillCorner> nine(9, At(5, 5));
  const FillCorner square[4] = {At(8, 8), At(24, 8), At(24, 24), At(8, 24)};
  FillPolygon(target, square, 2, 1);
  FillPolygon(target, nine.data(), 9, 1);
  FillPolygon(FillTarget{nullptr, kSize, kSize, kSize}, square, 4, 1);
  FillPolygon(FillTarget{bitmap.data(), 0, 0, kSize}, square, 4, 1);
  const uint8_t source[4] = {1, 2, 3, 4};
  FillTexturedPolygon(target, square, 4, FillSource{nullptr, 2, 2});
  FillTexturedPolygon(target, square, 4, FillSource{source, 0, 2});
  for (uint8_t b : bitmap) ASSERT_EQ(b, 0);
}

// The pitch is kept: rows of a wider buffer beyond the width are never written.
TEST(PolyFill, SpansStayInsideTheWidthOfAPitchedBitmap) {
  std::vector<uint8_t> bitmap(size_t(kSize) * 80, 0);
  const FillCorner big[4] = {At(-10, -10), At(100, -10), At(100, 100), At(-10, 100)};
  FillPolygon(FillTarget{bitmap.data(), kSize, kSize, 80}, big, 4, 7);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(bitmap[size_t(y) * 80 + size_t(x)], x < kSize ? 7 : 0) << x << "," << y;
}

class TexturedFill : public ::testing::Test {
 protected:
  TexturedFill() {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) source[size_t(y) * 32 + size_t(x)] = uint8_t(y * 7 + x * 3 + 1);
  }
  uint8_t Src(int x, int y) const { return source[size_t(y) * 32 + size_t(x)]; }
  void FillQuad(const FillCorner (&c)[4]) {
    FillTexturedPolygon(FillTarget{bitmap.data(), kSize, kSize, kSize}, c, 4, FillSource{source.data(), 32, 32});
  }
  uint8_t Out(int x, int y) const { return bitmap[size_t(y) * kSize + size_t(x)]; }

  std::vector<uint8_t> source = std::vector<uint8_t>(32 * 32);
  std::vector<uint8_t> bitmap = std::vector<uint8_t>(kSize * kSize, 0);
};

TEST_F(TexturedFill, OneToOneCopiesTheSource) {
  FillQuad({At(0, 0, 0, 0), At(32, 0, 32, 0), At(32, 32, 32, 32), At(0, 32, 0, 32)});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Out(x, y), Src(x, y)) << x << "," << y;
  EXPECT_EQ(Out(32, 0), 0);
  EXPECT_EQ(Out(0, 32), 0);
}

TEST_F(TexturedFill, QuarterTurnAndDoubleSize) {
  // u = y, v = 32 - x: the pixel (x, y) shows the source's column y of row 31 - x.
  FillQuad({At(0, 0, 0, 32), At(32, 0, 0, 0), At(32, 32, 32, 0), At(0, 32, 32, 32)});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Out(x, y), Src(y, 31 - x)) << x << "," << y;
  FillQuad({At(0, 0, 0, 0), At(64, 0, 32, 0), At(64, 64, 32, 32), At(0, 64, 0, 32)});
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(Out(x, y), Src(x / 2, y / 2)) << x << "," << y;
}

// A map reaching past the source reads its edge pixels instead of memory beyond it.
TEST_F(TexturedFill, ReadsAreHeldInsideTheSource) {
  FillQuad({At(0, 0, -40, -40), At(64, 0, 80, -40), At(64, 64, 80, 80), At(0, 64, -40, 80)});
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = -40 + (x + 0.5) * 120.0 / 64, v = -40 + (y + 0.5) * 120.0 / 64;
      const int sx = std::clamp(int(std::floor(u)), 0, 31), sy = std::clamp(int(std::floor(v)), 0, 31);
      ASSERT_EQ(Out(x, y), Src(sx, sy)) << x << "," << y;
    }
  }
}

}  // namespace

#include "tools/imagegen/city_map.h"

#include <cmath>
#include <cstdint>

namespace {

// Map 7's layout as tools/meshgen builds it (content/city7/models.txt: 8 x 8 blocks of 8000
// units), loaded by the mission at scale 1.5.
constexpr int kBlocks = 8;
constexpr double kBlockSize = 8000 * 1.5;
constexpr double kStreet = kBlockSize * 0.25;
constexpr double kHalfStreet = kStreet / 2;
constexpr double kHalfCity = kBlocks * kBlockSize / 2;
constexpr double kWorldHalf = 196608;

// Palette indices.
enum : uint8_t {
  kGround = 1,
  kGrass = 2,
  kStreetColour = 3,
  kMiddleLine = 4,
  kKerb = 5,
  kTowerGlass = 6,
  kRoof = 7,  // 7..10 by the block's shade
  kOutline = 11,
};

void SetEntry(Picture* p, int index, int r, int g, int b) {
  p->palette[index * 3] = uint8_t(r);
  p->palette[index * 3 + 1] = uint8_t(g);
  p->palette[index * 3 + 2] = uint8_t(b);
}

// What the city shows at a world point.
uint8_t CityAt(double x, double z) {
  if (x < -kHalfCity || x >= kHalfCity || z < -kHalfCity || z >= kHalfCity) return kGround;
  const int i = int((x + kHalfCity) / kBlockSize), j = int((z + kHalfCity) / kBlockSize);
  const double lx = x + kHalfCity - i * kBlockSize, lz = z + kHalfCity - j * kBlockSize;
  const bool streetX = lx < kHalfStreet || lx >= kBlockSize - kHalfStreet;
  const bool streetZ = lz < kHalfStreet || lz >= kBlockSize - kHalfStreet;
  if (streetX || streetZ) {
    // The middle line where two blocks' half streets meet, kerbs at the blocks' edges.
    const double toMiddleX = std::fmin(lx, kBlockSize - lx), toMiddleZ = std::fmin(lz, kBlockSize - lz);
    if ((streetX && !streetZ && toMiddleX < kStreet * 0.06) || (streetZ && !streetX && toMiddleZ < kStreet * 0.06))
      return kMiddleLine;
    return kStreetColour;
  }
  const double in = kHalfStreet;
  if (lx < in + kStreet * 0.1 || lx >= kBlockSize - in - kStreet * 0.1 || lz < in + kStreet * 0.1 ||
      lz >= kBlockSize - in - kStreet * 0.1)
    return kKerb;
  const bool tower = (i * kBlocks + j) % 7 == 3;
  if (tower) {
    const double r = (kBlockSize - kStreet) * 0.3;
    const double d = std::hypot(lx - kBlockSize / 2, lz - kBlockSize / 2);
    if (d < r) return d > r - kStreet * 0.12 ? kOutline : kTowerGlass;
    return kGrass;
  }
  // Two buildings side by side across x with a gap of grass between them.
  const double mid = kBlockSize / 2;
  const bool left = lx >= in && lx < mid - in / 2, right = lx >= mid + in / 2 && lx < kBlockSize - in;
  if (!left && !right) return kGrass;
  const int pick = (i * 7 + j * 3) % 11;
  return uint8_t(kRoof + pick % 4);
}

}  // namespace

bool MakeCityMap(int w, int h, Picture* p) {
  if (w < 16 || h < 16) return false;
  p->width = w;
  p->height = h;
  p->pixels.assign(size_t(w) * size_t(h), 0);
  // Every entry but 0 gets the ground colour, so the planner's darkest and brightest entries
  // are colours the map really uses.
  for (int i = 1; i < 256; ++i) SetEntry(p, i, 52, 60, 40);
  for (int c = 0; c < 3; ++c) p->palette[c] = 0;
  SetEntry(p, kGrass, 60, 120, 48);
  SetEntry(p, kStreetColour, 100, 100, 96);
  SetEntry(p, kMiddleLine, 224, 200, 80);
  SetEntry(p, kKerb, 148, 148, 140);
  SetEntry(p, kTowerGlass, 96, 160, 220);
  SetEntry(p, kRoof, 180, 172, 160);
  SetEntry(p, kRoof + 1, 160, 152, 140);
  SetEntry(p, kRoof + 2, 140, 132, 120);
  SetEntry(p, kRoof + 3, 120, 112, 100);
  SetEntry(p, kOutline, 24, 36, 56);
  SetEntry(p, 12, 252, 252, 252);  // the planner's brightest: its marks and cursor
  for (int row = 0; row < h; ++row) {
    const double z = (row + 0.5) / h * 2 * kWorldHalf - kWorldHalf;
    for (int col = 0; col < w; ++col) {
      const double x = (col + 0.5) / w * 2 * kWorldHalf - kWorldHalf;
      p->pixels[size_t(row) * size_t(w) + size_t(col)] = CityAt(x, z);
    }
  }
  return true;
}

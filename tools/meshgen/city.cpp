#include "tools/meshgen/city.h"

namespace meshgen {

namespace {

// The city's textures (the demo city texture database names them) and the world units one
// repeat of each covers.
constexpr const char* kGrass = "GRASS";
constexpr const char* kRoad = "ROAD";
constexpr const char* kRoof = "ROOF";
constexpr const char* kWalls[] = {"WALL", "BRICK"};
constexpr const char* kTowerWall = "GLASS";
constexpr float kWallTile = 2800;  // four floors of windows
constexpr float kGrassTile = 1000;
constexpr uint32_t kLight = 0xE0E0E0;  // the shade the pictures are drawn in
// Texture word bits the model loader turns into polygon flags: translucent (0x04) and the
// canopy group (0x240), the two groups the console words `translucent` and `canopy` hide.
constexpr uint32_t kTranslucentBit = 1u << 24;
constexpr uint32_t kCanopyBit = 1u << 26;
constexpr int32_t kFirstStructureMaterial = 1000;

}  // namespace

void BuildCity(ModelBuilder& b, int blocks, float size) {
  const float street = size * 0.25f;
  const float half = float(blocks) * size / 2;
  const float in = street / 2;  // each cell's share of the streets round it
  const uint32_t grass = b.Texture(kGrass), road = b.Texture(kRoad), roof = b.Texture(kRoof);
  // A road picture runs along u with its kerbs at v = 0 and 1: one repeat covers a street's
  // width, so the two half streets of neighbouring cells meet at the middle line.
  auto roadUv = [&](float along, float across) { return Float2{along / street, (across + half + in) / street}; };
  auto alongX = [&](float xa, float xb, float za, float zb) {
    b.Polygon({{xa, 0, za}, {xb, 0, za}, {xb, 0, zb}, {xa, 0, zb}}, kLight, road,
              {roadUv(xa, za), roadUv(xb, za), roadUv(xb, zb), roadUv(xa, zb)});
  };
  auto alongZ = [&](float xa, float xb, float za, float zb) {
    b.Polygon({{xa, 0, za}, {xb, 0, za}, {xb, 0, zb}, {xa, 0, zb}}, kLight, road,
              {roadUv(za, xa), roadUv(za, xb), roadUv(zb, xb), roadUv(zb, xa)});
  };
  // Crossings: plain asphalt from the picture's quarter between kerb and middle line.
  auto crossing = [&](float xa, float xb, float za, float zb) {
    b.Polygon({{xa, 0, za}, {xb, 0, za}, {xb, 0, zb}, {xa, 0, zb}}, kLight, road,
              {{0.1f, 0.15f}, {0.4f, 0.15f}, {0.4f, 0.35f}, {0.1f, 0.35f}});
  };
  for (int i = 0; i < blocks; ++i) {
    for (int j = 0; j < blocks; ++j) {
      const float x0 = -half + float(i) * size, z0 = -half + float(j) * size;
      const float x1 = x0 + size, z1 = z0 + size;
      // The ground of the cell: grass inside, half streets along the edges, crossings at the
      // corners.
      b.Face({{x0 + in, 0, z0 + in}, {x1 - in, 0, z0 + in}, {x1 - in, 0, z1 - in}, {x0 + in, 0, z1 - in}},
             kLight, grass, kGrassTile);
      alongX(x0 + in, x1 - in, z0, z0 + in);
      alongX(x0 + in, x1 - in, z1 - in, z1);
      alongZ(x0, x0 + in, z0 + in, z1 - in);
      alongZ(x1 - in, x1, z0 + in, z1 - in);
      crossing(x0, x0 + in, z0, z0 + in);
      crossing(x1 - in, x1, z0, z0 + in);
      crossing(x0, x0 + in, z1 - in, z1);
      crossing(x1 - in, x1, z1 - in, z1);
      // A block of buildings on each cell: heights vary by position, every seventh is a tower.
      const int pick = (i * 7 + j * 3) % 11;
      const bool tower = (i * blocks + j) % 7 == 3;
      const float height = tower ? size * 3.0f : size * (0.4f + 0.15f * float(pick));
      const uint32_t shade = kLight - uint32_t(pick % 4) * 0x080808;
      if (tower) {
        const Skin skin{b.Texture(kTowerWall), roof, kWallTile};
        b.Prism({x0 + size / 2, 0, z0 + size / 2}, (size - street) * 0.3f, height, 8, kLight, skin);
      } else {
        const Skin skin{b.Texture(kWalls[pick % 2]), roof, kWallTile};
        const float mid = x0 + size / 2;
        b.Box({x0 + in, -height, z0 + in}, {mid - in / 2, 0, z1 - in}, shade, skin);
        // The low building of the block just off the centre can be destroyed: the first
        // structure group of the map.
        if (i == blocks / 2 && j == blocks / 2) b.SetMaterialId(kFirstStructureMaterial);
        b.Box({mid + in / 2, -height * 0.6f, z0 + in}, {x1 - in, 0, z1 - in}, shade, skin);
        b.SetMaterialId(0);
        // A glass penthouse on the taller half.
        const float pad = in * 1.5f;
        b.Box({x0 + in + pad, -height - size * 0.2f, z0 + in + pad}, {mid - in / 2 - pad, -height, z1 - in - pad},
              kLight, b.Texture(kTowerWall) | kTranslucentBit);
      }
      if (tower) {
        // A canopy round the tower, two thirds up, reaching the kerbs of its block: the height
        // grid takes the highest surface of a cell, so a canopy over the street would bury the
        // street under it (walkers could not stand there and every shot there would end).
        const float r = (size - street) / 2, cx = x0 + size / 2, cz = z0 + size / 2, y = -size * 2.0f;
        // Seen from above and from below: one face each way.
        b.Polygon({{cx - r, y, cz - r}, {cx + r, y, cz - r}, {cx + r, y, cz + r}, {cx - r, y, cz + r}}, kLight,
                  roof | kCanopyBit, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        b.Polygon({{cx - r, y, cz + r}, {cx + r, y, cz + r}, {cx + r, y, cz - r}, {cx - r, y, cz - r}}, kLight,
                  roof | kCanopyBit, {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
      }
    }
  }
}

}  // namespace meshgen

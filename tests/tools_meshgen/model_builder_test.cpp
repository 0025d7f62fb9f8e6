// The model maker's textured solids: named textures written with the model, texture
// coordinates that tile each face the right way round, and the demo city and sky dome textured
// from the city texture database.
#include "tools/meshgen/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "obj3d/material_table.h"
#include "test_support.h"
#include "tools/meshgen/city.h"

namespace {

using meshgen::ModelBuilder;
using meshgen::Point;
using meshgen::Skin;

Float3 Corner(const CompiledMesh& m, const PolygonRecord& p, int k) { return m.vertices[size_t(p.vertex[k])]; }
Float2 Uv(const CompiledMesh& m, const PolygonRecord& p, int k) { return m.tverts[size_t(p.tvert[k])]; }
int Corners(const PolygonRecord& p) { return p.vertex[3] == -1 ? 3 : 4; }

// The names of the city texture database's list (content/textures/city.tx3list).
std::set<std::string> CityDatabaseNames() {
  std::set<std::string> names;
  const char* source = std::getenv("QUARN_SOURCE_DIR");
  if (!source) return names;
  std::ifstream in(std::string(source) + "/content/textures/city.tx3list");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name;
    if (words >> name && name[0] != '#') names.insert(name);
  }
  return names;
}

TEST(ModelBuilder, TextureNamesAreWrittenWithTheModelInFirstUseOrder) {
  testsupport::TempDir dir;
  ModelBuilder b;
  const uint32_t wall = b.Texture("WALL"), roof = b.Texture("ROOF");
  EXPECT_EQ(wall, 1u);
  EXPECT_EQ(roof, 2u);
  EXPECT_EQ(b.Texture("WALL"), 1u);  // a name already listed keeps its place
  b.Box({0, -10, 0}, {10, 0, 10}, 0xFFFFFF, Skin{wall, roof, 5});
  b.Polygon({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 0xFFFFFF);  // untextured stays 0
  ASSERT_TRUE(b.Write(dir.file("BOX")));
  EXPECT_EQ(MaterialCount(), 0);  // the next model starts with no names of this one

  const std::string bytes = testsupport::ReadFile(dir.file("BOX.3DB"));
  CompiledMesh read;
  read.Init(1);
  ASSERT_TRUE(read.Read3dbBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(read.materialNames, (std::vector<std::string>{"WALL", "ROOF"}));
  ASSERT_EQ(read.PolygonCount(), 7);
  EXPECT_EQ(read.polygons[0].texture, roof);  // top
  EXPECT_EQ(read.polygons[2].texture, wall);  // a side
  EXPECT_EQ(read.polygons[6].texture, 0u);
}

// Upright faces: v runs down from 0 at the top edge, u across, both over whole repeats; every
// side of a box turns the same way (a picture on one side is not mirrored against another).
TEST(ModelBuilder, BoxSidesTileWholeRepeatsTheSameWayRound) {
  ModelBuilder b;
  const uint32_t wall = b.Texture("WALL");
  // 30 wide in x, 10 deep in z, 20 high: tile 10 gives 3, 1 and 2 repeats.
  b.Box({0, -20, 0}, {30, 0, 10}, 0xFFFFFF, Skin{wall, 0, 10});
  const CompiledMesh& m = b.Mesh();
  for (int side = 2; side < 6; ++side) {
    SCOPED_TRACE(side);
    const PolygonRecord& p = m.polygons[size_t(side)];
    const Float3 n = m.normals[size_t(p.normal)];
    float uMax = 0, vMax = 0;
    for (int k = 0; k < 4; ++k) {
      const Float3 c = Corner(m, p, k);
      const Float2 t = Uv(m, p, k);
      EXPECT_FLOAT_EQ(t.v, c.y == -20 ? 0.0f : 2.0f);  // the top edge at v = 0
      uMax = std::max(uMax, t.u), vMax = std::max(vMax, t.v);
      // Across: u grows along (-nz, 0, nx) from 0.
      const float across = -n.z * c.x + n.x * c.z;
      for (int j = 0; j < 4; ++j) {
        const float other = -n.z * Corner(m, p, j).x + n.x * Corner(m, p, j).z;
        if (other > across + 0.5f) {
          EXPECT_LT(t.u, Uv(m, p, j).u);
        }
      }
    }
    EXPECT_FLOAT_EQ(uMax, std::fabs(n.z) > 0.5f ? 3.0f : 1.0f);
    EXPECT_FLOAT_EQ(vMax, 2.0f);
  }
}

TEST(ModelBuilder, DomeSkyRunsFromZenithToHorizonAndTheConeTakesTheGround) {
  ModelBuilder b;
  const uint32_t sky = b.Texture("SKY"), ground = b.Texture("GRASS");
  b.Dome(1000, 3, 8, 0xFFFFFF, sky, ground, 4);
  const CompiledMesh& m = b.Mesh();
  ASSERT_EQ(m.PolygonCount(), 3 * 8 + 8);
  for (const PolygonRecord& p : m.polygons) {
    ASSERT_TRUE(p.texture == sky || p.texture == ground);
    if (p.texture != sky) continue;
    for (int k = 0; k < Corners(p); ++k) {
      const Float2 t = Uv(m, p, k);
      // Inside the picture's rows; higher corners nearer the top row.
      EXPECT_GT(t.v, 0.0f);
      EXPECT_LT(t.v, 1.0f);
      const float height = -Corner(m, p, k).y / 1000;
      EXPECT_NEAR(t.v, 0.02f + 0.96f * (1 - std::asin(std::min(1.0f, height)) / 1.5707963f), 0.01f);
    }
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m.polygons[size_t(3 * 8 + i)].texture, ground);
}

// The city: every polygon names a texture of the city database (an untextured polygon would
// be drawn with the first texture of the whole table), streets and grass on the ground, walls
// and roofs on the buildings.
TEST(ModelBuilder, CityPolygonsAllCarryCityDatabaseTextures) {
  const std::set<std::string> database = CityDatabaseNames();
  ASSERT_FALSE(database.empty());
  ModelBuilder b;
  meshgen::BuildCity(b, 4, 8000);
  const CompiledMesh& m = b.Mesh();
  for (const std::string& name : m.materialNames) EXPECT_TRUE(database.count(name)) << name;
  std::set<std::string> onGround, above, translucent, canopies;
  for (const PolygonRecord& p : m.polygons) {
    // The texture word: the index in bits 0-23, the translucent (24) and canopy (26) bits.
    const uint32_t index = p.texture & 0x00FFFFFFu;
    ASSERT_EQ(p.texture & ~(0x00FFFFFFu | 1u << 24 | 1u << 26), 0u);
    ASSERT_GE(index, 1u);
    ASSERT_LE(index, m.materialNames.size());
    bool level = true;
    float top = 0;
    for (int k = 0; k < Corners(p); ++k) {
      level = level && Corner(m, p, k).y == Corner(m, p, 0).y;
      top = std::min(top, Corner(m, p, k).y);
    }
    const std::string& name = m.materialNames[index - 1];
    if (p.texture & 1u << 24) translucent.insert(name);
    if (p.texture & 1u << 26) {
      canopies.insert(name);
      EXPECT_TRUE(level);
    }
    if (level && top == 0) onGround.insert(name);
    else if (level) above.insert(name);
    else EXPECT_TRUE(name == "WALL" || name == "BRICK" || name == "GLASS") << name;
  }
  // The box bottoms lie on the ground too (the roof picture, never seen from above).
  EXPECT_EQ(onGround, (std::set<std::string>{"GRASS", "ROAD", "ROOF"}));
  // Above the ground: roofs, the canopies and the glass penthouses' tops and bottoms.
  EXPECT_EQ(above, (std::set<std::string>{"ROOF", "GLASS"}));
  EXPECT_EQ(translucent, std::set<std::string>{"GLASS"});
  EXPECT_EQ(canopies, std::set<std::string>{"ROOF"});
}

// A canopy stays over its own block, inside the kerbs: over a street it would be the highest
// surface of the ground grid's cells there, burying the street (no walker could stand on it and
// every shot flying along it would count as underground).
TEST(ModelBuilder, CityCanopiesKeepOffTheStreets) {
  constexpr int kBlocks = 4;
  constexpr float kSize = 8000, kHalf = kBlocks * kSize / 2, kKerb = kSize * 0.25f / 2;
  ModelBuilder b;
  meshgen::BuildCity(b, kBlocks, kSize);
  const CompiledMesh& m = b.Mesh();
  int canopies = 0;
  for (const PolygonRecord& p : m.polygons) {
    if (!(p.texture & 1u << 26)) continue;
    ++canopies;
    float cx = 0, cz = 0;
    for (int k = 0; k < Corners(p); ++k) cx += Corner(m, p, k).x / float(Corners(p)), cz += Corner(m, p, k).z / float(Corners(p));
    // The block under the canopy's middle and the kerbs round it.
    const float x0 = std::floor((cx + kHalf) / kSize) * kSize - kHalf, z0 = std::floor((cz + kHalf) / kSize) * kSize - kHalf;
    for (int k = 0; k < Corners(p); ++k) {
      const Float3 c = Corner(m, p, k);
      EXPECT_GE(c.x, x0 + kKerb) << "canopy " << canopies;
      EXPECT_LE(c.x, x0 + kSize - kKerb) << "canopy " << canopies;
      EXPECT_GE(c.z, z0 + kKerb) << "canopy " << canopies;
      EXPECT_LE(c.z, z0 + kSize - kKerb) << "canopy " << canopies;
    }
  }
  EXPECT_GT(canopies, 0);
}

}  // namespace

// The compiled model file: round trips, version 101, truncation and inconsistent counts, and
// the runtime model the load builds.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "model_fixture.h"
#include "obj3d/byte_io.h"
#include "obj3d/mesh_model.h"

using modeltest::ModelBuilder;
using modeltest::ModelDirTest;

namespace {

// Seven corners on seven vertices, with two polygons and two normals. The byte offsets and
// replaced counts in the tests below are worked out from these numbers, so a change here means
// changing them too. The square's texture word is index 3 with the translucent bit 24 set.
ModelBuilder TwoPolygonModel() {
  ModelBuilder b;
  b.Square(0, 0, 0, 100, 0);
  b.Triangle(50, -20, 10, 40, 152);
  b.m.polygons[0].texture = 3 | (1u << 24);
  return b;
}

// Sizes are asserted before the loops because the loops index b by a's length. A failed assertion
// leaves this helper but not the calling test. Texture vertices and normals are compared by count
// alone.
void ExpectSame(const CompiledMesh& a, const CompiledMesh& b) {
  ASSERT_EQ(a.polygons.size(), b.polygons.size());
  for (size_t i = 0; i < a.polygons.size(); ++i) {
    EXPECT_EQ(std::memcmp(&a.polygons[i], &b.polygons[i], sizeof(PolygonRecord)), 0) << i;
  }
  ASSERT_EQ(a.vertices.size(), b.vertices.size());
  for (size_t i = 0; i < a.vertices.size(); ++i) {
    EXPECT_EQ(a.vertices[i].x, b.vertices[i].x);
    EXPECT_EQ(a.vertices[i].y, b.vertices[i].y);
    EXPECT_EQ(a.vertices[i].z, b.vertices[i].z);
  }
  ASSERT_EQ(a.tverts.size(), b.tverts.size());
  ASSERT_EQ(a.colours.size(), b.colours.size());
  for (size_t i = 0; i < a.colours.size(); ++i) {
    EXPECT_EQ(std::memcmp(&a.colours[i], &b.colours[i], sizeof(ColourEntry)), 0);
  }
  ASSERT_EQ(a.normals.size(), b.normals.size());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a.box[i], b.box[i]);
  EXPECT_EQ(a.cornerCount, b.cornerCount);
}

// The header offsets of the six counts in a file with the given name block size.
size_t CountsOffset(size_t blockSize) { return 4 + 24 + 8 + blockSize; }

}  // namespace

TEST_F(ModelDirTest, Version102RoundTripKeepsEveryFieldAndTheMaterialNames) {
  // The names reach the file from the global material table, not from the builder, so they are
  // added before the model is written.
  AddMaterial("brick", "wall", 1);
  AddMaterial("Glass", nullptr, 2);
  ModelBuilder b = TwoPolygonModel();
  b.Write("pair");
  Relog();
  CompiledMesh back;
  back.Init(1.0f);
  ASSERT_TRUE(back.Read3db("pair"));
  EXPECT_EQ(back.version, 102);
  ExpectSame(b.m, back);
  // Names come back in upper case, in the order they were added.
  EXPECT_EQ(back.MaterialNames(), (std::vector<std::string>{"BRICK", "GLASS"}));
  // Written again, the bytes are the same.
  EXPECT_EQ(back.Bytes3db(), b.m.Bytes3db());
  // A second read into a state that holds data is refused.
  EXPECT_FALSE(back.Read3db("pair"));
}

TEST_F(ModelDirTest, Version101HasNoMaterialBlock) {
  ModelBuilder b = TwoPolygonModel();
  std::string bytes = b.m.Bytes3db();
  // Drop the material count and block size (both 0 here) and mark the file 101.
  bytes.erase(28, 8);
  // The version is a little-endian 32-bit number at the start of the file; 102 fits in its lowest
  // byte, so changing that byte is enough.
  bytes[0] = 101;
  testsupport::WriteFile("old.3DB", bytes);
  Relog();
  CompiledMesh back;
  back.Init(1.0f);
  ASSERT_TRUE(back.Read3db("old"));
  EXPECT_EQ(back.version, 101);
  EXPECT_TRUE(back.MaterialNames().empty());
  ExpectSame(b.m, back);
}

TEST(CompiledModelFile, EveryTruncationFailsCleanly) {
  AddMaterial("stone", nullptr, 0);
  const std::string bytes = TwoPolygonModel().m.Bytes3db();
  // The name is already in the bytes; clearing the table keeps it from reaching later tests.
  ClearMaterials();
  for (size_t n = 0; n < bytes.size(); ++n) {
    // A fresh mesh for each length: one that already held data would refuse the read for that
    // reason and hide a missed truncation.
    CompiledMesh m;
    m.Init(1.0f);
    EXPECT_FALSE(m.Read3dbBytes(reinterpret_cast<const uint8_t*>(bytes.data()), n)) << n;
    EXPECT_TRUE(m.polygons.empty());
  }
  // The control case: a reader that refused everything would pass the loop above.
  CompiledMesh whole;
  whole.Init(1.0f);
  EXPECT_TRUE(whole.Read3dbBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

TEST(CompiledModelFile, InconsistentCountsAndIndexesAreRefused) {
  const std::string good = TwoPolygonModel().m.Bytes3db();
  // With no materials the name block is empty, so the counts start at 4 + 24 + 8 = 36 and the
  // polygons at 60. In each 64-byte polygon the vertex indexes start at 8, texture vertices at 24,
  // colours at 40, and the normal index is at 56. The last case puts -2 in the triangle's fourth
  // vertex slot, where -1 would mean a triangle.
  const size_t counts = CountsOffset(0);
  const size_t polys = counts + 24;
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
  } cases[] = {
      {"material count beyond the block", 28, 1},
      {"name block beyond the file", 32, 0xFFFFFFF0u},
      {"corner count off by one", counts, 8},
      {"polygon count huge", counts + 4, 0xFFFFFFFFu},
      {"polygon count one more", counts + 4, 3},
      {"vertex count one less", counts + 8, 6},
      {"texture-vertex count zero", counts + 12, 0},
      {"colour count huge", counts + 16, 0x7FFFFFFFu},
      {"normal count one less", counts + 20, 1},
      {"vertex index beyond the table", polys + 8, 7},
      {"negative vertex index", polys + 12, 0xFFFFFFFEu},
      {"texture-vertex index beyond", polys + 24, 99},
      {"colour index beyond", polys + 40, 5},
      {"normal index beyond", polys + 56, 2},
      {"removed-polygon marker", polys + 64 + 20, 0xFFFFFFFEu},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    // Overwrites one 32-bit field, lowest byte first as the file stores it, leaving the length
    // unchanged.
    for (int i = 0; i < 4; ++i) bytes[c.offset + size_t(i)] = char(c.value >> (8 * i));
    CompiledMesh m;
    m.Init(1.0f);
    EXPECT_FALSE(m.Read3dbBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        << c.what;
  }
}

TEST(CompiledModelFile, NumbersThatAreNotFiniteOrPastTheBoxRangeAreRefused) {
  const std::string good = TwoPolygonModel().m.Bytes3db();
  const size_t polys = CountsOffset(0) + 24;
  // Two 64-byte polygons put the vertices at 60 + 128 = 188, and seven 12-byte vertices put the
  // texture vertices at 272. The normals end the file, so they are found from its end without the
  // sizes of the tables between.
  const size_t vertices = polys + 2 * 64, tverts = vertices + 7 * 12;
  const size_t normals = good.size() - 2 * 12;
  const float inf = INFINITY, nan = NAN;
  struct Case {
    const char* what;
    size_t offset;
    float value;
  } cases[] = {
      {"box corner at -1.7e38", 4, -1.7e38f},
      {"box corner past INT_MAX", 8, 3e9f},
      {"box corner past 2^30", 16, 1.2e9f},
      {"box corner at -2^31 - 256", 12, -2147483904.0f},
      {"box corner not a number", 24, nan},
      {"vertex infinite", vertices + 4, inf},
      {"vertex past 2^30", vertices + 8, -2.67e30f},
      {"normal longer than a unit", normals + 4, -2.67e30f},
      {"vertex not a number", vertices + 12 * 6 + 8, nan},
      {"texture vertex infinite", tverts, -inf},
      {"normal not a number", normals + 4, nan},
      {"plane distance infinite", polys + 60, inf},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    uint32_t bits;
    // Copies the float's bit pattern, so NaN and infinity go into the file unchanged.
    std::memcpy(&bits, &c.value, 4);
    for (int i = 0; i < 4; ++i) bytes[c.offset + size_t(i)] = char(bits >> (8 * i));
    CompiledMesh m;
    m.Init(1.0f);
    EXPECT_FALSE(m.Read3dbBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << c.what;
    EXPECT_TRUE(m.polygons.empty() && m.vertices.empty()) << c.what;
  }
  // The 52-byte file of version 0 whose first box corner is -1.7e38 and which holds nothing.
  std::string tiny(52, '\0');
  // Bytes 4 to 7 hold the first box corner, highest byte last; 0xFF there gives the bits
  // 0xFF000000, which is -2^127: finite, but far out of range.
  tiny[7] = char(0xFF);
  CompiledMesh m;
  m.Init(1.0f);
  EXPECT_FALSE(m.Read3dbBytes(reinterpret_cast<const uint8_t*>(tiny.data()), tiny.size()));
  // With the corner back at zero the empty file is valid. The same mesh is used again, so a
  // refused read must leave it able to take another.
  tiny[7] = 0;
  EXPECT_TRUE(m.Read3dbBytes(reinterpret_cast<const uint8_t*>(tiny.data()), tiny.size()));
  // The box is checked as scaled: 3e8 read at ten times its size is past the range.
  std::string scaled = good;
  // Unscaled, 3e8 is below the 2^30 limit (about 1.07e9); times ten it is 3e9.
  const float corner = 3e8f;
  uint32_t bits;
  std::memcpy(&bits, &corner, 4);
  for (int i = 0; i < 4; ++i) scaled[4 + size_t(i)] = char(bits >> (8 * i));
  CompiledMesh one, ten;
  one.Init(1.0f);
  ten.Init(10.0f);
  EXPECT_TRUE(one.Read3dbBytes(reinterpret_cast<const uint8_t*>(scaled.data()), scaled.size()));
  EXPECT_FALSE(ten.Read3dbBytes(reinterpret_cast<const uint8_t*>(scaled.data()), scaled.size()));
}

// From INT32_MAX - 39 upwards, adding 40 no longer fits in 32 bits, yet the result must still be
// the bright end. Fractions are cut off: -39 gives 1 x 0.9 = 0, and 215 gives 255 x 0.9 = 229.
TEST(CompiledModelFile, CornerColoursAtTheEndsOfTheIntRange) {
  struct Case {
    int32_t channel;
    uint32_t value;  // (channel + 40) kept to 0..255, times 0.9
  } cases[] = {{INT32_MAX, 229}, {INT32_MAX - 39, 229}, {INT32_MIN, 0}, {-40, 0}, {-39, 0}, {0, 36}, {215, 229}};
  for (const Case& c : cases) {
    // The shift is not masked, so this also requires the bits above red to be zero.
    EXPECT_EQ(LoadedCornerRgb(ColourEntry{0, c.channel, 0, 0, 0}) >> 16, c.value) << c.channel;
    EXPECT_EQ(LoadedCornerRgb(ColourEntry{0, 0, 0, c.channel, 0}) & 255, c.value) << c.channel;
  }
}

// Flags come either from the high bits of the word or from certain index values, such as 240, 249
// and 252 to 255. An index that selects a flag is still returned unchanged.
TEST(CompiledModelFile, TextureWordDecodeTable) {
  // The index 1..199 does not hide the polygon: named textures use those indexes.
  struct Case {
    uint32_t word;
    int32_t flags, index;
  } cases[] = {
      {0, 0, 0},
      {5, 0, 5},
      {199, 0, 199},
      {1u << 24 | 7, kPolyTranslucent, 7},
      {1u << 25, kPolyAnimColours, 0},
      {1u << 26, 0x240, 0},
      {1u << 27, 0x400, 0},
      {1u << 28, kPolyColourKey, 0},
      {4000, 0x400, 4000},
      {253, 0x240, 253},
      {254, kPolyColourKey, 254},
      {255, kPolyTranslucent, 255},
      {252, kPolyAnimColours, 252},
      {240, kPolyAnimColours, 240},
      {249, kPolyAnimColours, 249},
      {250, 0, 250},
      {239, 0, 239},
  };
  for (const Case& c : cases) {
    // No case expects -1, so a decode that failed to store the index would show up.
    int32_t index = -1;
    EXPECT_EQ(DecodeTextureWord(c.word, &index), c.flags) << c.word;
    EXPECT_EQ(index, c.index) << c.word;
  }
}

TEST(CompiledModelFile, RuntimeModelFromTheRecords) {
  ModelBuilder b = TwoPolygonModel();
  b.m.colours[0] = {7, 300, -50, 100, 0};  // clamped after +40
  // The load alpha is global state that the build reads. It is set back before the first
  // assertion, so a failure that ends the test early cannot leave it at 200 for later tests.
  SetMeshLoadAlpha(200);
  auto model = BuildMeshModel(b.m);
  SetMeshLoadAlpha(0);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->polygonCount, 2);
  EXPECT_EQ(model->cornerCount, 7);
  const MeshPolygon& quad = model->polygons[0];
  EXPECT_EQ(quad.flags, kPolyFour | kPolyTranslucent);
  EXPECT_EQ(quad.texture, 3);
  // The alpha stays 0xFF here although the load alpha is 200, which does show in the triangle's
  // corner below.
  EXPECT_EQ(quad.colours[0]->packed, 0xFF818181u);  // translucent polygons are grey
  const MeshPolygon& tri = model->polygons[1];
  EXPECT_EQ(tri.flags, kPolyThree);
  EXPECT_EQ(tri.tag, 152);
  // Colour entry 1: red 1 + 40, green 100 + 40, blue 200 + 40, each x 0.9; alpha 200.
  EXPECT_EQ(tri.colours[0]->packed, 200u << 24 | 36u << 16 | 126u << 8 | 216u);
  // Size: twice the largest squared corner distance from corner 0 (40, 0, 0) -> 2 * 1600.
  EXPECT_FLOAT_EQ(tri.lightReach, 3200.0f);
  // Plane offset: -(normal . corner 0).
  const MeshVertex& c0 = *tri.corners[0];
  EXPECT_FLOAT_EQ(tri.planeOffset, -(tri.plane->nx * c0.x + tri.plane->ny * c0.y + tri.plane->nz * c0.z));
  EXPECT_EQ(model->visibility.size(), 1u);
  EXPECT_EQ(model->modelTag, 1) << "the row size of the visibility sets: the bit set's size";
  EXPECT_EQ(model->box[0], -50);
  EXPECT_EQ(model->box[5], 50);
}

TEST_F(ModelDirTest, LoadScaleMultipliesEveryCoordinate) {
  ModelBuilder b = TwoPolygonModel();
  b.Write("scaled");
  Relog();
  auto model = LoadCompiledModel("scaled", 1.5f);
  ASSERT_TRUE(model);
  EXPECT_FLOAT_EQ(model->vertices[1].x, 75.0f);
  // In the runtime model, box entries 0 and 3 are the low and high x, while CompiledMesh keeps
  // them in entries 0 and 1.
  EXPECT_FLOAT_EQ(model->boxf[3], 135.0f);  // the triangle reaches x 90
  EXPECT_EQ(model->box[3], 135);
  // A model that cannot be found gives a null result, not a fatal stop.
  EXPECT_FALSE(LoadCompiledModel("absent", 1.0f));
}

TEST_F(ModelDirTest, MaterialTableFindsNamesWithoutCaseAndStopsWhenFull) {
  // With this file present, the one missing texture is the default "basphlt", which "glass" gets
  // because it names none. The message is a warning: the material is added all the same.
  testsupport::WriteFile("wall.GIF", "x");
  Relog();
  testing::internal::CaptureStdout();
  EXPECT_EQ(AddMaterial("Brick", "wall", 4), 0);
  EXPECT_EQ(AddMaterial("glass", nullptr, 0), 1);
  EXPECT_EQ(AddMaterial("BRICK", "other", 9), 0);  // an existing name keeps its entry
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Unable to find material name 'basphlt.GIF'\n");
  EXPECT_EQ(MaterialAt(1).texture, "basphlt");
  EXPECT_EQ(MaterialAt(0).value, 4);
  // FindMaterial counts from 1, while AddMaterial and MaterialAt count from 0: "glass" is entry 1
  // but is found as 2.
  EXPECT_EQ(FindMaterial("gLaSs"), 2);
  EXPECT_EXIT(FindMaterial("tin"), ::testing::ExitedWithCode(1), "Unable to find material");
  // The table already holds two entries, so kMaxMaterials new names must overflow it. This happens
  // in a child process, so the parent's table is not filled.
  EXPECT_EXIT(
      {
        for (int i = 0; i < kMaxMaterials; ++i) AddMaterial(("m" + std::to_string(i)).c_str(), "wall", 0);
      },
      ::testing::ExitedWithCode(1), "SHUTDOWN: Overflowed maximum materials allowed");
}

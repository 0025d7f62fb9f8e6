/*
 * Checks the grid that answers questions about ground height: how polygons are typed, sorted into
 * buckets by x and z, reduced to a grid of cell heights and saved as a centroid file. Tests add
 * polygons to builder_, then either call Build to examine the model and bucket functions directly,
 * or Install before asking CurrentGroundBuckets and the height queries, which read shared state. Y
 * points down, so the smallest value is the highest ground. The file tests work in a temporary
 * directory and compare loaded tables with the result of SlowBuckets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/ai/ground_grid.h"
#include "game/object/message_codes.h"
#include "game/object/object_message.h"
#include "ground_model_builder.h"
#include "installed_ground_test.h"
#include "ground_reference.h"
#include "qpkapilib/qpkapi.h"

namespace {

// Copies bucket b's run out of the shared index array: start gives its first entry and count its
// length, so start 10 and count 3 yield entries 10, 11 and 12. Nothing is checked here, so b must
// be a bucket of the grid.
std::vector<int32_t> BucketList(const GroundBuckets& g, int b) {
  const auto s = static_cast<size_t>(g.start[static_cast<size_t>(b)]);
  return std::vector<int32_t>(g.indices.begin() + static_cast<std::ptrdiff_t>(s),
                              g.indices.begin() + static_cast<std::ptrdiff_t>(s + static_cast<size_t>(g.count[static_cast<size_t>(b)])));
}

// A small map with every kind of piece, two polygons far off the grid and overlapping floors
// of equal top.
void SmallMap(GroundModelBuilder& m) {
  // The numbers in the comments are polygon indices in the order of the calls, and the tests name
  // polygons by them, for example 7 and 8 for the far floors. A new piece belongs at the end, or
  // these numbers shift.
  m.Floor(-8000, -8000, 8000, 8000, -2000);          // 0: the ground
  m.Slope(8000, -8000, 12000, 8000, -2000, -4000);   // 1: a ramp up along x
  m.Ceiling(-2000, -2000, 2000, 2000, -3000);        // 2: an overhang's underside
  m.Floor(-2000, -2000, 2000, 2000, -3200);          // 3: the overhang's top
  m.WallX(-3000, 3000, 4000, -4000, -2000);          // 4
  m.WallZ(-3000, 3000, -4000, -4000, -2000);         // 5
  m.Add({{0, -2000, 6000}, {3000, -2000, 6000}, {3000, -5000, 6600}}, Vec3{0, -1, -1});  // 6: steep
  m.Floor(5000000, 5000000, 5001000, 5001000, -100);   // 7: far off the grid
  m.Floor(-3001000, 100, -3000000, 900, -100);         // 8
  m.Floor(-8000, -8000, 8000, 8000, -2000, kPolyHidden);  // 9: not ground
  m.Floor(-1000, -1000, 1000, 1000, -2000);          // 10: same top as 0
}

class GroundGridTest : public InstalledGroundTest {};

TEST_F(GroundGridTest, GroundTypesFollowTheNormalAndTheExtents) {
  struct Case {
    const char* what;
    int type;
  };
  const Case cases[] = {{"floor", 1},          {"slope of 30 degrees", 3}, {"ceiling", 2},
                        {"wall in x/y", 5},    {"wall in z/y", 6},         {"steep face wide in x", 7},
                        {"steep face wide in z", 8}, {"hidden floor", 0},  {"floor flagged 0x200", 0}};
  GroundModelBuilder& m = builder_;
  m.Floor(0, 0, 1000, 1000, -500);
  // The s in these comments is the normal's y part times 64, cut to a whole number: 0.866 * 64 =
  // 55.4 gives -55 here, and 0.447 * 64 = 28.6 gives -28 for the steep faces.
  m.Slope(0, 0, 1000, 1000, 0, -577);  // ny -0.87: s = -55
  m.Ceiling(0, 0, 1000, 1000, -500);
  m.WallX(0, 1000, 0, -1000, 0);
  m.WallZ(0, 1000, 0, -1000, 0);
  m.Add({{0, 0, 0}, {2000, 0, 0}, {2000, -600, 300}}, Vec3{0, -1, -1});  // ny -0.45: s = -28
  // As steep as the face before it, but turned: it spans 300 in x and 2000 in z, so the wider
  // extent picks type 8 where 2000 by 300 picked 7.
  m.Add({{0, 0, 0}, {0, 0, 2000}, {300, -600, 2000}}, Vec3{-1, -1, 0});
  m.Floor(0, 0, 1000, 1000, -500, kPolyHidden);
  m.Floor(0, 0, 1000, 1000, -500, kPolyLateVisibility);
  MeshModel& model = m.Build();
  // Cases and polygons are matched by position alone, so a polygon added above needs its row at
  // the same place in the table.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(GroundTypeOf(model.polygons[i]), cases[i].type) << cases[i].what;
}

TEST_F(GroundGridTest, FloorsAreWidenedAndWallsAreNot) {
  builder_.Floor(0, 0, 1000, 1000, -500);
  builder_.WallX(0, 1000, 0, -1000, 0);
  MeshModel& model = builder_.Build();
  const GroundPolygon floor = MakeGroundPolygon(model.polygons[0]);
  // A floor gets a margin of 1024 above and below its height, here -1524 to 524, while the wall
  // further down keeps the exact range of its vertices.
  EXPECT_EQ(floor.top, -500 - 1024);
  EXPECT_EQ(floor.bottom, -500 + 1024);
  const GroundPolygon wall = MakeGroundPolygon(model.polygons[1]);
  EXPECT_EQ(wall.top, -1000);
  EXPECT_EQ(wall.bottom, 0);
}

TEST_F(GroundGridTest, CellsAndBucketsOfCoordinates) {
  struct Case {
    int32_t v;
    int32_t cell;
    int bucketAxis;
  };
  // A cell is 768 units wide, counted from -196608, so 0 falls in 196608 / 768 = 256. The division
  // cuts towards zero: -196609 still gives cell 0, and -262144 gives -65536 / 768 = -85. A bucket
  // is 4096 wide, counted from -262144, so 0 falls in 64, and the result is held to 0..127. The
  // last row tests the arithmetic's width, as 2147483647 + 196608 does not fit a signed 32-bit
  // integer.
  const Case cases[] = {{-196608, 0, 16},   {-196609, 0, 15},     {196607, 511, 111}, {196608, 512, 112},
                        {0, 256, 64},       {-262144, -85, 0},    {-262145, -85, 0},  {-9000000, -11462, 0},
                        {262143, 597, 127}, {262144, 597, 127},   {2147483647, 2796458, 127}};
  for (const Case& c : cases) {
    EXPECT_EQ(GroundCellOf(c.v), c.cell) << c.v;
    // One axis is tried with 0 on the other, whose bucket is 64. X picks the column and z the row.
    EXPECT_EQ(GroundBucketIndex(c.v, 0), c.bucketAxis + 64 * kGroundBucketColumns) << c.v;
    EXPECT_EQ(GroundBucketIndex(0, c.v), 64 + c.bucketAxis * kGroundBucketColumns) << c.v;
  }
  int32_t x = -9000000, z = 9000000;
  // Unlike GroundCellOf, this overwrites its arguments and clamps them to 0..511, so -9000000
  // becomes 0 and not -11462.
  GroundWorldToCell(x, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(z, 511);
}

TEST_F(GroundGridTest, BorderBucketsCatchPolygonsFarOffTheGrid) {
  SmallMap(builder_);
  Install();
  const GroundBuckets& g = CurrentGroundBuckets();
  const auto far = BucketList(g, GroundBucketIndex(5000500, 5000500));
  // Both axes are held to 127, which makes this the very last bucket: 127 + 127 * 128 = 16383.
  EXPECT_EQ(GroundBucketIndex(5000500, 5000500), kGroundBucketCount - 1);
  EXPECT_NE(std::find(far.begin(), far.end(), 7), far.end());
  const auto west = BucketList(g, GroundBucketIndex(-3000500, 500));
  EXPECT_NE(std::find(west.begin(), west.end(), 8), west.end());
  // A point further out still asks the same border bucket.
  EXPECT_EQ(GroundBucketIndex(-2000000000, 500), GroundBucketIndex(-3000500, 500));
  // The hidden polygon is in no bucket.
  EXPECT_EQ(std::count(g.indices.begin(), g.indices.end(), 9), 0);
}

TEST_F(GroundGridTest, BucketListsAreSortedByTopAndEqualTheSlowBuild) {
  SmallMap(builder_);
  MeshModel& model = builder_.Build();
  GroundBuckets fast;
  std::string error;
  ASSERT_TRUE(BuildGroundBuckets(model, &fast, &error));
  const GroundBuckets slow = SlowBuckets(model);
  // The tables are compared as structures and again as file bytes, so a difference in either form
  // fails the test.
  EXPECT_TRUE(fast == slow);
  EXPECT_EQ(WriteCentroidBytes(fast), WriteCentroidBytes(slow));
  // The bucket at the origin: the overhang top (highest), then the ceiling, then the two
  // floors of equal top in polygon order.
  const auto origin = BucketList(fast, GroundBucketIndex(0, 0));
  const std::vector<int32_t> expected = {3, 2, 0, 10};
  std::vector<int32_t> got;
  // The wall at z 4000 can reach into this bucket too, which spans 0..4095 on both axes, so just
  // the four pieces of interest are kept and their relative order compared. The order follows the
  // widened tops: the overhang's is -3200 - 1024 = -4224, and both floors have -3024.
  for (int32_t i : origin) {
    if (i == 3 || i == 2 || i == 0 || i == 10) got.push_back(i);
  }
  EXPECT_EQ(got, expected);
}

TEST_F(GroundGridTest, HeightGridHoldsTheHighestGround) {
  SmallMap(builder_);
  Install();
  struct Case {
    int32_t x, z;
    int32_t cell;    // GroundCellHeight
    int32_t height;  // GroundHeightAt
  };
  // GroundCellHeight answers 1 for a point off the grid, which cannot be mistaken for a stored
  // height because those are below 0. On the grid both functions agree in these rows. Off the grid
  // GroundHeightAt goes on to the polygons of the bucket, and gives 0 if none lies under the
  // point.
  const Case cases[] = {
      {5000, 5000, -2000, -2000},       // the ground
      {0, 0, -3200, -3200},             // the overhang's top wins
      {100000, 100000, 0, 0},           // nothing here: 0 without a search
      {196608, 0, 1, 0},                // off the grid and no polygon: 0
      {5000500, 5000500, 1, -100},      // off the grid: the border bucket's floor
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GroundCellHeight(c.x, c.z), c.cell) << c.x << "," << c.z;
    EXPECT_EQ(GroundHeightAt(c.x, c.z), c.height) << c.x << "," << c.z;
  }
  // The far floor's mesh object goes: it no longer carries anything.
  builder_.model().polygons[7].flags |= 1;
  // Nothing is installed again between the two queries, so the search has to look at the polygon's
  // current flags: the bucket still lists polygon 7.
  EXPECT_EQ(GroundHeightAt(5000500, 5000500), 0);
}

TEST_F(GroundGridTest, GroundBelowZeroIsNotStored) {
  builder_.Floor(-4000, -4000, 4000, 4000, 600);
  Install();
  // A y of 600 lies under the zero level, and the grid keeps values below 0 alone, so the cell
  // stays at its empty value 0.
  EXPECT_EQ(GroundCellHeight(0, 0), 0);
  EXPECT_EQ(GroundHeightAt(0, 0), 0);
  EXPECT_EQ(GroundHeightShade(256, 256), 255) << "nothing stored: no division by zero";
}

TEST_F(GroundGridTest, MinHeightInRectSamplesBelowTheMaximum) {
  SmallMap(builder_);
  Install();
  struct Case {
    int32_t x1, x2, z1, z2, expected;
  };
  // The upper bound is excluded, which is why equal bounds on either axis leave no sample and give
  // kNoSampleHeight instead of a height.
  const Case cases[] = {
      {0, 0, -5000, 5000, kNoSampleHeight},  // equal bounds: nothing sampled
      {-5000, 5000, 7, 7, kNoSampleHeight},
      {5000, 7000, 5000, 7000, -2000},
      {1500, -1500, 1500, -1500, -3200},     // swapped bounds are ordered
  };
  for (const Case& c : cases) EXPECT_EQ(GroundMinHeightInRect(c.x1, c.x2, c.z1, c.z2), c.expected);
}

TEST_F(GroundGridTest, DropPointNeedsFlatGroundAwayFromTheBorder) {
  EXPECT_FALSE(GroundDropPointFlat(0, 0)) << "no grid";
  // The grid stores heights divided by 4, so -2000 becomes -500 and -4000 becomes -1000, while
  // GroundCellHeight answers in world units.
  builder_.Floor(-190000, -190000, 190000, 190000, -2000);  // cells -500
  builder_.Floor(20000, 20000, 21536, 21536, -4000);        // cells 282..284 at -1000
  builder_.Floor(30000, -10000, 30010, 10000, -4000);       // a ridge one cell (295) wide
  // The index array holds 128 entries a polygon: the big floor's 93 x 93 buckets need company.
  for (int i = 0; i < 80; ++i) builder_.Floor(0, 0, 10, 10, 0, kPolyHidden);
  // Hidden floors have type 0 and enter no bucket, so they add room without using it: 83 polygons
  // give 83 * 128 = 10,624 entries, where the three real floors alone would give 384.
  Install();
  // Ten units inside the grid's edges: -196598 is in cell 0 and 196597 in cell 511.
  const int32_t row0 = -196608 + 10, col511 = 196607 - 10;
  struct Case {
    const char* what;
    int32_t x, z;
    bool flat;
  };
  // The block fills cells 282..284, so its middle, cell 283, has an equal neighbour on each side.
  // 19584 is in cell 281, right against the block, and passes because one flat window is enough
  // and one faces away from it. The ridge fills just cell 295, so no window there is flat, but 768
  // units further, in cell 296, the point passes again.
  const Case cases[] = {{"open ground", 0, 0, true},
                        {"row 0", 0, row0, false},
                        {"column 511", col511, 0, false},
                        {"off the grid", -300000, 0, false},
                        {"middle of the block", 21120, 21120, true},
                        {"beside the block: the far side is flat", 19584, 21120, true},
                        {"on the ridge: every window holds a side", 30005, 0, false},
                        {"beside the ridge", 30005 + 768, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(GroundDropPointFlat(c.x, c.z), c.flat) << c.what;
}

TEST_F(GroundGridTest, ShadeSpansMinimumToMaximum) {
  builder_.Floor(-1000, -1000, 1000, 1000, -4000);
  builder_.Floor(10000, 10000, 12000, 12000, -400);
  Install();
  // These are world coordinates that GroundWorldToCell turns into cells in place, because
  // GroundHeightShade takes cells: 0 becomes 256 and 11000 becomes 270.
  int32_t cx = 0, cz = 0, fx = 11000, fz = 11000, ex = 100000, ez = 100000;
  GroundWorldToCell(cx, cz);
  GroundWorldToCell(fx, fz);
  GroundWorldToCell(ex, ez);
  // Minimum -1000; the maximum starts at 0 and only values below 0 are stored, so it stays 0.
  EXPECT_EQ(GroundGridMinimum(), -1000);
  EXPECT_EQ(GroundGridMaximum(), 0);
  EXPECT_EQ(GroundHeightShade(cx, cz), 255) << "the highest cell is the brightest";
  // The floor at -400 is stored as -100, so the shade is -900 * 256 / 1000 = -230, plus 255, which
  // is 25. An empty cell holds 0 and comes to -256 + 255 = -1 before the clamp.
  EXPECT_EQ(GroundHeightShade(fx, fz), (-1000 + 100) * 256 / 1000 + 255);
  EXPECT_EQ(GroundHeightShade(ex, ez), 0) << "-1 clamped";
}

TEST_F(GroundGridTest, RebuildFlagIsSetByTheMeshGoneBroadcast) {
  GroundTakeRebuildFlag();  // a flag an earlier test's broadcast left is taken first
  EXPECT_FALSE(GroundTakeRebuildFlag());
  ObjectMessage other{0, MSG_OBJECTGONE, {}};
  // The return value is 0 for both messages, so it is the flag alone that tells them apart.
  EXPECT_EQ(GroundHandleBroadcast(other), 0);
  EXPECT_FALSE(GroundTakeRebuildFlag());
  ObjectMessage gone{0, MSG_XMESHGONE, {}};
  EXPECT_EQ(GroundHandleBroadcast(gone), 0);
  EXPECT_TRUE(GroundTakeRebuildFlag());
  EXPECT_FALSE(GroundTakeRebuildFlag()) << "taking it clears it";
}

TEST_F(GroundGridTest, PointInPolygonIsEvenOdd) {
  builder_.Add({{0, 0, 0}, {1000, 0, 0}, {1000, 0, 1000}, {500, 0, 400}, {0, 0, 1000}, {-100, 0, 500}, {-50, 0, 200}, {0, 0, 100}},
               Vec3{0, -1, 0});
  builder_.WallX(0, 1000, 0, -1000, 0);
  MeshModel& model = builder_.Build();
  struct Case {
    float a, b;
    bool inside;
  };
  // The outline is concave, with a notch reaching down to (500, 400). The point (500, 900) sits in
  // the notch and is outside, while (950, 900) is inside, because at z 900 the notch's edge runs
  // at about x 917.
  const Case xz[] = {{500, 100, true}, {500, 900, false}, {-200, 500, false}, {950, 900, true}, {1001, 500, false}};
  for (const Case& c : xz) EXPECT_EQ(PointInPolygonXZ(model.polygons[0], c.a, c.b), c.inside) << c.a << "," << c.b;
  EXPECT_TRUE(PointInPolygonXY(model.polygons[1], 500, -500));
  EXPECT_FALSE(PointInPolygonXY(model.polygons[1], 500, -1500));
  EXPECT_FALSE(PointInPolygonZY(model.polygons[1], 500, -500)) << "flat in z/y";
}

// The centroid file.

class CentroidFileTest : public GroundGridTest {
 protected:
  // The process id keeps the directories of processes running at once apart. The working directory
  // is switched because LoadCentroids gets a bare name and its file appears in the current
  // directory.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("ct3_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    SmallMap(builder_);
    builder_.Build();
  }
  void TearDown() override {
    // The old working directory has to be restored before remove_all, or the process would be left
    // in a deleted directory, which some platforms refuse to delete at all. The base class cleans
    // up last.
    QPKAPI::Init(4, 4);
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
    GroundGridTest::TearDown();
  }
  // Logs the directory as it is now, so the archive reader sees the file.
  void Relog() {
    QPKAPI::Init(4, 4);
    QPKAPI::LogCurrentDir();
  }
  std::string FileBytes() const {
    std::ifstream in(dir_ / "smallmap.CT3", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void PutFile(const std::string& bytes) const {
    // Without truncation a shorter file could keep the tail of the longer one before it, and the
    // cut files would no longer be cut.
    std::ofstream out(dir_ / "smallmap.CT3", std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::filesystem::path dir_, saved_;
};

TEST_F(CentroidFileTest, BuiltWrittenAndReadBackEqual) {
  MeshModel& model = builder_.model();
  Relog();
  LoadCentroids("smallmap", &model);
  // This has to be a copy, because the second load below replaces the current table.
  const GroundBuckets built = CurrentGroundBuckets();
  EXPECT_TRUE(built == SlowBuckets(model));
  const std::string bytes = FileBytes();
  ASSERT_EQ(bytes, WriteCentroidBytes(built));
  // The layout is the polygon count, 12 bytes for each polygon, 16384 bucket starts of 4 bytes,
  // 16384 bucket counts of 2 bytes, the index count and 4 bytes for each index.
  EXPECT_EQ(bytes.size(), 4 + 12 * model.polygons.size() + 65536 + 32768 + 4 + 4 * built.indices.size());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "smallmap.CT3.tmp"));

  // Read again: a valid change in the file shows that it was read, not rebuilt.
  std::string changed = bytes;
  // The offset skips the 4-byte polygon count and the first 8 bytes of polygon 0's record. Type 3
  // is in range, so the reader accepts it, while a rebuild would give the floor type 1 again.
  changed[4 + 8] = 3;  // polygon 0's type becomes 3
  PutFile(changed);
  Relog();
  LoadCentroids("smallmap", &model);
  EXPECT_EQ(CurrentGroundBuckets().table[0].type, 3);
  EXPECT_EQ(CurrentGroundBuckets().indices, built.indices);
}

TEST_F(CentroidFileTest, DamagedFilesAreRebuilt) {
  MeshModel& model = builder_.model();
  const GroundBuckets good = SlowBuckets(model);
  const std::string bytes = WriteCentroidBytes(good);
  const size_t n = model.polygons.size();
  // With 11 polygons the starts begin at 4 + 132 = 136, the counts at 65672, the index count at
  // 98440 and the indices at 98444.
  const size_t starts = 4 + 12 * n, counts = starts + 65536, k = counts + 32768, indices = k + 4;
  auto put32 = [](std::string s, size_t at, int32_t v) {
    // Writes the low byte first, whatever the host's byte order. The string comes in by value, so
    // a case damages its own copy and bytes stays whole for the comparison at the end of the loop.
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return s;
  };
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"empty", ""},
      {"cut in the table", bytes.substr(0, 40)},
      {"cut in the indices", bytes.substr(0, bytes.size() - 2)},
      {"polygon count of another model", put32(bytes, 0, static_cast<int32_t>(n + 1))},
      {"negative polygon count", put32(bytes, 0, -5)},
      {"index past the model", put32(bytes, indices, static_cast<int32_t>(n))},
      {"negative index", put32(bytes, indices, -1)},
      {"start past the index count", put32(bytes, starts + 4 * static_cast<size_t>(GroundBucketIndex(0, 0)), 1 << 30)},
      {"negative count", bytes.substr(0, counts) + std::string("\xff\xff", 2) + bytes.substr(counts + 2)},
      {"index count past the file", put32(bytes, k, 1 << 28)},
      {"type out of range", put32(bytes, 4 + 8, 9)},
  };
  // A damaged file is tried twice: the reader must refuse it, and LoadCentroids must then build
  // the table from the model and replace the file.
  for (const Case& c : cases) {
    GroundBuckets out;
    EXPECT_FALSE(ReadCentroidBytes(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), model, &out)) << c.what;
    PutFile(c.file);
    Relog();
    LoadCentroids("smallmap", &model);
    EXPECT_TRUE(CurrentGroundBuckets() == good) << c.what;
    EXPECT_EQ(FileBytes(), bytes) << c.what << ": rewritten";
  }
  GroundBuckets out;
  // The undamaged bytes must still be accepted, or a reader that refuses everything would pass the
  // loop above.
  ASSERT_TRUE(ReadCentroidBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), model, &out));
  EXPECT_TRUE(out == good);
}

TEST_F(CentroidFileTest, FailedWriteKeepsTheTableBuiltInMemory) {
  MeshModel& model = builder_.model();
  std::filesystem::create_directory(dir_ / "smallmap.CT3");  // the name is taken by a directory
  Relog();
  LoadCentroids("smallmap", &model);
  // The file cannot be written over a directory, so the table has to be in place regardless of how
  // the write ends.
  EXPECT_TRUE(CurrentGroundBuckets() == SlowBuckets(model));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "smallmap.CT3"));
}

TEST_F(GroundGridTest, IndexOverflowIsRefusedBeforeWriting) {
  // 40,000 copies of a polygon in one bucket pass the 16-bit count.
  for (int i = 0; i < 40000; ++i) builder_.Floor(10, 10, 20, 20, -100);
  MeshModel& model = builder_.Build();
  GroundBuckets g;
  std::string error;
  // A signed 16-bit count ends at 32767. Space in the index array is not the limit here, since
  // 40,000 polygons bring 128 entries each.
  EXPECT_FALSE(BuildGroundBuckets(model, &g, &error));
  EXPECT_EQ(error, "overflowed ground index");
}

}  // namespace

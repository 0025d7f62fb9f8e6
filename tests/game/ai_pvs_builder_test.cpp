#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <map>
#include <vector>

#include "game/ai/pvs_builder.h"
#include "game/ai/pvs_table.h"
#include "game/console/console.h"
#include "game/input/key_queue.h"
#include "game/messages/camera_step.h"
#include "game/messages/game_messages.h"
#include "game/messages/key_commands.h"
#include "inc/math/random.h"
#include "inc/startup/mission_state.h"
#include "installed_ground_test.h"
#include "obj3d/compiled_mesh.h"
#include "obj3d/mesh.h"
#include "qpkapilib/qpkapi.h"
#include "tests/demo_archives.h"
#include "tools/pvsgen/pvsgen.h"

namespace {

constexpr int32_t kRowSize = 16;

struct View {
  uint8_t* mask;
  int32_t x, y, z, pitch, heading;
};

// Records every view and the mark buffer it went to; each view sets the bit of its number
// (mod 128) so that the marks can be found in the rows afterwards.
class RecordingRenderer : public PvsRenderer {
 public:
  void SetMarkBuffer(uint8_t* mask) override {
    current = mask;
    ++bufferChanges;
  }
  void MarkView(int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t heading) override {
    views.push_back(View{current, x, y, z, pitch, heading});
    if (current) {
      const size_t bit = (views.size() - 1) % (kRowSize * 8);
      current[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
    }
  }
  uint8_t* current = nullptr;
  int bufferChanges = 0;
  std::vector<View> views;
};

// A floor at -2000 over the middle of the map with an overhang (floor -3200, underside -3000)
// over [-2000, 2000] in x and z; the table of map "map" built in a temporary directory.
class PvsBuilderTest : public InstalledGroundTest {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("pvs_builder_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    QPKAPI::Init(4, 4);
    QPKAPI::LogCurrentDir();
    SetVisibilityGridParameters(256, 256);
    builder_.Floor(-16000, -16000, 16000, 16000, -2000);
    builder_.Ceiling(-2000, -2000, 2000, 2000, -3000);
    builder_.Floor(-2000, -2000, 2000, 2000, -3200);
    Install();
    model_.modelTag = kRowSize;
    mesh_.lods[0] = &model_;
    LoadAltFile("map");
    PvsLoadMesh("map", &mesh_);
    SetPvsRenderer(&renderer_);
    ClearKeyQueue();
    ClearDisplayedMessages();
    quarn::srand(7);
  }
  void TearDown() override {
    SetPvsRenderer(nullptr);
    ClearKeyQueue();
    Multiplayer = 0;
    PvsFree();
    mesh_.lods[0] = nullptr;
    QPKAPI::Init(4, 4);
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
    InstalledGroundTest::TearDown();
  }
  // The views that went to one row of a cell, in groups of 24 (one per rendered entry).
  std::vector<View> ViewsOf(int cell, int row) const {
    std::vector<View> out;
    const uint8_t* mask = CurrentPvsTable()->CellRow(cell, row);
    for (const View& v : renderer_.views) {
      if (v.mask == mask) out.push_back(v);
    }
    return out;
  }
  // The eye heights of a row's entries (one per 24 views).
  std::vector<int32_t> EntryHeights(int cell, int row) const {
    std::vector<int32_t> heights;
    const std::vector<View> views = ViewsOf(cell, row);
    for (size_t i = 0; i < views.size(); i += 24) heights.push_back(views[i].y);
    return heights;
  }
  MeshModel model_;
  Mesh mesh_;
  RecordingRenderer renderer_;
  std::filesystem::path dir_, saved_;
};

TEST(PvsSeenList, ValuesWithinTheToleranceOfTheSameKeyAreRefused) {
  SeenList list;
  EXPECT_TRUE(list.Check(0, -2000, 2000));
  EXPECT_FALSE(list.Check(0, -3999, 2000)) << "1999 apart";
  EXPECT_FALSE(list.Check(0, -1, 2000));
  EXPECT_TRUE(list.Check(0, -4000, 2000)) << "2000 apart is not within";
  EXPECT_TRUE(list.Check(1, -2000, 2000)) << "another key";
  EXPECT_FALSE(list.Check(1, -2100, 2000));
  EXPECT_EQ(list.size(), 3u);
  list.Clear();
  EXPECT_TRUE(list.Check(0, -2000, 2000));
}

TEST_F(PvsBuilderTest, AnEntryIsEightHeadingsAtEachOfThreePitchesIntoItsRow) {
  const int cell = 18 + 18 * 32;
  CurrentPvsTable()->AllocCell(cell, 3);
  quarn::srand(11);
  int32_t h[3];
  for (int32_t& v : h) v = quarn::rand() % 4096;
  quarn::srand(11);
  PvsRenderEntry(9000, -2000, 9500, cell, 2);
  ASSERT_EQ(renderer_.views.size(), 24u);
  const int32_t pitches[3] = {0, 682, 3414};
  uint8_t* row = CurrentPvsTable()->CellRow(cell, 2);
  for (size_t i = 0; i < 24; ++i) {
    const View& v = renderer_.views[i];
    EXPECT_EQ(v.mask, row) << i;
    EXPECT_EQ(v.pitch, pitches[i / 8]) << i;
    EXPECT_EQ(v.heading, h[i / 8] + 512 * static_cast<int32_t>(i % 8 + 1)) << i;
    EXPECT_EQ(v.x, 9000);
    EXPECT_EQ(v.y, -2640) << "views are taken 640 above the altitude";
    EXPECT_EQ(v.z, 9500);
  }
  EXPECT_EQ(renderer_.current, nullptr) << "the mark buffer is taken away afterwards";
  // The marks accumulate in that row only.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(row[i], 0xFF) << i;
  EXPECT_EQ(CurrentPvsTable()->CellRow(cell, 0)[0], 0);
  // A row the cell does not have renders nothing.
  PvsRenderEntry(9000, -2000, 9500, cell, 3);
  PvsRenderEntry(9000, -2000, 9500, cell + 1, 0);
  EXPECT_EQ(renderer_.views.size(), 24u);
}

TEST_F(PvsBuilderTest, ACellOverOpenGroundRendersEachAltitudeOncePerList) {
  // Cell (18, 18): x and z from 8192 to 12288, all on the floor at -2000.
  const int cell = 18 + 18 * 32;
  ASSERT_TRUE(PvsBuildCell(18, 18, false, 0, 0, 0));
  ASSERT_EQ(renderer_.views.size() % 24, 0u);
  // Row 1: the bonus jump shots, 2000 and 4000 above the ground at the centre and the four
  // corners, then the one sample whose floor is 2000 from every jump altitude so far.
  std::vector<int32_t> row1 = EntryHeights(cell, 1);
  ASSERT_EQ(row1.size(), 11u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(row1[i], -4000 - 640) << i;
  for (size_t i = 5; i < 10; ++i) EXPECT_EQ(row1[i], -6000 - 640) << i;
  EXPECT_EQ(row1[10], -4000 - 640);
  const std::vector<View> jumps = ViewsOf(cell, 1);
  const int32_t centre = 8192 + 2048;
  const std::pair<int32_t, int32_t> places[5] = {{centre, centre}, {8192, 8192}, {12288, 8192}, {12288, 12288}, {8192, 12288}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(jumps[i * 24].x, places[i].first) << i;
    EXPECT_EQ(jumps[i * 24].z, places[i].second) << i;
  }
  // Row 2: eight air shots from 9000 to 44000 above the centre, then one sample 4000 above.
  std::vector<int32_t> row2 = EntryHeights(cell, 2);
  ASSERT_EQ(row2.size(), 9u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(row2[i], -2000 - 9000 - 5000 * static_cast<int32_t>(i) - 640) << i;
  EXPECT_EQ(row2[8], -6000 - 640);
  // Row 0: one entry per 512-unit block (9 x 9 block starts), each at the floor.
  std::vector<int32_t> row0 = EntryHeights(cell, 0);
  EXPECT_EQ(row0.size(), 81u);
  EXPECT_TRUE(std::all_of(row0.begin(), row0.end(), [](int32_t y) { return y == -2640; }));
  EXPECT_EQ(CurrentPvsTable()->RowCount(cell), 3);
  EXPECT_EQ(CurrentPvsTable()->CellSize(cell), 0) << "finished";
}

TEST_F(PvsBuilderTest, UnderTheOverhangTheLowerLevelFillsItsAltitudeRow) {
  // Cell (16, 16) holds the overhang's corner [0, 2000]: one altitude entry, so rows 0..3.
  const int cell = 16 + 16 * 32;
  ASSERT_EQ(CurrentAltTable().count[cell], 1);
  ASSERT_TRUE(PvsBuildCell(16, 16, false, 0, 0, 0));
  EXPECT_EQ(CurrentPvsTable()->RowCount(cell), 4);
  // Blocks starting at 0, 512, 1024 and 1536 on each axis reach under the overhang; each
  // renders the ground below it once.
  const std::vector<int32_t> row3 = EntryHeights(cell, 3);
  EXPECT_EQ(row3.size(), 16u);
  EXPECT_TRUE(std::all_of(row3.begin(), row3.end(), [](int32_t y) { return y == -2640; }));
  // The highest floor differs by 1200 across the overhang's edge: still one row-0 entry a block.
  const std::vector<int32_t> row0 = EntryHeights(cell, 0);
  EXPECT_EQ(row0.size(), 81u);
  EXPECT_EQ(std::count(row0.begin(), row0.end(), -3200 - 640), 16);
}

TEST_F(PvsBuilderTest, SingleModeRendersOnlyTheGivenPlace) {
  // Under the overhang from the camera's place: its highest floor into rows 0, 1 and 2 and the
  // lower level into row 3.
  PvsBuildEntryAt(1000, -2500, 1000);
  const int cell = 16 + 16 * 32;
  EXPECT_EQ(EntryHeights(cell, 0), std::vector<int32_t>{-3200 - 640});
  EXPECT_EQ(EntryHeights(cell, 1), std::vector<int32_t>{-5200 - 640});
  EXPECT_EQ(EntryHeights(cell, 2), std::vector<int32_t>{-7200 - 640});
  EXPECT_EQ(EntryHeights(cell, 3), std::vector<int32_t>{-2000 - 640});
  EXPECT_EQ(renderer_.views.size(), 4u * 24);
  EXPECT_EQ(renderer_.views[0].x, 1000);
  EXPECT_EQ(renderer_.views[0].z, 1000);
  EXPECT_EQ(PvsCountPresentCells(), 1);
  // Without ground the cell is finished with nothing rendered; outside the map nothing happens.
  PvsBuildEntryAt(30000, -2500, 30000);
  EXPECT_EQ(renderer_.views.size(), 4u * 24);
  EXPECT_EQ(PvsCountPresentCells(), 2);
  PvsBuildEntryAt(70000, -2500, 0);
  EXPECT_EQ(PvsCountPresentCells(), 2);
  Multiplayer = 1;
  PvsBuildEntryAt(1000, -2500, 1000 + 4096 * 2);
  PvsBuildAll();
  EXPECT_EQ(PvsCountPresentCells(), 2) << "the builder refuses in multiplayer";
  EXPECT_EQ(renderer_.views.size(), 4u * 24);
}

TEST_F(PvsBuilderTest, TheVKeyBuildsTheCellUnderTheCameraInSinglePlayerOnly) {
  SetFreeCamera(1000, -2500, 1000, 0, 0);
  PlaceCamera();
  Multiplayer = 1;
  DebugKeyCommand('V');
  EXPECT_TRUE(renderer_.views.empty());
  Multiplayer = 0;
  DebugKeyCommand('V');
  EXPECT_EQ(renderer_.views.size(), 4u * 24);
  EXPECT_EQ(PvsCountPresentCells(), 1);
  EXPECT_EQ(CurrentPvsTable()->CellSize(16 + 16 * 32), 0);
  SetFreeCamera(0, 0, 0, 0, 0);
  PlaceCamera();
}

TEST_F(PvsBuilderTest, EscapeStopsTheBuildAfterTheCurrentCellAndTheFileKeepsTheCells) {
  // Two keys wait: the first is taken after cell 0 and the build goes on; Escape, taken after
  // cell 1, stops it. Escape arrives as its key-down code, as a key press queues it first.
  PushKeyCode('a');
  PushKeyCode(27 << 8);
  PvsBuildAll();
  EXPECT_EQ(PvsCountPresentCells(), 2);
  EXPECT_EQ(PvsFirstMissingCell(), 2);
  EXPECT_EQ(KeysPending(), 0);
  EXPECT_EQ(DisplayedMessageCount(), 0) << "not complete";
  // The working file holds both cells: a new table of the map reads them.
  PvsTable again("map", kRowSize);
  EXPECT_EQ(again.CountPresentCells(), 2);
  EXPECT_EQ(again.FirstMissingCell(), 2);
  // `report` counts them.
  OpenConsoleGate();
  EXPECT_TRUE(ConsoleCommand("report"));
  ConsoleGateOpen = 0;
  EXPECT_STREQ(LastDisplayedMessage(), "2 PVS entries complete of 1024.");
  // The character code of Escape stops it as well.
  PushKeyCode(27);
  PvsBuildAll();
  EXPECT_EQ(PvsCountPresentCells(), 3);
}

TEST_F(PvsBuilderTest, ACompleteTableSaysSo) {
  auto full = PvsTable::Empty("", kRowSize);
  for (int c = 0; c < kPvsCells; ++c) full->AllocCell(c, 3), full->FinishCell(c);
  std::ofstream(dir_ / "map.PVW", std::ios::binary) << full->PvwBytes();
  PvsLoadMesh("map", &mesh_);
  ASSERT_EQ(PvsFirstMissingCell(), -1);
  PvsBuildAll();
  EXPECT_TRUE(renderer_.views.empty());
  EXPECT_STREQ(LastDisplayedMessage(), "PVS complete!\n");
}

// The demo's map 7 ships visibility files made by this builder at build time: the packed file
// holds cells, and its rows have the size of the city's own bit set.
TEST(PvsDemoMap, TheBuiltGameDirectoryHoldsMap7sVisibilityFiles) {
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(gameDir, nullptr) << "QUARN_GAME_DIR is not set";
  std::ifstream in(std::string(gameDir) + "/CITY7.PVZ", std::ios::binary);
  ASSERT_TRUE(in) << "CITY7.PVZ is not built";
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_GT(PvzPresentCells(bytes), 0);
  ASSERT_TRUE(testsupport::LogDemoModelArchives());
  std::unique_ptr<MeshModel> city = LoadCompiledModel("CITY7", 1.0f);
  ASSERT_TRUE(city);
  ASSERT_GE(bytes.size(), 12u);
  const int32_t rowSize = static_cast<int32_t>(static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8 |
                                               static_cast<uint8_t>(bytes[10]) << 16 | static_cast<uint8_t>(bytes[11]) << 24);
  EXPECT_EQ(rowSize, (city->polygonCount + 7) / 8);
  EXPECT_EQ(city->modelTag, rowSize);
  QPKAPI::Init(4, 4);
}

}  // namespace

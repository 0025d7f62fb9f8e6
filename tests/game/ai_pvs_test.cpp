/*
 * Checks the visibility tables, which hold rows of bits for a map grid of 32 by 32 cells, and the
 * choice of a row from the camera's place. Tables are filled through AllocCell, CellRow and
 * FinishCell, turned into packed (.PVZ) or working (.PVW) bytes, and read back from memory or from
 * a temporary directory. Damaged copies of those bytes show which faults empty the whole table and
 * which cost one cell its mask. The camera tests add the altitude file (.ALT), which lets a lower
 * level under an overhang find its own row.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/ai/ground_contact.h"
#include "game/ai/pvs_table.h"
#include "inc/codec/dcl.h"
#include "installed_ground_test.h"
#include "obj3d/byte_io.h"
#include "obj3d/mesh.h"
#include "qpkapilib/qpkapi.h"
#include "tools/pvsgen/pvsgen.h"

namespace {

// Bytes in a row. A file whose row size differs from the one asked for gives no data.
constexpr int32_t kRowSize = 24;

// A byte of a cell's row with a pattern that neighbouring cells share in part.
uint8_t Pattern(int cell, int row, int i) { return static_cast<uint8_t>((cell / 4) * 7 + row * 13 + (i % 5 == 0 ? cell : 0)); }

// A working table with cells 0..present - 1 present (row counts 3..5), the next allocated but
// absent.
std::unique_ptr<PvsTable> WorkingTable(int present = 40) {
  auto t = PvsTable::Empty("", kRowSize);
  // The loop includes c == present: that cell gets storage but no pattern and no FinishCell, so it
  // counts as absent. By default cells 0 to 39 are present and 40 is not.
  for (int c = 0; c <= present; ++c) {
    t->AllocCell(c, 3 + c % 3);
    for (int r = 0; r < 3 + c % 3 && c < present; ++r) {
      for (int i = 0; i < kRowSize; ++i) t->CellRow(c, r)[i] = Pattern(c, r, i);
    }
  }
  for (int c = 0; c < present; ++c) t->FinishCell(c);
  return t;
}

// Serves a byte string as a file. The reader captures this, so the object must stay in place and
// outlive the table that reads through it.
struct MemoryFile {
  std::string bytes;
  int reads = 0;
  PvsReadFn Reader() {
    return [this](int64_t offset, void* out, size_t n) {
      ++reads;
      // The sign is tested before the cast to unsigned. A range that runs past the end fails as a
      // whole and copies nothing.
      if (offset < 0 || static_cast<uint64_t>(offset) + n > bytes.size()) return false;
      std::memcpy(out, bytes.data() + offset, n);
      return true;
    };
  }
};

// Writes the low byte first: 1025 (0x401) becomes 01 04 00 00.
void PutI32(std::string& s, size_t at, int32_t v) {
  for (int k = 0; k < 4; ++k) s[at + static_cast<size_t>(k)] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * k));
}
int32_t GetI32(const std::string& s, size_t at) {
  int32_t v = 0;
  // Starts from the highest byte. The cast to uint8_t keeps a char of 0x80 or more from being
  // sign-extended over the bytes already gathered.
  for (int k = 3; k >= 0; --k) v = static_cast<int32_t>(static_cast<uint32_t>(v) << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(k)]));
  return v;
}
// Field places in the ".PVZ" header.
size_t RowsAt(int cell) { return 16 + 4 * static_cast<size_t>(cell); }
// Three arrays of 1024 four-byte values follow the 16 leading bytes: row counts from 16, block
// offsets from 4112 and bases from 8208 up to 12304.
size_t OffsetAt(int cell) { return 16 + 4 * 1024 + 4 * static_cast<size_t>(cell); }
// The field holds the base's cell number plus one, and 0 means no base.
size_t BaseAt(int cell) { return 16 + 8 * 1024 + 4 * static_cast<size_t>(cell); }

TEST(PvsFiles, PackedFileReadsBackRowForRow) {
  auto working = WorkingTable();
  MemoryFile file{PackPvz(*working)};
  PvsTable packed("", kRowSize, file.Reader(), static_cast<int64_t>(file.bytes.size()));
  ASSERT_TRUE(packed.HasData());
  int based = 0;
  for (int c = 0; c < kPvsCells; ++c) {
    // The expected counts repeat the rule of WorkingTable: cell 38 has 3 + 2 = 5 rows, and cells
    // from 40 on have none.
    const int32_t rows = c < 40 ? 3 + c % 3 : 0;
    ASSERT_EQ(packed.RowCount(c), rows) << c;
    based += packed.BaseCell(c) != 0;
    for (int r = 0; r < rows; ++r) {
      const uint8_t* row = packed.GetRow(c, r, -1, -1);
      ASSERT_NE(row, nullptr) << c << "/" << r;
      for (int i = 0; i < kRowSize; ++i) ASSERT_EQ(row[i], Pattern(c, r, i)) << c << "/" << r << "/" << i;
    }
    // One past the last row; for an absent cell this is row 0.
    EXPECT_EQ(packed.GetRow(c, rows, -1, -1), nullptr);
  }
  EXPECT_GT(based, 0);  // neighbours sharing rows are packed as differences
  EXPECT_EQ(PvzPresentCells(file.bytes), 40);
}

TEST(PvsFiles, RowsAreOredIntoTheScratchRow) {
  auto t = WorkingTable();
  // With -1 for both extra rows nothing is combined, and the table's own storage is returned.
  const uint8_t* own = t->GetRow(4, 1, -1, -1);
  EXPECT_EQ(own, t->CellRow(4, 1));
  // Cell 4 has 3 + 4 % 3 = 4 rows, so 9 lies past them.
  for (const auto& [or1, or2] : std::vector<std::pair<int, int>>{{2, -1}, {0, 2}, {0, 9}}) {
    const uint8_t* got = t->GetRow(4, 1, or1, or2);
    ASSERT_NE(got, nullptr);
    // Combining in place would change the table: row 2's bits from the first round would still be
    // in row 1 in the next.
    EXPECT_NE(got, own);
    for (int i = 0; i < kRowSize; ++i) {
      uint8_t want = Pattern(4, 1, i) | Pattern(4, or1, i);
      if (or2 >= 0 && or2 < 4) want |= Pattern(4, or2, i);  // a row past the cell adds nothing
      ASSERT_EQ(got[i], want) << or1 << "," << or2;
    }
  }
  EXPECT_EQ(t->GetRow(-1, 0, -1, -1), nullptr);
  EXPECT_EQ(t->GetRow(1024, 0, -1, -1), nullptr);
  // Cell 40 does have four allocated rows; being unfinished is what withholds them.
  EXPECT_EQ(t->GetRow(40, 0, -1, -1), nullptr) << "an absent cell has no mask";
}

TEST(PvsFiles, DamagedHeadersGiveNoData) {
  const std::string good = PackPvz(*WorkingTable());
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
  };
  // The words at 0, 4, 8 and 12 are version, cell count, row size and largest row count. Cell 3 is
  // present, so its damaged fields are in use. Bases are stored plus one: 4 names cell 3 itself,
  // 500 names cell 499, which has no rows, and 1025 would be cell 1024, one past the last.
  const Case cases[] = {
      {"version 100", 0, 100},
      {"cell count 1023", 4, 1023},
      {"another row size", 8, kRowSize + 1},
      {"negative largest row count", 12, -1},
      {"huge largest row count", 12, 1 << 30},
      {"a cell with more rows than the largest", RowsAt(3), 99},
      {"a negative row count", RowsAt(3), -2},
      {"an offset inside the header", OffsetAt(3), 100},
      {"an offset past the file", OffsetAt(3), 1 << 30},
      {"a base past the table", BaseAt(3), 1025},
      {"a negative base", BaseAt(3), -1},
      {"a cell its own base", BaseAt(3), 4},
      {"a base without rows", BaseAt(3), 500},
  };
  for (const Case& c : cases) {
    MemoryFile file{good};
    PutI32(file.bytes, c.at, c.value);
    PvsTable t("", kRowSize, file.Reader(), static_cast<int64_t>(file.bytes.size()));
    // One bad field of one cell empties the whole table, unlike a damaged block, which costs only
    // the cells that need it.
    EXPECT_FALSE(t.HasData()) << c.what;
    EXPECT_EQ(t.GetRow(3, 0, -1, -1), nullptr) << c.what;
    EXPECT_EQ(t.CountPresentCells(), 0) << c.what;
  }
  // One byte too few for the header.
  MemoryFile cut{good.substr(0, kPvzHeaderBytes - 1)};
  EXPECT_FALSE(PvsTable("", kRowSize, cut.Reader(), static_cast<int64_t>(cut.bytes.size())).HasData());
}

TEST(PvsFiles, ABrokenBlockGivesNoMaskForItsCellOnly) {
  const std::string good = PackPvz(*WorkingTable());
  const size_t block = static_cast<size_t>(GetI32(good, OffsetAt(0)));
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  // A block is a four-byte size followed by compressed data, so block + 4 is the first data byte.
  // The short block explodes to 24 bytes where cell 0 needs 3 * 24 = 72; it overwrites as many
  // bytes as it has, so the string keeps its length and the other cells' offsets stay valid.
  const Case cases[] = {
      {"size past the file", [&](std::string& s) { PutI32(s, block, 1 << 30); }},
      {"zero size", [&](std::string& s) { PutI32(s, block, 0); }},
      {"data that does not explode", [&](std::string& s) { s[block + 4] = 9; }},
      {"data that explodes short",
       [&](std::string& s) {
         // A valid block of one row where the cell has three.
         std::vector<uint8_t> row(kRowSize, 1), out(200);
         const int n = DclImplodeBuffer(row.data(), out.data(), row.size(), out.size());
         s.replace(block + 4, static_cast<size_t>(n), reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
         PutI32(s, block, n);
       }},
  };
  for (const Case& c : cases) {
    MemoryFile file{good};
    c.damage(file.bytes);
    PvsTable t("", kRowSize, file.Reader(), static_cast<int64_t>(file.bytes.size()));
    // The header is intact, so the fault shows only when the block is read.
    ASSERT_TRUE(t.HasData()) << c.what;
    EXPECT_EQ(t.GetRow(0, 0, -1, -1), nullptr) << c.what;
    // Rows 1 and 2 come from the same broken block, so combining them cannot produce a mask
    // either.
    EXPECT_EQ(t.GetRow(0, 0, 1, 2), nullptr) << c.what;
    ASSERT_NE(t.GetRow(7, 0, -1, -1), nullptr) << c.what;
    // Byte 1 has no cell number in it: (7 / 4) * 7 + 0 * 13 + 0 = 7.
    EXPECT_EQ(t.GetRow(7, 0, -1, -1)[1], Pattern(7, 0, 1)) << c.what;
  }
}

TEST(PvsFiles, TheOldestOf32LoadedBlocksIsReloaded) {
  // 100 present cells, so that 33 without a base can be found among them.
  MemoryFile file{PackPvz(*WorkingTable(100))};
  PvsTable t("", kRowSize, file.Reader(), static_cast<int64_t>(file.bytes.size()));
  // Cells without a base, so each visit loads exactly its own block.
  std::vector<int> cells;
  for (int c = 0; c < 100 && cells.size() < 33; ++c) {
    if (t.BaseCell(c) == 0) cells.push_back(c);
  }
  ASSERT_EQ(cells.size(), 33u);
  // 33 blocks pass through a cache of 32, so the last load pushes out cells[0]. The checks below
  // depend on this order: cells[32] is still the decoded cell, cells[5] is still cached, and
  // cells[0] comes last because reloading it pushes out another block.
  for (int c : cells) ASSERT_NE(t.GetRow(c, 0, -1, -1), nullptr);
  EXPECT_EQ(t.BlockReads(), 33);
  ASSERT_NE(t.GetRow(cells[32], 1, -1, -1), nullptr);
  EXPECT_EQ(t.BlockReads(), 33) << "the decoded cell needs no read";
  ASSERT_NE(t.GetRow(cells[5], 0, -1, -1), nullptr);
  EXPECT_EQ(t.BlockReads(), 33) << "a cached block is exploded again without a read";
  ASSERT_NE(t.GetRow(cells[0], 0, -1, -1), nullptr);
  EXPECT_EQ(t.BlockReads(), 34) << "the first block was dropped for the 33rd";
  // Byte 0 is one where Pattern adds the cell number, so it tells this cell from the others in its
  // group of four.
  EXPECT_EQ(t.GetRow(cells[0], 0, -1, -1)[0], Pattern(cells[0], 0, 0));
}

TEST(PvsFiles, WorkingFileFaultsGiveNoData) {
  const std::string good = WorkingTable()->PvwBytes();
  // The undamaged bytes load, so each refusal below comes from its one changed field.
  ASSERT_TRUE(PvsTable::Empty("", kRowSize)->ReadPvw(reinterpret_cast<const uint8_t*>(good.data()), good.size()));
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
  };
  // The file starts with cell count and row size, then row counts from 8 and cell sizes from 4104,
  // where 0 marks a finished cell and -1 an absent one. The 1000 rows claimed for cell 5 need
  // 24000 bytes, while all 40 present cells together have 159 rows, or 3816 bytes.
  const Case cases[] = {
      {"cell count 1023", 0, 1023},     {"another row size", 4, kRowSize * 2},
      {"negative rows", 8 + 4 * 5, -1}, {"oversized rows", 8 + 4 * 5, kPvsMaxRows + 1},
      {"data past the file", 8 + 4 * 5, 1000},
      {"a size that is neither 0 nor -1", 8 + 4 * 1024 + 4 * 5, 7},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    PutI32(bytes, c.at, c.value);
    auto t = PvsTable::Empty("", kRowSize);
    EXPECT_FALSE(t->ReadPvw(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << c.what;
    EXPECT_FALSE(t->HasData()) << c.what;
    // Nothing of a refused file is kept, not even cells 0 to 4, which come before the damaged one.
    EXPECT_EQ(t->FirstMissingCell(), 0) << c.what;
  }
  auto t = PvsTable::Empty("", kRowSize);
  EXPECT_FALSE(t->ReadPvw(reinterpret_cast<const uint8_t*>(good.data()), good.size() - 1)) << "cut short";
}

// Gives a test an empty current directory, so that the map files it reads are the ones it wrote.
// The process id in the name keeps test processes running at once apart.
class PvsDirTest : public InstalledGroundTest {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("pvs_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    // Comes after the directory change, since it takes in the current directory. Tests that write
    // a .PVZ or .ALT file there repeat these two calls before loading it.
    QPKAPI::Init(4, 4);
    QPKAPI::LogCurrentDir();
  }
  void TearDown() override {
    PvsFree();
    QPKAPI::Init(4, 4);
    // The process leaves the directory before it is deleted.
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
    InstalledGroundTest::TearDown();
  }
  // Gives an empty string when the file cannot be opened.
  std::string Read(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dir_, saved_;
};

TEST_F(PvsDirTest, FinishedCellsSurviveInTheWorkingFile) {
  auto t = PvsTable::Empty("map", kRowSize);
  EXPECT_EQ(t->FirstMissingCell(), 0);
  EXPECT_EQ(t->CountPresentCells(), 0);
  t->AllocCell(0, 3);
  t->CellRow(0, 2)[5] = 0x40;
  // Finishing a cell writes map.PVW, which is how the second table below can find it.
  ASSERT_TRUE(t->FinishCell(0));
  t->AllocCell(1, 4);  // started, never finished
  EXPECT_EQ(t->FirstMissingCell(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "map.PVW.tmp"));
  // A new table of the map reads the working file when there is no packed one.
  PvsTable again("map", kRowSize);
  ASSERT_TRUE(again.HasData());
  EXPECT_EQ(again.CountPresentCells(), 1);
  EXPECT_EQ(again.FirstMissingCell(), 1);
  EXPECT_EQ(again.RowCount(1), 0) << "the unfinished cell was written before it was started";
  ASSERT_NE(again.GetRow(0, 2, -1, -1), nullptr);
  EXPECT_EQ(again.GetRow(0, 2, -1, -1)[5], 0x40);
  // The header plus cell 0's three rows of 24 bytes; the started cell 1 adds nothing.
  EXPECT_EQ(Read("map.PVW").size(), kPvwHeaderBytes + 3 * kRowSize);
}

TEST_F(PvsDirTest, ThePackedFileIsPreferredAndReadThroughTheArchiveReader) {
  auto working = WorkingTable();
  std::ofstream(dir_ / "map.PVZ", std::ios::binary) << PackPvz(*working);
  QPKAPI::Init(4, 4);
  QPKAPI::LogCurrentDir();
  PvsTable t("map", kRowSize);
  ASSERT_TRUE(t.HasData());
  EXPECT_EQ(t.CountPresentCells(), 40);
  // Row 4 is the last of cell 38's five. Byte 10 of it is 9 * 7 + 4 * 13 + 38 = 153.
  ASSERT_NE(t.GetRow(38, 4, -1, -1), nullptr);
  EXPECT_EQ(t.GetRow(38, 4, -1, -1)[10], Pattern(38, 4, 10));
  PvsTable wrongSize("map", kRowSize + 8);
  EXPECT_FALSE(wrongSize.HasData());
}

TEST(PvsCells, CellOfACoordinate) {
  SetVisibilityGridParameters(256, 256);
  // At a scale of 256 a cell is 4096 wide and cell 0 starts at -65536. The results equal (v +
  // 65536) / 4096 rounded towards zero, so -65537 still gives 0 and -69633 gives -1. 65536 gives
  // 32, one past the last cell, so callers have to check the range.
  const std::pair<int32_t, int32_t> cases[] = {{-65536, 0}, {-65535, 0}, {-61441, 0}, {-61440, 1}, {0, 16},
                                               {65535, 31}, {65536, 32}, {-65537, 0}, {-69633, -1}};
  for (const auto& [v, cell] : cases) EXPECT_EQ(PvsCellOf(v), cell) << v;
  // Only the first parameter enters these results; the second differs from it, so a mix-up would
  // show.
  SetVisibilityGridParameters(170, 384);
  EXPECT_EQ(PvsCellOf(6169), 17);  // 6169 * 170 >> 8 = 4096
  EXPECT_EQ(PvsCellOf(6168), 16);  // 4095
  // The parameters are global, and the other tests count on 256.
  SetVisibilityGridParameters(256, 256);
}

// A ground floor at -2000 over the middle of the map, with an overhang (floor -3200, underside
// -3000) over [-2000, 2000] in x and z.
class PvsCameraTest : public PvsDirTest {
 protected:
  void SetUp() override {
    PvsDirTest::SetUp();
    builder_.Floor(-16000, -16000, 16000, 16000, -2000);
    builder_.Ceiling(-2000, -2000, 2000, 2000, -3000);
    // Heights grow downwards, so the overhang's floor is 1200 above the ground.
    builder_.Floor(-2000, -2000, 2000, 2000, -3200);
    Install();
    // The model carries the row size that the map's table has to match.
    model_.modelTag = kRowSize;
    mesh_.lods[0] = &model_;
  }
  void TearDown() override {
    PvsFree();
    // The model is a member of the fixture, not the mesh's own, so the pointer is taken out before
    // the members are destroyed.
    mesh_.lods[0] = nullptr;
    PvsDirTest::TearDown();
  }
  MeshModel model_;
  Mesh mesh_;
};

TEST_F(PvsCameraTest, AltitudeFileIsBuiltOverTheOverhangAndReadBack) {
  LoadAltFile("map");
  const AltTable built = CurrentAltTable();
  const int cell = 16 + 16 * 32;  // (0, 0) and the overhang's corner cells
  ASSERT_EQ(built.count[cell], 1);
  const auto e = built.entries[static_cast<size_t>(built.first[cell])];
  // The range -3040 to -1600: from 400 above the height 640 over the ground down to 400 below the
  // ground.
  EXPECT_EQ(e, std::make_pair(-2640 - 400, -2000 + 400));
  EXPECT_EQ(built.count[20 + 20 * 32], 0) << "open ground has no lower level";
  const std::string bytes = Read("map.ALT");
  EXPECT_EQ(bytes, WriteAltBytes(built));
  // 1024 cells with a count and a first index (8 bytes), the number of entries (4), then 8 bytes
  // per entry.
  EXPECT_EQ(bytes.size(), 8192 + 4 + 8 * built.entries.size());
  // Read back from the file, not rebuilt: a changed entry survives the load.
  AltTable changed = built;
  changed.entries[0].second += 1;
  std::ofstream(dir_ / "map.ALT", std::ios::binary) << WriteAltBytes(changed);
  QPKAPI::Init(4, 4);
  QPKAPI::LogCurrentDir();
  LoadAltFile("map");
  EXPECT_EQ(CurrentAltTable().entries[0].second, built.entries[0].second + 1);
}

TEST(PvsAltFile, CountsAndIndexesOutsideTheEntriesAreRefused) {
  AltTable t;
  t.entries = {{-100, 100}, {200, 300}};
  t.count[7] = 2;
  t.first[7] = 0;
  const std::string good = WriteAltBytes(t);
  AltTable back;
  ASSERT_TRUE(ReadAltBytes(reinterpret_cast<const uint8_t*>(good.data()), good.size(), &back));
  EXPECT_EQ(back.entries, t.entries);
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
  };
  // A cell's count is at 8 * cell and its first index 4 bytes on. Cell 7 uses both entries, so a
  // count of 3 or a first index of 1 runs past them. Cell 9 has no entries, yet its negative first
  // index is refused too.
  const Case cases[] = {{"count past the entries", 8 * 7, 3}, {"negative count", 8 * 7, -1},
                        {"first past the entries", 8 * 7 + 4, 1}, {"negative first", 8 * 9 + 4, -5},
                        {"entry count past the file", 8192, 3}, {"entry count over the limit", 8192, 8193},
                        {"negative entry count", 8192, -1}};
  for (const Case& c : cases) {
    std::string bytes = good;
    PutI32(bytes, c.at, c.value);
    EXPECT_FALSE(ReadAltBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &back)) << c.what;
  }
}

TEST_F(PvsCameraTest, TheCameraPicksItsRow) {
  LoadAltFile("map");
  // Every row of cell (16, 16) has its own bit; cell 16 + 17 * 32 is absent.
  auto working = PvsTable::Empty("map", kRowSize);
  const int cell = 16 + 16 * 32;
  working->AllocCell(cell, 4);
  // Row r sets bit r, so the mask shows which rows were combined: 0x3 is rows 0 and 1, 0x7 is rows
  // 0 to 2, and 0x8 is row 3 alone.
  for (int r = 0; r < 4; ++r) working->CellRow(cell, r)[0] = static_cast<uint8_t>(1 << r);
  ASSERT_TRUE(working->FinishCell(cell));
  // Comes after FinishCell, because the table is read from the working file written there.
  PvsLoadMesh("map", &mesh_);
  ASSERT_TRUE(CurrentPvsTable()->HasData());
  struct Case {
    const char* what;
    int32_t x, y, z;
    int result;
    int mask;  // -1: no mask
  };
  // The highest floor over the origin is at -3200, so -7200 is 4000 above it. Results from 0 up
  // are row numbers, and row 3 is the cell's first altitude entry; negative ones say why there is
  // no row. In the last case z = 5000 falls in cell row 17: the height, 500 above the ground,
  // still picks row 1, but the absent cell has no mask to give.
  const Case cases[] = {
      {"300 above the highest floor", 0, -3500, 0, 0, 0x1},
      {"340 below it", 0, -2860, 0, 0, 0x1},
      {"500 above", 0, -3700, 0, 1, 0x3},
      {"4000 above", 0, -7200, 0, 1, 0x3},
      {"5000 above", 0, -8200, 0, 2, 0x7},
      {"on the lower level", 0, -2000, 0, 3, 0x8},
      {"between the levels", 0, -2600, 0, -1, -1},
      {"outside the map", 70000, -3500, 0, -2, -1},
      {"no ground", 20000, -3500, 20000, -4, -1},
      {"open ground, jumping, absent cell", 0, -2500, 5000, 1, -1},
  };
  for (const Case& c : cases) {
    // With a non-null pointer in place beforehand, a null mask afterwards must have been set by
    // the call.
    mesh_.SetAuxData(reinterpret_cast<uint8_t*>(&mesh_));  // anything but the answer
    int result = 99;
    PvsAssignVisibility(c.x, c.y, c.z, &result);
    EXPECT_EQ(result, c.result) << c.what;
    if (c.mask < 0) {
      EXPECT_EQ(mesh_.visibilityMask, nullptr) << c.what;
    } else {
      ASSERT_NE(mesh_.visibilityMask, nullptr) << c.what;
      EXPECT_EQ(mesh_.visibilityMask[0], c.mask) << c.what;
    }
  }
}

TEST_F(PvsCameraTest, ALowerLevelWithoutAnAltitudeEntryHasNoRow) {
  // An altitude table that lists nothing: the lower level is not found.
  std::ofstream(dir_ / "map.ALT", std::ios::binary) << WriteAltBytes(AltTable{});
  QPKAPI::Init(4, 4);
  QPKAPI::LogCurrentDir();
  LoadAltFile("map");
  PvsLoadMesh("map", &mesh_);
  int result = 0;
  // The same place gives row 3 when the altitude file lists the lower level. The return value and
  // the code stored in result are separate answers.
  EXPECT_EQ(PvsAssignVisibility(0, -2000, 0, &result), 2);
  EXPECT_EQ(result, -3);
}

TEST_F(PvsCameraTest, APackedFileOfVersion100DrawsEverything) {
  std::string bytes = PackPvz(*WorkingTable());
  PutI32(bytes, 0, 100);
  std::ofstream(dir_ / "map.PVZ", std::ios::binary) << bytes;
  QPKAPI::Init(4, 4);
  QPKAPI::LogCurrentDir();
  PvsLoadMesh("map", &mesh_);
  EXPECT_FALSE(CurrentPvsTable()->HasData());
  EXPECT_EQ(PvsCountPresentCells(), 0);
  // Heights that pick rows 0, 1 and 2 when the table has data. The result pointer may be null.
  for (int32_t y : {-3500, -3700, -8200}) {
    PvsAssignVisibility(0, y, 0, nullptr);
    EXPECT_EQ(mesh_.visibilityMask, nullptr) << y;
  }
}

}  // namespace

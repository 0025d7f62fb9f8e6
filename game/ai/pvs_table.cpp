/*
 * Keeps a map's visibility masks as rows of rowSize_ bytes, grouped by cell. Cells from the .PVZ
 * file stay packed and are read and exploded when asked for, while cells made by the builder are
 * held uncompressed and saved to the .PVW working file. A cell's size tells its state: -1 absent
 * or being built, 0 complete and uncompressed, above 0 packed. Readers call GetRow, which works
 * through DecodedCell, Explode and LoadBlock; the builder calls AllocCell, writes through CellRow
 * and ends with FinishCell.
 */
#include "game/ai/pvs_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "game/ai/replace_file.h"
#include "inc/codec/dcl.h"
#include "obj3d/byte_io.h"
#include "platform/win32/path.h"
#include "qpkapilib/qpkapi.h"

namespace {
// Buffers larger than this are refused: a header asking for them cannot be a real map's.
constexpr int64_t kMaxCellBytes = int64_t{64} << 20;
}  // namespace

PvsTable::PvsTable(const std::string& mapName, int32_t rowSize) : mapName_(mapName), rowSize_(rowSize) {
  int size = 0;
  FILE* f = QPKAPI::FOPEN((mapName + ".PVZ").c_str(), &size);
  // The working file is read only when no .PVZ opens. A .PVZ that opens but fails its checks
  // leaves the table empty.
  if (!f) {
    std::ifstream in(platform::HostPath(mapName + ".PVW"), std::ios::binary);
    if (!in) return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ReadPvw(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return;
  }
  // The stream is positioned at the file's start, inside an archive or not.
  const long start = QPKAPI::FTELL(f);
  // The read function owns the stream: the captured pointer closes it when the last copy of the
  // function goes.
  std::shared_ptr<FILE> file(f, [](FILE* s) { QPKAPI::FCLOSE(s); });
  // Offsets count from where the file's data starts, which inside an archive is not 0. A short
  // read counts as a failure.
  read_ = [file, start](int64_t offset, void* out, size_t n) {
    if (std::fseek(file.get(), start + static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, n, file.get()) == n;
  };
  fileSize_ = size;
  ReadPvz();
}

PvsTable::PvsTable(const std::string& mapName, int32_t rowSize, PvsReadFn read, int64_t fileSize)
    : mapName_(mapName), rowSize_(rowSize), read_(std::move(read)), fileSize_(fileSize) {
  ReadPvz();
}

std::unique_ptr<PvsTable> PvsTable::Empty(const std::string& mapName, int32_t rowSize) {
  std::unique_ptr<PvsTable> t(new PvsTable());
  t->mapName_ = mapName;
  t->rowSize_ = rowSize;
  return t;
}

PvsTable::~PvsTable() = default;

void PvsTable::Clear() {
  cellCount_ = 0;
  largestRows_ = 0;
  cells_.clear();
  // The decoded marks and the slots refer to cells by index, so they must go together with the
  // cells.
  decodedCell_ = decodedBase_ = -1;
  for (Slot& s : slots_) s = Slot{};
}

void PvsTable::ReadPvz() {
  // Cells are checked in a local list and moved in only at the end, so a return on the way leaves
  // an empty table.
  Clear();
  if (fileSize_ < static_cast<int64_t>(kPvzHeaderBytes) || rowSize_ <= 0) return;
  std::vector<uint8_t> header(kPvzHeaderBytes);
  if (!read_(0, header.data(), header.size())) return;
  ByteReader r(header.data(), header.size());
  int32_t version = 0, count = 0, rowSize = 0, largest = 0;
  r.I32(version), r.I32(count), r.I32(rowSize), r.I32(largest);
  if (version != kPvzVersion || count != kPvsCells || rowSize != rowSize_) return;
  if (largest < 0 || largest > kPvsMaxRows || int64_t{largest} * rowSize_ > kMaxCellBytes) return;
  std::vector<Cell> cells(kPvsCells);
  // The header holds whole arrays one after another: the row counts, then the offsets, then the
  // bases.
  for (Cell& c : cells) r.I32(c.rows);
  for (Cell& c : cells) r.I32(c.offset);
  for (Cell& c : cells) r.I32(c.base);
  for (int i = 0; i < kPvsCells; ++i) {
    Cell& c = cells[static_cast<size_t>(i)];
    // The buffers are sized from largest, so no cell may have more rows than that.
    if (c.rows < 0 || c.rows > largest) return;
    // The base is stored one higher than its cell, with 0 for none: 5 means cell 4. A cell cannot
    // be its own base, and a base must have rows.
    if (c.base < 0 || c.base > kPvsCells || c.base == i + 1) return;
    if (c.base > 0 && cells[static_cast<size_t>(c.base - 1)].rows == 0) return;
    if (c.rows == 0) continue;  // no rows: nothing to read
    // The block has to start after the header and leave room for its 4-byte length.
    if (c.offset < static_cast<int32_t>(kPvzHeaderBytes) || int64_t{c.offset} + 4 > fileSize_) return;
    c.size = 1;  // compressed; the block's own size is read with it
  }
  cells_ = std::move(cells);
  largestRows_ = largest;
  cellCount_ = kPvsCells;
  AllocBuffers();
}

// Sized for the cell with the most rows, so any cell explodes into them without growing them. The
// old contents are lost.
void PvsTable::AllocBuffers() {
  const size_t n = static_cast<size_t>(largestRows_) * static_cast<size_t>(rowSize_);
  cellBuffer_.assign(n, 0);
  baseBuffer_.assign(n, 0);
  resultBuffer_.assign(n, 0);
  scratch_.assign(static_cast<size_t>(std::max(rowSize_, 0)), 0);
}

int32_t PvsTable::RowCount(int cell) const {
  return HasData() && cell >= 0 && cell < kPvsCells ? cells_[static_cast<size_t>(cell)].rows : 0;
}
int32_t PvsTable::CellSize(int cell) const {
  return HasData() && cell >= 0 && cell < kPvsCells ? cells_[static_cast<size_t>(cell)].size : -1;
}
int32_t PvsTable::BaseCell(int cell) const {
  return HasData() && cell >= 0 && cell < kPvsCells ? cells_[static_cast<size_t>(cell)].base : 0;
}

const uint8_t* PvsTable::LoadBlock(int cell) {
  Cell& c = cells_[static_cast<size_t>(cell)];
  for (Slot& s : slots_) {
    // A hit does not renew the stamp, so slots are replaced in the order of loading, not of use.
    if (s.cell == cell) return c.data.data();
  }
  uint8_t sizeBytes[4];
  if (!read_(c.offset, sizeBytes, 4)) return nullptr;
  // The length is little-endian: bytes 16, 2, 0, 0 give 528.
  const int32_t size = static_cast<int32_t>(uint32_t(sizeBytes[0]) | uint32_t(sizeBytes[1]) << 8 |
                                            uint32_t(sizeBytes[2]) << 16 | uint32_t(sizeBytes[3]) << 24);
  if (size <= 0 || int64_t{c.offset} + 4 + size > fileSize_) return nullptr;
  std::vector<uint8_t> block(static_cast<size_t>(size));
  // The block is read completely before a slot is given up, so a failed read evicts nothing.
  if (!read_(int64_t{c.offset} + 4, block.data(), block.size())) return nullptr;
  ++blockReads_;
  // A free slot, else the one loaded longest ago.
  Slot* slot = &slots_[0];
  for (Slot& s : slots_) {
    if (s.cell < 0) {
      slot = &s;
      break;
    }
    if (s.stamp < slot->stamp) slot = &s;
  }
  if (slot->cell >= 0) {
    Cell& old = cells_[static_cast<size_t>(slot->cell)];
    // The evicted cell goes back to packed and not in memory; the next request for it reads the
    // file again.
    old.data.clear();
    old.data.shrink_to_fit();
    old.size = 1;
  }
  slot->cell = cell;
  slot->stamp = ++stampCounter_;
  c.data = std::move(block);
  c.size = size;
  return c.data.data();
}

bool PvsTable::Explode(int cell, std::vector<uint8_t>& out, int32_t* length) {
  const uint8_t* block = LoadBlock(cell);
  if (!block) return false;
  const Cell& c = cells_[static_cast<size_t>(cell)];
  const int n = DclExplodeBuffer(block, out.data(), c.data.size(), out.size());
  *length = n;
  // Output shorter than the cell's rows is refused, so GetRow can address any row below the count
  // without looking at the length.
  return n >= 0 && int64_t{n} >= int64_t{c.rows} * rowSize_;
}

const uint8_t* PvsTable::DecodedCell(int cell) {
  Cell& c = cells_[static_cast<size_t>(cell)];
  // An uncompressed cell is returned from its own memory; a cell still being built gives nothing.
  if (c.size == 0) return c.data.empty() ? nullptr : c.data.data();
  if (c.size < 0) return nullptr;
  if (decodedCell_ == cell) return resultBuffer_.data();
  // Cleared before the buffers are touched, so a failure halfway cannot leave the mark on a result
  // that was never finished.
  decodedCell_ = -1;
  int32_t n = 0;
  if (!Explode(cell, cellBuffer_, &n)) return nullptr;
  if (c.base > 0) {
    const int b = c.base - 1;
    // The base stays exploded in its own buffer, so further cells with the same base skip that
    // work.
    if (decodedBase_ != b) {
      decodedBase_ = -1;
      if (!Explode(b, baseBuffer_, &baseLength_)) return nullptr;
      decodedBase_ = b;
    }
    // The XOR below reads n bytes of the base, so a shorter one cannot be used.
    if (baseLength_ < n) return nullptr;
    // The packed cell holds its difference from the base: 0x0A against a base byte of 0x0F gives
    // 0x05. The base's bytes are used as exploded, without applying a base of its own.
    for (int32_t i = 0; i < n; ++i) resultBuffer_[static_cast<size_t>(i)] = cellBuffer_[static_cast<size_t>(i)] ^ baseBuffer_[static_cast<size_t>(i)];
  } else {
    std::memcpy(resultBuffer_.data(), cellBuffer_.data(), static_cast<size_t>(n));
  }
  decodedCell_ = cell;
  return resultBuffer_.data();
}

// The result points into the table's memory: the cell's own data, the decoded buffer or, for
// combined rows, scratch_. A later call may overwrite it, so callers must not keep it across
// calls.
const uint8_t* PvsTable::GetRow(int cell, int row, int orRow1, int orRow2) {
  if (!HasData() || cell < 0 || cell >= kPvsCells) return nullptr;
  const int32_t rows = cells_[static_cast<size_t>(cell)].rows;
  if (row < 0 || row >= rows) return nullptr;
  const uint8_t* data = DecodedCell(cell);
  if (!data) return nullptr;
  const size_t rs = static_cast<size_t>(rowSize_);
  // With orRow1 at -1 nothing is combined and orRow2 is ignored.
  if (orRow1 == -1) return data + static_cast<size_t>(row) * rs;
  std::memcpy(scratch_.data(), data + static_cast<size_t>(row) * rs, rs);
  for (int other : {orRow1, orRow2}) {
    // Rows the cell does not have are skipped, which also lets orRow2 be -1.
    if (other < 0 || other >= rows) continue;
    const uint8_t* o = data + static_cast<size_t>(other) * rs;
    for (size_t i = 0; i < rs; ++i) scratch_[i] |= o[i];
  }
  return scratch_.data();
}

uint8_t* PvsTable::CellRow(int cell, int row) {
  if (!HasData() || cell < 0 || cell >= kPvsCells) return nullptr;
  Cell& c = cells_[static_cast<size_t>(cell)];
  // Only uncompressed memory can be written to, so a packed cell gives null, as does a row out of
  // range.
  if (c.size > 0 || row < 0 || row >= c.rows || c.data.empty()) return nullptr;
  return c.data.data() + static_cast<size_t>(row) * static_cast<size_t>(rowSize_);
}

void PvsTable::AllocCell(int cell, int32_t rows) {
  // A refused request changes nothing and is not reported; the caller has to ask for a row to find
  // out.
  if (cell < 0 || cell >= kPvsCells || rows < 0 || rows > kPvsMaxRows || rowSize_ <= 0) return;
  if (!HasData()) {
    Clear();
    cells_.assign(kPvsCells, Cell{});
    cellCount_ = kPvsCells;
  }
  Cell& c = cells_[static_cast<size_t>(cell)];
  // Zeroed rows mean no polygon is marked yet. The size of -1 keeps the cell missing until
  // FinishCell, and the base is dropped because the new rows stand alone.
  c.data.assign(static_cast<size_t>(rows) * static_cast<size_t>(rowSize_), 0);
  c.rows = rows;
  c.size = -1;
  c.base = 0;
  if (rows > largestRows_) {
    largestRows_ = rows;
    AllocBuffers();
  } else if (scratch_.empty()) {
    // Covers a table whose buffers were never made although the row maximum did not grow, as after
    // a first cell of 0 rows.
    AllocBuffers();
  }
  decodedCell_ = -1;
}

bool PvsTable::FinishCell(int cell) {
  if (!HasData() || cell < 0 || cell >= kPvsCells) return false;
  Cell& c = cells_[static_cast<size_t>(cell)];
  if (c.size > 0) return false;  // a packed cell is not rewritten
  // Set before writing, because PvwBytes stores only the cells whose size is 0. The whole file is
  // written again for each finished cell; if that fails, the cell still counts as complete in
  // memory.
  c.size = 0;
  if (mapName_.empty()) return true;  // a tool's table has no working file
  return WriteFileReplacing(platform::HostPath(mapName_ + ".PVW"), PvwBytes());
}

int PvsTable::FirstMissingCell() const {
  // An empty table reports cell 0, so a build starts there; -1 means that no cell is missing.
  if (!HasData()) return 0;
  for (int i = 0; i < kPvsCells; ++i) {
    if (cells_[static_cast<size_t>(i)].size == -1) return i;
  }
  return -1;
}

int PvsTable::CountPresentCells() const {
  if (!HasData()) return 0;
  return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](const Cell& c) { return c.size >= 0; }));
}

std::string PvsTable::PvwBytes() const {
  ByteWriter w;
  w.I32(kPvsCells);
  w.I32(rowSize_);
  // Cell count and row size come first, then all row counts, all states, and the bytes of the
  // complete cells in cell order.
  for (int i = 0; i < kPvsCells; ++i) w.I32(RowCount(i));
  // A packed cell cannot be written back uncompressed: it is stored as absent.
  for (int i = 0; i < kPvsCells; ++i) w.I32(CellSize(i) == 0 ? 0 : -1);
  for (int i = 0; i < kPvsCells && HasData(); ++i) {
    const Cell& c = cells_[static_cast<size_t>(i)];
    if (c.size == 0 && c.rows != 0) w.Bytes(c.data.data(), c.data.size());
  }
  return w.out;
}

bool PvsTable::ReadPvw(const uint8_t* data, size_t size) {
  Clear();
  ByteReader r(data, size);
  int32_t count = 0, rowSize = 0;
  // A file whose row size differs from this table's was made for other masks and is refused.
  if (!r.I32(count) || !r.I32(rowSize) || count != kPvsCells || rowSize != rowSize_ || rowSize_ <= 0) return false;
  std::vector<Cell> cells(kPvsCells);
  for (Cell& c : cells) r.I32(c.rows);
  for (Cell& c : cells) r.I32(c.size);
  if (!r.ok()) return false;
  int32_t largest = 0;
  for (Cell& c : cells) {
    if (c.rows < 0 || c.rows > kPvsMaxRows || (c.size != 0 && c.size != -1)) return false;
    // The file holds no lengths for the data; they follow from rows times row size, so the cells
    // must be read in the order they were written.
    const size_t n = static_cast<size_t>(c.rows) * static_cast<size_t>(rowSize_);
    if (c.size == 0 && c.rows != 0) {
      // Checked before the resize, so a row count beyond the file's end takes no memory.
      if (!r.Fits(n, 1)) return false;
      c.data.resize(n);
      r.Bytes(c.data.data(), n);
    } else if (c.rows != 0) {
      c.data.assign(n, 0);  // an absent cell the builder will fill
    }
    largest = std::max(largest, c.rows);
  }
  if (int64_t{largest} * rowSize_ > kMaxCellBytes) return false;
  cells_ = std::move(cells);
  largestRows_ = largest;
  cellCount_ = kPvsCells;
  AllocBuffers();
  return true;
}

/*
 * Packs a visibility table into one byte string and counts the usable cells in such a string.
 * PackPvz first chooses the smallest block for each cell, then lays out the offsets, and only then
 * writes the header, the three per-cell arrays and the blocks. PvzPresentCells goes the other way,
 * handing the bytes to a PvsTable through a read callback.
 */
#include "tools/pvsgen/pvsgen.h"

#include <cstring>
#include <vector>

#include "game/ai/pvs_table.h"
#include "inc/codec/dcl.h"
#include "obj3d/byte_io.h"

namespace {

// Returns an empty vector when the codec reports zero or less, which PackPvz takes as a failure.
std::vector<uint8_t> Implode(const uint8_t* data, size_t n) {
  std::vector<uint8_t> out(n * 2 + 64);
  const int size = DclImplodeBuffer(data, out.data(), n, out.size());
  out.resize(size > 0 ? static_cast<size_t>(size) : 0);
  return out;
}

}  // namespace

std::string PackPvz(PvsTable& table) {
  const size_t rowSize = static_cast<size_t>(table.RowSize());
  std::vector<int32_t> rows(kPvsCells, 0), base(kPvsCells, 0), offsets(kPvsCells, 0);
  std::vector<std::vector<uint8_t>> blocks(kPvsCells);
  int32_t largest = 0;
  for (int c = 0; c < kPvsCells; ++c) {
    const uint8_t* data = table.CellRow(c, 0);
    // Skipped cells keep zero rows, which later gives them offset 0 and no block.
    if (table.CellSize(c) != 0 || !data) continue;
    rows[c] = table.RowCount(c);
    const size_t n = static_cast<size_t>(rows[c]) * rowSize;
    blocks[c] = Implode(data, n);
    for (int b : {c - 1, c - 32}) {
      // The base needs at least as many rows, or the XOR below would read past its data. It must
      // also be unbased itself, so decoding a cell never needs more than one other cell.
      if (b < 0 || rows[b] < rows[c] || base[b] != 0) continue;
      std::vector<uint8_t> x(data, data + n);
      const uint8_t* other = table.CellRow(b, 0);
      for (size_t i = 0; i < n; ++i) x[i] ^= other[i];
      std::vector<uint8_t> packed = Implode(x.data(), n);
      if (!packed.empty() && packed.size() < blocks[c].size()) {
        blocks[c] = std::move(packed);
        // Stored as index plus one so that 0 can mean no base: a cell based on cell 39 stores 40.
        base[c] = b + 1;
      }
    }
    if (blocks[c].empty()) {  // cannot be imploded: left out, so drawn whole
      rows[c] = 0;
      base[c] = 0;
      continue;
    }
    if (rows[c] > largest) largest = rows[c];
  }
  ByteWriter w;
  w.I32(kPvzVersion);
  w.I32(kPvsCells);
  w.I32(table.RowSize());
  w.I32(largest);
  size_t offset = kPvzHeaderBytes;
  for (int c = 0; c < kPvsCells; ++c) {
    if (rows[c] == 0) continue;
    offsets[c] = static_cast<int32_t>(offset);
    // The extra 4 bytes are the size word written ahead of each block.
    offset += 4 + blocks[c].size();
  }
  for (int32_t v : rows) w.I32(v);
  for (int32_t v : offsets) w.I32(v);
  for (int32_t v : base) w.I32(v);
  // Everything written up to here must add up to kPvzHeaderBytes, since the first offset starts
  // from that value.
  w.I32(0);
  for (int c = 0; c < kPvsCells; ++c) {
    if (rows[c] == 0) continue;
    w.I32(static_cast<int32_t>(blocks[c].size()));
    w.Bytes(blocks[c].data(), blocks[c].size());
  }
  return w.out;
}

int32_t PvzPresentCells(const std::string& bytes) {
  if (bytes.size() < 12) return -1;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto rowSize = static_cast<int32_t>(uint32_t(b[8]) | uint32_t(b[9]) << 8 | uint32_t(b[10]) << 16 | uint32_t(b[11]) << 24);
  auto read = [&bytes](int64_t offset, void* out, size_t n) {
    // Comparing n with the bytes left, rather than adding it to offset, keeps the check free of
    // overflow.
    if (offset < 0 || static_cast<uint64_t>(offset) > bytes.size() || bytes.size() - static_cast<size_t>(offset) < n) return false;
    std::memcpy(out, bytes.data() + offset, n);
    return true;
  };
  PvsTable table("", rowSize, read, static_cast<int64_t>(bytes.size()));
  if (!table.HasData()) return -1;
  int32_t present = 0;
  for (int c = 0; c < kPvsCells; ++c) {
    // A cell counts only if its first row can really be fetched, not merely because the header
    // lists rows.
    if (table.RowCount(c) > 0 && table.GetRow(c, 0, -1, -1)) ++present;
  }
  return present;
}

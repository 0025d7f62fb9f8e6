// fuzz-libs: game obj3d
// The visibility readers over fuzzed bytes: the first byte picks the packed file (every row of
// every cell asked for, alone and ORed), the working file or the altitude file. Nothing may be
// read outside the file or a buffer; a working file that reads writes back to its own bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/ai/pvs_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t kind = data[0] % 3;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // The row size the file names, kept small so that a case stays fast.
  auto rowSizeAt = [&bytes](size_t at) -> int32_t {
    if (bytes.size() < at + 4) return 8;
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v > 0 && v <= 256 ? v : 8;
  };
  if (kind == 0) {
    auto read = [&bytes](int64_t offset, void* out, size_t n) {
      if (offset < 0 || static_cast<uint64_t>(offset) > bytes.size() || bytes.size() - static_cast<size_t>(offset) < n) return false;
      std::memcpy(out, bytes.data() + offset, n);
      return true;
    };
    PvsTable t("", rowSizeAt(8), read, static_cast<int64_t>(bytes.size()));
    volatile uint8_t sink = 0;
    for (int c = 0; c < kPvsCells && t.HasData(); ++c) {
      for (int r = 0; r < t.RowCount(c) && r < 8; ++r) {
        if (const uint8_t* row = t.GetRow(c, r, -1, -1)) sink = sink ^ row[t.RowSize() - 1];
        if (const uint8_t* row = t.GetRow(c, r, r + 1, r + 2)) sink = sink ^ row[0];
      }
    }
    (void)sink;
  } else if (kind == 1) {
    auto t = PvsTable::Empty("", rowSizeAt(4));
    if (t->ReadPvw(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
      const std::string back = t->PvwBytes();
      if (back.size() > bytes.size() || std::memcmp(back.data(), bytes.data(), 8) != 0) __builtin_trap();
      t->FirstMissingCell();
      t->CountPresentCells();
    }
  } else {
    AltTable alt;
    if (ReadAltBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &alt)) {
      const std::string back = WriteAltBytes(alt);
      if (back.size() > bytes.size() || std::memcmp(back.data(), bytes.data(), back.size()) != 0) __builtin_trap();
    }
  }
  return 0;
}

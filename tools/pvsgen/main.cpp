// pvsgen IN.PVW OUT.PVZ: packs the visibility builder's working file.
// pvsgen check FILE.PVZ: reports the cells a packed file holds.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "game/ai/pvs_table.h"
#include "game/ai/replace_file.h"
#include "tools/pvsgen/pvsgen.h"

namespace {
// Copies the whole file, unchanged, into bytes. An empty file still counts as read.
bool ReadAll(const char* path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), {});
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pvsgen IN.PVW OUT.PVZ | pvsgen check FILE.PVZ\n");
    return 2;
  }
  std::string bytes;
  // The first argument alone picks the mode, so a working file cannot be packed under the bare
  // name "check".
  const bool check = std::string(argv[1]) == "check";
  const char* in = check ? argv[2] : argv[1];
  if (!ReadAll(in, &bytes)) {
    std::fprintf(stderr, "pvsgen: cannot read %s\n", in);
    return 1;
  }
  if (check) {
    // A count of 0 is a valid answer here; only a negative one marks a file that did not read.
    const int32_t present = PvzPresentCells(bytes);
    if (present < 0) {
      std::fprintf(stderr, "pvsgen: %s is not a visibility file of this version\n", in);
      return 1;
    }
    std::printf("%d of %d cells present\n", present, kPvsCells);
    return 0;
  }
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  // The table needs its row size before ReadPvw runs, so it is taken here from bytes 4 to 7,
  // lowest first. The bytes are widened to unsigned before shifting, and an input under 8 bytes
  // gives 0 instead of a read past its end.
  const int32_t rowSize =
      bytes.size() < 8 ? 0 : static_cast<int32_t>(uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24);
  auto table = PvsTable::Empty("", rowSize);
  if (!table->ReadPvw(b, bytes.size())) {
    std::fprintf(stderr, "pvsgen: %s is not a visibility working file\n", in);
    return 1;
  }
  if (!WriteFileReplacing(argv[2], PackPvz(*table))) {
    std::fprintf(stderr, "pvsgen: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%d of %d cells packed\n", table->CountPresentCells(), kPvsCells);
  return 0;
}

// fuzz-libs: obj3d game
// A mesh loaded from fuzzed model files: the first byte picks the load mode (bits 0-1: 0 all
// levels with vertex colours, 1 all levels, 2 level 0 only as the world mesh) and whether the
// collision extents are built (bit 2); the rest is up to five files, levels 0 to 4, each a
// 32-bit little-endian length and its bytes. Besides the model reader this runs what the load
// does with what it read: pivot and reference points, texture binding, vertex colours and
// extents. A missing or refused level 0 is the mission program's fatal stop, which is made to
// return here. The files go to a scratch folder, so give the fuzzer absolute corpus and
// artifact paths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "inc/startup/fatal_stop.h"
#include "obj3d/mesh.h"
#include "qpkapilib/qpkapi.h"
#include "tests/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testsupport::TempDir dir(true);
  static const bool initialised = QPKAPI::Init(4, 1) != 0;
  if (!initialised || size < 1) return 0;
  FatalStopDone = 1;  // a fatal stop returns instead of ending the process
  const int mode = data[0] & 3;
  const bool extents = (data[0] & 4) != 0;
  size_t at = 1;
  for (int level = 0; level < 5; ++level) {
    const std::string name = level == 0 ? "M.3DB" : "M" + std::to_string(level) + ".3DB";
    std::remove(name.c_str());
    if (at + 4 > size) continue;
    const size_t length = data[at] | size_t(data[at + 1]) << 8 | size_t(data[at + 2]) << 16 | size_t(data[at + 3]) << 24;
    at += 4;
    const size_t take = length < size - at ? length : size - at;
    if (FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fwrite(data + at, 1, take, f);
      std::fclose(f);
    }
    at += take;
  }
  QPKAPI::UnlogDir(0);
  QPKAPI::LogCurrentDir();
  Mesh mesh;
  mesh.Load("M", mode == 3 ? 1 : mode, extents);
  return 0;
}

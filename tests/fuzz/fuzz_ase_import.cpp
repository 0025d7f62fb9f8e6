// fuzz-libs: obj3d game
// The scene-export importer and the mesh compiler over fuzzed text. The importer reads a file
// through the archive library's directory lookup, which lists the current directory, so the
// target works inside a scratch one: give the fuzzer absolute corpus and artifact paths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "obj3d/compiled_mesh.h"
#include "qpkapilib/qpkapi.h"
#include "tests/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testsupport::TempDir dir(true);
  static const bool initialised = QPKAPI::Init(2, 1) != 0;
  if (!initialised) return 0;
  // The compiler's progress lines are not wanted in the fuzzer's output.
  static FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  FILE* f = std::fopen("in.ASE", "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  QPKAPI::UnlogDir(0);
  QPKAPI::LogCurrentDir();
  CompiledMesh mesh;
  mesh.Init(1.0f);
  mesh.ImportAse("in", (size & 1) ? 100.0f : 0.0f, 1.0f, (size & 2) != 0, nullptr);
  // Whatever compiled must survive the file round trip.
  if (!mesh.polygons.empty() && !mesh.vertices.empty()) {
    const std::string bytes = mesh.Bytes3db();
    CompiledMesh back;
    back.Init(1.0f);
    if (!back.Read3dbBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) __builtin_trap();
  }
  return 0;
}

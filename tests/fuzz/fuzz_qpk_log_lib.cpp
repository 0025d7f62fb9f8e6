// Fuzz target: a fuzzed library file logged, loaded and walked by the mission program's build.
// fuzz-libs: qpkapi_mp platform_win32
#include "tests/fuzz/fuzz_qpk_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzLoggedLibrary(data, size, false);
}

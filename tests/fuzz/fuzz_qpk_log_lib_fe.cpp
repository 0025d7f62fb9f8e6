// Fuzz target: a fuzzed library file logged, loaded and walked by the front end's build (its
// assertion checks stay on: a failed check is a finding too).
// fuzz-libs: qpkapi_fe platform_win32
#include "tests/fuzz/fuzz_qpk_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzLoggedLibrary(data, size, true);
}

// Fuzz target: the front end's command-line splitter and the option parser over its words.
// fuzz-libs: GFX
#include <cstddef>
#include <cstdint>
#include <string>

#include "GFX/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);  // stops at a NUL like the real one
  char* vector[GFX_maxArgs];
  int count = 0;
  GFX_splitCommandLine("pexal.fun", line.c_str(), &count, vector, GFX_maxArgs);
  if (count < 1 || count >= GFX_maxArgs || vector[count] != nullptr) __builtin_trap();
  GFX_resetGetopt();
  char* argument = nullptr;
  for (int i = 0; i < 64; ++i) {
    const int result = GFX_getopt(count, vector, "ab:c", &argument);
    if (result == -1 || result == -2) break;
  }
  return 0;
}

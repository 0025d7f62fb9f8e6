// Fuzz target: the launcher's command line.
// fuzz-libs: launch_lib
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "launch/launch_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  launch::LaunchSettings settings;
  (void)launch::ParseLaunchOptions(
      std::string_view(reinterpret_cast<const char*>(data), size), &settings);
  return 0;
}

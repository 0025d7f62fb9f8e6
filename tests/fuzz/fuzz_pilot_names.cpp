// fuzz-libs: pexal_campaign
// The reading of a names file: any bytes as "names.txt", every line a pilot name can come from.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pexal/campaign/pilot_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  std::string name;
  for (int32_t line = 0; line <= 102; ++line) {
    if (!PilotNameLine(text, size, line, &name)) {
      if (size > 0 && data[0] != 0) __builtin_trap();  // only an empty text holds no line
      return 0;
    }
    if (name.size() > static_cast<size_t>(kPilotNameLineMax)) __builtin_trap();
    if (name.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  }
  return 0;
}

// fuzz-libs: pexal_lib
// The city file reader over any bytes as CITYTEAM.DAT: at most 50 names, each one word that
// holds no separator and fits a 79-character line piece.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pexal/select_city.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;  // fmemopen refuses an empty buffer
  std::vector<uint8_t> bytes(data, data + size);
  FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
  if (!file) return 0;
  const std::vector<std::string> names = SelectCity::ReadCityNames(file);
  std::fclose(file);
  if (names.size() > SelectCity::MAX_CITIES) __builtin_trap();
  for (const std::string& name : names) {
    if (name.empty() || name.size() > SelectCity::LINE_LENGTH - 5) __builtin_trap();  // after "CITY "
    if (name.find_first_of(" =\r\n") != std::string::npos) __builtin_trap();
  }
  return 0;
}

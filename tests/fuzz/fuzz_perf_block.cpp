// fuzz-libs: pexal_lib
// The debriefing's performance block reader: any bytes as the mission result file, read with
// the line reader; every cell it fills must be one of the nine rows' two columns and hold the
// second word of a line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pexal/line_reader.h"
#include "pexal/screens/mission_debriefing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen("gamesout.cfg", "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  LineReader reader("./gamesout.cfg");
  PerfValues values;
  ReadPerfBlock(reader, &values);
  if (values.player.size() != PerfValues::ROWS || values.squad.size() != PerfValues::ROWS) __builtin_trap();
  for (const std::vector<std::string>* column : {&values.player, &values.squad})
    for (const std::string& cell : *column)
      if (cell.size() > 127 || cell.find_first_of(" =\n\r\t") != std::string::npos) __builtin_trap();
  return 0;
}

// Fuzz target: the mission program's command line, then every option read back.
// fuzz-libs: rerado_core game
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "inc/config/preferences.h"
#include "rerado/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CommandLine = CommandLineOptions{};
  Prefs = Preferences{};
  const std::string line(reinterpret_cast<const char*>(data), size);
  (void)ParseCommandLine(line.c_str());
  for (int option = kOptionCity; option <= kOptionNoTimer + 1; ++option) {
    int value = -1;
    if (const char* text = GetCommandLineOption(option, &value)) (void)std::strlen(text);
  }
  return 0;
}

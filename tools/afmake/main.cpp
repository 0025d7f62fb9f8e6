// afmake OUTPUT [--version HEX] [--no-linear] [--mode HEX]... [--omit OFFSET]...
// Writes a driver file with every routine of the simulated accelerator, less the omitted entries.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/afmake/afmake.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: afmake OUTPUT [--version HEX] [--no-linear] [--mode HEX]... [--omit OFFSET]...\n");
    return 2;
  }
  afmake::DriverLayout layout = afmake::FullDriver({});
  for (int i = 2; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--no-linear")) {
      layout.linearBasePtr = 0;
    } else if (!std::strcmp(argv[i], "--version") && hasValue) {
      layout.version = uint32_t(std::strtoul(argv[++i], nullptr, 16));
    } else if (!std::strcmp(argv[i], "--mode") && hasValue) {
      layout.modes.push_back(uint16_t(std::strtoul(argv[++i], nullptr, 16)));
    } else if (!std::strcmp(argv[i], "--omit") && hasValue) {
      layout.entries.erase(uint32_t(std::strtoul(argv[++i], nullptr, 16)));
    } else {
      std::fprintf(stderr, "afmake: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (layout.modes.empty()) layout.modes = {0x101};
  if (!afmake::WriteFile(argv[1], afmake::Build(layout))) {
    std::fprintf(stderr, "afmake: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

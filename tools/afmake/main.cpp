// afmake OUTPUT [--version HEX] [--no-linear] [--mode HEX]... [--omit OFFSET]...
// Writes a driver file with every routine of the simulated accelerator, less the omitted entries.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/afmake/afmake.h"

namespace {

// A hexadecimal number no larger than limit, the whole text of it; false for anything else.
bool ReadHex(const char* text, unsigned long limit, unsigned long* value) {
  char* end = nullptr;
  *value = std::strtoul(text, &end, 16);
  return *text && *text != '-' && end && !*end && *value <= limit;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: afmake OUTPUT [--version HEX] [--no-linear] [--mode HEX]... [--omit OFFSET]...\n");
    return 2;
  }
  afmake::DriverLayout layout = afmake::FullDriver({});
  for (int i = 2; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    const char* option = argv[i];
    unsigned long value = 0;
    const unsigned long limit = !std::strcmp(option, "--mode") ? 0xFFFF : 0xFFFFFFFF;
    const bool takesValue = !std::strcmp(option, "--version") || !std::strcmp(option, "--mode") || !std::strcmp(option, "--omit");
    if (takesValue && hasValue && !ReadHex(argv[i + 1], limit, &value)) {
      std::fprintf(stderr, "afmake: %s takes a hexadecimal number up to %lX, not \"%s\"\n", option, limit, argv[i + 1]);
      return 2;
    }
    if (!std::strcmp(option, "--no-linear")) {
      layout.linearBasePtr = 0;
    } else if (!std::strcmp(option, "--version") && hasValue) {
      layout.version = uint32_t(value), ++i;
    } else if (!std::strcmp(option, "--mode") && hasValue) {
      layout.modes.push_back(uint16_t(value)), ++i;
    } else if (!std::strcmp(option, "--omit") && hasValue) {
      layout.entries.erase(uint32_t(value)), ++i;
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

// qpkpack OUT.QPK [NAME=]PATH... : writes a QPK2 library from a list of files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/qpkpack/qpk_writer.h"

namespace {

// Also yields the exit code: 0 when help was asked for, 2 when the arguments were wrong.
int Usage(FILE* to) {
  std::fputs(
      "usage: qpkpack OUT.QPK [NAME=]PATH...\n"
      "Writes a QPK2 library holding each PATH as a member named NAME (default: the last\n"
      "component of PATH), in the order given.\n",
      to);
  return to == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Tested before the argument count, since a lone "-h" would otherwise be reported as too few
  // arguments.
  if (argc >= 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) return Usage(stdout);
  if (argc < 3) return Usage(stderr);
  std::vector<qpkpack::PackEntry> entries;
  // Members start at the third argument, and their order here is their order in the library.
  for (int i = 2; i < argc; ++i) {
    qpkpack::PackEntry e;
    // One bad argument ends the run before the output is touched.
    if (!qpkpack::ParseMemberArg(argv[i], &e)) {
      std::fprintf(stderr, "qpkpack: bad member argument '%s' (want [NAME=]PATH)\n", argv[i]);
      return 2;
    }
    entries.push_back(std::move(e));
  }
  std::string error;
  if (!qpkpack::WriteQpk(argv[1], entries, &error)) {
    std::fprintf(stderr, "qpkpack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

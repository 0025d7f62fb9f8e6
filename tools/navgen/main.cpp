// navgen LIST OUT.AI: writes the navigation graph of a text list (see README.md).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "game/ai/nav_graph.h"
#include "game/ai/replace_file.h"
#include "tools/navgen/navgen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: navgen LIST OUT.AI\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "navgen: cannot read %s\n", argv[1]);
    return 1;
  }
  // The carriage returns of the binary read stay in the text; Compile removes them at line ends.
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  std::string bytes, error;
  // Compiling comes before any writing, so a list with an error leaves an existing OUT.AI
  // untouched, and the message names the list file ahead of the reason.
  if (!navgen::Compile(text, &bytes, &error)) {
    std::fprintf(stderr, "navgen: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!WriteFileReplacing(argv[2], bytes)) {
    std::fprintf(stderr, "navgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

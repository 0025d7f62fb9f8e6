// glide_stub_source 2|3 OUT.c [MISSING_NAME] : the C source of a stand-in run-time exporting
// every name of the binder's list (undecorated, as the loader looks them up), except one when
// asked. Each function answers its place in the table, so a test can see that every place
// holds the right entry point.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/glide2.h"

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[1], "2") != 0 && std::strcmp(argv[1], "3") != 0)) {
    std::fputs("usage: glide_stub_source 2|3 OUT.c [MISSING_NAME]\n", stderr);
    return 2;
  }
  const bool v2 = argv[1][0] == '2';
  const char* const* names = v2 ? kGlide2ProcNames : kGlide3ProcNames;
  const int places = v2 ? kGlide2ProcPlaces : kGlide3ProcPlaces;
  const char* missing = argc > 3 ? argv[3] : "";
  FILE* out = std::fopen(argv[2], "w");
  if (!out) return 1;
  for (int i = 0; i < places; ++i) {
    if (!names[i] || std::strcmp(names[i], missing) == 0) continue;
    const std::string decorated = names[i];
    const std::string plain = decorated.substr(1, decorated.rfind('@') - 1);
    std::fprintf(out, "int %s(void) { return %d; }\n", plain.c_str(), i);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

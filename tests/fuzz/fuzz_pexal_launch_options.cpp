// fuzz-libs: pexal_lib
// The front end's launch options from any bytes as game.cfg: what it asks for is nothing or
// words "GLIDE" and "WINDOW", one blank apart.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pexal/quarn_app.h"
#include "tests/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // game.cfg is read from the current directory: a scratch one, entered once.
  static testsupport::TempDir dir(true);
  if (FILE* f = std::fopen("game.cfg", "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  char* options = ReadLaunchOptions();
  if (options) {
    const std::string text = std::string(options) + " ";
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find(' ', at);
      const std::string word = text.substr(at, end - at);
      if (word != "GLIDE" && word != "WINDOW") __builtin_trap();
      at = end + 1;
    }
  }
  delete[] options;
  return 0;
}

// modtable OUT: writes the module table (the mission console's "modules" word) to OUT, from the
// built-in game values with every module available.
#include <cstdio>
#include <string>

#include "game/console/modules_file.h"
#include "inc/config/preferences.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: modtable OUT\n");
    return 2;
  }
  SetModuleAvailability(0);
  const std::string text = BuildModulesText();
  const std::string out = argv[1];
  const std::string temp = out + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
  }
  if (ok) ok = std::rename(temp.c_str(), out.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "modtable: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

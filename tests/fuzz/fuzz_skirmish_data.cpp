// fuzz-libs: pexal_lib
// The skirmish data reader: any bytes as "skirmish.dat". An entry before any block is fatal;
// here the fatal path returns to the fuzzer through an exception thrown by the application's
// fatal-error hook.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "DazeVezuv/game_app.h"
#include "pexal/screens/skirmish.h"
#include "qpkapilib/qpkapi.h"

namespace {

struct FatalStop {};

class FuzzApp : public GameApp {
 public:
  FuzzApp() : GameApp("fuzz") {}
  void OnFatalError() override { throw FatalStop{}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzApp* app = new FuzzApp;
  (void)app;
  if (FILE* f = std::fopen("skirmish.dat", "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  QPKAPI::Init(4, 4);
  QPKAPI::LogCurrentDir();
  try {
    for (const Skirmish::Block& block : Skirmish::ReadBlocks("skirmish.dat")) {
      // Lines are cut at 255 bytes and at their line end.
      if (block.name.size() > 255) __builtin_trap();
      for (const std::string& entry : block.entries)
        if (entry.size() > 255 || entry.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    }
  } catch (const FatalStop&) {
  }
  return 0;
}

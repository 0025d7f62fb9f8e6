// fuzz-libs: obj3d
// Texture databases: the input is a .TX3 file, loaded, looked up and every entry bound (the
// pictures are decoded; no device is attached, so nothing is created).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "inc/config/preferences.h"
#include "obj3d/texture_table.h"
#include "qpkapilib/qpkapi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The archive library finds the database in a scratch directory, removed at exit.
  static char dir[] = "/tmp/fuzz_tx3.XXXXXX";
  static const bool entered = [] {
    if (!mkdtemp(dir) || chdir(dir) != 0) return false;
    std::atexit([] {
      std::remove((std::string(dir) + "/FUZZA.TX3").c_str());
      rmdir(dir);
    });
    return true;
  }();
  if (!entered) return 0;
  std::FILE* f = std::fopen("FUZZA.TX3", "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  QPKAPI::Init(1, 1);
  if (QPKAPI::LogCurrentDir() != 0) return 0;
  Prefs.HiresTextures = 0;
  CloseTextureDatabases();
  ResetTextureDatabase();
  if (LoadTextureDatabase("fuzz")) {
    RelinkTextureIds();
    int frames = 0, w = 0, h = 0;
    if (TextureCount() > 0) TextureIdByName(TextureTable[0].name, &frames, &w, &h);
    for (int id = 0; id < TextureCount() && id < 16; ++id) BindTextureD3D(id);
  }
  CloseTextureDatabases();
  return 0;
}

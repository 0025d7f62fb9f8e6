// Fuzz target: the accelerator driver file loader (search, read, checks of every address in the
// file, start, mappings), on the simulated machine, then the bank-switch stub of a loaded driver.
// fuzz-libs: GFX
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GFX/drivers/accel/vbeaf.h"
#include "GFX/render_vector.h"
#include "GFX/winrerado.h"
#include "platform/pcvideo/accel_sim.h"
#include "platform/pcvideo/pc_machine.h"

namespace {

std::string g_dir;
pcvideo::WinReradoModule g_module;

void Setup() {
#define ADD_ENTRY(name, entry, result, params, args) \
  g_module.entries[entry] = reinterpret_cast<void*>(&GFX_noOpOf<gfx_winrerado::name##Proc>::fn);
  GFX_WINRERADO_ENTRIES(ADD_ENTRY)
  GFX_WINRERADO_DIRECT_ENTRIES(ADD_ENTRY)
#undef ADD_ENTRY
  pcvideo::AddMachineEntries(g_module);
  pcvideo::InstallWinRerado("WDIR32.DLL", &g_module);
  pcvideo::VBEConfig config;
  config.totalMemory64K = 32;  // the 2048 KB afmake files describe
  pcvideo::Machine().Reset(config);
  char dir[] = "/tmp/vbeafXXXXXX";
  if (!mkdtemp(dir)) __builtin_trap();
  g_dir = dir;
  VBEAF_driveRoot = g_dir + "/none";
  std::atexit([] {
    std::remove((g_dir + "/VBEAF.DRV").c_str());
    std::remove(g_dir.c_str());
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_dir.empty()) Setup();
  const std::string path = g_dir + "/VBEAF.DRV";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  VBEAF_resetForTests();
  VBEAF_driverImage* image = VBEAF_loadDriver(g_dir.c_str());
  const int32_t status = VBEAF_getLoadStatus();
  if ((image != nullptr) != (status == 0) || status < 0 || status > 6) __builtin_trap();
  if (image) {
    for (const uint16_t* m = image->availableModes; *m != 0xFFFF; ++m) {
    }
    int32_t length = 0;
    uint8_t* code = nullptr;
    if (VBEAF_getBankSwitchCode(image, &length, &code) && (length < 6 || length > 100)) __builtin_trap();
  }
  VBEAF_unloadDriver(image);
  return 0;
}

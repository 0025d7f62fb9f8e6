// Fuzz target: the cursor file loader, reading the input as the file through the file hooks.
// fuzz-libs: GFX
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "GFX/events.h"
#include "GFX/file_hooks.h"

namespace {

std::vector<uint8_t> g_file;

FILE* OpenInput(const char*, const char*) {
  if (g_file.empty()) return nullptr;
  return fmemopen(g_file.data(), g_file.size(), "rb");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_file.assign(data, data + size);
  GFX_fileHooks hooks = {OpenInput, std::fclose, std::fseek, std::ftell, std::fread, std::fwrite};
  GFX_setFileHooks(&hooks);
  if (GFX_cursor* cursor = GFX_loadCursor("fuzz.cur")) {
    volatile uint8_t sink = cursor->xorMask[0] ^ cursor->andMask[127];
    (void)sink;
    GFX_unloadCursor(cursor);
  }
  GFX_setFileHooks(nullptr);
  return 0;
}

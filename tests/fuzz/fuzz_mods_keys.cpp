// Fuzz target: the module key preferences "modfkey" and "weapfkey" as a preference file or the
// console sets them. The first byte picks the reader; what it reads, written out again, reads
// back the same, and only bindable kinds are kept.
// fuzz-libs: game
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/hud/mods_hud.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    WeaponGroups groups, again;
    ParseWeaponGroups(text.c_str(), groups);
    for (const auto& g : groups)
      for (int32_t kind : g)
        if (!IsBindableModuleKind(kind)) __builtin_trap();
    ParseWeaponGroups(FormatWeaponGroups(groups).c_str(), again);
    for (int g = 0; g < kWeaponGroupCount; ++g)
      if (groups[g] != again[g]) __builtin_trap();
  } else {
    int32_t kinds[kFKeyCount], again[kFKeyCount];
    if (!ParseModFKeys(text.c_str(), kinds)) return 0;
    for (int32_t kind : kinds)
      if (kind != 0 && !IsBindableModuleKind(kind)) __builtin_trap();
    ParseModFKeys(FormatModFKeys(kinds).c_str(), again);
    for (int k = 0; k < kFKeyCount; ++k)
      if (kinds[k] != again[k]) __builtin_trap();
  }
  return 0;
}

/*
 * Fills a module record from its kind's description and decides, with the availability flags,
 * whether the kind can be ordered.
 */
#include "game/kinds/module_info.h"

#include <cstring>

#include "game/kinds/kind_descriptions.h"
#include "inc/config/preferences.h"
#include "inc/kinds/kind_names.h"

ModuleInfo::ModuleInfo(int32_t k) {
  Fill(k, 0, 0);
  // Fill must run first, as it sets text; the null test keeps strchr from a null text.
  orderable = text && !std::strchr(text, '*') && k != M_RAPIDFIRE && IsModuleAvailable(k);
}

bool ModuleInfo::Fill(int32_t k, int32_t n, int32_t isActive) {
  kind = k;
  active = static_cast<uint8_t>(isActive);
  count = n;
  cost = 0;
  // Set before the lookup, so a kind without an entry or a weight field keeps the default.
  weight = Values.W_DEFAULT;
  artifact = 0;
  const KindDescription* d = FindKindDescription(k);
  if (!d) {
    text = k == NULLTYPE ? nullptr : KindToName(k);
    return false;
  }
  text = d->text;
  cost = GameValueOf(d->cost);
  if (count == 0) count = GameValueOf(d->count);
  if (d->weight) weight = GameValueOf(d->weight);
  artifact = d->artifact;
  return true;
}

void SetModuleAvailable(int32_t kind, int32_t flag) {
  if (kind >= 0 && kind < kModuleKindCount) ModuleAvailable[kind] = flag;
}

bool IsModuleAvailable(int32_t kind) {
  return kind >= 0 && kind < kModuleKindCount && ModuleAvailable[kind] != 0;
}

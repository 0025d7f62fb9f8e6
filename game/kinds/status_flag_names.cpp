/*
 * Builds one string from the set bits of a flag word by walking a fixed table.
 */
#include "game/kinds/status_flag_names.h"

#include <string>

namespace {
struct FlagName {
  uint32_t bit;
  const char* name;
};

// In the order in which they are written.
const FlagName kStatusFlagNames[] = {
    {0x1, "Standing up : "},          {0x2, " S_LONGSHOT : "},
    {0x20, " S_STEALTH : "},          {0x40, " S_ROCKEYE : "},
    {0x80000000u, " S_RECON : "},     {0x100, " S_LOB : "},
    {0x200, " S_MLAY : "},            {0x400, " S_SGUN : "},
    {0x800, " S_ROCKET : "},          {0x1000, " S_PHAY : "},
    {0x2000, " S_SPREADSHOT : "},     {0x4000, " S_TRIDSHOT : "},
    {0x10000, " S_SHIELDP : "},       {0x20000, " S_SDISRUPT : "},
    {0x40000, " S_REFLECT : "},       {0x80000, " S_EXPLOSIVE : "},
    {0x20000000, " S_AUTOREPAIR : "}, {0x10000000, " S_DESCRAMBLER : "},
};
}  // namespace

// For 0x22 the result is " S_LONGSHOT :  S_STEALTH : ". Bits without a row in the table are left
// out, and 0 gives an empty string. A caller that needs the text longer must copy it.
const char* StatusFlagNames(uint32_t flags) {
  static std::string buffer;
  buffer.clear();
  for (const FlagName& f : kStatusFlagNames)
    if (flags & f.bit) buffer += f.name;
  return buffer.c_str();
}

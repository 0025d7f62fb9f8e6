// Search flags: the awareness code that owns them is not built yet; the flag word is.
#include "game/ai/search_seam.h"

#include "game/kinds/kind_names.h"

int32_t SearchFlagsFor(int32_t kind, int32_t team) {
  int32_t bits = 0;
  switch (kind) {
    case E_QUARNPOD: bits = S_QUARNPOD; break;
    case E_MODULE: bits = S_MODULE; break;
    case E_MINE1: case E_MINE2: bits = S_MINE; break;
    case E_HTANK: bits = S_HTANK; break;
    case E_BASED: bits = S_BASED; break;
    case E_TOWER: bits = S_TOWER; break;
    case E_RAVEN: bits = S_RAVEN; break;
    case E_XMESH: case E_OUTPOST: case E_MARKER: case E_JAMMER: case E_SHIELDGENERATOR:
    case E_ELEVATOR: bits = S_STATICO; break;
    default: break;
  }
  // A team's bit is its index's bit in both nibbles of the low byte (team 0: 0x11).
  const int32_t index = team >= 7 && team <= 10 ? team - 7 : team;
  if (index >= 0 && index <= 3) bits |= 0x11 << index;
  return bits;
}

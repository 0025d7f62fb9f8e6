// The font record as the drawing state sees it.
#pragma once
#include <cstdint>

// Font files and the rest of the record are not built yet; only the type word is read here.
struct GFX_font {
  uint16_t type;  // 0..3 are the kinds of font the library draws
};

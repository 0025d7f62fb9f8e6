// A ground polygon as the world objects' movement steps keep it in their contact lists: its
// unit normal and its record word (the polygon's flags: the high 16 bits name the in-game mesh
// object that owns it, 0 for the map itself).
#pragma once
#include <cstdint>

struct GroundFace {
  float nx = 0, ny = 0, nz = 0;
  int32_t record = 0;
};

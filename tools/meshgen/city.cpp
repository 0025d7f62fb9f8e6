#include "tools/meshgen/city.h"

namespace meshgen {

void BuildCity(ModelBuilder& b, int blocks, float size) {
  const float street = size * 0.25f;
  const float half = float(blocks) * size / 2;
  // The street grid: one ground quad per block cell, darker than the pavements.
  for (int i = 0; i < blocks; ++i) {
    for (int j = 0; j < blocks; ++j) {
      const float x0 = -half + float(i) * size, z0 = -half + float(j) * size;
      b.Polygon({{x0, 0, z0}, {x0 + size, 0, z0}, {x0 + size, 0, z0 + size}, {x0, 0, z0 + size}},
                0x404048);
      // A block of buildings on each cell: heights vary by position, every seventh is a tower.
      const float in = street / 2;
      const int pick = (i * 7 + j * 3) % 11;
      const bool tower = (i * blocks + j) % 7 == 3;
      const float height = tower ? size * 3.0f : size * (0.4f + 0.15f * float(pick));
      const uint32_t colour = tower ? 0x8090A8 : 0x706050 + uint32_t(pick) * 0x050505;
      if (tower) {
        b.Prism({x0 + size / 2, 0, z0 + size / 2}, (size - street) / 2, height, 8, colour);
      } else {
        const float mid = x0 + size / 2;
        b.Box({x0 + in, -height, z0 + in}, {mid - in / 2, 0, z0 + size - in}, colour);
        b.Box({mid + in / 2, -height * 0.6f, z0 + in}, {x0 + size - in, 0, z0 + size - in}, colour);
      }
    }
  }
}

}  // namespace meshgen

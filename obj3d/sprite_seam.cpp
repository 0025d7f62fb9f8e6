// Sprites: not built yet (nothing is loaded, every draw is dropped).
#include "obj3d/sprite_seam.h"

SpriteMaterial* CreateSpriteMaterial(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return nullptr;
}
void DrawSpriteAt(const SpriteMaterial*, int32_t, int32_t, int32_t, float, uint32_t) {}
void DrawWireBox(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) {}

#include "obj3d/sprite_material.h"

#include <deque>

#include "obj3d/render_lists.h"

namespace {
std::deque<SpriteMaterial> materials;  // stable addresses
}  // namespace

SpriteMaterial* CreateSpriteMaterial(const char* texture, int32_t width, int32_t height, int32_t frameWidth,
                                     int32_t frameHeight, int32_t frames) {
  SpriteMaterial& m = materials.emplace_back();
  m.texture.Load(texture, width, height, frameWidth, frameHeight, 0, frames, 0, 0xFFFFFFFFu);
  m.texture.SetFrame(0, 1, 0);
  return &m;
}

void DrawSpriteAt(const SpriteMaterial* material, int32_t x, int32_t y, int32_t z, float size, uint32_t colour) {
  if (!material) return;
  // The colour belongs to this draw: the shared record is tinted for it.
  AnimTexture& t = const_cast<AnimTexture&>(material->texture);
  t.SetColor(colour);
  DrawSprite3D(t, Vec3{float(x), float(y), float(z)}, size, 0);
}

void DrawWireBox(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, uint32_t colour) {
  const float box[6] = {float(x0), float(y0), float(z0), float(x1), float(y1), float(z1)};
  DrawBoxEdges(box, colour);
}

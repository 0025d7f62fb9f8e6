#include "obj3d/sprite_material.h"

#include <strings.h>

#include <cstdio>
#include <deque>

#include "game/world/entity_manager.h"
#include "inc/render_globals.h"
#include "obj3d/render_backend.h"
#include "obj3d/render_lists.h"
#include "platform/win32/debug_output.h"

namespace {
std::deque<SpriteMaterial> materials;  // stable addresses
}  // namespace

SpriteMaterial* CreateSpriteMaterial(const char* texture, int32_t width, int32_t height, int32_t frameWidth,
                                     int32_t frameHeight, int32_t frames) {
  SpriteMaterial& m = materials.emplace_back();
  m.texture.Load(texture, width, height, frameWidth, frameHeight, 0, frames, 0, 0xFFFFFFFFu);
  m.texture.SetFrame(0, 1, 0);
  // An unknown name looks up as the table's first picture, which is not this effect's.
  const int id = m.texture.baseId;
  m.found = id >= 0 && id < TextureCount() && strcasecmp(TextureTable[id].name, texture) == 0;
  if (!m.found) {
    char message[128];
    std::snprintf(message, sizeof message, "Effect picture '%s' is missing: its effects are not drawn.\n", texture);
    OutputDebugStringA(message);
  }
  return &m;
}

void DrawSpriteAt(const SpriteMaterial* material, int32_t x, int32_t y, int32_t z, float size, uint32_t colour,
                  int mode) {
  if (!material || !material->found) return;
  // The colour belongs to this draw: the shared record is tinted for it.
  AnimTexture& t = const_cast<AnimTexture&>(material->texture);
  t.SetColor(colour);
  DrawSprite3D(t, Vec3{float(x), float(y), float(z)}, size, mode);
}

void DrawWireBox(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, uint32_t colour) {
  const float box[6] = {float(x0), float(y0), float(z0), float(x1), float(y1), float(z1)};
  DrawBoxEdges(box, colour);
}

bool DrawEffectFrame(int kind, int frame, int x, int y, int size) {
  const SpriteMaterial* material = EffectMaterial(kind);
  if (!material || !material->found) return false;
  AnimTexture& t = const_cast<AnimTexture&>(material->texture);
  const bool shown = t.SetFrame(frame, 0, 0);
  if (shown) {
    // The cell's square on a 640 x 480 screen, scaled to the screen in use.
    const float sx = float(ScreenWidth) / 640.0f, sy = float(ScreenHeight) / 480.0f;
    const float half = float(size) / 2;
    const float x0 = (float(x) - half) * sx, x1 = (float(x) + half) * sx;
    const float y0 = (float(y) - half) * sy, y1 = (float(y) + half) * sy;
    D3DTLVERTEX q[4] = {
        {x0, y0, 1, 1, t.colors[0].packed, 0, t.u0, t.v0},
        {x1, y0, 1, 1, t.colors[1].packed, 0, t.u1, t.v0},
        {x1, y1, 1, 1, t.colors[2].packed, 0, t.u1, t.v1},
        {x0, y1, 1, 1, t.colors[3].packed, 0, t.u0, t.v1},
    };
    RenderBackend& b = ActiveRenderBackend();
    SelectRenderTexture(t.currentTextureId);
    b.AlphaState(1);
    b.DepthMode(0);
    b.DrawFan(4, q);
    b.DepthMode(1);
    b.AlphaState(0);
  }
  t.SetFrame(0, 1, 0);  // the material is shared with the world's effects: back to its first frame
  return shown;
}

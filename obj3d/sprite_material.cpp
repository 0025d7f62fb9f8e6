/*
 * Maps effect kinds to shared animated textures and draws them as world sprites or as squares on
 * the screen. CreateSpriteMaterial adds a record and checks that its picture really exists;
 * CreateEffectMaterials does this for each row of the kind table, so the texture databases must be
 * loaded first. EffectMaterial then finds a kind's row and returns the pointer kept under the same
 * index. The draw calls change the shared texture record itself, so its tint and frame are state
 * that the effects of a group have in common.
 */
#include "obj3d/sprite_material.h"

#include <strings.h>

#include <cstdio>
#include <deque>

#include "inc/kinds/kind_names.h"
#include "inc/render_globals.h"
#include "obj3d/render_backend.h"
#include "obj3d/render_lists.h"
#include "platform/win32/debug_output.h"

namespace {
std::deque<SpriteMaterial> materials;  // stable addresses

struct EffectMaterialRow {
  int32_t kinds[4];  // the effect kinds drawing with it; 0 ends the list
  const char* texture;
  int32_t width, height, frameWidth, frameHeight, frames;
};

// One material per group of effect kinds.
const EffectMaterialRow kEffectMaterialRows[] = {
    {{E_B1FLASH}, "b1flash", 128, 128, 128, 128, 7},  // every flash 106-112
    {{E_PHASER, E_REDPUF}, "redpuf", 128, 128, 128, 128, 1},
    {{E_WAYPOINT}, "wpoint", 64, 64, 64, 64, 1},
    {{E_FLASH, E_FIREDEB}, "muzzle01", 64, 64, 64, 64, 1},
    {{E_REDFLASH, E_SMALLRED, E_B8FLASH}, "redflash", 128, 128, 128, 128, 1},
    {{E_RFLASH}, "rflash", 128, 128, 128, 128, 1},
    {{E_BURST}, "burst01", 128, 128, 128, 128, 1},
    {{E_BLUEPUF}, "bluepuf", 128, 128, 128, 128, 1},
    {{E_REDPOP}, "redpop", 128, 128, 128, 128, 1},
    {{E_MOON}, "moon01", 128, 128, 128, 128, 1},
    {{E_DEIMOS}, "deimos", 128, 128, 128, 128, 1},
    {{E_BLUCLD}, "blucld", 128, 128, 128, 128, 1},
    {{E_FIRE}, "fire", 256, 256, 32, 64, 16},
    {{E_INFO}, "info", 64, 64, 64, 64, 1},
    {{E_SHOCKWAVE}, "shock", 128, 128, 128, 128, 1},  // every shockwave 151, 152, 156, 157
    {{E_FIRPUF}, "firpuf", 128, 128, 128, 128, 1},
    {{E_PFLASH}, "plasma1", 128, 128, 64, 64, 8},
    {{E_FIRJET}, "firjet", 128, 128, 128, 128, 1},
    {{E_SUN}, "sun", 128, 128, 128, 128, 1},
    {{E_EXHAUST1}, "exhaust", 64, 64, 64, 64, 1},
    {{E_MARKER1}, "marker01", 64, 64, 64, 64, 1},  // every marker 187-190
};
constexpr int32_t kEffectMaterialCount = sizeof(kEffectMaterialRows) / sizeof(kEffectMaterialRows[0]);
// Runs parallel to kEffectMaterialRows: the index found in one is used in the other.
const SpriteMaterial* effectMaterials[kEffectMaterialCount] = {};

// The material row of an effect kind, or -1.
int32_t EffectMaterialRowOf(int32_t kind) {
  // Variants fold onto the one kind their row lists, so every kind from E_B1FLASH to E_B7FLASH
  // finds row 0. The range tests here and for the markers rely on those kinds staying consecutive.
  if (kind >= E_B1FLASH && kind <= E_B7FLASH) kind = E_B1FLASH;
  if (kind == E_SMALLSHOCKWAVE || kind == E_MEDIUMSHOCKWAVE || kind == E_TINYSHOCKWAVE) kind = E_SHOCKWAVE;
  if (kind >= E_MARKER1 && kind <= E_MARKER4) kind = E_MARKER1;
  for (int32_t i = 0; i < kEffectMaterialCount; ++i) {
    for (int32_t k : kEffectMaterialRows[i].kinds) {
      // Unnamed slots are zero-filled, so they stop the scan of a row; a kind of 0 therefore
      // matches nothing and ends at -1.
      if (k == 0) break;
      if (k == kind) return i;
    }
  }
  return -1;
}
}  // namespace

SpriteMaterial* CreateSpriteMaterial(const char* texture, int32_t width, int32_t height, int32_t frameWidth,
                                     int32_t frameHeight, int32_t frames) {
  SpriteMaterial& m = materials.emplace_back();
  m.texture.Load(texture, width, height, frameWidth, frameHeight, 0, frames, 0, 0xFFFFFFFFu);
  m.texture.SetFrame(0, 1, 0);
  // An unknown name looks up as the table's first picture, which is not this effect's.
  const int id = m.texture.baseId;
  // The range tests come before the name is read; with an empty table even id 0 fails. Case is
  // ignored because the table's spelling may differ from the lower-case names above.
  m.found = id >= 0 && id < TextureCount() && strcasecmp(TextureTable[id].name, texture) == 0;
  if (!m.found) {
    char message[128];
    std::snprintf(message, sizeof message, "Effect picture '%s' is missing: its effects are not drawn.\n", texture);
    OutputDebugStringA(message);
  }
  return &m;
}

void CreateEffectMaterials() {
  for (int32_t i = 0; i < kEffectMaterialCount; ++i) {
    const EffectMaterialRow& row = kEffectMaterialRows[i];
    effectMaterials[i] = CreateSpriteMaterial(row.texture, row.width, row.height, row.frameWidth,
                                          row.frameHeight, row.frames);
  }
}

// Only the pointers go: the records stay in the deque, and the next CreateEffectMaterials appends
// a new set.
void ForgetEffectMaterials() {
  for (const SpriteMaterial*& material : effectMaterials) material = nullptr;
}

const SpriteMaterial* EffectMaterial(int32_t kind) {
  const int32_t row = EffectMaterialRowOf(kind);
  // Also null for a listed kind while the materials are not created or have been forgotten, so
  // callers must test the result.
  return row < 0 ? nullptr : effectMaterials[row];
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
    // On a 1280 x 960 screen sx is 2, so a size of 64 at x = 320 runs from (320 - 32) * 2 = 576 to
    // (320 + 32) * 2 = 704.
    const float half = float(size) / 2;
    const float x0 = (float(x) - half) * sx, x1 = (float(x) + half) * sx;
    const float y0 = (float(y) - half) * sy, y1 = (float(y) + half) * sy;
    // The corners go round the square from the top left, the order a four-point fan needs to cover
    // it.
    D3DTLVERTEX q[4] = {
        {x0, y0, 1, 1, t.colors[0].packed, 0, t.u0, t.v0},
        {x1, y0, 1, 1, t.colors[1].packed, 0, t.u1, t.v0},
        {x1, y1, 1, 1, t.colors[2].packed, 0, t.u1, t.v1},
        {x0, y1, 1, 1, t.colors[3].packed, 0, t.u0, t.v1},
    };
    RenderBackend& b = ActiveRenderBackend();
    SelectRenderTexture(t.currentTextureId);
    // Both states are set for this square alone and put back after the fan, in reverse order.
    b.AlphaState(1);
    b.DepthMode(0);
    b.DrawFan(4, q);
    b.DepthMode(1);
    b.AlphaState(0);
  }
  t.SetFrame(0, 1, 0);  // the material is shared with the world's effects: back to its first frame
  return shown;
}

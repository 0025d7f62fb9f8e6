// Sprite materials (the effect kinds' among them) and debug boxes that the world objects draw with.
#pragma once
#include <cstdint>

#include "obj3d/anim_texture.h"
#include "obj3d/texture_table.h"

// A sprite material: an animated texture shared by the sprites of one effect kind.
struct SpriteMaterial {
  AnimTexture texture;
  bool found = false;  // the texture table holds its picture; a material without it draws nothing
};

// A sprite material from a texture: the texture's size, one frame's size and the frame count.
// The materials live to the end of the run. A picture the loaded databases lack is said once on
// the debug output, and the material's sprites are not drawn (rather than some other picture).
SpriteMaterial* CreateSpriteMaterial(const char* texture, int32_t width, int32_t height,
                                     int32_t frameWidth, int32_t frameHeight, int32_t frames);
// The materials of the effect kinds (one to a group of kinds), made from the loaded texture
// databases at mission load; forgotten (null) when the mission's objects are freed.
void CreateEffectMaterials();
void ForgetEffectMaterials();
// The material an effect kind draws with, or null.
const SpriteMaterial* EffectMaterial(int32_t kind);
// Draws a camera-facing sprite of a material at a world point (a null material or one without
// its picture draws nothing),
// in a sprite mode of DrawSprite3D (0: size in world units).
void DrawSpriteAt(const SpriteMaterial* material, int32_t x, int32_t y, int32_t z, float size,
                  uint32_t colour, int mode = 0);
// Draws the edges of an axis-aligned box (debug views).
void DrawWireBox(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                 uint32_t colour);
// A screen-burst cell: frame `frame` (played once) of the effect kind's material drawn as a
// square of `size` pixels centred at (x, y) of a 640 x 480 screen, scaled to the screen; false
// when the effect has no such frame (it ended) or the kind has no material or no picture.
bool DrawEffectFrame(int kind, int frame, int x, int y, int size);

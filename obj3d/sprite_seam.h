// Sprite materials and debug boxes that the world objects draw with.
#pragma once
#include <cstdint>

#include "obj3d/texture_table.h"

struct SpriteMaterial;

// A sprite material from a texture: the texture's size, one frame's size and the frame count.
SpriteMaterial* CreateSpriteMaterial(const char* texture, int32_t width, int32_t height,
                                     int32_t frameWidth, int32_t frameHeight, int32_t frames);
// Draws a camera-facing sprite of a material at a point.
void DrawSpriteAt(const SpriteMaterial* material, int32_t x, int32_t y, int32_t z, float size,
                  uint32_t colour);
// Draws the edges of an axis-aligned box (debug views).
void DrawWireBox(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                 uint32_t colour);

// Shared meshes, animated models, texture databases and sprite materials that the world
// objects draw with.
#pragma once
#include <cstdint>

struct Mesh;
struct SpriteMaterial;

// A shared mesh or animated model by name; null when it cannot be loaded.
Mesh* LoadSharedMesh(const char* name);
// The vertex alpha given to meshes loaded after this call.
void SetMeshLoadAlpha(int32_t alpha);
bool LoadTextureDatabase(const char* name);
// A sprite material from a texture: the texture's size, one frame's size and the frame count.
SpriteMaterial* CreateSpriteMaterial(const char* texture, int32_t width, int32_t height,
                                     int32_t frameWidth, int32_t frameHeight, int32_t frames);
// Forgets every shared mesh and material (mission end).
void FreeSharedMeshes();

// Draws a mesh at a point with the three angles and an ARGB colour (0 for its own colours).
void DrawMeshAt(const Mesh* mesh, int32_t x, int32_t y, int32_t z, int32_t heading,
                int32_t pitch, int32_t bank, uint32_t colour);
// Draws a camera-facing sprite of a material at a point.
void DrawSpriteAt(const SpriteMaterial* material, int32_t x, int32_t y, int32_t z, float size,
                  uint32_t colour);
// Draws the edges of an axis-aligned box (debug views).
void DrawWireBox(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                 uint32_t colour);

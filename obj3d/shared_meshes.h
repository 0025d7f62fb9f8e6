// Meshes shared by the pooled world objects, loaded once by name at mission load.
#pragma once
#include <cstdint>

struct Mesh;

// A shared mesh by name, loaded on first use (a missing file is a fatal stop).
Mesh* LoadSharedMesh(const char* name);
// Forgets every shared mesh (mission end).
void FreeSharedMeshes();
// Draws a mesh at a point with the three angles: Mesh::Draw, or Mesh::DrawTinted with a
// non-zero ARGB colour.
void DrawMeshAt(const Mesh* mesh, int32_t x, int32_t y, int32_t z, int32_t heading,
                int32_t pitch, int32_t bank, uint32_t colour);

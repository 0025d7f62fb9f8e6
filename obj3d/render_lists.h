// The six render lists that polygons leaving the pipeline are queued in by draw mode, flushed
// each with its own render states, sorted by texture (or by depth for the visibility pass);
// per-polygon shading, camera-facing sprites, screen quads and small 3D drawing helpers.
#pragma once
#include <cstdint>

#include "inc/math/vec3.h"
#include "obj3d/color_rgba.h"
#include "platform/rerado/rerado_types.h"

struct MeshPolygon;
struct AnimTexture;

struct RenderListEntry {
  int32_t texture = 0;  // texture id; for the visibility pass see polygon
  int32_t count = 0;
  D3DTLVERTEX* vertices = nullptr;
  int32_t flags = 0;
  float depth = 0;  // 1/w of the farthest corner in the visibility pass, of the nearest in the opaque list
  MeshPolygon* polygon = nullptr;
};

// List numbers (there is no list 3) and their kinds.
enum : int {
  kListOpaque = 0, kListUntextured = 1, kListTranslucent = 2, kListColourKeyed = 4,
  kListBackground = 5, kListAdditive = 6, kListSlots = 7,
};
constexpr int kVerticesPerEntry = 6;

// toolRun gives list 0 room for 30000 entries (the visibility tools).
void InitRenderLists(bool toolRun = false);
void FreeRenderLists();
void BeginRenderLists();
// Flushes the non-empty lists: 5, 0 (with the given kind), 4, 2, 1, 6.
void FlushRenderLists(int kindForList0 = 0);
// Flushes one list with a kind.
void FlushRenderList(int list, int kind);
int32_t RenderListCount(int list);
int32_t RenderListCapacity(int list);

// Queues a projected polygon by draw mode (0 textured, 1 untextured, 2 translucent or
// additive, 3 visibility pass, 5 background).
void QueuePolygon(MeshPolygon& polygon, int32_t mode, D3DTLVERTEX* vertices, int count, bool lit);
// Draws an indexed triangle list at once (lit subdivided polygons).
void DrawIndexedNow(MeshPolygon& polygon, int32_t mode, D3DTLVERTEX* vertices, int vertexCount,
                    const uint16_t* indices, int indexCount);
// The white record that stands for a missing corner colour.
const ColorRGBA& DefaultCornerColour();
// The animated textures of the mesh being drawn: the default slot, then tags 241, 242, 243.
void SetCurrentAnimSlots(AnimTexture* const slots[4]);
// Selects a texture unless it is already the current one.
void SelectRenderTexture(int32_t id);

// Polygons sent this frame by the list path and by the lit path.
void GetRenderStats(int* listPolygons, int* litPolygons);
// The overlay's counters: textures selected, list entries, triangles, tessellated polygons.
void GetRenderStats(int* textures, int* listEntries, int* triangles, int* tessellated);

// The sprite budget of the frame (area total limit, size threshold) and the area drawn so far.
void SpriteBudget(int32_t* limit, int32_t* threshold, float* total);

// Per-polygon shading from the object-space view vector: each channel base + m x factor.
void ShadePolygon(MeshPolygon& polygon, const Vec3& objectViewVector);

// A camera-facing sprite of an animated texture at a world point; angle in 4096 steps.
// Returns false when it was dropped.
bool DrawSprite3D(const AnimTexture& texture, const Vec3& world, float size, int mode, int32_t angle = 0);
// A textured rectangle on the screen, drawn at once.
void DrawScreenQuad(int32_t texture, float x, float y, float w, float h, uint32_t colour);

// Debug and effect helpers. Points are in the current object space for polygons and quads,
// in world space for lines and boxes.
bool DrawColoredPolygon3D(int count, const Vec3* points, uint32_t colour);
struct Quad3D {
  Vec3 corners[4];
  float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  int32_t texture = -1;
  uint32_t colour = 0xFFFFFFFFu;
  int32_t flags = 0;
};
bool DrawQuad3D(const Quad3D& quad, int32_t mode);
// The first three or four corners of a quad record (effect triangles and beams).
bool DrawPolygon3D(int count, const Quad3D& quad, int32_t mode);
void DrawBoxEdges(const float box[6], uint32_t colour);
// Projects both ends and draws one screen line; false when an end lies outside the view.
bool Draw3DLine(const Vec3& from, const Vec3& to, uint32_t colour, int flag);
// The same without switching the line state (callers that draw many lines switch it once).
bool Draw3DLineInState(const Vec3& from, const Vec3& to, uint32_t colour);

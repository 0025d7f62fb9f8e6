/*
 * Projected polygons are sorted by draw mode into fixed-size queues, and each queue is later drawn
 * as one batch under its own render states. InitRenderLists has to allocate the queues before
 * QueuePolygon accepts anything, and BeginRenderLists resets counters, budget and queues for a
 * frame. A polygon goes from QueuePolygon through Take, which hands out storage, to Added, and a
 * list that fills up on the way is flushed early. Indexed triangles, sprites, screen quads and
 * lines skip the queues and reach the back end at once. Both paths share the remembered texture,
 * so texture changes go through SelectRenderTexture.
 */
#include "obj3d/render_lists.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "inc/math/angles.h"
#include "obj3d/anim_texture.h"
#include "obj3d/mesh_model.h"
#include "obj3d/poly_buffer.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_backend.h"
#include "obj3d/render_view.h"
#include "obj3d/texture_table.h"

namespace {

// The vectors are sized once in InitRenderLists and do not grow while in use, because order points
// into entries and each entry points into vertices. Sorting moves the pointers in order and leaves
// entries and vertices where they are. The first used items of entries and order are live, as are
// the first vertexUsed vertices.
struct RenderList {
  std::vector<RenderListEntry> entries;
  std::vector<RenderListEntry*> order;
  std::vector<D3DTLVERTEX> vertices;
  int32_t used = 0;
  int32_t vertexUsed = 0;
  int32_t capacity = 0;
  int32_t kind = 0;
};

struct ListSetUp {
  int list;
  int32_t capacity;
};
constexpr ListSetUp kLists[] = {
    {kListOpaque, 400}, {kListUntextured, 100}, {kListTranslucent, 1000},
    {kListColourKeyed, 100}, {kListBackground, 100}, {kListAdditive, 100},
};
// Opaque polygons come before the translucent and additive ones, since blending mixes with colours
// already in the frame.
constexpr int kFlushOrder[] = {kListBackground, kListOpaque, kListColourKeyed, kListTranslucent,
                               kListUntextured, kListAdditive};

// limit is compared with the sprite area drawn so far in the frame, threshold with one sprite's d
// * d. DrawSprite3D drops a sprite when both are exceeded: at level 0, once 400000 is passed,
// sprites with d above about 45 (the root of 2048) go, while smaller ones are still drawn.
struct SpriteLevel {
  int32_t limit, threshold;
};
// By detail level.
constexpr SpriteLevel kSpriteLevels[] = {{400000, 2048}, {200000, 1024}, {100000, 512}, {500000, 256}, {20000, 128}};

RenderList lists[kListSlots];
bool listsMade = false;
// Other drawing (the HUD, the logo) binds textures behind the lists' back: at the start of a
// frame the bound texture is unknown, so that even "no texture" is selected the first time.
constexpr int32_t kUnknownTexture = INT32_MIN;
int32_t currentTexture = kUnknownTexture;
ColorRGBA white;
AnimTexture* animSlots[4] = {};

int32_t statListPolygons = 0, statLitPolygons = 0, statTriangles = 0, statEntries = 0;
float spriteTotal = 0;
int32_t spriteLimit = 0, spriteThreshold = 0;

// Kind 1 draws without a texture whatever the entry holds. Filtering is switched off around a
// single fan and on again after it, so the next entry starts filtered.
void Draw(const RenderListEntry& e, int kind) {
  RenderBackend& b = ActiveRenderBackend();
  if (kind == 1) SelectRenderTexture(-1);
  else SelectRenderTexture(e.texture);
  const bool noFilter = (kind == 2 || kind == 6) && (e.flags & kPolyNoFilter);
  if (noFilter) b.Filter(0);
  b.DrawFan(e.count, e.vertices);
  if (noFilter) b.Filter(1);
  // A fan of n corners makes n - 2 triangles: 5 corners give 3.
  statTriangles += e.count - 2;
  ++statListPolygons;
}

// Walks order rather than entries, so a sort done beforehand decides the drawing order.
void DrawAll(RenderList& l, int kind) {
  for (int32_t i = 0; i < l.used; ++i) Draw(*l.order[size_t(i)], kind);
}

// Overwrites the top byte of every queued vertex colour and keeps the lower 24 bits: 0xFF808080
// becomes 0x12808080.
void SetAlphaBytes(RenderList& l) {
  for (int32_t i = 0; i < l.vertexUsed; ++i) {
    D3DTLVERTEX& v = l.vertices[size_t(i)];
    v.color = (v.color & 0x00FFFFFFu) | 0x12000000u;
  }
}

// Grouping equal ids lets SelectRenderTexture skip repeated selections. The sort is stable, so
// polygons of one texture keep the order they were queued in.
void SortByTexture(RenderList& l) {
  std::stable_sort(l.order.begin(), l.order.begin() + l.used,
                   [](const RenderListEntry* a, const RenderListEntry* b) { return a->texture < b->texture; });
}

// The opaque list by texture, and the polygons of one texture nearest first: the nearer walls'
// depths are then written before the farther ones behind them are drawn, whose hidden pixels
// fail the depth test before they are textured and fogged.
void SortByTextureNearestFirst(RenderList& l) {
  std::stable_sort(l.order.begin(), l.order.begin() + l.used, [](const RenderListEntry* a, const RenderListEntry* b) {
    // depth is 1/w, so the greater value is the nearer one: 0.01 (w = 100) goes before 0.001 (w =
    // 1000).
    return a->texture != b->texture ? a->texture < b->texture : a->depth > b->depth;
  });
}

// A free entry with room for count vertices, flushing the list first when its entries or its
// vertex storage are used up.
RenderListEntry* Take(int list, int count) {
  RenderList& l = lists[list];
  // An early flush uses the list's own kind, not the kindForList0 that a caller may give
  // FlushRenderLists.
  if (l.used >= l.capacity || l.vertexUsed + count > int32_t(l.vertices.size())) FlushRenderList(list, l.kind);
  // After the flush the whole pool is free, so a polygon that still does not fit can never fit.
  // This also covers lists without storage, whose pool size is 0. Callers must handle the null.
  if (count > int32_t(l.vertices.size())) return nullptr;
  RenderListEntry& e = l.entries[size_t(l.used)];
  l.order[size_t(l.used)] = &e;
  ++l.used;
  // Entries are reused after each flush; clearing removes the depth and polygon pointer of the
  // previous user.
  e = RenderListEntry{};
  e.vertices = &l.vertices[size_t(l.vertexUsed)];
  e.count = count;
  l.vertexUsed += count;
  return &e;
}

// Must be called after the entry has been filled, because it may draw the list at once. From then
// on the pointer returned by Take must not be used, as its slot may be handed out again.
void Added(int list) {
  RenderList& l = lists[list];
  ++statEntries;
  if (l.used >= l.capacity) FlushRenderList(list, l.kind);
}

// Queues a second, translucent copy of a polygon with the detail texture, its corners darkened
// with distance. Nothing is queued when the base texture has no detail texture or the polygon is
// too far away.
void QueueDetailPass(const MeshPolygon& p, const RenderListEntry& base) {
  float scale = 1;
  const int32_t detail = GetDetailTexture(base.texture, &scale);
  if (detail <= 0) return;
  float nearest = 0;
  // sz grows towards the viewer, so the greatest value belongs to the nearest corner.
  for (int i = 0; i < base.count; ++i) nearest = std::max(nearest, base.vertices[i].sz);
  if (nearest < 0.039215688f) return;  // every corner beyond view depth 5100
  RenderListEntry* e = Take(kListTranslucent, base.count);
  if (!e) return;
  e->texture = detail;
  e->flags = p.flags;
  for (int i = 0; i < base.count; ++i) {
    D3DTLVERTEX v = base.vertices[i];
    v.tu *= scale;
    v.tv *= scale;
    // The grey fades with distance: sz 1 gives 255 - 10 = 245, sz 0.1 gives 155, and about 0.0392
    // gives 0. That last value is the cut-off above, beyond which every corner would be black.
    const int32_t grey = std::max(0, 255 - int32_t(std::lround(10.0f / v.sz)));
    v.color = 0xFF000000u | uint32_t(grey) * 0x010101u;
    v.specular = 0;
    e->vertices[i] = v;
  }
  Added(kListTranslucent);
}

// Unlisted tags fall back to slot 0, so the result is always a valid index into animSlots.
int AnimSlotOf(int32_t tag) {
  switch (tag) {
    case 241: return 1;
    case 242: return 2;
    case 243: return 3;
    default: return 0;
  }
}

}  // namespace

// Allocates the lists and resets the view. It may be called again, but polygons still queued are
// then discarded undrawn.
void InitRenderLists(bool toolRun) {
  for (const ListSetUp& s : kLists) {
    RenderList& l = lists[s.list];
    l = RenderList{};
    l.capacity = s.list == kListOpaque && toolRun ? 30000 : s.capacity;
    l.kind = s.list;
    l.entries.resize(size_t(l.capacity));
    l.order.resize(size_t(l.capacity));
    // The pool is shared by the whole list: 400 entries give 2400 vertices. One polygon may take
    // more than kVerticesPerEntry corners; the list is then just flushed sooner.
    l.vertices.resize(size_t(l.capacity) * kVerticesPerEntry);
  }
  listsMade = true;
  // This rectangle remains in force if SetViewPercent below refuses the screen size.
  SetRenderClipRect(0, 0, 639, 479);
  currentTexture = kUnknownTexture;
  white = ColorRGBA{};
  white.a = 0, white.r = white.g = white.b = 255;
  white.packed = 0xFFFFFF;
  SetViewPercent(100);
  View.nearZ = 10.0f;
  // Passing the current distance back in applies SetFarDistance's lower bound to it.
  SetFarDistance(View.farZ, true);
}

// Discards whatever is still queued. QueuePolygon ignores its calls until InitRenderLists runs
// again.
void FreeRenderLists() {
  for (RenderList& l : lists) l = RenderList{};
  listsMade = false;
}

// Entries that were not flushed before this call are dropped without being drawn.
void BeginRenderLists() {
  statListPolygons = statLitPolygons = statTriangles = statEntries = 0;
  spriteTotal = 0;
  // Clamping keeps the index inside the five rows of kSpriteLevels.
  const int level = std::clamp(View.detail, 0, 4);
  spriteLimit = kSpriteLevels[level].limit;
  spriteThreshold = kSpriteLevels[level].threshold;
  ResetPipelineFrame(View.detail <= 1 ? 0 : 100);
  for (RenderList& l : lists) l.used = l.vertexUsed = 0;
  currentTexture = kUnknownTexture;
}

// kindForList0 lets a caller flush the opaque list as the visibility pass (kind 3) while the other
// lists keep their own kinds.
void FlushRenderLists(int kindForList0) {
  for (const int list : kFlushOrder) {
    if (lists[list].used > 0) FlushRenderList(list, list == kListOpaque ? kindForList0 : lists[list].kind);
  }
}

// Each kind sets its states, draws, and puts them back, so that lists flushed later do not inherit
// blending, colour keying or a changed depth mode. An empty list returns before any state is
// touched.
void FlushRenderList(int list, int kind) {
  RenderList& l = lists[list];
  if (l.used == 0) return;
  RenderBackend& b = ActiveRenderBackend();
  const bool mode6 = b.TextureMode() == 6;
  switch (kind) {
    case 0:
      SortByTextureNearestFirst(l);
      DrawAll(l, kind);
      break;
    case 1:
      DrawAll(l, kind);
      break;
    case 2:
      SortByTexture(l);
      b.AlphaState(1);
      if (mode6) {
        b.DepthMode(1);
        SetAlphaBytes(l);
      }
      DrawAll(l, kind);
      b.AlphaState(0);
      break;
    // Sorts by descending 1/w of the farthest corner, so polygons whose far end is nearest come
    // first. With a mark buffer present the sorted entries go to PolyBuffer instead of being
    // drawn.
    case 3:
      std::stable_sort(l.order.begin(), l.order.begin() + l.used,
                       [](const RenderListEntry* a, const RenderListEntry* c) { return a->depth > c->depth; });
      if (PvsMarkBuffer()) PolyBuffer::Submit(l.used, l.order.data());
      else DrawAll(l, kind);
      break;
    case 4:
      b.ColorKey(1);
      DrawAll(l, kind);
      b.ColorKey(0);
      break;
    // The background is drawn without fog. The flag is saved first, because fog may be switched on
    // again afterwards only if it was on before.
    case 5: {
      const int fog = b.FogFlag();
      b.SetFogFlag(0);
      b.FogState(0);
      b.DepthMode(2);
      DrawAll(l, kind);
      b.SetFogFlag(fog);
      if (fog) b.FogState(1);
      b.DepthMode(1);
      break;
    }
    case 6:
      SortByTexture(l);
      b.AlphaState(1);
      b.DepthMode(0);
      if (mode6) SetAlphaBytes(l);
      DrawAll(l, kind);
      b.AlphaState(0);
      b.DepthMode(1);
      break;
    default:
      DrawAll(l, 0);
      break;
  }
  // Only the counts are reset; the storage and its contents stay until Take hands them out again.
  l.used = l.vertexUsed = 0;
}

int32_t RenderListCount(int list) { return list >= 0 && list < kListSlots ? lists[list].used : 0; }
int32_t RenderListCapacity(int list) { return list >= 0 && list < kListSlots ? lists[list].capacity : 0; }

// The corners are copied into the list, so the caller may reuse v as soon as this returns.
// Polygons with fewer than three corners are ignored.
void QueuePolygon(MeshPolygon& p, int32_t mode, D3DTLVERTEX* v, int count, bool lit) {
  if (!listsMade || count < 3) return;
  if (lit) ++statLitPolygons;
  int list = kListOpaque;
  switch (mode) {
    case 0: list = (p.flags & (kPolyTranslucent | kPolyColourKey)) ? kListColourKeyed : kListOpaque; break;
    case 1: list = kListUntextured; break;
    case 2: list = (p.flags & kPolyAdditive) ? kListAdditive : kListTranslucent; break;
    case 3: list = kListOpaque; break;
    case 5: list = kListBackground; break;
    default: list = kListOpaque; break;
  }
  RenderListEntry* e = Take(list, count);
  if (!e) return;
  e->flags = p.flags;
  // The offset is not added to kNoTexture, which would otherwise turn into another id.
  e->texture = mode == 1 || p.texture == kNoTexture ? kNoTexture : p.texture + View.textureOffset;
  std::copy(v, v + count, e->vertices);
  if (mode == 3) {
    // The address is kept, not a copy, so the polygon must outlive the flush that reads it.
    e->polygon = &p;
    float farthest = v[0].rhw;
    // The smallest 1/w is the farthest corner: w of 100, 200 and 400 give 0.01, 0.005 and 0.0025,
    // and depth becomes 0.0025. The opaque branch below would store 0.01.
    for (int i = 1; i < count; ++i) farthest = std::min(farthest, v[i].rhw);
    e->depth = farthest;
  } else if (list == kListOpaque) {  // only the opaque list sorts by it
    float nearest = v[0].rhw;
    for (int i = 1; i < count; ++i) nearest = std::max(nearest, v[i].rhw);
    e->depth = nearest;
  }
  // Translucent polygons (a walker's glass and shield) take their slot's texture as well.
  if ((mode == 0 || mode == 2) && (p.flags & kPolyAnimColours)) {
    const AnimTexture* a = animSlots[AnimSlotOf(p.tag)];
    if (a) {
      // The animation's current texture replaces the id computed above, so View.textureOffset has
      // no effect here. u0 and v0 are added to the polygon's own coordinates and shift them.
      e->texture = a->currentTextureId;
      for (int i = 0; i < count; ++i) {
        e->vertices[i].tu += a->u0;
        e->vertices[i].tv += a->v0;
        e->vertices[i].specular = uint32_t(a->specularWord);
      }
    }
  }
  // The copy is needed because Added may flush the list and release the entry. Its corners are
  // still intact afterwards: a flush frees no storage, and the detail pass takes its room from the
  // translucent list, which mode 0 does not use.
  const RenderListEntry base = *e;
  Added(list);
  if (mode == 0 && View.lighting && View.detailTextures && (p.flags & kPolyDetail)) QueueDetailPass(p, base);
}

void DrawIndexedNow(MeshPolygon& p, int32_t mode, D3DTLVERTEX* v, int vertexCount, const uint16_t* indices,
                    int indexCount) {
  const int32_t texture = p.texture == kNoTexture ? kNoTexture : p.texture + View.textureOffset;
  SelectRenderTexture(texture);
  ActiveRenderBackend().DrawIndexed(v, vertexCount, indices, indexCount);
  statTriangles += indexCount / 3;
  ++statLitPolygons;
  // A lit polygon is cut into triangles only for its light: it takes the detail pass as a
  // queued one does, triangle by triangle on the same corners (a wall near a light, the nearest
  // walls of all, showed its few large texels without it).
  if (mode != 0 || !View.lighting || !View.detailTextures || !(p.flags & kPolyDetail)) return;
  for (int i = 0; i + 2 < indexCount; i += 3) {
    // A local array is enough, as QueueDetailPass copies the corners into the list before it
    // returns.
    D3DTLVERTEX corners[3] = {v[indices[i]], v[indices[i + 1]], v[indices[i + 2]]};
    RenderListEntry base;
    base.texture = texture;
    base.count = 3;
    base.vertices = corners;
    base.flags = p.flags;
    QueueDetailPass(p, base);
  }
}

const ColorRGBA& DefaultCornerColour() { return white; }

// Null clears all four slots. The pointers are borrowed and read when a polygon is queued, so they
// must be set before the mesh's polygons arrive and stay valid until the last of them.
void SetCurrentAnimSlots(AnimTexture* const slots[4]) {
  for (int i = 0; i < 4; ++i) animSlots[i] = slots ? slots[i] : nullptr;
}

void SelectRenderTexture(int32_t id) {
  if (id == currentTexture) return;
  currentTexture = id;
  ActiveRenderBackend().SelectTexture(id);
}

void GetRenderStats(int* listPolygons, int* litPolygons) {
  *listPolygons = statListPolygons;
  *litPolygons = statLitPolygons;
}

void GetRenderStats(int* textures, int* listEntries, int* triangles, int* tessellated) {
  *textures = 0;
  // Counts the table's loaded entries at the time of the call, not the selections made in the
  // frame.
  for (int i = 0; i < kTextureTableSize && i < TextureCount(); ++i) *textures += TextureTable[i].loaded ? 1 : 0;
  *listEntries = statEntries;
  *triangles = statTriangles;
  *tessellated = statLitPolygons;
}

void SpriteBudget(int32_t* limit, int32_t* threshold, float* total) {
  *limit = spriteLimit;
  *threshold = spriteThreshold;
  *total = spriteTotal;
}

// Gives a polygon one flat shade: the first corner's colour is computed and then copied to the
// others. Hidden and translucent polygons keep the colours they have.
void ShadePolygon(MeshPolygon& p, const Vec3& vv) {
  if (p.flags & (kPolyHidden | kPolyTranslucent)) return;
  if (!p.plane || !p.colours) return;
  const float dot = p.plane->nx * vv.x + p.plane->ny * vv.y + p.plane->nz * vv.z;
  // With a view vector of length 1, viewLength2 is 2 and projectionScale 128. A dot of 0 and no
  // plane offset then give m = 256; base 50 with factor 0.5 makes 178.
  const float m = (dot + p.planeOffset + View.viewLength2) * View.projectionScale;
  const ColorRGBA& base = ViewBaseLight();
  const float* f = ViewAmbientFactors();
  ColorRGBA* c = p.colours[0];
  if (!c) return;
  c->r = std::clamp(base.r + m * f[0], 0.0f, 255.0f);
  c->g = std::clamp(base.g + m * f[1], 0.0f, 255.0f);
  c->b = std::clamp(base.b + m * f[2], 0.0f, 255.0f);
  // Repacking precedes the loop so that the copies carry its result as well.
  c->Repack();
  const int n = PolygonCornerCount(p.flags);
  for (int k = 1; k < n; ++k) {
    if (p.colours[k]) *p.colours[k] = *c;
  }
}

// Sprites are drawn immediately, so they blend with what has already reached the back end;
// polygons still queued are drawn over or behind them later. False means nothing was drawn and
// nothing was added to the budget.
bool DrawSprite3D(const AnimTexture& t, const Vec3& world, float size, int mode, int32_t angle) {
  Vec3 v;
  v.Transform(world, View.worldToView);
  const float savedFar = View.farZ;
  // Modes 4 and 5 ignore the normal far distance. It is raised for this one test and restored
  // before any return.
  if (mode == 4 || mode == 5) View.farZ = 2147483648.0f;
  const bool outside = v.z < View.nearZ || v.z > View.farZ || (mode == 3 && v.z > 30000);
  View.farZ = savedFar;
  if (outside) return false;
  // The view pyramid is |x| < z/2, so 2/z maps its sides to -1 and 1: at z = 100, x = 50 lands on
  // the right edge of the view.
  const float w = 2.0f / v.z;
  const float cx = w * v.x * View.halfWidth + View.centreX;
  const float cy = w * v.y * View.halfHeight + View.centreY;
  float hx = 0, hy = 0, d = 0;
  // hx and hy are half extents in pixels and d is the size charged to the budget. Modes 0 to 2
  // shrink with distance (size 500 at z = 100 gives 10), while modes 3 to 6 keep their size on
  // screen.
  switch (mode) {
    case 0: case 2: hx = hy = d = size * w; break;
    case 1: hx = hy = size * w / 8, d = size * w / 2; break;
    case 3: case 4: case 5: hx = hy = d = size / 2; break;
    case 6: hx = 300, hy = 1, d = size / 2; break;
    default: hx = hy = 1, d = 1; break;
  }
  if (mode <= 2 && d * d > float(spriteThreshold) && spriteTotal > float(spriteLimit)) return false;
  D3DTLVERTEX quad[4];
  const float us[4] = {t.u0, t.u1, t.u1, t.u0}, vs[4] = {t.v0, t.v0, t.v1, t.v1};
  if (mode == 7) {
    // A beam from the point to the same point 3000 lower on screen.
    Vec3 low;
    low.Transform(Vec3{world.x, world.y + 3000, world.z}, View.worldToView);
    // The lower end is projected separately and would divide by a zero or negative z if it lay at
    // or behind the camera.
    if (low.z < View.nearZ) return false;
    const float w2 = 2.0f / low.z;
    const float x2 = w2 * low.x * View.halfWidth + View.centreX, y2 = w2 * low.y * View.halfHeight + View.centreY;
    const float xs[4] = {cx - 1, cx + 1, x2 + 1, x2 - 1}, ys[4] = {cy, cy, y2, y2}, ws[4] = {w, w, w2, w2};
    for (int i = 0; i < 4; ++i) {
      quad[i] = D3DTLVERTEX{xs[i], ys[i], std::min(1.0f, 100 * ws[i]), ws[i], t.colors[i].packed, 0, us[i], vs[i]};
    }
  } else {
    // The mask wraps any angle into one turn of 4096 steps: 1024 is a quarter turn, and -1024
    // becomes 3072.
    const float cs = angle ? float(std::cos(double(angle & 4095) * 6.283185307179586 / 4096)) : 1.0f;
    const float sn = angle ? float(std::sin(double(angle & 4095) * 6.283185307179586 / 4096)) : 0.0f;
    const float ox[4] = {-hx, hx, hx, -hx}, oy[4] = {-hy, -hy, hy, hy};
    for (int i = 0; i < 4; ++i) {
      const float x = cx + ox[i] * cs - oy[i] * sn, y = cy + ox[i] * sn + oy[i] * cs;
      // Depth is 200/z capped at 1: anything within 200 gets 1, and z = 2000 gets 0.1.
      quad[i] = D3DTLVERTEX{x, y, std::min(1.0f, 100 * w), w, t.colors[i].packed, 0, us[i], vs[i]};
    }
  }
  D3DTLVERTEX clipped[200];
  const int n = ClipScreenPolygon(quad, 4, clipped);
  if (n < 3) return false;
  int32_t flags = 0;
  if (mode == 3 || mode == 5) flags |= kPolyNoFilter;
  if (mode == 5) flags |= kPolyAdditive;
  RenderBackend& b = ActiveRenderBackend();
  SelectRenderTexture(t.currentTextureId);
  b.AlphaState(1);
  if (flags & kPolyNoFilter) b.Filter(0);
  b.DrawFan(n, clipped);
  if (flags & kPolyNoFilter) b.Filter(1);
  b.AlphaState(0);
  // The full d * d is charged even when clipping removed part of the sprite.
  spriteTotal += d * d;
  return true;
}

// Corners are already in pixels, with depth and 1/w fixed at 1. The quad is not clipped, and it is
// drawn under whatever blend and depth states are current.
void DrawScreenQuad(int32_t texture, float x, float y, float w, float h, uint32_t colour) {
  D3DTLVERTEX q[4] = {
      {x, y, 1, 1, colour, 0, 0, 0},
      {x + w, y, 1, 1, colour, 0, 1, 0},
      {x + w, y + h, 1, 1, colour, 0, 1, 1},
      {x, y + h, 1, 1, colour, 0, 0, 1},
  };
  SelectRenderTexture(texture);
  ActiveRenderBackend().DrawFan(4, q);
}

namespace {
// A scratch polygon for the debug draws.
MeshVertex scratchVertices[8];
MeshVertex* scratchCorners[8];
ColorRGBA scratchColour;
ColorRGBA* scratchColours[8];
float scratchUV[16];

// The returned polygon and its arrays are shared and overwritten by the next call. The caller must
// fill scratchUV beforehand and pass a count of 3, 4 or 8, which the arrays have room for and the
// corner flags can express.
MeshPolygon& Scratch(int count, const Vec3* points, uint32_t colour, int32_t texture, int32_t flags) {
  static MeshPolygon p;
  for (int i = 0; i < count; ++i) {
    scratchVertices[i] = MeshVertex{points[i].x, points[i].y, points[i].z, {0, 0}};
    scratchCorners[i] = &scratchVertices[i];
    scratchColours[i] = &scratchColour;
  }
  scratchColour.SetPacked(colour);
  p = MeshPolygon{};
  p.corners = scratchCorners;
  p.colours = scratchColours;
  p.uv = scratchUV;
  p.texture = texture;
  p.flags = flags | (count == 4 ? kPolyFour : count == 8 ? kPolyEight : kPolyThree);
  // A new generation and the ring from its start: no cached vertex can match the scratch ones.
  RestartVertexRing();
  return p;
}
}  // namespace

bool DrawColoredPolygon3D(int count, const Vec3* points, uint32_t colour) {
  if (count != 3 && count != 4 && count != 8) return false;
  std::fill(std::begin(scratchUV), std::end(scratchUV), 0.0f);
  return SubmitPolygon(&Scratch(count, points, colour, -1, 0), 1);
}

bool DrawQuad3D(const Quad3D& q, int32_t mode) {
  std::copy(std::begin(q.uv), std::end(q.uv), scratchUV);
  return SubmitPolygon(&Scratch(4, q.corners, q.colour, q.texture, q.flags), mode);
}

bool DrawPolygon3D(int count, const Quad3D& q, int32_t mode) {
  // A Quad3D holds four corners, so eight is not accepted here.
  if (count != 3 && count != 4) return false;
  std::copy(std::begin(q.uv), std::end(q.uv), scratchUV);
  return SubmitPolygon(&Scratch(count, q.corners, q.colour, q.texture, q.flags), mode);
}

void DrawBoxEdges(const float b[6], uint32_t colour) {
  Vec3 c[8];
  // Each bit of i picks the low or high side of one axis: i = 5 gives b[3], b[1], b[5].
  for (int i = 0; i < 8; ++i) c[i] = Vec3{b[(i & 1) ? 3 : 0], b[(i & 2) ? 4 : 1], b[(i & 4) ? 5 : 2]};
  RenderBackend& be = ActiveRenderBackend();
  be.LineState(1);
  for (int i = 0; i < 8; ++i) {
    for (const int bit : {1, 2, 4}) {
      // Corners whose numbers differ in one bit share an edge. Starting only from the corner with
      // the bit clear draws each of the 12 edges once.
      if (!(i & bit)) Draw3DLineInState(c[i], c[i | bit], colour);
    }
  }
  be.LineState(0);
}

namespace {

// Keeps the part of the segment on the kept side of the plane z = limit (beyond it when
// keepBeyond, else before it); false when none is left.
bool ClipSegmentAtDepth(Vec3& a, Vec3& b, float limit, bool keepBeyond) {
  const bool aIn = keepBeyond ? a.z >= limit : a.z <= limit;
  const bool bIn = keepBeyond ? b.z >= limit : b.z <= limit;
  if (!aIn && !bIn) return false;
  if (aIn && bIn) return true;
  // One end is inside and the other outside, so the depths differ and the divisor is not zero.
  // With a.z = 4, b.z = 20 and limit 10, t is 6/16 = 0.375.
  const float t = (limit - a.z) / (b.z - a.z);
  const Vec3 cut{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), limit};
  (aIn ? b : a) = cut;
  return true;
}

// Keeps the part of the screen segment inside the view rectangle; false when none is left.
bool ClipSegmentToView(float& ax, float& ay, float& bx, float& by) {
  const float dx = bx - ax, dy = by - ay;
  float enter = 0, leave = 1;
  // Each edge as p * t <= q along the segment.
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {ax - View.x0, View.x1 - ax, ay - View.y0, View.y1 - ay};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge, so it is either wholly outside it or not cut by it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const float t = q[i] / p[i];
    // A negative p means the segment is entering across that edge. From x = -50 to 150 with x0 =
    // 0, t is -50 / -200 = 0.25, so the first quarter is cut off.
    if (p[i] < 0) enter = std::max(enter, t);
    else leave = std::min(leave, t);
  }
  if (enter > leave) return false;
  // The far end is computed first, because both ends are measured from the original ax and ay.
  bx = ax + leave * dx, by = ay + leave * dy;
  ax += enter * dx, ay += enter * dy;
  return true;
}

}  // namespace

// A line is clipped as polygons are: at the near and far planes in view space before it is
// projected (a point behind or beside the camera has no screen position of its own), then to
// the view rectangle on the screen.
bool Draw3DLineInState(const Vec3& from, const Vec3& to, uint32_t colour) {
  Vec3 a, b;
  a.Transform(from, View.worldToView);
  b.Transform(to, View.worldToView);
  // The near cut must come before projecting, which divides by z. A line with one end outside is
  // shortened and still drawn; false means that no part of it was left.
  if (!ClipSegmentAtDepth(a, b, View.nearZ, true) || !ClipSegmentAtDepth(a, b, View.farZ, false)) return false;
  auto project = [](const Vec3& p, float* x, float* y) {
    const float w = 2 / p.z;
    *x = w * p.x * View.halfWidth + View.centreX;
    *y = w * p.y * View.halfHeight + View.centreY;
  };
  float ax, ay, bx, by;
  project(a, &ax, &ay);
  project(b, &bx, &by);
  if (!ClipSegmentToView(ax, ay, bx, by)) return false;
  ActiveRenderBackend().DrawLine(ax, ay, bx, by, colour);
  return true;
}

// The last argument is ignored. The line state is switched back even when the line was clipped
// away.
bool Draw3DLine(const Vec3& from, const Vec3& to, uint32_t colour, int) {
  RenderBackend& b = ActiveRenderBackend();
  b.LineState(1);
  const bool drawn = Draw3DLineInState(from, to, colour);
  b.LineState(0);
  return drawn;
}

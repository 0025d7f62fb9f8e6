/*
 * Takes model polygons from object space to screen vertices and passes them to the render lists.
 * Prepare drops hidden and back-facing polygons and fetches the corners, which TransformVertex
 * caches in a shared ring. SubmitPolygon sends polygons that lie wholly in view to EmitWhole and
 * the rest to ClipAndEmit, which clips depth before projection and screen edges after it. Both end
 * in Emit, which decides on lighting and then queues the polygon or subdivides it. The working
 * buffers are file-wide, so one polygon is handled at a time, and cached results hold only while
 * View.generation is unchanged.
 */
#include "obj3d/polygon_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "inc/startup/fatal_stop.h"
#include "obj3d/dynamic_lights.h"
#include "obj3d/mesh_model.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"

namespace {

constexpr int kClipRecords = 200;
constexpr int kSubdivisionVertices = 4000;
constexpr int kSubdivisionIndices = 3999;
constexpr int kLitLimit = 400;
constexpr int kSubdividedLimit = 100;

// Records are handed out in turn and reused after a full round; vertices refer to them by index.
TransformedVertex ring[kVertexRing];
int32_t ringNext = 0;
int32_t frameCounter = 0;
int32_t litCounter = 0;

// Per polygon: clipped records and the corner lists clipping reads and writes.
TransformedVertex clipStore[kClipRecords];
int32_t clipUsed = 0;
// Each clipping step reads one list and writes the other, and the caller then swaps them.
TransformedVertex* listA[kClipRecords];
TransformedVertex* listB[kClipRecords];

// Emission buffers.
D3DTLVERTEX emitted[kClipRecords];
Vec3 emittedView[kClipRecords];

bool recording = false;
std::vector<SubmittedPolygon> submitted;

// Records last until the next polygon rewinds clipUsed. Null means the store is used up, and the
// clipping steps then drop the polygon.
TransformedVertex* NewClipRecord() {
  if (clipUsed >= kClipRecords) return nullptr;
  TransformedVertex* v = &clipStore[clipUsed++];
  *v = TransformedVertex{};
  return v;
}

TransformedVertex* TakeRecord() {
  TransformedVertex* v = &ring[ringNext];
  if (++ringNext >= kVertexRing) {
    ringNext = 0;
    NextTransformGeneration();  // no cached vertex may point at a reused record
  }
  // A cleared stamp makes EmitWhole project the record before its screen fields are used.
  v->stamp = 0;
  return v;
}

void Project(TransformedVertex& v) {
  // z must not be 0 here. A point with x = 2 and z = 4 gets w = 0.5 and lands halfWidth right of
  // the centre, so x = z / 2 marks the edge of the view.
  v.w = 2.0f / v.z;
  v.sx = v.w * v.x * View.halfWidth + View.centreX;
  v.sy = v.w * v.y * View.halfHeight + View.centreY;
  uint32_t c = 0;
  // The comparisons are strict, so a point exactly on a border counts as inside and is not clipped
  // again.
  if (v.sx < View.x0) c |= kClipLeft;
  if (v.sx > View.x1) c |= kClipRight;
  if (v.sy < View.y0) c |= kClipTop;
  if (v.sy > View.y1) c |= kClipBottom;
  v.screenCode = c;
}

uint32_t PackChannels(float a, float r, float g, float b) {
  auto ch = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 255.0f))); };
  return ch(a) << 24 | ch(r) << 16 | ch(g) << 8 | ch(b);
}

// Blends every field at the same t, whichever of them are meaningful at that stage: view position
// and plain u, v for depth clipping, screen position and u, v times w for edge clipping. A flat
// polygon skips the colour blend and the packing.
void Interpolate(const TransformedVertex& s, const TransformedVertex& r, float t, bool flat, TransformedVertex& out) {
  out.x = s.x + t * (r.x - s.x);
  out.y = s.y + t * (r.y - s.y);
  out.z = s.z + t * (r.z - s.z);
  out.w = s.w + t * (r.w - s.w);
  out.sx = s.sx + t * (r.sx - s.sx);
  out.sy = s.sy + t * (r.sy - s.sy);
  out.uw = s.uw + t * (r.uw - s.uw);
  out.vw = s.vw + t * (r.vw - s.vw);
  if (flat) {
    out.colour = s.colour;
  } else {
    out.colour.a = s.colour.a + t * (r.colour.a - s.colour.a);
    out.colour.r = s.colour.r + t * (r.colour.r - s.colour.r);
    out.colour.g = s.colour.g + t * (r.colour.g - s.colour.g);
    out.colour.b = s.colour.b + t * (r.colour.b - s.colour.b);
    out.colour.packed = PackChannels(out.colour.a, out.colour.r, out.colour.g, out.colour.b);
  }
}

// Clips the corner list against one view-space plane (near: keep z >= value; far: keep
// z <= value). Returns the new count; the result is written to out.
int ClipDepth(TransformedVertex** in, int n, TransformedVertex** out, uint32_t bit, float value, bool flat) {
  int m = 0;
  // Starting from the last corner includes the closing edge. Each edge that crosses the plane adds
  // a new corner, and each inside corner is kept, so the order around the polygon is preserved.
  TransformedVertex* s = in[n - 1];
  for (int i = 0; i < n; ++i) {
    TransformedVertex* r = in[i];
    const bool sIn = !(s->code & bit), rIn = !(r->code & bit);
    if (sIn != rIn && m < kClipRecords) {
      TransformedVertex* v = NewClipRecord();
      if (!v) return 0;
      // The ends lie on different sides, so the divisor is not 0. With the plane at 10, z values
      // of 5 and 25 give t = 0.25.
      const float t = (value - s->z) / (r->z - s->z);
      Interpolate(*s, *r, t, flat, *v);
      // Set exactly, because rounding in the blend could leave the corner just outside the plane
      // and spoil its new code.
      v->z = value;
      v->code = OutcodeOf(v->x, v->y, v->z) | kClipMade;
      out[m++] = v;
    }
    if (rIn && m < kClipRecords) out[m++] = r;
    s = r;
  }
  return m;
}

// Clips against one screen edge: x edges keep sx on the inner side, y edges sy.
int ClipEdge(TransformedVertex** in, int n, TransformedVertex** out, uint32_t bit, bool flat) {
  int m = 0;
  const bool xEdge = bit == kClipRight || bit == kClipLeft;
  float edge = 0;
  switch (bit) {
    case kClipRight: edge = View.x1; break;
    case kClipTop: edge = View.y0; break;
    case kClipLeft: edge = View.x0; break;
    default: edge = View.y1; break;
  }
  TransformedVertex* s = in[n - 1];
  for (int i = 0; i < n; ++i) {
    TransformedVertex* r = in[i];
    const bool sIn = !(s->screenCode & bit), rIn = !(r->screenCode & bit);
    if (sIn != rIn && m < kClipRecords) {
      TransformedVertex* v = NewClipRecord();
      if (!v) return 0;
      const float a = xEdge ? s->sx : s->sy, b = xEdge ? r->sx : r->sy;
      const float t = (edge - a) / (b - a);
      Interpolate(*s, *r, t, flat, *v);
      // kClipMade records that the view position of this corner is only a blend; ClipAndEmit
      // recomputes it from the screen.
      v->code = s->code | kClipMade;
      if (xEdge) {
        v->sx = edge;
        // The coordinate just clipped is on the border, so only the other axis can still be
        // outside. Later edge passes rely on this code.
        v->screenCode = v->sy < View.y0 ? kClipTop : v->sy > View.y1 ? kClipBottom : 0;
      } else {
        v->sy = edge;
        v->screenCode = v->sx < View.x0 ? kClipLeft : v->sx > View.x1 ? kClipRight : 0;
      }
      out[m++] = v;
    }
    if (rIn && m < kClipRecords) out[m++] = r;
    s = r;
  }
  return m;
}

// The view position of a projected vertex, computed back from its screen position and w.
Vec3 ViewFromScreen(float sx, float sy, float w) {
  // Undoes Project: w = 0.5 gives back z = 4.
  const float z = 2.0f / w;
  return Vec3{(sx - View.centreX) / (w * View.halfWidth), (sy - View.centreY) / (w * View.halfHeight), z};
}

// The plane's normal in view space, rotated once per generation.
Vec3 ViewNormal(MeshPlane& plane) {
  if (plane.viewGeneration != View.generation) {
    Vec3 n;
    n.RotateBy(Vec3{plane.nx, plane.ny, plane.nz}, View.object);
    plane.viewX = n.x, plane.viewY = n.y, plane.viewZ = n.z;
    plane.viewGeneration = View.generation;
  }
  return Vec3{plane.viewX, plane.viewY, plane.viewZ};
}

// 0 not lit, 1 lit per vertex, 2 lit with subdivision.
int LightingDecision(MeshPolygon& p, const Vec3& reference) {
  // The budget runs from litCounter: starting at 0, the first 100 lit polygons may be subdivided,
  // the next 300 are lit at their corners, and later ones stay unlit.
  if (litCounter >= kLitLimit || !p.plane) return 0;
  if (LightsAtPoint(reference, ViewNormal(*p.plane), p.lightReach) == 0) return 0;
  // Counted after the light test, so polygons that no light reaches use up none of the budget.
  ++litCounter;
  return litCounter <= kSubdividedLimit && View.lighting ? 2 : 1;
}

D3DTLVERTEX MakeVertex(float sx, float sy, float w, uint32_t colour, float u, float v) {
  D3DTLVERTEX out;
  out.sx = sx;
  out.sy = sy;
  // Equals 200 / z capped at 1, so nearer is larger: z = 400 gives 0.5, and everything nearer than
  // 200 shares the value 1.
  out.sz = std::min(1.0f, 100.0f * w);
  out.rhw = w;
  out.color = colour;
  out.specular = 0;
  out.tu = u;
  out.tv = v;
  return out;
}

// ---- subdivision for lighting ----

struct SubVertex {
  D3DTLVERTEX v;
  Vec3 view;
};
SubVertex subVertices[kSubdivisionVertices];
int32_t subCount = 0;
uint16_t subIndices[kSubdivisionIndices];
int32_t indexCount = 0;
D3DTLVERTEX subDraw[kSubdivisionVertices];

uint32_t AverageColour(uint32_t a, uint32_t b) {
  if (a == b) return a;
  uint32_t out = 0;
  // Each byte is averaged by itself and rounded down, so no carry reaches the next channel: 0xFF
  // and 0x00 give 0x7F.
  for (int s = 0; s < 32; s += 8) out |= ((((a >> s) & 0xFF) + ((b >> s) & 0xFF)) / 2) << s;
  return out;
}

int32_t Midpoint(int32_t a, int32_t b) {
  // With the store full, -1 tells Refine to keep the triangle uncut.
  if (subCount >= kSubdivisionVertices) return -1;
  const D3DTLVERTEX &p = subVertices[a].v, &q = subVertices[b].v;
  SubVertex& m = subVertices[subCount];
  m.v.sx = (p.sx + q.sx) / 2;
  m.v.sy = (p.sy + q.sy) / 2;
  // 1/z and u/z, v/z change linearly across the screen, the texture coordinates themselves do
  // not: halving them would bend the texture at every new vertex of a near, slanted wall.
  m.v.rhw = (p.rhw + q.rhw) / 2;
  m.v.sz = std::min(1.0f, 100.0f * m.v.rhw);
  const float weight = p.rhw + q.rhw;
  // Weighted by rhw: u = 0 at rhw 1 and u = 1 at rhw 3 give 0.75, not 0.5.
  m.v.tu = weight > 0 ? (p.tu * p.rhw + q.tu * q.rhw) / weight : (p.tu + q.tu) / 2;
  m.v.tv = weight > 0 ? (p.tv * p.rhw + q.tv * q.rhw) / weight : (p.tv + q.tv) / 2;
  m.v.color = AverageColour(p.color, q.color);
  m.v.specular = 0;
  // Lengths and lighting work in view space, so the position there is recovered from the screen
  // midpoint.
  m.view = ViewFromScreen(m.v.sx, m.v.sy, m.v.rhw);
  return subCount++;
}

float Length2(int32_t a, int32_t b) {
  const Vec3 &p = subVertices[a].view, &q = subVertices[b].view;
  const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
  return dx * dx + dy * dy + dz * dz;
}

// Cuts a triangle at its longest view-space edge while that edge is too long and a light reaches
// one of the corners. Five levels at most turn one triangle into 32. Every cut makes its own
// midpoint, even on an edge that two triangles share.
void Refine(int32_t a, int32_t b, int32_t c, int depth) {
  const float ab = Length2(a, b), bc = Length2(b, c), ca = Length2(c, a);
  const float longest = std::max({ab, bc, ca});
  if (depth < 5 && longest > View.subdivide2 &&
      (LightReachesPoint(subVertices[a].view, longest) || LightReachesPoint(subVertices[b].view, longest) ||
       LightReachesPoint(subVertices[c].view, longest))) {
    // Rotate so that the longest edge is (a, b).
    if (bc == longest) std::tie(a, b, c) = std::make_tuple(b, c, a);
    else if (ca == longest) std::tie(a, b, c) = std::make_tuple(c, a, b);
    // The rotation above keeps the winding, and both halves keep it too, so the pieces face the
    // same way as the parent.
    const int32_t m = Midpoint(a, b);
    if (m >= 0) {
      Refine(a, m, c, depth + 1);
      Refine(m, b, c, depth + 1);
      return;
    }
  }
  if (indexCount > kSubdivisionIndices - 3) return;  // the polygon's further triangles are dropped
  subIndices[indexCount++] = uint16_t(a);
  subIndices[indexCount++] = uint16_t(b);
  subIndices[indexCount++] = uint16_t(c);
}

void DrawSubdivided(MeshPolygon& p, int32_t mode, int n) {
  subCount = indexCount = 0;
  for (int i = 0; i < n; ++i) subVertices[subCount++] = SubVertex{emitted[i], emittedView[i]};
  // The polygon is split as a fan around corner 0, which suits convex outlines such as the clipper
  // produces from triangles.
  for (int i = 1; i + 1 < n; ++i) Refine(0, i, i + 1, 0);
  for (int32_t i = 0; i < subCount; ++i) {
    subDraw[i] = subVertices[i].v;
    // Light is added to the copies after the cutting is done, so midpoints average unlit colours
    // and no light is counted twice.
    LightVertexPacked(subVertices[i].view, &subDraw[i].color, &subDraw[i].specular);
  }
  DrawIndexedNow(p, mode, subDraw, subCount, subIndices, indexCount);
}

// Hands the polygon in the emission buffer (n vertices) to the render lists, lit as decided.
void Emit(MeshPolygon& p, int32_t mode, int n, const Vec3& reference) {
  for (int i = 0; i < n; ++i) {
    // A corner off every number (a broken matrix or model) cannot be drawn: stop with a dump.
    if (!std::isfinite(emitted[i].sx) || !std::isfinite(emitted[i].sy) || !std::isfinite(emitted[i].rhw)) {
      DumpInvalidPolygon(n, &p, __FILE__, __LINE__);
    }
  }
  // Other modes skip the decision, so they are neither lit here nor charged to the light budget.
  const int lit = mode == 0 ? LightingDecision(p, reference) : 0;
  if (lit == 2) {
    DrawSubdivided(p, mode, n);
    return;
  }
  if (lit == 1) {
    for (int i = 0; i < n; ++i) LightVertexPacked(emittedView[i], &emitted[i].color, &emitted[i].specular);
  }
  QueuePolygon(p, mode, emitted, n, lit != 0);
}

const ColorRGBA& CornerColour(const MeshPolygon& p, int k) {
  // Falls back to the default when the polygon has no colour list or the corner has no entry in
  // it.
  return p.colours && p.colours[k] ? *p.colours[k] : DefaultCornerColour();
}

// The corners of an unclipped polygon: projected once per generation, emitted with the
// polygon's own texture coordinates and colours.
void EmitWhole(MeshPolygon& p, int32_t mode, TransformedVertex** corners, int n) {
  for (int k = 0; k < n; ++k) {
    TransformedVertex& v = *corners[k];
    // Polygons sharing a vertex share its ring record, so the projection is done once and the
    // stamp spares the others.
    if (v.stamp != View.generation) {
      Project(v);
      v.stamp = View.generation;
    }
    emitted[k] = MakeVertex(v.sx, v.sy, v.w, CornerColour(p, k).packed, p.uv[k * 2], p.uv[k * 2 + 1]);
    emittedView[k] = Vec3{v.x, v.y, v.z};
  }
  Emit(p, mode, n, emittedView[0]);
}

// Clips the corners (indices into the polygon) and emits what is left; false when nothing is.
bool ClipAndEmit(MeshPolygon& p, int32_t mode, TransformedVertex** ring3, const int* which, int n, bool flat) {
  // Taking back the records ends the life of the previous clipped polygon, including what its
  // clipCorners pointed at.
  clipUsed = 0;
  TransformedVertex** in = listA;
  TransformedVertex** out = listB;
  uint32_t any = 0;
  for (int i = 0; i < n; ++i) {
    TransformedVertex* v = NewClipRecord();
    const int k = which[i];
    // The corners are copied because ring records are shared with other polygons, while clipping
    // gives each corner this polygon's colour and texture coordinates.
    v->x = ring3[k]->x, v->y = ring3[k]->y, v->z = ring3[k]->z;
    v->code = ring3[k]->code;
    // Not yet multiplied by w: in view space u and v themselves change linearly along an edge.
    v->uw = p.uv[k * 2], v->vw = p.uv[k * 2 + 1];
    v->colour = CornerColour(p, k);
    in[i] = v;
    any |= v->code;
  }
  for (const uint32_t bit : {kOutNear, kOutFar}) {
    if (!(any & bit)) continue;
    n = ClipDepth(in, n, out, bit, bit == kOutNear ? View.nearZ : View.farZ, flat);
    std::swap(in, out);
    if (n < 3) return false;
    uint32_t all = ~0u;
    // Cutting off the near or far part can leave a remainder that lies wholly beyond one side of
    // the view, so the common code is tested again.
    for (int i = 0; i < n; ++i) all &= in[i]->code;
    if (all & 0x3F) return false;
  }
  uint32_t screen = 0;
  for (int i = 0; i < n; ++i) {
    // Projection waits until the near plane is dealt with, because it divides by z. From here u
    // and v are carried times w, which is linear on the screen, and are divided back when emitted.
    Project(*in[i]);
    in[i]->uw *= in[i]->w;
    in[i]->vw *= in[i]->w;
    screen |= in[i]->screenCode;
  }
  for (const uint32_t bit : {kClipRight, kClipTop, kClipLeft, kClipBottom}) {
    // The codes gathered before the loop are enough, since new corners lie between old ones and
    // cannot cross a border that no old corner crossed.
    if (!(screen & bit)) continue;
    n = ClipEdge(in, n, out, bit, flat);
    std::swap(in, out);
    if (n < 3) return false;
  }
  for (int i = 0; i < n; ++i) {
    const TransformedVertex& v = *in[i];
    emitted[i] = MakeVertex(v.sx, v.sy, v.w, v.colour.packed, v.uw / v.w, v.vw / v.w);
    emittedView[i] = (v.code & kClipMade) ? ViewFromScreen(v.sx, v.sy, v.w) : Vec3{v.x, v.y, v.z};
  }
  // Prepare clears this, so the dump in DumpInvalidPolygon can tell clipped polygons from whole
  // ones.
  p.clipCorners = in;
  Emit(p, mode, n, emittedView[0]);
  return true;
}

// Steps 1-4 shared by both paths: hidden and back-face tests and the corner transforms.
// Returns the corner count, 0 when rejected.
int Prepare(MeshPolygon& p, TransformedVertex** corners) {
  if (p.flags & kPolyHidden) return 0;
  if (MeshPlane* plane = p.plane) {
    // The product with the camera position is kept on the plane, and the offset is added per
    // polygon, so polygons that share a plane share the work.
    if (plane->testGeneration != View.generation) {
      const Vec3& c = View.objectCamera;
      plane->testDot = plane->nx * c.x + plane->nz * c.z + plane->ny * c.y;
      plane->testGeneration = View.generation;
    }
    // A negative sum means the camera is behind the face; exactly 0, seen edge on, passes.
    if (plane->testDot + p.planeOffset < 0) return 0;
  }
  const int n = PolygonCornerCount(p.flags);
  p.clipCorners = nullptr;
  // The callers provide room for eight corners, which the corner count must not exceed.
  for (int k = 0; k < n; ++k) corners[k] = TransformVertex(p.corners[k]);
  return n;
}

}  // namespace

TransformedVertex* TransformVertex(MeshVertex* vertex) {
  if (int32_t(vertex->cache[0]) == View.generation) return &ring[vertex->cache[1]];
  TransformedVertex* v = TakeRecord();
  // The generation is read after TakeRecord, because taking the last record of the ring starts a
  // new one. Storing the earlier value would make this entry stale at once.
  vertex->cache[0] = uint32_t(View.generation);
  vertex->cache[1] = uint32_t(v - ring);
  Vec3 out;
  out.Transform(Vec3{vertex->x, vertex->y, vertex->z}, View.object);
  v->x = out.x, v->y = out.y, v->z = out.z;
  v->code = OutcodeOf(out.x, out.y, out.z);
  return v;
}

void RestartVertexRing() {
  ringNext = 0;
  // Cached indices would otherwise lead to records that are about to be overwritten.
  NextTransformGeneration();
}

int32_t VertexRingIndex() { return ringNext; }

void ResetPipelineFrame(int32_t litStart) {
  // A start above 0 uses up part of the budget in advance: 100 rules out subdivision, and 400
  // turns this lighting off.
  litCounter = litStart;
  ++frameCounter;
}

int ClipScreenPolygon(const D3DTLVERTEX* src, int n, D3DTLVERTEX* dst) {
  // Caps the input at 50 corners, which leaves spare records for the corners the four edges add. A
  // convex polygon gains at most one per edge, so dst needs room for n + 4.
  if (n < 3 || n > kClipRecords / 4) return 0;
  clipUsed = 0;
  TransformedVertex** in = listA;
  TransformedVertex** out = listB;
  uint32_t screen = 0;
  bool flat = true;
  for (int i = 0; i < n; ++i) {
    TransformedVertex* v = NewClipRecord();
    v->sx = src[i].sx, v->sy = src[i].sy, v->w = src[i].rhw;
    v->uw = src[i].tu * v->w, v->vw = src[i].tv * v->w;
    v->colour.SetPacked(src[i].color);
    v->screenCode = (v->sx < View.x0 ? kClipLeft : 0) | (v->sx > View.x1 ? kClipRight : 0) |
                    (v->sy < View.y0 ? kClipTop : 0) | (v->sy > View.y1 ? kClipBottom : 0);
    screen |= v->screenCode;
    flat = flat && src[i].color == src[0].color;
    in[i] = v;
  }
  for (const uint32_t bit : {kClipRight, kClipTop, kClipLeft, kClipBottom}) {
    if (!(screen & bit)) continue;
    n = ClipEdge(in, n, out, bit, flat);
    std::swap(in, out);
    if (n < 3) return 0;
  }
  for (int i = 0; i < n; ++i) {
    const TransformedVertex& v = *in[i];
    dst[i] = MakeVertex(v.sx, v.sy, v.w, v.colour.packed, v.uw / v.w, v.vw / v.w);
    // Depth and specular come from the first corner, so the source is treated as uniform in both.
    dst[i].sz = src[0].sz;
    dst[i].specular = src[0].specular;
  }
  return n;
}

bool SubmitPolygon(MeshPolygon* polygon, int32_t mode) {
  // Recorded before the tests, so rejected polygons appear in the list as well.
  if (recording) submitted.push_back({polygon, mode, true, View.textureOffset});
  MeshPolygon& p = *polygon;
  TransformedVertex* corners[8];
  const int n = Prepare(p, corners);
  if (n == 0) return false;
  uint32_t all = ~0u, any = 0;
  for (int k = 0; k < n; ++k) all &= corners[k]->code, any |= corners[k]->code;
  // A code bit common to every corner means the polygon lies wholly outside that one plane.
  if (all & 0x3F) return false;
  if (any == 0) {
    EmitWhole(p, mode, corners, n);
    return true;
  }
  bool flat = true;
  // Equal corner colours let the clipper copy the colour instead of blending it.
  for (int k = 1; k < n; ++k) flat = flat && CornerColour(p, k).packed == CornerColour(p, 0).packed;
  if (n == 3) {
    static const int kTriangle[3] = {0, 1, 2};
    return ClipAndEmit(p, mode, corners, kTriangle, 3, flat);
  }
  // Larger polygons are drawn as a fan of triangles, each classified again.
  bool drawn = false;
  for (int i = 1; i + 1 < n; ++i) {
    const int tri[3] = {0, i, i + 1};
    if (corners[0]->code & corners[i]->code & corners[i + 1]->code & 0x3F) continue;
    // The call stands on the left of the or, so each triangle is processed even after an earlier
    // one was drawn.
    drawn = ClipAndEmit(p, mode, corners, tri, 3, flat) || drawn;
  }
  return drawn;
}

bool SubmitPolygonNoClip(MeshPolygon* polygon, int32_t mode) {
  if (recording) submitted.push_back({polygon, mode, false, View.textureOffset});
  MeshPolygon& p = *polygon;
  TransformedVertex* corners[8];
  const int n = Prepare(p, corners);
  if (n == 0) return false;
  // No outcode is looked at here, so the caller must know that the polygon is in view and in front
  // of the camera.
  EmitWhole(p, mode, corners, n);
  return true;
}

// Returns 0 when the box is wholly beyond one plane, 1 when it is wholly inside and 2 otherwise. A
// box near a corner of the view can get 2 without being visible. nearest is only ever lowered, so
// the caller has to start it at a large value.
int BoxVisibility(float minX, float minY, float minZ, float maxX, float maxY, float maxZ, float* nearest) {
  uint32_t all = ~0u, any = 0;
  for (int i = 0; i < 8; ++i) {
    Vec3 v;
    // The bits of i pick the corner: 5 takes maxX, minY and maxZ.
    const uint32_t code = ViewOutcode(Vec3{(i & 1) ? maxX : minX, (i & 2) ? maxY : minY, (i & 4) ? maxZ : minZ}, &v);
    if (nearest && v.z < *nearest) *nearest = v.z;
    all &= code, any |= code;
  }
  if (all & 0x3F) return 0;
  return any == 0 ? 1 : 2;
}

int BoxVisibility(int32_t minX, int32_t minY, int32_t minZ, int32_t maxX, int32_t maxY, int32_t maxZ,
                  float* nearest) {
  return BoxVisibility(float(minX), float(minY), float(minZ), float(maxX), float(maxY), float(maxZ), nearest);
}

void DumpInvalidPolygon(int count, const MeshPolygon* p, const char* file, int line) {
  LogPrint("Polygon Abortion file %s line %d", file, line);
  LogPrint("Polygon has %d points.", count);
  LogPrint("Current frame counter %d", frameCounter);
  LogPrint(p && p->clipCorners ? "Polygon is the result of clipping." : "Polygon uses original vertice list.");
  // Clipping can yield more corners than the polygon has, so the loop also stops at its own count.
  for (int k = 0; p && k < count && k < PolygonCornerCount(p->flags); ++k) {
    const MeshVertex* m = p->corners[k];
    LogPrint("Vertice: (%f,%f,%f) fcount1: %d", double(m->x), double(m->y), double(m->z), int(m->cache[0]));
    // The remainder keeps the index inside the ring even for a vertex whose cache holds no valid
    // place.
    const TransformedVertex& v = ring[m->cache[1] % kVertexRing];
    LogPrint("[%d] (%f,%f,%f) wwz: %f screen: (%f,%f) uv(%f,%f)", k, double(v.x), double(v.y), double(v.z),
             double(v.w), double(v.sx), double(v.sy), double(v.uw), double(v.vw));
  }
  FatalShutdown("Invalid poly in pipeline.");
  // Ensures that Emit does not carry on with the bad corners should the call above return.
  std::exit(1);
}

float PolygonScreenArea(int count, const TransformedVertex* const* c) {
  if (count <= 0) return 0;
  float x0 = c[0]->sx, x1 = x0, y0 = c[0]->sy, y1 = y0;
  for (int i = 1; i < count; ++i) {
    x0 = std::min(x0, c[i]->sx), x1 = std::max(x1, c[i]->sx);
    y0 = std::min(y0, c[i]->sy), y1 = std::max(y1, c[i]->sy);
  }
  // This is the area of the bounding rectangle, not of the polygon: a right triangle with legs of
  // 10 gives 100.
  return (x1 - x0) * (y1 - y0);
}

void RecordSubmissions(bool on) {
  recording = on;
  // Switching off clears the list too, so read Submissions before that.
  submitted.clear();
}

std::vector<SubmittedPolygon>& Submissions() { return submitted; }

/*
 * Keeps short-lived beam quads in one active list fed from a fixed pool, and updates, draws and
 * frees them there. AddArc is the entry point, and DrawLine3D only builds four corners for it. A
 * beam then stays listed until TickArcs ages it out, DrawArcs finds that it draws nothing, or
 * ClearArcs empties the list.
 */
#include "obj3d/beams.h"

#include "inc/kinds/kind_names.h"
#include "obj3d/render_view.h"
#include "obj3d/texture_table.h"

int32_t BeamWidthAxis = 0;

namespace {
NodePool<Beam> pool;
IntrusiveList<Beam> active;
bool made = false;
ColorRGBA white[4], red[4], green[4];

void MakePool() {
  // Without this guard the list reset below would drop the beams already active.
  if (made) return;
  pool.Create(kBeamPoolSize);
  active = IntrusiveList<Beam>{};
  active.pool = &pool;
  for (int i = 0; i < 4; ++i) {
    white[i].Set(255, 255, 255, 255);
    red[i].Set(255, 0, 0, 0);
    green[i].Set(0, 255, 0, 0);
  }
  made = true;
}
}  // namespace

bool AddArc(int32_t kind, int32_t lifetime, const QuadPoint& p0, const QuadPoint& p1,
            const QuadPoint& p2, const QuadPoint* p3) {
  MakePool();
  Beam* b = pool.Take();
  if (!b) return false;
  // With three points the fourth slot just repeats p2, and the count of 3 goes with it.
  const QuadPoint corners[4] = {p0, p1, p2, p3 ? *p3 : p2};
  b->quad.Set(corners, p3 ? 4 : 3);
  b->kind = kind;
  b->lifetime = lifetime;
  b->age = 0;
  active.Append(b);
  return true;
}

void TickArcs() {
  for (Beam* b = active.first; b;) {
    // Taken before Release, which may change the node's links.
    Beam* next = b->next;
    // Age starts at 0, so lifetime 3 goes on the third tick, and 1 or less on the first.
    if (++b->age >= b->lifetime) active.Release(b);
    b = next;
  }
}

void DrawArcs() {
  if (!active.first) return;
  SetObjectMatrix(WorldViewMatrix());
  const int32_t arcTexture = TextureIdByName("1arc");
  for (Beam* b = active.first; b;) {
    Beam* next = b->next;
    int32_t mode = 1;
    if (b->kind == E_RAYHIT) {
      b->quad.colours = red;
      b->quad.texture = -1;
    } else if (b->kind == E_RAYMISS) {
      b->quad.colours = green;
      b->quad.texture = -1;
    } else {
      b->quad.colours = white;
      b->quad.texture = arcTexture;
      mode = 2;
    }
    if (!b->quad.Draw(mode)) active.Release(b);
    b = next;
  }
}

bool DrawLine3D(int32_t kind, int32_t lifetime, const Vec3& from, const Vec3& to, float width) {
  float w[3] = {0, 0, 0};
  const int axis = BeamWidthAxis == 1 ? 1 : BeamWidthAxis == 2 ? 2 : 0;
  // With axis 1 and width 5, a line along x gets corners at y - 5 and y + 5, so it is 10 wide.
  w[axis] = width;
  // The corners go round the quad (from's two sides, then to's) so that it is not crossed.
  const QuadPoint p0{from.x - w[0], from.y - w[1], from.z - w[2], 0, 0};
  const QuadPoint p1{from.x + w[0], from.y + w[1], from.z + w[2], 0, 1};
  const QuadPoint p2{to.x + w[0], to.y + w[1], to.z + w[2], 1, 1};
  const QuadPoint p3{to.x - w[0], to.y - w[1], to.z - w[2], 1, 0};
  return AddArc(kind, lifetime, p0, p1, p2, &p3);
}

int32_t ArcCount() { return active.count; }
const IntrusiveList<Beam>& ActiveArcs() { return active; }

void ClearArcs() {
  while (active.first) active.Release(active.first);
}

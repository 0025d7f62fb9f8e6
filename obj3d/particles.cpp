/*
 * Breaks polygons into small triangles and keeps each piece as a particle that moves and spins
 * until its life runs out or its draw fails. SpawnDebrisParticles brings the corners to world
 * space, TriangleSplitter cuts them, and AddParticle takes a pool node per piece and appends it to
 * the active list. TickParticles advances that list, and DrawParticles rebuilds each world
 * triangle from its centred copy. The pool, the list and the random tables are file-wide state
 * that InitParticles has to set up before particles are added.
 */
#include "obj3d/particles.h"

#include "inc/math/matrix4.h"
#include "inc/math/random_table.h"
#include "inc/math/vec3.h"
#include "obj3d/render_view.h"
#include "obj3d/world_polygon_view.h"

namespace {
NodePool<Particle> pool;
IntrusiveList<Particle> active;
RandomFloatTable velocities;   // [-400, 400)
RandomIntTable spinSpeeds;     // [40, 60)
RandomIntTable lives;          // [30, 40)
RandomIntTable axes;           // [0, 2)
ColorRGBA grey[4];
ParticleColorRamp ramp;

float Edge2(const QuadPoint& a, const QuadPoint& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}
}  // namespace

void TriangleSplitter::SplitPolygon(const QuadPoint* corners, int count) {
  accepting_ = true;
  if (!Split(corners[0], corners[1], corners[2])) return;
  if (count >= 4) Split(corners[0], corners[2], corners[3]);
}

// Cuts depth first: an edge of 5000 units is halved to 2500 and again to 1250, which is under the
// limit. Both halves keep the corner order of the parent, and a refusal by the visitor unwinds the
// whole recursion.
bool TriangleSplitter::Split(const QuadPoint& a, const QuadPoint& b, const QuadPoint& c) {
  if (!accepting_) return false;
  const float ab = Edge2(a, b), bc = Edge2(b, c), ca = Edge2(c, a);
  if (ab > kMaxDebrisEdge2 || bc > kMaxDebrisEdge2 || ca > kMaxDebrisEdge2) {
    // Cut the longest edge; the corner facing it goes to both halves.
    if (ab >= bc && ab >= ca) {
      const QuadPoint m = PointMidpoint(a, b);
      return Split(a, m, c) && Split(m, b, c);
    }
    if (bc >= ca) {
      const QuadPoint m = PointMidpoint(b, c);
      return Split(a, b, m) && Split(a, m, c);
    }
    const QuadPoint m = PointMidpoint(c, a);
    return Split(a, b, m) && Split(m, b, c);
  }
  const QuadPoint t[3] = {a, b, c};
  accepting_ = visitor_(t);
  return accepting_;
}

void ParticleColorRamp::Init(int count, int red, int green, int blue) {
  // The entry array holds 90 rows, and the limit also keeps the factor positive: the last entry
  // uses 1 - 0.89 = 0.11.
  count_ = count < 0 ? 0 : count > 90 ? 90 : count;
  for (int i = 0; i < count_; ++i) {
    const float f = 1.0f - 0.01f * float(i);
    for (ColorRGBA& c : entries_[i]) {
      c.a = 0;
      c.r = float(red) * f;
      c.g = float(green) * f;
      c.b = float(blue) * f;
      c.Repack();
    }
  }
}

void InitParticles() {
  pool.Create(kParticlePoolSize);
  active = IntrusiveList<Particle>{};
  // The assignment above replaces the whole list, its pool pointer included, so the pool is
  // attached again here.
  active.pool = &pool;
  velocities.Fill(-400, 400);
  spinSpeeds.Fill(40, 60);
  lives.Fill(30, 40);
  axes.Fill(0, 2);
  for (ColorRGBA& c : grey) c.Set(127, 127, 127, 0);
  ramp.Init(90, 255, 255, 255);
}

bool AddParticle(const EffectQuad& triangle) {
  Particle* p = pool.Take();
  if (!p) return false;
  p->triangle = triangle;
  p->triangle.fourPoints = 0;
  const QuadPoint c = p->triangle.Centroid();
  p->local = p->triangle;
  // With the centroid taken out, the rotation turns the triangle about its own middle and position
  // alone carries the flight.
  p->local.Subtract(c.x, c.y, c.z);
  p->local.colours = grey;
  p->position[0] = c.x;
  p->position[1] = c.y;
  p->position[2] = c.z;
  for (float& v : p->velocity) v = velocities.Next();
  // Each tick takes 0.1% of the starting speed off: 400 loses 0.4 per tick, about 12 over a life
  // of 30.
  p->decrementX = -0.001f * p->velocity[0];
  p->decrementZ = -0.001f * p->velocity[2];
  p->spinSpeed = spinSpeeds.Next();
  p->axis = axes.Next();
  p->life = lives.Next();
  p->spin = 0;
  active.Append(p);
  return true;
}

void TickParticles() {
  for (Particle* p = active.first; p;) {
    // The link is read first because Release may take the node out of the list.
    Particle* next = p->next;
    // Life is tested before it is counted down, so a particle with life 30 moves on 30 ticks and
    // is released on the 31st.
    if (p->life <= 0) {
      active.Release(p);
    } else {
      --p->life;
      p->spin += p->spinSpeed;
      p->velocity[0] += p->decrementX;
      p->velocity[2] += p->decrementZ;
      // Gravity acts towards positive y and is not damped like the other two axes.
      p->velocity[1] += 5;
      for (int i = 0; i < 3; ++i) p->position[i] += p->velocity[i];
    }
    p = next;
  }
}

void DrawParticles() {
  if (!active.first) return;
  // Particle positions are world coordinates, so the view matrix alone serves as the object
  // matrix.
  SetObjectMatrix(WorldViewMatrix());
  for (Particle* p = active.first; p;) {
    Particle* next = p->next;
    p->triangle.RotateFrom(p->local, p->axis, p->spin, p->position[0], p->position[1], p->position[2]);
    p->triangle.colours = grey;
    if (!p->triangle.Draw(0)) active.Release(p);
    p = next;
  }
}

int32_t ParticleCount() { return active.count; }
const IntrusiveList<Particle>& ActiveParticles() { return active; }
const ParticleColorRamp& ParticleRamp() { return ramp; }

void SpawnDebrisParticles(const Matrix4& transform, const QuadPoint* corners, int count) {
  if (count < 3) return;
  QuadPoint world[4];
  const int n = count >= 4 ? 4 : 3;
  for (int i = 0; i < n; ++i) {
    Vec3 out;
    out.Transform(Vec3{corners[i].x, corners[i].y, corners[i].z}, transform);
    world[i] = QuadPoint{out.x, out.y, out.z, corners[i].u, corners[i].v};
  }
  TriangleSplitter splitter([](const QuadPoint* t) {
    EffectQuad q;
    q.Set(t, 3);
    return AddParticle(q);
  });
  // Splitting ends at the first piece the pool cannot supply; the pieces already added stay.
  splitter.SplitPolygon(world, n);
}

void SpawnDebrisParticles(const WorldPolygon& polygon) {
  const int count = (polygon.flags & kPolyQuad) ? 4 : 3;
  QuadPoint corners[4];
  for (int i = 0; i < count; ++i) {
    corners[i] = QuadPoint{polygon.corners[i].x, polygon.corners[i].y, polygon.corners[i].z, 0, 0};
  }
  SpawnDebrisParticles(Matrix4{}, corners, count);
}

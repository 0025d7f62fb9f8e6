// Debris particles: single spinning triangles cut from the polygons of destroyed structures,
// flying off under gravity from a fixed pool of 1000.
#pragma once
#include <cstdint>
#include <functional>

#include "inc/math/node_pool.h"
#include "obj3d/color_rgba.h"
#include "obj3d/effect_quad.h"

struct Matrix4;
struct WorldPolygon;

constexpr int32_t kParticlePoolSize = 1000;
constexpr float kMaxDebrisEdge2 = 4.0e6f;  // squared length above which an edge is cut

struct Particle {
  Particle* next = nullptr;
  Particle* prev = nullptr;
  EffectQuad triangle;
  EffectQuad local;  // the triangle less its centroid
  float position[3] = {0, 0, 0};
  int32_t life = 0;
  int32_t spin = 0;
  int32_t spinSpeed = 0;
  int32_t axis = 0;
  float velocity[3] = {0, 0, 0};
  float decrementX = 0, decrementZ = 0;
};

// Cuts triangles whose longest edge exceeds 2000 units at that edge's midpoint until none
// does, handing each final triangle to the visitor; a visitor returning false stops it.
class TriangleSplitter {
 public:
  using Visitor = std::function<bool(const QuadPoint*)>;
  explicit TriangleSplitter(Visitor visitor) : visitor_(std::move(visitor)) {}
  // A polygon's corners (3 or 4; more are taken as 4): triangle (0, 1, 2), then (0, 2, 3).
  void SplitPolygon(const QuadPoint* corners, int count);
  // False once the visitor refused.
  bool Split(const QuadPoint& a, const QuadPoint& b, const QuadPoint& c);

 private:
  Visitor visitor_;
  bool accepting_ = true;
};

// A colour ramp: entry i holds three corner colours of (r, g, b) x (1 - 0.01 i), alpha 0.
class ParticleColorRamp {
 public:
  void Init(int count, int red, int green, int blue);
  int Count() const { return count_; }
  const ColorRGBA* Entry(int i) const { return entries_[i]; }

 private:
  int count_ = 0;
  ColorRGBA entries_[90][3];
};

// Mission load: the pool, the list, the random tables, the grey colours and the ramp.
void InitParticles();
// False when the pool is empty (or not made).
bool AddParticle(const EffectQuad& triangle);
void TickParticles();
void DrawParticles();
// Active particles and the pool's capacity (0 before InitParticles).
int32_t ParticleCount();
const IntrusiveList<Particle>& ActiveParticles();
const ParticleColorRamp& ParticleRamp();
// The polygon's corners taken through the transform, split, one particle per piece.
void SpawnDebrisParticles(const Matrix4& transform, const QuadPoint* corners, int count);
// A destroyed polygon of the world mesh (world coordinates).
void SpawnDebrisParticles(const WorldPolygon& polygon);

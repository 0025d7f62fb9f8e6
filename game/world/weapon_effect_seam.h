// Weapon effects, debris particles, the disperser cloud, glows and lightning segments as the
// walkers, shots, structures and arcs use them. Not built yet: a sound is played at the
// owner's position; particles, clouds and glows show nothing; a segment is only counted.
#pragma once
#include <cstdint>

class GameObject;
struct Vec3;
struct WorldPolygon;

class WeaponEffect {
 public:
  GameObject* owner = nullptr;
  void PlaySound(int32_t number);
  // Binds the effect to the object it follows.
  void Bind(GameObject* object) { owner = object; }
  void Fire();
  // The impact of a shot; withRecord when it struck a polygon it knows.
  void Impact(int32_t impact, int32_t withRecord);
  // A bomblet's burst, with its sound.
  void Burst(int32_t sound);
  // The detonation sounds of a bursting cluster or mortar.
  void Detonate();
};

// Debris particles flying off a destroyed polygon of the world mesh.
void SpawnDebrisParticles(const WorldPolygon& polygon);
// The disperser cloud around an object.
void PlayDisperserCloud(const GameObject& object);
// A glow of a colour and size at a point for the frame.
void AddGlow(int32_t x, int32_t y, int32_t z, float size, int32_t red, int32_t green, int32_t blue);
// Glows added since the last reset (tests and statistics).
int32_t GlowCount();
void ResetGlows();

// One straight lightning segment from a to b.
void DrawArcSegment(const Vec3& a, const Vec3& b, float t0, float t1);
// Segments drawn since the last reset (for the frame's line list).
int32_t ArcSegmentCount();
void ResetArcSegments();

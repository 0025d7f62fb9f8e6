// Weapon effects and lightning segments as the walkers and arcs use them. Not built yet: a
// sound is played at the owner's position; a segment is only counted.
#pragma once
#include <cstdint>

class GameObject;
struct Vec3;

class WeaponEffect {
 public:
  GameObject* owner = nullptr;
  void PlaySound(int32_t number);
};

// One straight lightning segment from a to b.
void DrawArcSegment(const Vec3& a, const Vec3& b, float t0, float t1);
// Segments drawn since the last reset (for the frame's line list).
int32_t ArcSegmentCount();
void ResetArcSegments();

// What a weapon or shot shows and sounds when it fires, flies and hits: muzzle puffs,
// blasts with flash fragments, glows, wreck pieces, smoke, sounds and view shake, chosen by
// the owner's kind from two tables. Also the disperser cloud, the stealth smoke and the
// lightning segments of the arcs.
#pragma once
#include <cstdint>

#include "inc/math/vec3i.h"
#include "obj3d/color_rgba.h"

class GameObject;
struct HierObject;
struct Mesh;
struct Vec3;

// The outside calls the effects make; the default set reaches the sound, the view shake, the
// entity pools and the glows. Tests put a recording set in its place.
class WeaponEffectServices {
 public:
  virtual ~WeaponEffectServices() = default;
  virtual void PlaySound(int32_t number, const Vec3i& at);
  virtual void Shake(int32_t duration, int32_t amplitude1, int32_t amplitude2);
  virtual void SpawnEffect(int32_t kind, const Vec3i& at, int32_t value);
  virtual void SpawnDebris(int32_t kind, const Vec3i& at, int32_t heading, int32_t pitch,
                           const Mesh* mesh);
  virtual void SpawnSmoke(int32_t kind, const Vec3i& at);
  virtual void AddGlow(const Vec3i& at, const ColorRGBA& colour, float size, int32_t countDown);
  virtual void Explode(GameObject& owner);
  // Whether the object belongs to the player the camera shows.
  virtual bool OwnedByViewedPlayer(const GameObject& owner);
};
// Null restores the default set.
void SetWeaponEffectServices(WeaponEffectServices* services);
WeaponEffectServices& EffectServices();

class WeaponEffect {
 public:
  GameObject* owner = nullptr;
  const int32_t* ownerAge = nullptr;  // the owner's age in ticks, when it keeps one
  const HierObject* model = nullptr;  // a jointed owner's model (wrecks break into its parts)
  int32_t lastTrail = -4;
  uint8_t silenced = 0;
  uint8_t shakes = 0;  // firing shakes the view

  // Binds the effect to the object it follows (and to its age counter).
  void Bind(GameObject* object, const int32_t* age = nullptr);
  void PlaySound(int32_t number);
  void Fire();
  // A hit or the end of the owner's flight.
  void Impact(int32_t first, int32_t second);
  void Blast(int32_t flashes, int32_t kind, int32_t sound, int32_t extra);
  // min(n, 16) flash fragments at the owner.
  void Flashes(int32_t n);
  void Spawn(int32_t kind, int32_t value = 0);
  void Wreck(int32_t bodies);
  void Trail();
  // A bomblet's burst, with its sound.
  void Burst(int32_t sound);
  void Detonate();
  void Shake();
  void Smoke();

 private:
  bool Shown() const;
  int32_t Age() const { return ownerAge ? *ownerAge : 0; }
  void Tail(int32_t kind, int32_t first, int32_t second);
  void Glow(int32_t r, int32_t g, int32_t b, int32_t a, float size, int32_t countDown);
};

// The disperser hits a target: it is told, (with the flag) a sound, and a cloud 600 above it.
void SpawnDisperserCloud(GameObject& target, bool withSound);
// Black smoke 400 above a cloaking object.
void SpawnStealthEffect(const GameObject& object);

// One straight lightning segment from a to b: a beam of kind E_LIGHTNING, lifetime 2, width 200.
void DrawArcSegment(const Vec3& a, const Vec3& b, float t0, float t1);
// Segments drawn since the last reset (the arcs' statistics).
int32_t ArcSegmentCount();
void ResetArcSegments();

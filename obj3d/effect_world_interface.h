// What the effects need of the world that keeps their objects: the smoke rings send black puffs
// up into its smoke pool, the glows hide behind its ground, and the glow editor and the texture
// slot log write to its message panel. The game implements it and installs it at start-up; with
// none installed nothing is spawned, the ground hides nothing and the messages go nowhere.
#pragma once
#include <cstdint>

struct Vec3i;

class EffectWorldInterface {
 public:
  virtual ~EffectWorldInterface() = default;
  // A smoke puff of a kind at a point; a lifetime in seconds, 0 for the kind's own.
  virtual void SpawnSmoke(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t lifetime) = 0;
  // True when a trace over the ground from a to b reaches b without hitting the ground.
  virtual bool GroundSegmentClear(const Vec3i& a, const Vec3i& b) = 0;
  // Text for the message panel: each piece between characters below 32 is a line.
  virtual void DisplayMessage(const char* text) = 0;
};

// The world the effects use; null restores the empty one.
void SetEffectWorld(EffectWorldInterface* world);
EffectWorldInterface& EffectWorld();

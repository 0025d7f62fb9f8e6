// The game's own answers to the unit AI's calls into the game core: the game clock, timed
// events, the narration groups, the local walker's model and the area query over the pooled
// world objects, the towers and the deliveries, and the local player's target.
#pragma once
#include <cstdint>

#include "game/ai/ai_world.h"

class GameAiWorld : public AiWorld {
 public:
  int32_t GameTick() override;
  int32_t AddTimedEvent(int32_t delay, ObjectHandle handle, intptr_t first,
                        intptr_t second) override;
  bool CancelTimedEvent(int32_t eventId) override;
  void PlayRandomMultimediaSound(int32_t group) override;
  void SetModel(int32_t walkerId, int32_t modelKind) override;
  int32_t ModuleEffectWord(int32_t walkerId) override;
  int32_t TicksSinceDelivery(int32_t group) override;
  int32_t CountTowersWithin(int32_t group, const Vec3i& at, int32_t distance) override;
  bool IsTowerWithin(int32_t group, const Vec3i& at, int32_t distance) override;
  void SetPlayerTarget(int32_t id) override;
  void RequestDelivery(int32_t walkerId, int32_t kind) override;
  void PodPickupModule(int32_t walkerId) override;
  void QueryPodsInRange(ObjectHandle receiver, const Vec3i& at, int32_t range, int32_t squaredRange16,
                        uint32_t flags, intptr_t extra) override;
  void QueryPooledObjectsInRange(ObjectHandle receiver, const Vec3i& at, int32_t range,
                                 int32_t squaredRange16, uint32_t flags,
                                 intptr_t extra) override;
  intptr_t SpawnShot(const ShotRequest& shot, ObjectHandle watcher) override;
  bool IsPhantomShot(intptr_t projectile) override;
  void CountShot(int32_t shooterId, int32_t shooterTeam) override;
};

// Mission load installs the game's world for the AI; unload puts the default back (only when
// the game's world is still the installed one).
void InstallGameAiWorld();
void RemoveGameAiWorld();

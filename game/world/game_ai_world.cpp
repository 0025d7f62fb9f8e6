#include "game/world/game_ai_world.h"

#include <limits>

#include "game/entities/entity_create.h"
#include "game/events/timed_events.h"
#include "game/messages/player_target.h"
#include "game/perf/perf_counters.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/projectiles/projectile.h"
#include "game/sound/sound_effects.h"
#include "game/towers/tower_list.h"
#include "game/transport/transport_manager.h"
#include "game/world/entity_manager.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/game_clock.h"

namespace {
GameAiWorld g_gameAiWorld;

// The AI names a walker's team by its code (7..10 for teams 0..3); the towers and transports
// keep the team index.
int32_t TeamIndexOf(int32_t team) { return team >= 7 && team <= 10 ? team - 7 : team; }
}  // namespace

int32_t GameAiWorld::GameTick() { return GetGameTime(nullptr); }

int32_t GameAiWorld::AddTimedEvent(int32_t delay, ObjectHandle handle, intptr_t first,
                                   intptr_t second) {
  return ::AddTimedEvent(delay, handle, first, second);
}

bool GameAiWorld::CancelTimedEvent(int32_t eventId) { return ::CancelTimedEvent(eventId); }

void GameAiWorld::PlayRandomMultimediaSound(int32_t group) { ::PlayRandomMultimediaSound(group); }

void GameAiWorld::SetModel(int32_t walkerId, int32_t modelKind) {
  PodObject* pod = FindPodById(walkerId);
  if (pod && modelKind >= E_POD_MK1 && modelKind <= E_POD_MK4) pod->SetModel(modelKind);
}

void GameAiWorld::QueryPooledObjectsInRange(ObjectHandle receiver, const Vec3i& at,
                                            int32_t range, int32_t squaredRange16,
                                            uint32_t flags, intptr_t extra) {
  // A range of 0 asks for every matching object: the world then skips the box test, and the
  // squared limit, (0/16)^2, must not shut everything out instead.
  const int64_t squaredLimit =
      range == 0 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(squaredRange16);
  // The AI's kind and team bits are the world's family bits and team mask; the extra word is
  // the asking unit's own id, which must not report itself.
  ::QueryPooledObjectsInRange(receiver, at, range, squaredLimit, static_cast<int32_t>(flags),
                              static_cast<int32_t>(extra));
}

void GameAiWorld::PodPickupModule(int32_t walkerId) { ::PodPickupModule(walkerId); }

int32_t GameAiWorld::ModuleEffectWord(int32_t walkerId) {
  PodObject* pod = FindPodById(walkerId);
  return pod ? pod->GetGridRecharge() : 0;
}

int32_t GameAiWorld::TicksSinceDelivery(int32_t group) { return ::TicksSinceDelivery(TeamIndexOf(group)); }

int32_t GameAiWorld::CountTowersWithin(int32_t group, const Vec3i& at, int32_t distance) {
  return ::CountTowersWithin(TeamIndexOf(group), at, distance);
}

bool GameAiWorld::IsTowerWithin(int32_t group, const Vec3i& at, int32_t distance) {
  return ::IsTowerWithin(TeamIndexOf(group), at, distance);
}

void GameAiWorld::SetPlayerTarget(int32_t id) { ::SetPlayerTarget(id); }

void GameAiWorld::RequestDelivery(int32_t walkerId, int32_t kind) { ::RequestDelivery(kind, walkerId); }

void GameAiWorld::QueryPodsInRange(ObjectHandle receiver, const Vec3i& at, int32_t range,
                                   int32_t squaredRange16, uint32_t flags, intptr_t extra) {
  const int64_t squaredLimit =
      range == 0 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(squaredRange16);
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) {
    pod->ReportInRange(receiver, at, range, squaredLimit, static_cast<int32_t>(extra),
                       static_cast<int32_t>(flags));
  }
}

intptr_t GameAiWorld::SpawnShot(const ShotRequest& shot, ObjectHandle watcher) {
  Projectile* p = SpawnProjectile(shot.kind, shot.ownerId, shot.from.x, shot.from.y, shot.from.z,
                                  shot.heading, shot.pitch, shot.speed, shot.target,
                                  shot.subKind, shot.flags, shot.team);
  if (!p) return 0;
  p->Watch(watcher);
  return reinterpret_cast<intptr_t>(p);
}

// The token is the projectile itself, handed back in its own answers while it still flies.
bool GameAiWorld::IsPhantomShot(intptr_t projectile) {
  if (projectile == 0 || projectile == kNoArg) return false;
  return (reinterpret_cast<const Projectile*>(projectile)->shotFlags & kShotInstant) != 0;
}

void GameAiWorld::CountShot(int32_t shooterId, int32_t shooterTeam) { ::CountShot(shooterId, shooterTeam); }

void InstallGameAiWorld() { SetAiWorld(&g_gameAiWorld); }

void RemoveGameAiWorld() {
  if (&TheAiWorld() == &g_gameAiWorld) SetAiWorld(nullptr);
}

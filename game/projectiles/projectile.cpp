/*
 * Carries shots and loose fragments from launch to removal. Projectile::Launch takes a handle and
 * an id, picks the motion by sub-kind and, for a shot that is not swept, posts one ray trace whose
 * answer arrives in HandleMessage. Tick ages and moves the shot, SubStep passes a struck object to
 * Hit, and false from Tick means that the flight is over. Remove then settles the watcher, plays
 * the ending, spawns any children and gives back what Launch took. Fragments follow the same three
 * stages but have no handle and deal no damage.
 */
#include "game/projectiles/projectile.h"

#include <algorithm>
#include <climits>

#include "game/ai/raytrace.h"
#include "game/config/game_values.h"
#include "game/damage/damage_rules.h"
#include "game/net/net_play.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/perf/perf_counters.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/sound/sound_effects.h"
#include "game/structures/structure_manager.h"
#include "game/view/view_shake.h"
#include "game/world/entity_manager.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/math/vis_entry.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"
#include "obj3d/glows.h"
#include "obj3d/mesh_model.h"
#include "obj3d/world_polygon_view.h"

namespace {
// A shot's glow, redone every tick it flies: shown for one visibility pass.
void AddShotGlow(const Vec3i& at, float size, int32_t r, int32_t g, int32_t b) {
  ColorRGBA c;
  c.a = 255;
  c.r = float(r);
  c.g = float(g);
  c.b = float(b);
  c.Repack();
  AddGlow(at, 0, c, size, 1);
}

// Exhaust puffs are spaced by offsets 0..7 along the step.
RandomIntTable g_exhaustOffsets;
bool g_exhaustFilled = false;

// Age counts sub-steps for an instant shot, so these nine steps are used up early in its second
// tick.
constexpr int32_t kOwnerSafeAge = 9;
constexpr int32_t kFlareSinkAge = 90;
constexpr int32_t kClusterBurstWindow = 10;

// These range tests need the kind numbers of each family to stay together and in order.
bool IsBullet(int32_t k) { return k >= E_B1FLASH && k <= E_B7FLASH; }
bool IsGrenade(int32_t k) { return k >= E_GRENADE1 && k <= E_GRENADE4; }
bool IsRoller(int32_t k) { return k >= E_ROLLER1 && k <= E_ROLLER4; }
bool IsMortar(int32_t k) { return k == E_MORTAR || k == E_CMORTAR || k == E_MMORTAR; }

struct LaunchRow {
  int32_t motionFlags;
  int32_t verticalKick;  // the vertical speed given once at launch
  uint8_t streak;
  int32_t lightClass;    // 0: none
};

// Picks the launch values by sub-kind. The flags matter beyond this row: Launch adds MF_NO_SWEEP
// when none of the bits in 0x51 is set, except for E_PROTON and E_TROCKET. 32 has none of them,
// while 33, 48, 96 and 2081 each have one.
LaunchRow RowFor(int32_t subKind, int32_t flags) {
  const bool instant = (flags & kShotInstant) != 0;
  const int32_t straight = (flags & kShotQuadStreak) ? 96 : 32;
  if (IsBullet(subKind)) {
    const bool lit = (flags & kShotAnnounce) && !instant;
    // Only an announced bullet that is not instant gets a light; its class counts from 1 at
    // E_B1FLASH, so the next kind gets 2.
    return {straight, 0, 1, lit ? subKind - E_B1FLASH + 1 : 0};
  }
  if (subKind == E_BOMBLET) return {48, 0, 0, 0};
  if (subKind == E_ROCKEYE) return {32, 0, 0, instant ? 0 : 4};
  if (subKind == E_TROCKET || subKind == E_FLARE) return {32, 0, 0, instant ? 0 : 1};
  if (IsMortar(subKind)) return {33, -320, 0, 0};
  if (IsGrenade(subKind)) return {33, -160, 0, 0};
  if (IsRoller(subKind)) return {2081, -120, 0, 0};
  if (subKind == E_MASS || subKind == E_PLASMA || subKind == E_GAUSS) return {straight, 0, 0, 0};
  if (subKind == E_PROTON) return {32, 0, 0, instant ? 0 : 4};
  return {32, 0, 0, 0};
}

bool OwnerIsLocal(int32_t ownerId) {
  // An owner that is gone or is not a pod counts as not local.
  const PodObject* pod = FindPodById(ownerId);
  return pod && pod->isLocalPlayer;
}

Vec3i Scaled(const Vec3i& v, int32_t num, int32_t den) {
  // Multiplying first keeps the fraction: 10 by 3/4 gives 7, while dividing first would give 6.
  return Vec3i{v.x * num / den, v.y * num / den, v.z * num / den};
}

}  // namespace

// Clears the flag only; the table itself is filled again by the next Launch.
void ResetProjectileTables() { g_exhaustFilled = false; }

void SpawnEjectSeat(int32_t x, int32_t y, int32_t z) { SpawnDebris(E_EJECTSEAT, x, y, z, 0, 0, nullptr, -1, 3, 0); }

// Runs a linear congruential generator two steps, one for the heading and one for the speed, so
// equal seeds and arguments give equal results. A spread of 10 with base 4 gives speeds from 4 to
// 13. A spread below 1 is taken as 1, which avoids a division by zero and makes the speed equal to
// the base.
void BurstGenerator::Next(int32_t spread, int32_t base, int32_t* outHeading, int32_t* outSpeed) {
  const uint32_t s1 = seed * 214013u + 2531011u;
  *outHeading = static_cast<int32_t>(((s1 >> 16) & 0x7FFF) % 4096);
  const uint32_t s2 = s1 * 214013u + 2531011u;
  const uint32_t divisor = spread < 1 ? 1u : static_cast<uint32_t>(spread);
  *outSpeed = static_cast<int32_t>(((s2 >> 16) & 0x7FFF) % divisor) + base;
  seed = s2;
}

// Sets a shot up from the start and returns false when no handle is free, before any id is
// registered. The steps depend on each other: the announcement needs the id, and the ray trace
// needs the velocity that Init sets.
bool Projectile::Launch(int32_t newKind, int32_t owner, int32_t x, int32_t y, int32_t z,
                        int32_t newHeading, int32_t newPitch, int32_t newSpeed, int32_t life,
                        int32_t targetId, int32_t newSubKind, int32_t flags, int32_t newTeam,
                        int32_t requestedId) {
  // 1.
  watched = 0;
  watcher = -1;
  handle = AllocHandle(MSG_PROJECTILE, static_cast<void*>(static_cast<GameObject*>(this)));
  if (handle < 0) return false;
  SetIdentity(RegisterId(requestedId > 0 ? requestedId : -1, handle), newKind, newSubKind, newTeam);
  ownerId = owner;
  age = 0;
  // The lifetime may be shortened later by a ray hit; launchLifetime keeps the first value for the
  // cluster test in Remove.
  lifetime = launchLifetime = life;
  position = Vec3i{x, y, z};
  previousPosition = position;
  startPosition = position;
  extraValue = newTeam;
  heading = newHeading;
  pitch = newPitch;
  speed = newSpeed;
  target = targetId;
  shotFlags = flags;
  const bool instant = (flags & kShotInstant) != 0;
  // 2.
  ReleaseVisEntry(visEntry);
  visEntry = nullptr;
  drawable = 0;
  // An instant shot gets no visibility entry and is not drawn, since GetRenderPart returns null
  // while drawable is 0.
  if (!instant) {
    visEntry = AllocVisEntry(&position);
    transform.Reset();
    drawable = 1;
  }
  // 3.
  lastHitId = -1;
  hitRecord = nullptr;
  protonMarked = 0;
  if (!g_exhaustFilled) {
    g_exhaustOffsets.Fill(0, 8);
    g_exhaustFilled = true;
  }
  // 4., 5.
  LaunchRow row = RowFor(subKind, flags);
  // A mortar aimed below the horizon is launched level.
  if (IsMortar(subKind) && pitch < 0) pitch = 0;
  // The fuse runs 20 to 139 steps, so bomblets of one burst do not all go off together.
  if (subKind == E_BOMBLET) fuse = 20 + quarn::rand() % 120;
  streak = instant ? 0 : row.streak;
  // 6.
  if (!(row.motionFlags & 0x51) && subKind != E_PROTON && subKind != E_TROCKET) row.motionFlags |= MF_NO_SWEEP;
  // 7.
  // Only a shot made here goes out, with its id and speed: a shot received from the network
  // carries its id, and announcing it again would echo it between the machines for ever.
  if (requestedId <= 0 && (flags & kShotAnnounce)) {
    SendObjectCreate(id, kind, x, y, z, speed, heading, pitch, subKind, flags);
  }
  // 8.
  Init(row.verticalKick, row.motionFlags | MF_ALT_GROUND, 15, 6);
  // A bomblet drifts without falling until its fuse bursts it.
  if (subKind == E_BOMBLET) gravity = 0;
  weaponEffect.Bind(this, &age);
  light.Release();
  if (row.lightClass) light.Attach(position, row.lightClass, 512, 256, this);
  // 9.
  if (motionFlags & MF_NO_SWEEP) {
    // In 64 bits, held to the coordinate range: a long life at speed must not overflow.
    auto ahead = [this](int32_t from, int32_t step) {
      const int64_t to = static_cast<int64_t>(from) + static_cast<int64_t>(lifetime) * step;
      return static_cast<int32_t>(std::clamp<int64_t>(to, INT32_MIN, INT32_MAX));
    };
    // This shot is not swept as it moves, so its whole path is traced once now. From x 1000 at
    // velocity 50 with lifetime 40, the end point is 3000.
    const Vec3i end{ahead(position.x, velocity.x), ahead(position.y, velocity.y), ahead(position.z, velocity.z)};
    if (!PostRaytrace(id, handle, position, end, kNoRequester, 0, 0)) LogPrint("Failed to post raytrace for a projectile!! OVERFLOW!!\n");
    // Stays so until MSG_RAYHIT or MSG_RAYMISS arrives; Remove logs a shot that ends before
    // either.
    validation = kAwaitingSight;
  } else {
    validation = kSightClear;
  }
  return true;
}

// Must come after Launch, which clears the watch. The watcher gets one message per watch, MSG_BHIT
// from Hit or MSG_BMISS from Remove, because both clear the flag.
void Projectile::Watch(ObjectHandle watcherHandle) {
  watcher = watcherHandle;
  watched = 1;
}

void Projectile::Rearm() {
  // The next Tick raises age past lifetime and ends the shot. With the watch dropped as well,
  // Remove sends no MSG_BMISS.
  age = lifetime;
  watched = 0;
}

void Projectile::OnApex() {
  // Clearing alive makes Tick return false, and Remove then does the bursting.
  if (subKind == E_CMORTAR || subKind == E_MMORTAR) alive = 0;
}

bool Projectile::Tick() {
  const bool subStepped = (shotFlags & kShotInstant) != 0;
  const int32_t steps = subStepped ? 8 : 1;
  for (int32_t s = 0; s < steps; ++s) {
    // The age rises once per sub-step, so an instant shot with lifetime 24 ends within its third
    // tick.
    if (++age >= lifetime) return false;
    SubStep(subStepped);
    if (!alive) break;
  }
  return alive != 0;
}

void Projectile::SubStep(bool subStepped) {
  // 2. The shot cannot hit its shooter right after leaving the barrel.
  supportId = 0;
  nearSupport = 0;
  // Both support fields were cleared just before, so whatever they hold afterwards was met in this
  // step and not an earlier one.
  MoveStep(age <= kOwnerSafeAge ? ownerId : 0);
  // A volume met by the swept step names its owner (a bouncing shot keeps moving).
  const int32_t struck = (supportId && !nearSupport) ? supportId : 0;
  if (!moving) alive = 0;  // stopped by the ground or a volume
  // 3. Glows.
  if (!subStepped) {
    // The glow sits one step behind the shot.
    const Vec3i at{position.x - velocity.x, position.y - velocity.y, position.z - velocity.z};
    if (subKind == E_CLUSTER || subKind == E_ROCKEYE || subKind == E_TROCKET) {
      AddShotGlow(at, 2.0f, 255, 128, 0);
    } else if (subKind == E_GAUSS) {
      AddShotGlow(at, 2.0f, 200, 200, 255);
    } else if (subKind == E_FLARE) {
      int32_t m = 255;
      // From age 90 the flare dims by 2 per tick, starting at 255. At age 212 it is 11, and at 213
      // it is 9, which ends the shot.
      if (age >= kFlareSinkAge) m = 435 - 2 * age;
      // Done once, at the age where dimming starts: the flare keeps an eighth of its horizontal
      // speed and moves 32 per tick along y.
      if (age == kFlareSinkAge) velocity = Vec3i{velocity.x / 8, 32, velocity.z / 8};
      if (m < 10) {
        alive = 0;
        return;
      }
      static constexpr int32_t kSets[4][3] = {{1, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      // The mask keeps the index within the four rows, whatever team index comes back.
      const int32_t t = TeamIndex() & 3;
      // The channels outside the team colour get a quarter of seven eighths: 255 gives 224 and
      // then 56.
      const int32_t low = m - m / 8;
      AddShotGlow(at, 8.0f, kSets[t][0] ? m : low / 4, kSets[t][1] ? m : low / 4, kSets[t][2] ? m : low / 4);
    }
  }
  // 4.
  if (subKind == E_BOMBLET && fuse > 0 && --fuse == 0) {
    if (quarn::rand() % 2) weaponEffect.Burst(43);
    else weaponEffect.Burst(44);
    // This is an assignment, so the motion flags from launch are dropped and not added to.
    motionFlags = MF_BOUNCE_SOFT;
  }
  // Undoes the stop above: a roller that comes to rest stays alive until its lifetime is over.
  if (IsRoller(subKind)) alive = 1;
  if (subKind == E_TROCKET && age >= 5) {
    if (age == 5) weaponEffect.PlaySound(57);
    // Without a target, or when the target no longer exists, the rocket keeps its last course.
    if (const GameObject* t = target >= 0 ? PhysicsOfId(target) : nullptr) {
      int32_t wantHeading = 0;
      int32_t wantPitch = 0;
      BearingTo(position, t->position, &wantHeading, &wantPitch, 0, nullptr);
      // Both angles turn by at most turnRate per tick, so a target that moves fast across the path
      // can be missed.
      heading = StepAngle(heading, wantHeading, turnRate, nullptr, 0);
      pitch = StepAngle(pitch, wantPitch, turnRate, nullptr, 0);
      // The velocity must be rebuilt from the new angles, because changing heading and pitch alone
      // does not bend the path.
      const float horizontal = static_cast<float>(speed) * TableCos(pitch);
      velocity = Vec3i{AddSin(0, horizontal, heading), AddSin(0, static_cast<float>(-speed), pitch),
                       AddCos(0, horizontal, heading)};
    }
  }
  // 5.
  if (struck && struck != lastHitId) Hit(struck, subStepped);
  // 6. The proton bolt is drawn as a beam from its start.
  if (subKind == E_PROTON && (!protonMarked || struck)) {
    weaponEffect.Fire();
    protonMarked = 1;
    // Puts the bolt back to one step from its start, on the first step and again at each new
    // strike that SubStep sees.
    position = Vec3i{startPosition.x + velocity.x, startPosition.y + velocity.y, startPosition.z + velocity.z};
  }
  // 7.
  Trail();
}

void Projectile::Hit(int32_t objectId, bool subStepped) {
  // SubStep does not call Hit while the same object is struck again, so a shot that passes through
  // a volume over several steps harms it once. Remove also reads this field to tell an impact from
  // a shot that ran out.
  lastHitId = objectId;
  GameObject* victim = PhysicsOfId(objectId);
  if (victim && victim->isLocalPlayer && !subStepped) {
    PlaySoundById(29, 127);
    StartShake(10, 10, 10);
  }
  int32_t detail = 0;
  // The id may have no game object behind it; the damage is then worked out for a heading of 0.
  const int32_t damage = DirectHitDamage(subKind, victim ? victim->heading : 0, heading, &detail);
  if (watched) {
    // The last two arguments point into this shot, so a receiver must not keep them beyond its
    // life.
    SendToObject(watcher, MSG_BHIT, subKind, objectId, damage, detail,
                 reinterpret_cast<intptr_t>(&startPosition), reinterpret_cast<intptr_t>(this));
    watched = 0;
  }
  // An instant shot reports to its watcher and ends here, without sending effect or damage
  // messages of its own.
  if (subStepped) return;
  SendToId(objectId, MSG_DEFFECT, damage);
  // In a network game only the machine whose local player fired the shot goes on to the damage, or
  // one hit would count once per machine.
  if ((!Multiplayer || OwnerIsLocal(ownerId)) && !(shotFlags & kShotNoReport)) {
    if (victim) {
      if (Multiplayer) SendDamage(objectId, subKind, id);
      else CountDamage(objectId, ownerId, damage);
    }
    SendToId(objectId, MSG_DAMAGE, ownerId, subKind, damage, detail, shotFlags);
  }
}

// Draws nothing in a tick when no visibility pass is due. Streaks are drawn at each such call, the
// other trails only at odd ages, which halves their number.
void Projectile::Trail() {
  if (!VisibilityDue()) return;
  if (streak) {
    if (shotFlags & kShotQuadStreak) {
      for (int32_t k = 0; k < 4; ++k) {
        // Spreads four flashes over the coming step: a velocity of 100 puts them at 0, 25, 50 and
        // 75.
        const Vec3i d = Scaled(velocity, k, 4);
        SpawnEffect(subKind, position.x + d.x, position.y + d.y, position.z + d.z, 0, 0);
      }
    } else {
      const Vec3i half = Scaled(velocity, 1, 2);
      SpawnEffect(subKind, position.x, position.y, position.z, 0, 0);
      SpawnEffect(subKind, position.x + half.x, position.y + half.y, position.z + half.z, 0, 0);
    }
    return;
  }
  if ((age & 1) == 0) return;
  if (subKind == E_MASS) {
    SpawnEffect(E_MSHOCK, position.x, position.y, position.z, 0, 0);
  } else if (subKind == E_PROTON) {
    SpawnEffect(E_MPROTON, position.x, position.y, position.z, 0, 0);
  } else if (subKind == E_CLUSTER || subKind == E_ROCKEYE || subKind == E_TROCKET ||
             (subKind == E_FLARE && age < kFlareSinkAge)) {
    // Sets the puff back by 0 to 7 eighths of a step, so a fast shot leaves an uneven trail:
    // velocity 80 with offset 3 puts it 30 behind.
    const Vec3i back = Scaled(velocity, g_exhaustOffsets.Next(), 8);
    SpawnSmoke(E_EXHAUST1, position.x - back.x, position.y - back.y, position.z - back.z, 0);
  } else if (IsMortar(subKind)) {
    SpawnSmoke(E_EXHAUST2, position.x, position.y, position.z, 0);
  }
}

void Projectile::Burst(int32_t count, int32_t speedBase, bool mines) {
  // In a network game the children are made only where the owner is the local player.
  if (Multiplayer && !OwnerIsLocal(ownerId)) return;
  BurstGenerator generator(position);
  for (int32_t i = 0; i < count; ++i) {
    int32_t childHeading = 0;
    int32_t childSpeed = 0;
    generator.Next(Values.bomblet_v, speedBase, &childHeading, &childSpeed);
    if (mines) {
      // A mine takes the drawn heading but not the drawn speed.
      CreateEntityByKind(E_MINE2, NULLTYPE, -1, position.x, position.y, position.z, childHeading, 0, 40,
                         ownerId, team, team);
    } else {
      // The children inherit the shot's flags without kShotAnnounce, the flag that makes Launch
      // send a creation message.
      SpawnProjectile(E_BULLET, ownerId, position.x, position.y, position.z, childHeading, 0, childSpeed,
                      -1, E_BOMBLET, shotFlags & ~kShotAnnounce, team);
    }
  }
}

void Projectile::Remove() {
  // 1.
  if (validation == kAwaitingSight) LogPrint("Projectile was not validated.\n");
  // 2.
  if (watched) {
    // A watch still open here means that nothing was hit, so the watcher is told of a miss.
    SendToObject(watcher, MSG_BMISS, subKind, reinterpret_cast<intptr_t>(&position),
                 reinterpret_cast<intptr_t>(this));
    watched = 0;
  }
  // 3.
  const bool impact = lastHitId != -1 || validation == kSightHit;
  // An instant shot ends without effects. While all entities are being cleared, a burst would add
  // new ones, so this part is skipped then too.
  if (!(shotFlags & kShotInstant) && !EntitiesBeingCleared()) {
    if (subKind == E_CLUSTER) {
      weaponEffect.PlaySound(42);
      // Bursts only near the end of the full flight. With a launch lifetime of 60, a cluster that
      // ends at age 55 bursts and one that ends at 30 does not, even if a ray hit had shortened
      // its lifetime to 30.
      if (launchLifetime - age < kClusterBurstWindow) {
        weaponEffect.Detonate();
        Burst(Values.bomblet_count, 4, false);
      }
    } else if (subKind == E_CMORTAR) {
      // Upward speeds are negative here, so this holds once the shell has stopped rising; one
      // stopped on its way up does not burst.
      if (velocity.y >= 0) {
        weaponEffect.Detonate();
        weaponEffect.PlaySound(42);
        Burst(Values.cmortar_count, 8, false);
      }
    } else if (subKind == E_MMORTAR) {
      if (velocity.y >= 0) Burst(Values.mmortar_count, 8, true);
    } else if (IsRoller(subKind)) {
      weaponEffect.Impact(impact, 1);
    } else {
      weaponEffect.Impact(impact, hitRecord != nullptr);
      if (hitRecord && (hitRecord->flags & kPolyStructure)) {
        WorldPolygon struck;
        // Only the flags are filled in, so HitGroup has to find the struck group from them and the
        // sub-kind.
        struck.flags = hitRecord->flags;
        if (StructureManager* m = TheStructureManager()) m->HitGroup(struck, subKind);
      }
    }
  }
  // 4.
  ReleaseVisEntry(visEntry);
  visEntry = nullptr;
  light.Release();
  // Cleared only now because the impact code above still reads it.
  hitRecord = nullptr;
  moving = 0;
  velocity = Vec3i{};
  Teardown(false, true);
  // The test keeps a second Remove from giving back an id and a handle that are no longer its own.
  if (handle >= 0) {
    UnregisterId(id);
    FreeHandle(handle);
    handle = -1;
  }
}

intptr_t Projectile::HandleMessage(const ObjectMessage& message) {
  // The base class sees each message first, and its result is returned even for the two ray
  // answers handled here.
  const intptr_t base = GameObject::HandleMessage(message);
  if (message.code == MSG_RAYHIT) {
    validation = kSightHit;
    const int32_t distance = static_cast<int32_t>(message.arg(3));
    // Turns the distance into ticks so that the shot ends where the ray struck: 900 at speed 60
    // gives 15. A speed of 0 keeps the old lifetime and avoids a division by zero.
    if (speed != 0) lifetime = distance / speed;
    // The polygon is kept until Remove, which passes a structure hit on.
    hitRecord = message.pointerArg<const MeshPolygon>(5);
  } else if (message.code == MSG_RAYMISS) {
    validation = kSightClear;
  }
  return base;
}

// Returns null when there is nothing to draw in this pass, and otherwise the transform brought up
// to date with the position and angles.
const Transform* Projectile::GetRenderPart() {
  if (!drawable || !VisibilityDue()) return nullptr;
  transform.SetPosition(position.x, position.y, position.z);
  transform.SetAngles(pitch, 0, heading);
  return &transform;
}

// ---- Fragments -----------------------------------------------------------------------------

bool Fragment::Launch(int32_t newKind, int32_t x, int32_t y, int32_t z, int32_t newHeading,
                      int32_t newPitch, int32_t life, int32_t startAge, int32_t newWord1, int32_t newWord2) {
  position = Vec3i{x, y, z};
  previousPosition = position;
  heading = newHeading;
  pitch = newPitch;
  // Gives 100 to 699, which Tick turns into a velocity at age 1.
  speed = 100 + quarn::rand() % 600;
  ownerId = -1;
  // A fragment registers no id and takes no handle, so Remove has none to give back.
  SetIdentity(-1, newKind, E_B8FLASH, 0);
  // A start age below zero delays the fragment: with -5 it waits five ticks and begins to move in
  // the sixth.
  age = startAge;
  lifetime = life;
  for (float& v : values) v = 0;
  word1 = newWord1;
  word2 = newWord2;
  secondWordIsTwo = newWord2 == 2 ? 1 : 0;
  landed = 0;
  active = 1;
  bank = 0;
  tumble[0] = tumble[1] = tumble[2] = 0;
  Init(0, newKind == E_EJECTSEAT ? 2 : 578, 15, 6);
  ReleaseVisEntry(visEntry);
  visEntry = AllocVisEntry(&position);
  const bool lit = newKind == E_FRAGMENT || newKind == E_HEADFRAGMENT || newKind == E_EJECTSEAT;
  light.Release();
  if (lit) light.Attach(position, 4, 1024, 256, this);
  // A head fragment always takes the second flag at the start; the other two lit kinds do so one
  // time in four.
  const bool second = newKind == E_HEADFRAGMENT || (lit && (quarn::rand() & 3) == 0);
  displayFlag[0] = second ? 0 : 1;
  displayFlag[1] = second ? 1 : 0;
  count = 7;
  return true;
}

bool Fragment::Tick() {
  if (!active || !alive) return false;
  // A fragment still runs the tick in which age equals lifetime, while a projectile ends there.
  if (++age > lifetime) return false;
  if (age <= 0) return true;
  // 1.
  if (age > 120) light.Release();
  // 2.
  if (age == 1) {
    if ((kind == E_FRAGMENT || kind == E_HEADFRAGMENT) && light.Held() && displayFlag[1]) {
      SpawnEffect(E_REDPUF, position.x, position.y, position.z, 0, 0);
    }
    if (kind == E_EJECTSEAT) {
      // The seat loses its launch angles and speed and goes straight up, since upward is negative
      // y.
      heading = pitch = speed = 0;
      velocity = Vec3i{0, -400, 0};
    } else {
      heading = quarn::rand() % 4096;
      // Gives 166 to 935, so the piece is thrown upward at varied angles but not flat.
      pitch = 935 - quarn::rand() % 770;
      const int32_t limit[3] = {kind == E_HEADFRAGMENT ? 20 : 110, kind == E_HEADFRAGMENT ? 20 : 90,
                                kind == E_HEADFRAGMENT ? 20 : 120};
      for (int32_t i = 0; i < 3; ++i) tumble[i] = quarn::rand() % limit[i];
      const float horizontal = static_cast<float>(speed) * TableCos(pitch);
      velocity = Vec3i{AddSin(0, horizontal, heading), AddSin(0, static_cast<float>(-speed), pitch),
                       AddCos(0, horizontal, heading)};
    }
  }
  // 3.
  const bool flickers = kind == E_FRAGMENT || kind == E_HEADFRAGMENT || kind == E_BODY || kind == E_EJECTSEAT;
  if (kind == E_EJECTSEAT) {
    SpawnSmoke(E_EXHAUST1, position.x, position.y, position.z, 0);
    SpawnSmoke(E_EXHAUST1, position.x + 20, position.y - 10, position.z, 0);
  }
  if (flickers) {
    // The flashes thin out with age: every tick from 8 to 31, odd ticks from 32 to 63, every
    // fourth tick from 64 to 95, and none after that.
    const int32_t phase = age / 32;
    if (age > 7 && age < 450 && VisibilityDue() &&
        (phase == 0 || (phase == 1 && (age & 1)) || (phase == 2 && age % 4 == 0))) {
      SpawnEffect(E_REDFLASH, position.x, position.y, position.z, 0, 0);
    }
  } else if (age < 120) {
    SpawnEffect(subKind, position.x, position.y, position.z, 0, 0);
  }
  // 4.
  if (kind != E_EJECTSEAT && !onGround) {
    // The piece spins only in the air; on the ground it keeps the angles it landed with.
    pitch += tumble[0];
    heading += tumble[1];
    bank += tumble[2];
  }
  // 5.
  MoveStep(0);
  if (onGround || !moving) {
    if (kind == E_HEADFRAGMENT && age < 211) SpawnEffect(E_REDPUF, position.x, position.y, position.z, 0, 0);
    // The landed flag is still 0 at the first contact only, so the body and the sound below come
    // once although this block runs on each tick at rest.
    if (!landed && kind == E_HEADFRAGMENT && word2 == 1) {
      SpawnDebris(E_BODY, position.x, position.y, position.z, heading, pitch, nullptr, -1, 0, 0);
    }
    if (!landed && (kind == E_FRAGMENT || kind == E_HEADFRAGMENT || kind == E_EJECTSEAT)) {
      PlayPositionalSound(3, position.x, position.y, position.z, false);
    }
    landed = 1;
    displayFlag[0] = 1;
  }
  return true;
}

// Gives back the visibility entry and the light that Launch took; the entry is set to null so that
// a later Launch does not release it twice.
void Fragment::Remove() {
  ReleaseVisEntry(visEntry);
  visEntry = nullptr;
  light.Release();
  moving = 0;
  velocity = Vec3i{};
  Teardown(false, true);
}

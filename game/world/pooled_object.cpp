/*
 * Takes a pooled object through its life, from placement to removal. Place fills in the state,
 * registers a handle and id, adds the collision node and then lets the class set itself up in
 * Activate. Tick counts the age and moves the object until it is no longer alive, and Remove gives
 * back what Place took. A handle of -1 means "not registered" throughout, and SpawnStagger is
 * shared by all pooled objects.
 */
#include "game/world/pooled_object.h"

#include "game/net/net_play.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/world/collision_grid.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/vis_entry.h"

int32_t SpawnStagger = 0;

namespace {

constexpr int32_t kOwnerIgnoredUntilAge = 15;

}  // namespace

int32_t PooledMotionFlags(int32_t kind) {
  switch (kind) {
    case E_MODULE: return 163;
    case E_RAVEN: case E_SPACESHIP: case E_AFREIGHT: case E_DROPSHIP: return 8;
    case E_HTANK: case E_TRANSPORT: case E_HFREIGHT: return 261;
    case E_MINE1: case E_MINE2: return 161;
    case E_BASED: case E_MONOD: case E_DUALD: case E_AIRD: case E_TOWER: return 1153;
    case E_OUTPOST: case E_XMESH: case E_SHIELDGENERATOR: case E_ELEVATOR: return 0;
    default: return 129;
  }
}

void PooledObject::OnStopped() {
  Hook();
  if (kind != E_RAVEN) SendObjectUpdate(id, position.x, position.y, position.z, heading, pitch, flagsWord);
}

void PooledObject::Register() {
  // The handle record keeps the GameObject view of the object: its handler casts back to it.
  handle = AllocHandle(handlerType, static_cast<void*>(static_cast<GameObject*>(this)));
  if (handle < 0) return;
  // RegisterId returns the id in force, so a request such as -1 is replaced here before anything
  // is announced.
  id = RegisterId(id, handle);
}

void PooledObject::Unregister() {
  // Without a handle there is no id to give back, so a second call, or one after a failed
  // Register, does nothing.
  if (handle < 0) return;
  UnregisterId(id);
  FreeHandle(handle);
  handle = -1;
}

bool PooledObject::Place(int32_t newKind, int32_t newSubKind, int32_t newId, int32_t x, int32_t y,
                         int32_t z, int32_t newHeading, int32_t newPitch, int32_t newSpeed,
                         int32_t owner, int32_t flags, int32_t extra) {
  ownerId = owner;
  position = Vec3i{x, y, z};
  startPosition = position;
  previousPosition = position;
  // The flags word is the object's extra value (a tower's variant and team); the last
  // argument is the team.
  SetIdentity(newId, newKind, newSubKind, extra);
  extraValue = flags;
  flagsWord = flags;
  heading = newHeading;
  pitch = newPitch;
  speed = newSpeed;
  fromNetwork = newId == -2 ? 1 : 0;
  if (kind != E_XMESH) visEntry = AllocVisEntry(&position);
  age = 0;
  handle = -1;
  Register();
  // On this failure the vis entry is already held; Remove releases it and passes over the missing
  // node and handle.
  if (handle < 0) return false;
  gridEntry = hasCollisionModel ? AddCollisionNode(*this) : nullptr;
  Init(0, PooledMotionFlags(kind), 15, 6);
  weaponEffect.Bind(this);
  // Announced with the id it took here: the receivers keep it, so they never announce it again.
  if (newId <= 0) SendObjectCreate(id, kind, x, y, z, speed, heading, pitch, subKind, flagsWord);
  Activate();
  // With the stagger at 0, three creations in one tick get ages 0, -8 and -16. This must follow
  // Activate, so the class sets itself up at age 0.
  if (newId == -1) {
    age = -SpawnStagger;
    SpawnStagger += 8;
  }
  return true;
}

void PooledObject::Remove() {
  ReleaseVisEntry(visEntry);
  visEntry = nullptr;
  if (gridEntry) {
    RemoveCollisionNode(gridEntry);
    gridEntry = nullptr;
  }
  moving = 0;
  velocity = Vec3i{};
  speed = 0;
  Teardown(handle >= 0, true);
  Unregister();
}

bool PooledObject::Tick() {
  ++age;
  // An object still waiting out its stagger stays in the list without moving, even if it is no
  // longer alive.
  if (age <= 0) return true;
  if (age == 1 && visEntry) visEntry->countdown = 0;
  if (!alive) return false;
  // The two values differ only in bit 32, which stays off for ages 1 to 14, the same ticks in
  // which MoveStep is given the owner.
  if (kind == E_MODULE) motionFlags = age < kOwnerIgnoredUntilAge ? 131 : 163;
  MoveStep(age < kOwnerIgnoredUntilAge ? ownerId : 0);
  return true;
}

intptr_t PooledObject::HandleMessage(const ObjectMessage& message) {
  const intptr_t base = GameObject::HandleMessage(message);
  // A destroy message with -1 in args[1] removes the object without the impact effect.
  if (message.code == MSG_DESTROY && message.args[1] != -1) weaponEffect.Impact(1, 0);
  return base;
}

const Transform* PooledObject::GetRenderPart() {
  if (!VisibilityDue()) return nullptr;
  transform.SetPosition(position.x, position.y, position.z);
  transform.SetAngles(0, 0, heading);
  return &transform;
}

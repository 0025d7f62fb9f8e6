// The per-tick movement step of GameObject: gravity, the swept test, ground following, wall
// sliding with careening, bouncing and wandering.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/ai/ground_contact.h"
#include "game/ai/ground_grid.h"
#include "game/ai/ground_queries.h"
#include "game/messages/camera_step.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/sound/sound_effects.h"
#include "game/world/collision_grid.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"

namespace {

constexpr int32_t kCareenLow = 682;
constexpr int32_t kCareenHigh = 1024;
constexpr int32_t kSlideFirstPush = 40;
constexpr int32_t kSlidePushStep = 20;
constexpr int32_t kSlidePushLimit = 300;
constexpr int32_t kStuckLimit = 128;
constexpr int32_t kWallSound = 83;
constexpr int32_t kWallSoundInterval = 120;
constexpr int32_t kPlatformReach = 1200;
constexpr int32_t kSoftBounceStop = 240;
// How far above the ground the standard ground test still finds it: the object reaches the
// ground within this step (its downward speed), and never less than this.
constexpr int32_t kMinGroundReach = 16;

// A support volume's top, as the swept test meets it: a level floor facing up (negative y).
const GroundFace kVolumeTop{0.0f, -1.0f, 0.0f, 0};

bool IsWalker(int32_t kind) { return kind == E_QUARNPOD; }

// The support volumes are tested at points along the step no farther apart than this, so that
// a fast shot (a bullet flies 512 a step) cannot pass a slim volume between two of its points.
constexpr int32_t kVolumeProbeSpacing = 128;
constexpr int32_t kMostVolumeProbes = 64;

// True at the first point of the step (from the previous position to the position) that meets
// a support volume; the object's support outputs are those of the last point tested.
bool VolumeAlongStep(GameObject& o, int32_t ignoredId) {
  const Vec3i from = o.previousPosition, to = o.position;
  const double dx = double(to.x) - from.x, dy = double(to.y) - from.y, dz = double(to.z) - from.z;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  const int32_t probes = int32_t(std::clamp(std::ceil(length / kVolumeProbeSpacing), 1.0, double(kMostVolumeProbes)));
  for (int32_t k = 1; k <= probes; ++k) {
    const double t = double(k) / probes;
    o.position = Vec3i{from.x + int32_t(std::lround(dx * t)), from.y + int32_t(std::lround(dy * t)),
                       from.z + int32_t(std::lround(dz * t))};
    if (CollidesWithAny(o, ignoredId)) {
      o.position = to;
      return true;
    }
  }
  return false;
}

}  // namespace

void GameObject::MoveStep(int32_t ignoredId) {
  if (!moving) return;
  if (!(isLocalPlayer && SlewMode)) {
    if (motionController) {
      if (statusFlags & 0x02000000) {
        onGround = 0;
      } else {
        motionController->Step();
      }
    }
    if (gravity) {
      const int32_t before = velocity.y;
      velocity.y += gravity;
      if (velocity.y > terminalSpeed) velocity.y = terminalSpeed;
      if (before < 0 && velocity.y >= 0) {
        OnApex();
        if (!moving) return;
      }
    }
  }

  previousPosition = position;
  position.x += velocity.x;
  position.y += velocity.y;
  position.z += velocity.z;

  if (motionFlags & MF_GROUND_ONLY) {
    GroundFollowStep();
  } else if (motionFlags & MF_STEERED) {
    if (platformId) {
      // The platform is found again by id: it may have gone since the last tick.
      if (const GameObject* platform = PhysicsOfId(platformId)) {
        position.x += platform->position.x - platform->previousPosition.x;
        position.y += platform->position.y - platform->previousPosition.y;
        position.z += platform->position.z - platform->previousPosition.z;
      }
    }
    GroundFollowStep();
    if (speed != 0 || !onGround || isLocalPlayer) {
      WallStep(ignoredId);
    } else {
      position = previousPosition;
    }
    if (careenTimer > 0) --careenTimer;
  } else {
    // A pre-validated straight shot (MF_NO_SWEEP) had its way through the ground traced once at
    // launch, so it skips the ground sweep; the objects it may meet move, and are tested each
    // step all the same (else such a shot could never hit anything).
    Vec3i hit;
    const GroundFace* face = nullptr;
    if (!(motionFlags & MF_NO_SWEEP) && Ground().TraceSegment(previousPosition, position, &hit, &face)) {
      position = hit;
      CollisionResponse(face);
    } else if (VolumeAlongStep(*this, ignoredId)) {
      // A support volume in the way: the object stays where it was and meets its top.
      position = previousPosition;
      CollisionResponse(&kVolumeTop);
    }
    GroundFollowStep();
  }
  if (!moving) OnStopped();
}

void GameObject::CollisionResponse(const GroundFace* polygon) {
  lastCollision = polygon ? polygon->record : 0;
  if (!(motionFlags & (MF_BOUNCE_SOFT | MF_BOUNCE | MF_BOUNCE_HARD))) {
    moving = 0;
    return;
  }
  const float restitution = (motionFlags & MF_BOUNCE_HARD)  ? 0.8f
                            : (motionFlags & MF_BOUNCE_SOFT) ? 0.2f
                                                             : 1.0f;
  Bounce(polygon, restitution);
  if ((motionFlags & MF_BOUNCE_SOFT) && std::abs(velocity.y) < kSoftBounceStop) moving = 0;
}

void GameObject::Bounce(const GroundFace* polygon, float restitution) {
  GroundReflectVelocity(polygon, velocity, restitution);
  bounced = 1;
}

void GameObject::WallStep(int32_t ignoredId) {
  careened = 0;
  hitWallHeadOn = 0;
  onGround = 0;
  contactCount = 0;
  contactsFlag = 0;
  bool groundFound = false;
  int32_t ground = 0;
  Ground().CollideEntity(*this, &groundFound, &ground);
  if (!(motionFlags & MF_SUSPEND) && CollidesWithAny(*this, ignoredId)) {
    // Another object's volume stops the object like a wall without a face to slide along.
    position = previousPosition;
    blocked = 1;
  }

  if (contactCount > 0) {
    position = previousPosition;
    blocked = 1;
  } else if (groundFound || platformId) {
    if (platformId && (!groundFound || platformHeight < ground)) ground = platformHeight;
    groundHeight = ground;
    if (position.y >= groundHeight) {
      if (!(motionFlags & MF_KEEP_FALL)) velocity.y = 0;
      position.y = groundHeight;
      onGround = 1;
    }
  }

  if (contactCount == 0) {
    if (stuckCount > 0) --stuckCount;
  } else if (!(motionFlags & MF_SUSPEND)) {
    float nx = 0;
    float nz = 0;
    for (int32_t i = 0; i < contactCount; ++i) {
      if (!contacts[i]) continue;
      nx += contacts[i]->nx;
      nz += contacts[i]->nz;
    }
    const int32_t wallHeading = Atan2Angle(nx, nz);
    const int32_t g = AngleDelta(heading, wallHeading);
    int32_t h = 2048 - g;
    float ratio = -((static_cast<float>(std::abs(g)) - 1024.0f) / 1024.0f);
    if (speed < 0) ratio = -ratio;
    const int32_t halfSpeed = speed * 100 / 200;
    int32_t v = 0;

    if (careenTimer > 0) {
      careened = 1;
      heading += quarn::rand() % 2048 - 1024;
    } else if (speed > 0) {
      if (h > kCareenLow && h < kCareenHigh) {
        careened = 1;
        v = (g - 1024) * halfSpeed * 2 / 100;
        heading += v;
      } else {
        h = g + 2048;
        if (h > kCareenLow && h < kCareenHigh) {
          careened = 1;
          v = halfSpeed * (g + 1024) * -2 / 100;
          heading -= v;
        }
      }
      if (isLocalPlayer && CareenDebug && careened) {
        LogPrint("Careen: %d\n", v * 360 / 4096);
      }
    }
    if (!careened) {
      hitWallHeadOn = 1;
      speed = static_cast<int32_t>(static_cast<float>(speed - speed / 4) * ratio);
    }
    if (isLocalPlayer && (hitWallHeadOn || (careened && v > 0)) &&
        WorldTick - lastWallSoundTick >= kWallSoundInterval) {
      lastWallSoundTick = WorldTick;
      PlayPositionalSound(kWallSound, position.x, position.y, position.z, false);
    }
    if (isLocalPlayer && CareenDebug) {
      LogPrint("Wall Heading: %d ratio: %f  nch: %d\n", wallHeading * 360 / 4096,
               static_cast<double>(ratio), h * 360 / 4096);
    }

    // Slide out: push the previous position away from the wall until nothing touches.
    const float length = std::sqrt(nx * nx + nz * nz);
    bool free = false;
    if (length > 0) {
      for (int32_t push = kSlideFirstPush; push < kSlidePushLimit; push += kSlidePushStep) {
        position.x = previousPosition.x + static_cast<int32_t>(std::lrint(nx / length * push));
        position.z = previousPosition.z + static_cast<int32_t>(std::lrint(nz / length * push));
        position.y = previousPosition.y;
        contactCount = 0;
        contactsFlag = 0;
        bool unusedGround = false;
        int32_t unusedHeight = 0;
        Ground().CollideEntity(*this, &unusedGround, &unusedHeight);
        if (contactCount == 0) {
          free = true;
          break;
        }
      }
    }
    if (!free) position = previousPosition;
    stuckCount += 4;
    if (stuckCount > kStuckLimit) PlaceAtNearestNavPoint();
  }
  if (position.y > 0) PlaceAtNearestNavPoint();
}

bool GameObject::GroundTest() {
  groundTestFound = 0;
  int32_t height = 0;
  bool found = Ground().HeightAt(position.x, position.z, &height);
  if (!(motionFlags & MF_SUSPEND)) {
    const CollisionNode* node = nullptr;
    if (FindSupport(*this, &node, 0)) {
      groundTestFound = 1;
      if (!found || supportHeight < height) height = supportHeight;
      found = true;
    }
  }
  if (!found) return false;
  const int32_t reach = velocity.y > kMinGroundReach ? velocity.y : kMinGroundReach;
  if (position.y < height - reach) return false;  // still high above it
  groundTestHeight = height;
  return true;
}

bool GameObject::AltGroundTest() {
  const int32_t height = GroundCellHeight(position.x, position.z);
  if (height == 1) return false;  // no grid, or outside it
  groundTestHeight = height;
  return position.y >= height;
}

void GameObject::GroundFollowStep() {
  if (motionFlags & MF_SUSPEND) return;
  platformId = 0;
  if (gridEntry) {
    MoveCollisionNode(gridEntry);
    if (MapType == 20 && position.y >= -5000) SendToId(id, MSG_DESTROY, id);
  }
  if (!(motionFlags & MF_GROUND_FOLLOW)) return;
  if (motionFlags & MF_ALT_GROUND) {
    if (AltGroundTest()) moving = 0;
    return;
  }
  if (!GroundTest()) return;
  if (motionFlags & MF_WALKABLE) {
    if (!(motionFlags & MF_NEEDS_SUPPORT) || groundTestFound) {
      if (groundTestHeight >= position.y) {
        position.y = groundTestHeight;
      } else {
        const int32_t standingOn = supportId;
        Wander();
        bool walkerOnWalker = false;
        if (IsWalker(kind) && standingOn) {
          const GameObject* under = PhysicsOfId(standingOn);
          walkerOnWalker = under && IsWalker(under->kind);
        }
        if (GroundTest() && groundTestHeight < position.y && !walkerOnWalker) {
          position = previousPosition;
        }
      }
    }
    if ((motionFlags & MF_NEEDS_SUPPORT) && !groundTestFound && Multiplayer && supportId) {
      DamageById(supportId, id, 20, 1000000, kNoArg, kNoArg, 0);
      supportId = 0;
    }
    moving = 1;
  } else {
    if (groundTestHeight < position.y) {
      position = previousPosition;
    } else {
      position.y = groundTestHeight;
    }
    moving = 0;
  }
}

void GameObject::Wander() {
  if (motionFlags & MF_STEERED) {
    if (WorldTick - lastCircleTick > 11) {
      circlingRate = 60;
      circlingAngle = heading + 796;
    } else {
      circlingAngle += circlingRate;
    }
    lastCircleTick = WorldTick;
    position.x = AddSin(static_cast<float>(previousPosition.x), static_cast<float>(speed), circlingAngle);
    position.z = AddCos(static_cast<float>(previousPosition.z), static_cast<float>(speed), circlingAngle);
    position.y = previousPosition.y;
    velocity.y = 0;
    return;
  }
  position = previousPosition;
  if (wanderCount == 0) speed = 20;
  ++wanderCount;
  heading = randomHeading;
  if ((wanderCount & 7) == 0) randomHeading = RandomAngles().Next();
  velocity.x = AddSin(0, static_cast<float>(speed), heading);
  velocity.z = AddCos(0, static_cast<float>(speed), heading);
}

void GameObject::PlatformContact(int32_t ownerId, int32_t upper) {
  if (motionFlags & MF_SUSPEND) return;
  if (std::abs(position.y - upper) > kPlatformReach) return;
  platformId = ownerId;
  platformHeight = upper;
}

void GameObject::OnSupportHit(GameObject& other, bool isSupport) {
  if (!contactPoints || (motionFlags & MF_SUSPEND)) return;
  if (!isSupport) {
    if (other.velocity.y > 0 && careenTimer <= 0) careenTimer = 10;
    return;
  }
  contactCount = 0;
  bool groundFound = false;
  int32_t ground = 0;
  Ground().CollideEntity(*this, &groundFound, &ground);
  if (contactCount > 0) {
    position = previousPosition;
  } else if (std::abs(position.y - groundHeight) <= kPlatformReach) {
    platformId = other.id;
    platformHeight = groundHeight;
  } else if (other.velocity.y > 0) {
    SendToId(id, MSG_DESTROY, other.id);
  }
}

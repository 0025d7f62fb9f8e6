/*
 * Holds the part of a world object that does not depend on the movement step: setting up its
 * state, turning and changing speed, answering questions of aim, team, priority and range, and
 * handling messages. Other code reaches it mostly through HandleMessage, where damage adds up
 * until it meets the hull and the object then sends itself MSG_DESTROY. Objects name each other by
 * id or handle, and PhysicsOf and PhysicsOfId turn these back into pointers. The velocities, flags
 * and contact points prepared here are what the movement step works on each tick.
 */
#include "game/world/game_object.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "common/saturate.h"
#include "game/kinds/kind_descriptions.h"
#include "inc/math/vis_entry.h"

#include "game/ai/ai_console.h"
#include "game/ai/ground_queries.h"
#include "game/ai/search_flags.h"
#include "game/config/game_values.h"
#include "game/damage/damage_rules.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_dispatch.h"
#include "game/script/script_handle.h"
#include "game/world/collision_grid.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"
#include "obj3d/world_polygon_view.h"

int32_t WorldTick = 0;
int GodModeFlag = 0;
int CareenDebug = 0;

namespace {

bool randomAnglesFilled = false;

bool IsWalker(int32_t kind) { return kind == E_QUARNPOD; }

// MSG_QUERY codes the base handler answers.
constexpr intptr_t kQueryWithinRange = 40;
constexpr intptr_t kQueryAskWithinRange = 41;
constexpr intptr_t kQueryAlive = 45;
constexpr intptr_t kQueryHull = 49;

// MSG_SCRIPTEVENT codes.
constexpr intptr_t kEventSetPosition = 21;
constexpr intptr_t kEventSetHeading = 28;
constexpr intptr_t kEventSetDamage = 32;
constexpr intptr_t kEventSetNotify = 39;

// Keeps the low 32 bits of an argument, so it suits numbers but not pointers, which go through
// pointerArg.
int32_t Arg32(const ObjectMessage& m, int n) { return static_cast<int32_t>(m.arg(n)); }

}  // namespace

RandomIntTable& GameObject::RandomAngles() {
  // Being local to the function, the table is built at its first use, so objects constructed
  // during static initialisation can already draw from it.
  static RandomIntTable table;
  return table;
}

GameObject::GameObject() {
  transform.Reset();
  if (!randomAnglesFilled) {
    RandomAngles().Fill(0, kAngleSteps);
    randomAnglesFilled = true;
  }
}

int32_t GameObject::SetPitch(int32_t angle) {
  // The mask wraps negative angles as well: with 4096 steps to a turn, -10 becomes 4086.
  pitch = angle & kAngleMask;
  return pitch;
}

int32_t GameObject::SizeValue() const {
  // Shots aim at the middle of the volume they are to meet (a walker's spans its drawn model).
  if (gridEntry) return -(gridEntry->top + gridEntry->bottom) / 2;
  // Results are offsets in y, so negative means above the position. A grid volume with top 300 and
  // bottom 100 gives -200, while the model box already has y growing downward and needs no
  // negation.
  return hasCollisionModel ? (modelMin.y + modelMax.y) / 2 : -aimOffset;
}

void GameObject::ResetDamage() {
  damage = 0;
  // The limit comes from the kind, so the kind must be set first. This also replaces the huge hull
  // that MSG_DAMAGE leaves on a destroyed object.
  hull = HullRule(kind);
}

// Starts a new life for the object. Kind, speed, heading, pitch, position, model box and
// isLocalPlayer are read here, so the caller must set them beforehand.
void GameObject::Init(int32_t verticalSpeed, int32_t flags, int32_t turn, int32_t accel) {
  name = "";
  pitchOffset = 0;
  turretAngle = 0;
  lastAttackerId = 0;
  stuckCount = 0;
  platformId = 0;
  platformHeight = 0;
  careenTimer = 0;
  ResetDamage();
  turnRate = turn;
  acceleration = accel;
  // Negative because up is negative y: a box from -300 to 100 gives -200. FollowId uses it as the
  // height offset of its target.
  halfHeight = hasCollisionModel ? -((modelMax.y - modelMin.y) / 2) : 0;
  alive = 1;
  moving = 1;
  bounced = 0;
  onGround = 0;
  randomHeading = RandomAngles().Next();
  wanderCount = 0;
  contactCount = 0;
  contactsFlag = 0;
  motionFlags = flags;
  supportId = 0;
  nearSupport = 0;

  // The fall flags are tested in order and the first one set wins, so MF_FALL overrides the slow
  // and heavy variants. With none set, gravity stays 0 and the movement step leaves the vertical
  // velocity alone.
  if (flags & MF_FALL) {
    gravity = Values.gravity;
    terminalSpeed = Values.terminal_velocity;
  } else if (flags & MF_FALL_SLOW) {
    gravity = 2;
    terminalSpeed = 160;
  } else if (flags & MF_FALL_HEAVY) {
    gravity = 4 + (quarn::rand() & 1);
    terminalSpeed = Values.terminal_velocity;
  } else {
    gravity = 0;
    terminalSpeed = 0;
  }

  if (flags & MF_STEERED) {
    damageNotify = 0;
    destroyNotify = 1;
    ownContactPoints.Start(kind, isLocalPlayer != 0);
    contactPoints = &ownContactPoints;
    contactFlag = 1;
    // Must come after contactPoints is set, because it places the probes through that pointer.
    SetVelocityFromHeading();
  } else {
    damageNotify = 0;
    destroyNotify = 0;
    contactPoints = nullptr;
    contactFlag = 0;
    velocity = PolarOffset3D(speed, heading, pitch);
  }
  // Added instead of assigned, so that an unsteered object keeps the climb or dive its pitch gave
  // it.
  velocity.y += verticalSpeed;
  // Makes Velocity(), the difference of the two positions, read zero until the first move.
  previousPosition = position;
  follow = FollowRecord{};
  if (!IsWalker(kind)) name = KindName(kind == E_BULLET ? subKind : kind);
}

void GameObject::Teardown(bool broadcast, bool deleteContactPoints) {
  // Only the link is dropped: the probes are a member of the object, so nothing is freed.
  if (deleteContactPoints) {
    contactPoints = nullptr;
    contactFlag = 0;
  }
  if (broadcast) {
    // The message carries pointers into this object, so the object must still exist here.
    // Receivers running HandleMessage drop a follow record that names this id.
    BroadcastToAll(MSG_OBJECTGONE, id, reinterpret_cast<intptr_t>(this),
                   reinterpret_cast<intptr_t>(&position), handle);
  }
  follow = FollowRecord{};
}

// isLocalPlayer must be set before the call, since joining team 4 raises the global GodModeFlag
// for the local player alone.
void GameObject::SetIdentity(int32_t newId, int32_t newKind, int32_t newSubKind, int32_t newTeam) {
  id = newId;
  kind = newKind;
  subKind = newSubKind;
  team = newTeam;
  if (team == 4) {
    godFlag = 1;
    statusFlags |= 0x10;
    if (isLocalPlayer) GodModeFlag = 1;
  } else {
    godFlag = 0;
    statusFlags &= ~0x10;
  }
  if (!IsWalker(kind)) name = KindName(kind == E_BULLET ? subKind : kind);
  // Derived from kind and team, so changing either field directly would leave PriorityOf and
  // ReportInRange matching on stale flags.
  searchFlags = SearchFlagsFor(kind, team);
}

void GameObject::SetVelocityFromHeading() {
  // If the probes cannot be placed at this speed and heading, the old velocity stays. The vertical
  // part is untouched in either case.
  if (contactPoints && !contactPoints->Place(speed, heading)) return;
  velocity.x = AddSin(0, static_cast<float>(speed), heading);
  velocity.z = AddCos(0, static_cast<float>(speed), heading);
}

// Returns true when the heading is close enough, not exact: within 40 with a motion controller,
// otherwise within two turn steps, so a turnRate of 15 accepts a difference of 30.
bool GameObject::TurnTo(int32_t target) {
  if (motionController) return std::abs(motionController->TurnTo(target)) <= 40;
  heading = StepAngle(heading, target, turnRate, nullptr, 0);
  return std::abs(AngleDelta(heading, target)) <= 2 * turnRate;
}

void GameObject::SetSpeed(int32_t wanted) {
  if (motionController) {
    motionController->SetSpeed(wanted);
    return;
  }
  if (wanted > maxSpeed) wanted = maxSpeed;
  if (wanted < -maxSpeed) wanted = -maxSpeed;
  // Only the goal is stored; speed itself changes as Accelerate is called.
  wantedSpeed = wanted;
}

// Moves toward wantedSpeed without overshooting: at speed 90 with acceleration 20 and a goal of
// 100, the result is 100, not 110.
void GameObject::Accelerate() {
  if (speed < wantedSpeed) {
    speed = speed + acceleration < wantedSpeed ? speed + acceleration : wantedSpeed;
  } else if (speed > wantedSpeed) {
    speed = speed - acceleration > wantedSpeed ? speed - acceleration : wantedSpeed;
  }
}

// Slows toward zero from either direction and never reverses: -15 braked by 20 gives 0.
// wantedSpeed is unchanged, so a later Accelerate can pick the speed up again.
void GameObject::Brake(int32_t amount) {
  if (speed > 0) {
    speed = speed > amount ? speed - amount : 0;
  } else if (speed < 0) {
    speed = -speed > amount ? speed + amount : 0;
  }
}

// Unlike TurnTo, this reports true only once the target is reached exactly, whole turns aside.
bool GameObject::PitchTo(int32_t target) {
  pitch = StepAngle(pitch, target, turnRate, nullptr, 0);
  return ((pitch - target) & kAngleMask) == 0;
}

int32_t GameObject::GetMaxSpeed() const {
  return motionController ? motionController->MaxSpeed() : maxSpeed;
}

int32_t GameObject::GetMaxReverseSpeed() const {
  return motionController ? motionController->MaxReverseSpeed() : maxSpeed;
}

void GameObject::AlignPitchToGround() {
  if (!contactPoints || !onGround) return;
  int32_t slope = contactPoints->GroundPitch(position.y) & kAngleMask;
  // Limits the slope to about 70 degrees up or down. Bit 0x800 tells which half of the circle it
  // lies in: 1500 becomes 796 and 2500 becomes 3300, which is -796.
  if (slope >= 796 && slope <= 3300) slope = (slope & 0x800) ? 3300 : 796;
  // Slopes under about 10 degrees count as level, so small bumps do not tilt the object.
  if (slope < 110 || slope >= 3987) slope = 0;
  pitch = StepAngle(pitch, slope, 10, nullptr, 0);
}

// The offset is in world axes and does not turn with the aim. The distance runs horizontally, as
// the aim pitch is not used.
Vec3i GameObject::PointAlongAim(int32_t distance, const Vec3i& offset) const {
  Vec3i p;
  p.x = AddSin(static_cast<float>(position.x + offset.x), static_cast<float>(distance), AimHeading());
  p.z = AddCos(static_cast<float>(position.z + offset.z), static_cast<float>(distance), AimHeading());
  p.y = position.y + offset.y;
  return p;
}

int32_t GameObject::RelativeAngleTo(const AiObject& other, int32_t* pitchOut) const {
  int32_t toHeading = 0;
  int32_t toPitch = 0;
  BearingTo(position, other.Position(), &toHeading, &toPitch, 0, nullptr);
  if (pitchOut) *pitchOut = AngleDelta(AimPitch(), toPitch);
  return AngleDelta(AimHeading(), toHeading);
}

// Both heading and pitch must be strictly inside the tolerance, so a tolerance of 0 never matches.
bool GameObject::IsAimedAt(const Vec3i& target, int32_t tolerance) const {
  int32_t toHeading = 0;
  int32_t toPitch = 0;
  BearingTo(position, target, &toHeading, &toPitch, 0, nullptr);
  return std::abs(AngleDelta(AimHeading(), toHeading)) < tolerance &&
         std::abs(AngleDelta(AimPitch(), toPitch)) < tolerance;
}

bool GameObject::MatchesSearchFlags(int32_t mask) const {
  // The leading :: selects the free function; without it the member would hide that name.
  return ::MatchesSearchFlags(*this, static_cast<uint32_t>(mask));
}

int32_t GameObject::WithTeamFlag(int32_t mask) const {
  return static_cast<int32_t>(::WithTeamFlag(*this, static_cast<uint32_t>(mask)));
}

int32_t GameObject::PriorityOf(const GameObject& other) const {
  struct Row {
    int32_t flag, friendly, enemy;
  };
  static constexpr Row kRows[] = {
      {S_QUARNPOD, P_FRIENDLY_QUARNPOD, P_ENEMY_QUARNPOD},
      {S_MODULE, P_MODULE, P_MODULE},
      {S_MINE, P_FRIENDLY_MINE, P_ENEMY_MINE},
      {S_HTANK, P_FRIENDLY_HTANK, P_ENEMY_HTANK},
      {S_BASED, P_FRIENDLY_BASED, P_ENEMY_BASED},
      {S_TOWER, P_FRIENDLY_TOWER, P_ENEMY_TOWER},
      {S_RAVEN, P_FRIENDLY_RAVEN, P_ENEMY_RAVEN},
      {S_STATICO, P_FRIENDLY_STATICO, P_ENEMY_STATICO},
      {S_XMESH, P_FRIENDLY_XMESH, P_ENEMY_XMESH},
  };
  const bool friendly = other.team == team;
  // The first matching row wins, so the row order decides for an object with several search flags.
  for (const Row& row : kRows) {
    if (other.searchFlags & row.flag) return friendly ? row.friendly : row.enemy;
  }
  return P_UNKNOWN;
}

const char* PriorityName(int32_t priorityClass) {
  // Indexed by PriorityClass, so the names must stay in the enum's order, and a new class needs
  // its name at the same place.
  static const char* const kNames[] = {
      "P_FIXATION", "P_PRIMARY_TARGET", "P_ENEMY_STATICO", "P_ENEMY_RAVEN",
      "P_ENEMY_QUARNPOD", "P_ENEMY_BASED", "P_ENEMY_HTANK", "P_ENEMY_TOWER",
      "P_ENEMY_XMESH", "P_ENEMY_MINE", "P_FRIENDLY_QUARNPOD", "P_FRIENDLY_BASED",
      "P_FRIENDLY_HTANK", "P_FRIENDLY_TOWER", "P_FRIENDLY_RAVEN", "P_FRIENDLY_MINE",
      "P_FRIENDLY_STATICO", "P_FRIENDLY_XMESH", "P_MODULE"};
  if (priorityClass < 0 || priorityClass > P_MODULE) return "UNKNOWN?";
  return kNames[priorityClass];
}

// Teams 7 to 10 share the indices 0 to 3, so team 9 gives 2; other teams are returned unchanged.
int32_t GameObject::TeamIndex() const { return team >= 7 && team <= 10 ? team - 7 : team; }

uint32_t GameObject::TeamColour() const {
  static constexpr uint32_t kColours[] = {0xFFFF00FF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  const int32_t index = TeamIndex();
  return index >= 0 && index <= 3 ? kColours[index] : 0xFFFFFFFF;
}

bool GameObject::VisibilityDue() const { return !visEntry || visEntry->countdown == 0; }

bool GameObject::HasGodMode() const {
  if (!isLocalPlayer) return false;
  // The team 4 flag counts in multiplayer too, whereas the game value applies in single player
  // only.
  return godFlag || (!Multiplayer && Values.god != 0);
}

// Sends the asker MSG_INRANGE with this object and its squared distance, and returns the asker's
// answer. A range or kindMask of 0 skips that test. squaredLimit is in sixteenths of a unit
// squared: a reach of 1600 units is 100 * 100 = 10000.
intptr_t GameObject::ReportInRange(ObjectHandle asker, const Vec3i& point, int32_t range,
                                   int64_t squaredLimit, int32_t skipId, int32_t kindMask) {
  if (id == skipId || !alive) return 0;
  if (isLocalPlayer && ThreatDebug) return 0;
  if (kindMask && !(kindMask & searchFlags)) return 0;
  if (range) {
    // Widened before subtracting, since the difference of two 32-bit coordinates may not fit in 32
    // bits. This box test ignores height; the squared distance below includes it.
    const int64_t dx = static_cast<int64_t>(position.x) - point.x;
    const int64_t dz = static_cast<int64_t>(position.z) - point.z;
    if (std::llabs(dx) > range || std::llabs(dz) > range) return 0;
  }
  // Coordinates divided by 16 keep the squares inside 64 bits with room to spare.
  const int64_t dx = position.x / 16 - point.x / 16;
  const int64_t dy = position.y / 16 - point.y / 16;
  const int64_t dz = position.z / 16 - point.z / 16;
  const int64_t squared = dx * dx + dy * dy + dz * dz;
  if (squared > squaredLimit) return 0;
  return SendToObject(asker, MSG_INRANGE, reinterpret_cast<intptr_t>(this),
                      static_cast<intptr_t>(squared));
}

void GameObject::AddGroundPolygon(const GroundFace* polygon) {
  // Contacts past the fourth are dropped. WallStep zeroes the count before collecting, then sums
  // the normals of those kept.
  if (contactCount >= kMaxGroundContacts) return;
  contacts[contactCount++] = polygon;
  contactsFlag = 1;
}

void GameObject::PlaceAtNearestNavPoint() {
  Vec3i node;
  if (Ground().NearestNavNode(position, &node)) {
    // Nav nodes are in sixteenths of the world scale, so a node x of 100 means 1600.
    position = Vec3i{node.x * 16, node.y * 16, node.z * 16};
  } else {
    position = Vec3i{0, -60000, 0};
  }
  // Keeps the jump from showing up as velocity or as a path to sweep.
  previousPosition = position;
  blocked = 0;
  moving = 1;
  onGround = 1;
}

void GameObject::RequestAction(int32_t action) { SendToObject(handle, MSG_ACTION, action); }

bool GameObject::FollowId(int32_t targetId) {
  GameObject* target = PhysicsOfId(targetId);
  // A missing target leaves any earlier follow record in place.
  if (!target) return false;
  follow = FollowRecord{true, targetId, 40, 2, target->halfHeight, 1024};
  SetVelocityFromHeading();
  return true;
}

void GameObject::Refollow() {
  if (follow.active) {
    FollowId(follow.targetId);
  } else {
    // With no active record, the low 15 bits of extraValue name the target: 0x8005 gives id 5.
    FollowId(extraValue & 0x7FFF);
  }
}

int32_t GameObject::DecodeExtraFlags() const {
  // Unsigned, so the shift brings in zeros even when the top bit is set. For 0x18080000 the top
  // five bits are 3 and bit 19 is 1, which gives 0x301.
  const uint32_t value = static_cast<uint32_t>(extraValue);
  return static_cast<int32_t>(((value >> 27) << 8) | ((value >> 19) & 1));
}

void GameObject::Report(const GameObject* second) const {
  const GameObject* list[2] = {this, second};
  for (int i = 0; i < 2 && list[i]; ++i) {
    const GameObject& o = *list[i];
    if (i == 1) LogPrint("\n[ FOCUSED ON ] ");
    LogPrint("[%s.%s][%d] Vel:[%d] [%s] ", KindToName(o.kind), o.name, o.id, o.speed,
             KindToName(o.subKind));
    if (IsWalker(o.kind)) {
      // The walker's own handler knows its hull and maximum hull.
      const auto hullNow = static_cast<int>(SendToObject(o.handle, MSG_QUERY, 49));
      const auto hullMax = static_cast<int>(SendToObject(o.handle, MSG_QUERY, 48));
      LogPrint("HULL: %d MAXHULL: %d SHIELD: %d ", hullNow, hullMax, o.hull);
      if (o.statusFlags & 0x20) LogPrint("[STEALTHED]");
    } else {
      LogPrint("DMG: %d HLTH: %d ", o.damage, o.hull);
    }
    if (o.damageNotify) LogPrint("(dmg_notify)");
    if (o.destroyNotify) LogPrint("(dst_notify)");
  }
}

void GameObject::PhysicsReport() const {
  LogPrint("PHYSICS REPORT:\n");
  LogPrint("[%d] %s : %s (%s) team: %d\n", id, name, KindToName(kind), KindToName(subKind), team);
  LogPrint("POS(%d,%d,%d) ORIENTV(%d,%d,%d)\n", position.x, position.y, position.z, velocity.x,
           velocity.y, velocity.z);
  LogPrint("Age %d, deathcount: %d owner: %d\n", 0, damage, ownerId);
  if (!moving) LogPrint("No longer in motion.\n");
}

intptr_t GameObject::HandleMessage(const ObjectMessage& m) {
  switch (m.code) {
    case MSG_DESTROY:
      // Cleared after sending, so a repeated MSG_DESTROY does not tell the script again.
      if (destroyNotify) {
        SendToObject(ScriptHandle, MSG_DESTROY, id, m.arg(1));
        destroyNotify = 0;
      }
      if (!IsWalker(kind)) alive = 0;
      return 0;
    case MSG_QUERY:
      switch (m.arg(1)) {
        case kQueryWithinRange: {
          const Vec3i* point = m.pointerArg<const Vec3i>(2);
          if (!point) return 0;
          return position.Distance(*point) < m.arg(3) ? 1 : 0;
        }
        case kQueryAskWithinRange:
          return SendToId(Arg32(m, 2), MSG_QUERY, kQueryWithinRange,
                          reinterpret_cast<intptr_t>(&position), m.arg(3));
        case kQueryAlive:
          return alive;
        case kQueryHull:
          return IsWalker(kind) ? 0 : hull;
        default:
          return 0;
      }
    case MSG_UPDATE:
      position = Vec3i{Arg32(m, 1), Arg32(m, 2), Arg32(m, 3)};
      speed = Arg32(m, 4);
      heading = Arg32(m, 5);
      pitch = Arg32(m, 6);
      extraValue = Arg32(m, 7);
      return 0;
    case MSG_DAMAGE:
    case MSG_EDAMAGE:
      if (Multiplayer) return 0;  // the server decides
      lastAttackerId = Arg32(m, 1);
      if (!IsWalker(kind)) {
        // Saturating keeps a huge hit from wrapping the total to a negative number, which would
        // leave the object undamaged.
        damage = quarn::AddSaturated(damage, Arg32(m, 3));
        // With hull 100 and damage 80, a hit of 30 makes 110 and destroys it. The hull is raised
        // before the message goes out, so damage arriving during the destruction does not start
        // another.
        if (damage >= hull && alive) {
          hull = kLargestInt;  // destroyed once only
          SendToId(id, MSG_DESTROY, m.arg(1));
        }
      }
      if (damageNotify) SendToObject(ScriptHandle, MSG_DAMAGE, id, m.arg(1), m.arg(3));
      return 0;
    case MSG_RPHYSICS:
      // The AI reads the answer through AiObject, the world through GameObject (PhysicsOf).
      return reinterpret_cast<intptr_t>(static_cast<AiObject*>(this));
    case MSG_TEAMREPORT:
      return team;
    case MSG_TEAMNAME: {
      if (int32_t* out = m.pointerArg<int32_t>(1)) *out = team;
      return reinterpret_cast<intptr_t>(name);
    }
    case MSG_SCRIPTEVENT:
      switch (m.arg(1)) {
        case kEventSetPosition:
          position = Vec3i{Arg32(m, 2), Arg32(m, 3), Arg32(m, 4)};
          // Moving both positions hides the jump from Velocity(); MSG_UPDATE changes only the
          // current one.
          previousPosition = position;
          break;
        case kEventSetHeading:
          heading = Arg32(m, 2);
          break;
        case kEventSetDamage:
          damage = Arg32(m, 2);
          break;
        case kEventSetNotify:
          if (m.arg(2) == 3) damageNotify = 1;
          if (m.arg(2) == 2) destroyNotify = 1;
          break;
        default:
          break;
      }
      return 0;
    case MSG_OBJECTGONE:
      // The follow record names its target by id, so the gone object's id is compared.
      if (Arg32(m, 1) != id && follow.active && follow.targetId == Arg32(m, 1)) {
        follow = FollowRecord{};
      }
      return 0;
    case MSG_TAKEADUMP:
      Report(nullptr);
      return 0;
    case MSG_WHOHURT:
      return lastAttackerId;
    // An object at rest on a mesh dies with it. The high 16 bits of lastCollision hold the group,
    // so a high half of 7 matches an argument of 7.
    case MSG_XMESHGONE:
      // Only a structure polygon belongs to a mesh object: plain ground carries no group, and its
      // zero high half must not read as group 0.
      if (!moving && (lastCollision & kPolyStructure) &&
          (static_cast<uint32_t>(lastCollision) >> 16) == static_cast<uint32_t>(m.arg(1)) && !IsWalker(kind)) {
        alive = 0;
      }
      return 0;
    default:
      return 0;
  }
}

GameObject* PhysicsOf(ObjectHandle handle) {
  // Reverses the MSG_RPHYSICS conversion: the number holds an AiObject pointer, so it must become
  // one again before the step down to GameObject. An answer of 0 gives null.
  return static_cast<GameObject*>(reinterpret_cast<AiObject*>(SendToObject(handle, MSG_RPHYSICS)));
}

GameObject* PhysicsOfId(int32_t id) { return static_cast<GameObject*>(AiObjectOfId(id)); }

intptr_t GameObjectMessageHandler(void* object, const ObjectMessage& message) {
  // A cast from void* adjusts nothing, so the registered receiver must have been stored as a
  // GameObject pointer.
  return static_cast<GameObject*>(object)->HandleMessage(message);
}

void RegisterGameObjectHandler() { RegisterMessageHandler(MSG_PHYSICS, &GameObjectMessageHandler); }

/*
 * Moves an object's speed and heading toward wanted values tick by tick, and adds a blast query,
 * the easing of flying units and a recursive arc drawer. SpeedController::Init must bind the
 * object before anything else is called; the setters store targets or write the object at once,
 * and Tick applies speed first, then turning. An EForce asks for the objects in range when it is
 * built, and the replies come back through the registered handler, which turns them into damage
 * messages. FlightPlan keeps its easing state between calls, so its methods move one step per
 * call.
 */
#include "game/pods/speed_controller.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/ai/awareness.h"
#include "game/config/game_values.h"
#include "game/damage/damage_rules.h"
#include "game/object/handle_table.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/world/game_object.h"
#include "game/world/weapon_effect.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/math/random_table.h"
#include "inc/math/vec3.h"

// Builds one table row per rate and reads a single column from all of them. A kind that is neither
// E_HTANK nor E_QUARNPOD uses column 2, the MKIII rates.
SpeedRates SpeedRatesFor(int32_t kind, int32_t subKind) {
  const GameValues& v = Values;
  // Columns MKI, MKII, MKIII, MKIV, HTANK.
  int column = 2;
  if (kind == E_HTANK) column = 4;
  else if (kind == E_QUARNPOD) {
    // A pod whose sub-kind is none of the three named here falls back to column 0, the MKI rates.
    column = subKind == E_POD_MK2 ? 1 : subKind == E_POD_MK3 ? 2 : subKind == E_POD_MK4 ? 3 : 0;
  }
  const int maxSpeed[5] = {v.MaxSpeed_MKI, v.MaxSpeed_MKII, v.MaxSpeed_MKIII, v.MaxSpeed_MKIV, v.MaxSpeed_HTANK};
  const int maxRev[5] = {v.MaxRevSpeed_MKI, v.MaxRevSpeed_MKII, v.MaxRevSpeed_MKIII, v.MaxRevSpeed_MKIV,
                         v.MaxRevSpeed_HTANK};
  const int fwd[5] = {v.AccelFwd_MKI, v.AccelFwd_MKII, v.AccelFwd_MKIII, v.AccelFwd_MKIV, v.AccelFwd_HTANK};
  const int rev[5] = {v.AccelRev_MKI, v.AccelRev_MKII, v.AccelRev_MKIII, v.AccelRev_MKIV, v.AccelRev_HTANK};
  const int brake[5] = {v.BreakRate_MKI, v.BreakRate_MKII, v.BreakRate_MKIII, v.BreakRate_MKIV,
                        v.BreakRate_HTANK};
  const int turn[5] = {v.MaxTurnRate_MKI, v.MaxTurnRate_MKII, v.MaxTurnRate_MKIII, v.MaxTurnRate_MKIV,
                       v.MaxTurnRate_HTANK};
  const int turnAccel[5] = {v.TurnAccel_MKI, v.TurnAccel_MKII, v.TurnAccel_MKIII, v.TurnAccel_MKIV,
                            v.TurnAccel_HTANK};
  const int mass[5] = {v.MassFactor_MKI, v.MassFactor_MKII, v.MassFactor_MKIII, v.MassFactor_MKIV,
                       v.MassFactor_HTANK};
  SpeedRates r;
  r.maxSpeed = maxSpeed[column];
  r.maxRevSpeed = maxRev[column];
  r.accelFwd = fwd[column];
  r.accelRev = rev[column];
  r.brakeRate = brake[column];
  r.maxTurnRate = turn[column];
  r.turnAccel = turnAccel[column];
  // The mass factor is a loop count per tick: a huge or negative value must not stall a step.
  r.massFactor = std::clamp(mass[column], 0, 1000);
  return r;
}

void SpeedController::Init(GameObject* object) {
  owner = object;
  // The rates are a copy, so later changes to the game values reach this controller only through
  // another Init.
  rates = SpeedRatesFor(object->kind, object->subKind);
  wantedTurnSpeed = targetHeading = wantedSpeed = turnSpeed = currentAcceleration = 0;
  speedTarget = headingTarget = 0;
  airborneCount = 0;
}

bool SpeedController::GodMode() const {
  // Values.god is read on each call, so switching it works at the next step without a new Init.
  return Values.god != 0 && owner && owner->isLocalPlayer;
}

// Bit 0 of the status word (crouched) lets a walker push without ground contact.
bool SpeedController::CanPush() const { return owner->onGround || (owner->statusFlags & 1); }

int32_t SpeedController::TurnRate() const {
  return GodMode() ? rates.maxTurnRate * 2 : rates.maxTurnRate;
}

int32_t SpeedController::MaxSpeed() const {
  // God level 1 doubles the limit and level 2 triples it. The crouch bit halves the result
  // afterwards, so 90 at level 1 becomes 180 and then 90.
  int32_t s = GodMode() ? rates.maxSpeed * (Values.god + 1) : rates.maxSpeed;
  return (owner->statusFlags & 1) ? s / 2 : s;
}

int32_t SpeedController::MaxRevSpeed() const {
  int32_t s = GodMode() ? rates.maxRevSpeed * (Values.god + 1) : rates.maxRevSpeed;
  return (owner->statusFlags & 1) ? s / 2 : s;
}

int32_t SpeedController::Speed() const { return owner->speed; }

void SpeedController::Tick() {
  SpeedStep();
  TurnStep();
}

// With speedTarget set, the acceleration is chosen from the sign of the speed and the side on
// which the wanted speed lies. Without it, the value already in currentAcceleration is used, held
// to the same rates.
void SpeedController::SpeedStep() {
  int32_t v = owner->speed;
  const int32_t w = wantedSpeed;
  int32_t a = currentAcceleration;
  if (speedTarget) {
    if (v == w) a = 0;
    else if (v > 0) a = w < v ? -rates.brakeRate : rates.accelFwd;
    else if (v < 0) a = v < w ? rates.brakeRate : -rates.accelRev;
    else a = w <= 0 ? -rates.accelRev : rates.accelFwd;
  }
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow and which negative rates from the game values could cause.
  if (v > 0) a = std::clamp(a, -rates.brakeRate, std::max(-rates.brakeRate, rates.accelFwd));
  else if (v < 0) a = std::clamp(a, -rates.accelRev, std::max(-rates.accelRev, rates.brakeRate));
  else a = std::clamp(a, -rates.accelRev, std::max(-rates.accelRev, rates.accelFwd));
  currentAcceleration = a;
  if (CanPush() && a != 0) {
    // The acceleration is added massFactor times per tick, so a factor of 0 leaves the speed
    // unchanged.
    for (int32_t i = 0; i < rates.massFactor && v != w; ++i) {
      const int32_t before = v;
      v += a;
      // Stops exactly on the target instead of swinging around it. From 10 toward 20 with
      // acceleration 3 the passes give 13, 16, 19 and 22; the last one crosses 20, so the speed
      // becomes 20 and the loop ends.
      if (speedTarget && ((before < w && v > w) || (before > w && v < w))) v = w;
    }
  }
  // The limits are asked for again each tick, so crouching cuts a speed above the halved limit at
  // once.
  v = std::clamp(v, -MaxRevSpeed(), std::max(-MaxRevSpeed(), MaxSpeed()));
  if (GodMode()) v = w;
  owner->speed = v;
}

void SpeedController::TurnStep() {
  const int32_t rate = TurnRate();
  if (headingTarget) {
    const int32_t d = AngleDelta(owner->heading, targetHeading);
    // Close to the target the turn is held to a third of the rate, and the clamp below lowers it
    // further to the angle left. With rate 30, a difference of 100 gives turn speed 10 and a
    // difference of 6 gives 6.
    const int32_t limit = std::abs(d) < 170 ? rate / 3 : rate;
    wantedTurnSpeed = std::clamp(d, -limit, std::max(-limit, limit));
  }
  if (GodMode()) turnSpeed = wantedTurnSpeed;
  auto approach = [this](int32_t target) {
    if (turnSpeed < target) ++turnSpeed;
    else if (turnSpeed > target) --turnSpeed;
  };
  if (CanPush()) {
    airborneCount = 0;
    // The extra pass lets the turn speed change by 1 per tick even when the mass factor is 0.
    for (int32_t i = 0; i < rates.massFactor + 1; ++i) approach(wantedTurnSpeed);
  } else if (++airborneCount <= 16) {
    // For the first 16 ticks without contact the turn still follows its wanted speed, but by only
    // 1 per tick.
    approach(wantedTurnSpeed);
  } else {
    // After that the spin dies away by 1 per tick, whatever is wanted.
    approach(0);
  }
  turnSpeed = std::clamp(turnSpeed, -rate, std::max(-rate, rate));
  if (turnSpeed != 0) {
    int32_t heading = owner->heading + turnSpeed;
    if (headingTarget) {
      const int32_t before = AngleDelta(owner->heading, targetHeading);
      const int32_t after = AngleDelta(heading, targetHeading);
      // A change of sign means that this step reached or passed the target, so the heading is set
      // on it: from 100 toward 105 at turn speed 8 it would be 108 and becomes 105. A difference
      // of 0 is tested too, or leftover turn speed would carry the object off its target.
      if (before == 0 || (before > 0) != (after > 0)) heading = targetHeading;
    }
    // The mask brings a heading below zero or past the full circle back into range.
    owner->heading = heading & kAngleMask;
  }
}

void SpeedController::SetTargetSpeed(int32_t speed) {
  wantedSpeed = speed;
  speedTarget = 1;
}

void SpeedController::SetSpeedNow(int32_t speed) {
  // The wanted speed must match as well, because in god mode SpeedStep copies it into the speed
  // and a stale value would undo this call.
  wantedSpeed = speed;
  owner->speed = speed;
  currentAcceleration = 0;
  speedTarget = 0;
}

void SpeedController::TurnTo(int32_t heading) {
  targetHeading = heading;
  headingTarget = 1;
}

void SpeedController::SetTurnSpeed(int32_t speed) {
  // Left set, this flag would make TurnStep replace the wanted turn speed with one worked out from
  // targetHeading.
  headingTarget = 0;
  wantedTurnSpeed = speed;
}

void SpeedController::SetHeadingNow(int32_t heading) {
  targetHeading = heading;
  owner->heading = heading;
  turnSpeed = 0;
  headingTarget = 0;
}

namespace {

intptr_t EForceMessageHandler(void* object, const ObjectMessage& message) {
  return static_cast<EForce*>(object)->HandleMessage(message);
}

}  // namespace

void RegisterEForceHandler() { RegisterMessageHandler(MSG_EFORCE, EForceMessageHandler); }

EForce::EForce(int32_t k, int32_t owner, int32_t px, int32_t py, int32_t pz, int32_t extraWord)
    : kind(k), ownerId(owner), x(px), y(py), z(pz), extra(extraWord) {
  // The handle comes first because the range query names it as the receiver of its answers.
  handle = AllocHandle(MSG_EFORCE, this);
  QueryObjectsInRange(handle, Vec3i{x, y, z}, 60000, 0x1FFFF, kNoArg);
}

// Turns one object in range into at most one MSG_EDAMAGE; a share of 0 sends nothing. The
// position, kind, owner and extra word are read when the answer arrives, so the EForce must live
// until its answers are in.
intptr_t EForce::HandleMessage(const ObjectMessage& message) {
  if (message.code != MSG_INRANGE) return 0;
  GameObject* object = message.pointerArg<GameObject>(1);
  if (!object) return 0;
  int32_t quadrant = 0;
  const int32_t damage = SplashDamage(kind, object->heading, Vec3i{x, y, z}, object->position, &quadrant);
  if (damage != 0) SendToObject(object->handle, MSG_EDAMAGE, ownerId, kind, damage, 6, extra);
  return 0;
}

void EForce::Release() {
  if (handle >= 0) FreeHandle(handle);
  // The mark makes a second call do nothing, which matters because the destructor also calls
  // Release.
  handle = -1;
}

namespace {

// The level comes with the object's creation, from a script or the network. The height is
// held within 2^30 either way, so that it can be taken from a ground height without overflow.
int32_t CruiseHeight(int32_t level, int32_t step, int32_t base) {
  constexpr int64_t kMaxHeight = int64_t(1) << 30;
  // The product is formed in 64 bits: level 2000000 with step 1600 is 3200000000, beyond an
  // int32_t, and is then held to 1073741824.
  return int32_t(std::clamp<int64_t>(int64_t(level) * step + base, -kMaxHeight, kMaxHeight));
}

}  // namespace

// Starts again from a default plan, so no bank, wing or pitch state survives. Level 2 gives an
// E_RAVEN 2 * 1600 + 6400 = 9600, and a kind not listed keeps height 0.
void FlightPlan::Init(int32_t kind, int32_t level) {
  *this = FlightPlan{};
  switch (kind) {
    case E_RAVEN: cruiseHeight = CruiseHeight(level, 1600, 6400); break;
    case E_SPACESHIP: cruiseHeight = CruiseHeight(level, 1600, 14400); break;
    case E_AFREIGHT: cruiseHeight = CruiseHeight(level, 400, 28000); break;
    case E_DROPSHIP: cruiseHeight = CruiseHeight(level, 1600, 10400); break;
    default: break;
  }
}

// The min and max stop the last step on the target: 500 toward 512 gives 512, not 530.
int32_t StepToward(int32_t value, int32_t target) {
  if (value < target) return std::min(value + 30, target);
  return std::max(value - 30, target);
}

// A difference above 10 either way raises one wing, lowers the other and leans the bank by 10 per
// call up to 512. Within 10 the wings stay and the bank eases back to 0, while an exact match
// clears it at once.
int32_t FlightPlan::Bank(int32_t heading, int32_t targetHeading) {
  if (heading == targetHeading) {
    bank = 0;
    return bank;
  }
  const int32_t d = AngleDelta(heading, targetHeading);
  if (d > 10) {
    wing[0] = StepToward(wing[0], 512);
    wing[1] = StepToward(wing[1], 0);
    bank = std::min(bank + 10, 512);
  } else if (d < -10) {
    wing[0] = StepToward(wing[0], 0);
    wing[1] = StepToward(wing[1], 512);
    bank = std::max(bank - 10, -512);
  } else if (bank > 0) {
    bank = std::max(bank - 10, 0);
  } else {
    bank = std::min(bank + 10, 0);
  }
  return bank;
}

void FlightPlan::Flap(int32_t amount) {
  const int32_t target = 5 * std::abs(amount);
  wing[0] = StepToward(wing[0], target);
  wing[1] = StepToward(wing[1], target);
}

// A target of 0 means that no pitch is asked for. The last pitch is then kept for ten calls before
// it is levelled by 10 per call, so short gaps between targets do not make the nose dip.
int32_t FlightPlan::PitchTo(int32_t pitch, int32_t target) {
  if (target != 0) {
    pitchHold = 10;
    return StepAngle(pitch, target, 10, nullptr, 0);
  }
  if (pitchHold > 0) {
    --pitchHold;
    return pitch;
  }
  return StepAngle(pitch, 0, 10, nullptr, 0);
}

void SubdivideArc(const Vec3& a, const Vec3& b, float t0, float t1, int depth) {
  // One table serves all arcs and is filled on the first call only.
  static RandomFloatTable table;
  static bool filled = false;
  if (!filled) {
    table.Fill(0.0f, 1.0f);
    filled = true;
  }
  const float length = a.DistanceTo(b);
  // Depth 16 ends the halving: random midpoints need not shrink a long arc.
  if (length <= 3000.0f || depth >= 16) {
    DrawArcSegment(a, b, t0, t1);
    return;
  }
  const float d = RandomUnit();
  Vec3 m{a.x + d * (b.x - a.x), a.y + d * (b.y - a.y), a.z + d * (b.z - a.z)};
  // Each axis is pushed by at most 5 percent of the length either way: up to 300 for a piece 6000
  // long.
  m.x += (table.Next() - 0.5f) * length * 0.1f;
  m.y += (table.Next() - 0.5f) * length * 0.1f;
  m.z += (table.Next() - 0.5f) * length * 0.1f;
  // The same fraction splits the parameter range, so both halves share the value t where they meet
  // and it runs on without a jump.
  const float t = t0 + d * (t1 - t0);
  SubdivideArc(a, m, t0, t, depth + 1);
  SubdivideArc(m, b, t, t1, depth + 1);
}

/*
 * Flies a raven with a small state machine. A message gives a destination, SetDestination stores
 * it and Approach picks the first state; each tick RavenFlightStep turns the state into thrust,
 * turning, drag and lift, and NextOrder decides what follows when a leg ends. The exact velocity
 * lives in the floats vx, vy and vz, and the integer velocity is a rounded copy. Smaller y is
 * higher, so std::min picks the higher of two heights. Angles run 4096 to the circle.
 */
#include "game/world/raven.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/ai/ground_queries.h"
#include "game/ai/motion.h"
#include "game/config/game_values.h"
#include "game/net/net_play.h"
#include "game/pods/pod_manager.h"
#include "game/sound/sound_effects.h"
#include "game/world/armed_units.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"

namespace {

constexpr int32_t kArrivalDistance = 400;
constexpr int32_t kNearTurnDistance = 20000;
constexpr int32_t kPathTakeOffHeight = 2000;
constexpr int32_t kScanLimit = 30720;
constexpr int32_t kTurnedWithin = 10;

// Rounds to the nearest integer; a plain cast would pull every speed towards zero.
int32_t Round(float v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

// The wanted speed is the root of d * t / 4, which shrinks to 0 at the goal and needs a
// deceleration of only t / 8 to follow. With d = 400 and t = 100 it is 100: at v = 60 the thrust
// is 40, at v = 250 it is limited to -100.
float ThrustForDistance(float d, float v, float t) {
  const float root = d >= 0 ? std::sqrt(d * t / 4) : -std::sqrt(-d * t / 4);
  return std::clamp(root - v, -t, t);
}

// The same rule with a steeper curve. A negative h is a target above, so h = -100, t = 4 and v = 0
// want a speed of -20 and give -4, a climb.
float VerticalThrust(float h, float v, float t) {
  const float root = h >= 0 ? std::sqrt(h * t) : -std::sqrt(-h * t);
  return std::clamp(root - v, -t, t);
}

RavenFlightValues RavenFlightValues::FromGameValues() {
  const GameValues& g = Values;
  RavenFlightValues r;
  r.maxThrust = static_cast<float>(std::max(1, g.guppy_accel));
  r.lift = r.maxThrust;
  const float top = static_cast<float>(std::max(1, g.guppy_v));
  // Chosen so that drag equals full thrust at top speed: with top 100 and thrust 5 the divisor is
  // 2000, and 100 * 100 / 2000 is 5. The lower limits of 1 here keep later divisions away from
  // zero.
  r.dragDivisor = std::max(1.0f, top * top / r.maxThrust);
  r.stallSpeed = static_cast<float>(g.guppy_stall);
  r.turnValue = std::max(1, g.guppy_turn_rate);
  r.turnStep = std::max(1, g.guppy_turn_rate / 4);
  r.probeSquare = std::max(0, g.guppy_h);
  return r;
}

// Runs after Register, so id and handle are valid for the AI and the transport record. The heading
// and speed given to Place are dropped, and the raven hovers at cruise height above its start
// until a destination comes.
void Raven::Activate() {
  values = RavenFlightValues::FromGameValues();
  ai = AICORE::Create(kind, subKind, id, handle, this, nullptr, nullptr, nullptr, nullptr);
  plan.Init(kind, TeamIndex());
  speed = heading = pitch = bank = 0;
  vx = vy = vz = 0;
  velocity = Vec3i{};
  firstTick = 1;
  destinationActive = 0;
  requestIndex = -1;
  state = RS_HOLD;
  stateTicks = 0;
  thrust = 0;
  deliveries = 0;
  targetHeight = destinationHeight = GroundUnderSquare(position) - plan.cruiseHeight;
  // The record is found again by id when used: the manager may go first at mission end.
  if (kind == E_RAVEN) AddTransport(TeamIndex(), id, this, &position);
}

void Raven::Unregister() {
  // The transport record is looked up by id, so it goes before the base gives the id back.
  RemoveTransport(FindTransport(id));
  ai.reset();
  PooledObject::Unregister();
}

int32_t Raven::GroundUnderSquare(const Vec3i& c) const {
  // The highest ground (smallest y) under the corners and the centre of the square.
  const int32_t half = values.probeSquare / 2;
  // The corners in 64 bits, held within int32: a square placed near the ends of the range by a
  // script keeps its corners on its own side instead of overflowing.
  auto side = [half](int32_t v, int sign) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + sign * int64_t{half}, INT32_MIN, INT32_MAX));
  };
  const Vec3i points[5] = {c, {side(c.x, -1), 0, side(c.z, -1)}, {side(c.x, 1), 0, side(c.z, -1)},
                           {side(c.x, -1), 0, side(c.z, 1)}, {side(c.x, 1), 0, side(c.z, 1)}};
  int32_t best = 0;
  bool found = false;
  for (const Vec3i& p : points) {
    int32_t h = 0;
    // The found flag lets the first height in whatever its sign; points without ground are
    // skipped, and with none at all the caller's own y is the answer.
    if (Ground().HeightAt(p.x, p.z, &h) && (!found || h < best)) {
      best = h;
      found = true;
    }
  }
  return found ? best : c.y;
}

// Samples the ground along the heading at 100, 612, 1124 and so on, at most 60 points. The height
// is cruise height above the highest sample, the angle the steepest rise seen from the raven, held
// at -512 (45 degrees down) or more. A reach under 100 takes no sample and gives destinationHeight
// and -512.
void Raven::ScanAhead(int32_t reach, int32_t* height, int32_t* angle) const {
  int32_t highest = INT32_MAX;
  int32_t steepest = -1024;
  const int32_t limit = std::min(reach, kScanLimit);
  for (int32_t d = 100; d <= limit; d += 512) {
    int32_t h = 0;
    const int32_t x = AddSin(static_cast<float>(position.x), static_cast<float>(d), heading);
    const int32_t z = AddCos(static_cast<float>(position.z), static_cast<float>(d), heading);
    if (!Ground().HeightAt(x, z, &h)) continue;
    highest = std::min(highest, h);
    steepest = std::max(steepest, Atan2Angle(static_cast<float>(position.y - h), static_cast<float>(d)));
  }
  *height = highest == INT32_MAX ? destinationHeight : highest - plan.cruiseHeight;
  *angle = std::max(steepest, -512);
}

void Raven::SetDestination(const Vec3i& point, int32_t mode, int32_t index, int32_t kindCarried) {
  destination = point;
  destinationMode = mode;
  requestIndex = index;
  cargoKind = kindCarried;
  destinationActive = 1;
  destinationSetAge = age;
  destinationHeight = GroundUnderSquare(point) - plan.cruiseHeight;
  // Both distances start equal, so the old destination's distance can't pass for an overshoot of
  // the new one.
  previousDistance = distance = position.DistanceXZ(destination);
  Approach();
}

void Raven::EnterState(int32_t newState) {
  state = newState;
  stateTicks = 0;
  // Holding stops the horizontal motion at once but leaves vy, so a climb or descent still settles
  // by lift.
  if (state == RS_HOLD) {
    targetHeight = destinationHeight;
    thrust = 0;
    vx = vz = 0;
  } else if (state == RS_BRAKE) {
    targetHeight = position.y;
  }
}

void Raven::Approach() {
  const int32_t bearing = HeadingTo(position, destination);
  const float forward = vx * TableSin(heading) + vz * TableCos(heading);
  int32_t scanHeight = 0;
  ScanAhead(distance, &scanHeight, &climbAngle);
  // Fast enough to keep flying, or with the goal within 45 degrees of the nose, the raven heads
  // straight for it and turns on the way.
  if (forward > values.stallSpeed || std::abs(AngleDelta(heading, bearing)) <= 512) {
    EnterState(RS_CRUISE);
    return;
  }
  if (distance < kNearTurnDistance) {
    EnterState(RS_APPROACH_TURN);
    turnTarget = bearing;
    targetHeight = std::min(scanHeight, destinationHeight);
    return;
  }
  // A far destination behind: look at the ground on the side of the turn.
  const int32_t side = AngleDelta(heading, bearing) > 0 ? 512 : -512;
  const Vec3i probe{AddSin(static_cast<float>(position.x), 4000, heading + side), 0,
                    AddCos(static_cast<float>(position.z), 4000, heading + side)};
  const int32_t ground = GroundUnderSquare(probe) - plan.cruiseHeight;
  // Turns aside by 22.5 degrees only if the ground on that side calls for a height above both the
  // raven and the scan ahead. Once turned, NextOrder comes back to Approach for a fresh choice.
  if (ground < position.y && ground < scanHeight) {
    EnterState(RS_TURN_ASIDE);
    turnTarget = heading + (side > 0 ? 256 : -256);
    targetHeight = std::min(targetHeight, scanHeight);
  } else {
    EnterState(RS_CRUISE);
  }
}

void Raven::NextOrder() {
  // A leg can end far from the goal, after braking or a turn aside; the same destination is then
  // approached again.
  if (destinationActive && distance >= kArrivalDistance) {
    Approach();
    return;
  }
  const bool delivering = destinationActive && destinationMode == 2;
  const int32_t index = requestIndex;
  // The order is cleared before TransportArrived, which may set a new one; clearing it afterwards
  // would wipe that. Mode and index are copied above for the same reason.
  destinationActive = 0;
  requestIndex = -1;
  EnterState(RS_HOLD);
  TransportRecord* transport = delivering ? FindTransport(id) : nullptr;
  if (transport) {
    // The cargo is set down on the ground under the drop point.
    int32_t ground = 0;
    const int32_t height = Ground().HeightAt(destination.x, destination.z, &ground) ? ground : position.y + 800;
    ++deliveries;
    TransportArrived(transport, index, height);  // may send the next destination at once
  }
  // Sent only when the arrival brought no new destination.
  if (!destinationActive && Multiplayer) SendDestroyAck(id, position.y + 800);
}

void Raven::RavenFlightStep() {
  ++stateTicks;
  if (destinationActive) {
    previousDistance = distance;
    distance = position.DistanceXZ(destination);
  }
  const int32_t bearing = destinationActive ? HeadingTo(position, destination) : heading;
  const float t = values.maxThrust;
  const float horizontalSpeed = std::sqrt(vx * vx + vz * vz);
  const float forward = vx * TableSin(heading) + vz * TableCos(heading);
  thrust = 0;
  thrustDirection = heading;
  switch (state) {
    case RS_HOLD:
      // A step of 204 in 4096 makes the hover bob about once in 20 ticks, 16 units up and down.
      phase = (phase + 204) & 0xFFF;
      targetHeight = destinationHeight + Round(16 * TableSin(phase));
      break;
    case RS_BRAKE:
      // Pushes against the direction of travel, not the heading, and takes off half the speed each
      // tick: 8 gives a thrust of -4. The leg ends at a speed of about 0.49.
      thrust = std::max(-t, -horizontalSpeed / 2);
      thrustDirection = Atan2Angle(vx, vz);
      if (horizontalSpeed * horizontalSpeed <= 0.24f) NextOrder();
      break;
    case RS_LEVEL:
      if (pitch == 0 && bank == 0) NextOrder();
      break;
    case RS_CRUISE: {
      thrust = ThrustForDistance(static_cast<float>(distance), forward, t);
      turnTarget = bearing;
      int32_t scanHeight = 0;
      ScanAhead(distance, &scanHeight, &climbAngle);
      // While slowing down without climbing, the raven keeps its present height.
      targetHeight = (thrust > 0 || vy < 0) ? std::min(scanHeight, destinationHeight) : position.y;
      // The ticks a half turn takes at turnStep: for a turn value of 64 the step is 16, and 2048 /
      // 16 and 8192 / 64 are both 128. Until then a growing distance may just be the turn itself,
      // so it doesn't count as an overshoot.
      const int32_t overshootTicks = 8192 / values.turnValue;
      if (stateTicks >= 2 && age - destinationSetAge > overshootTicks && distance > previousDistance) {
        EnterState(RS_BRAKE);
      } else if (distance < kArrivalDistance) {
        NextOrder();
      }
      break;
    }
    case RS_RUN:
      thrust = t;
      if (distance < kArrivalDistance) NextOrder();
      break;
    case RS_TURN:
      thrust = t;
      if (std::abs(AngleDelta(heading, turnTarget)) <= kTurnedWithin) NextOrder();
      break;
    case RS_APPROACH:
    case RS_APPROACH_TURN:
      thrust = ThrustForDistance(static_cast<float>(distance), forward, t / 2);
      turnTarget = bearing;
      // Arrival also waits until the vertical speed has nearly died down.
      if (distance < kArrivalDistance && std::abs(vy) < 5) NextOrder();
      break;
    case RS_TURN_ASIDE:
      if (std::abs(AngleDelta(heading, turnTarget)) <= kTurnedWithin) NextOrder();
      break;
    default:
      break;
  }
  // Turning, thrust, drag and lift.
  if (state != RS_HOLD && state != RS_BRAKE) heading = StepAngle(heading, turnTarget, values.turnStep, nullptr, 0) & 0xFFF;
  vx += thrust * TableSin(thrustDirection);
  vz += thrust * TableCos(thrustDirection);
  const float speed2 = vx * vx + vz * vz;
  if (speed2 > 0) {
    const float s = std::sqrt(speed2);
    // Drag grows with the square of the speed: at 10 with a divisor of 50 it is 2. The limit of s
    // lets it stop the raven but never push it backwards.
    const float drag = std::min(s, speed2 / values.dragDivisor);
    vx -= vx / s * drag;
    vz -= vz / s * drag;
  }
  vy += VerticalThrust(static_cast<float>(targetHeight - position.y), vy, values.lift);
  // The floats keep their fractions, so small thrusts add up over ticks instead of being rounded
  // away.
  velocity = Vec3i{Round(vx), Round(vy), Round(vz)};
  speed = Round(std::sqrt(vx * vx + vz * vz));
}

bool Raven::Tick() {
  int32_t aiMode = -1;
  if (ai) ai->Tick(false, &aiMode);
  if (firstTick && age >= 0) {
    // A raven that the AI has following a path starts low; the others at their cruise height.
    firstTick = 0;
    // Done in the tick that brings the age to 1, the first in which the base moves the object. It
    // replaces the y given at placement.
    position.y = GroundUnderSquare(position) - (aiMode == M_PATHFOLLOW ? kPathTakeOffHeight : plan.cruiseHeight);
  }
  // Must come before the base Tick, so that the move uses this tick's velocity.
  RavenFlightStep();
  return PooledObject::Tick();
}

intptr_t Raven::HandleMessage(const ObjectMessage& message) {
  const intptr_t result = PooledObject::HandleMessage(message);
  switch (message.code) {
    case MSG_DESTROY:
      if (alive && TeamIndex() == LocalTeamIndex) PlaySoundById(76, 127);
      break;
    case MSG_DAMAGE:
    case MSG_EDAMAGE:
      // Each hit on a raven without a destination sends it 10000 units higher, since holding
      // follows destinationHeight.
      if (!destinationActive) destinationHeight -= 10000;
      break;
    case MSG_GUPPYDEST:
      // Mode 2 marks a delivery: on arrival NextOrder reports the request index in args[3] to the
      // transport record.
      SetDestination(Vec3i{static_cast<int32_t>(message.args[0]), static_cast<int32_t>(message.args[1]),
                           static_cast<int32_t>(message.args[2])},
                     2, static_cast<int32_t>(message.args[3]), static_cast<int32_t>(message.args[4]));
      break;
    case MSG_NEXTDEST: {
      const Vec3i point{static_cast<int32_t>(message.args[0]), static_cast<int32_t>(message.args[1]),
                        static_cast<int32_t>(message.args[2])};
      LogPrint("Setting raven *PATH* destination (%d,%d,%d)\n", point.x, point.y, point.z);
      // With mode 5 the arrival delivers nothing; the raven just holds there.
      SetDestination(point, 5, -1, 0);
      break;
    }
    default:
      // Only codes not handled above reach the AI, along with the base's result.
      return AnswerWithAi(ai.get(), message, result);
  }
  return result;
}

// Unlike the base, gives a transform on every call and applies pitch and bank too.
const Transform* Raven::GetRenderPart() {
  transform.SetPosition(position.x, position.y, position.z);
  transform.SetAngles(pitch, bank, heading);
  return &transform;
}

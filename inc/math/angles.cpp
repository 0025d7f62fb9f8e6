/*
 * Converts between 12-bit angles, directions and offsets in world units. The table lookups, and
 * the offset functions built on them, need InitSinCosTables to have run; the arctangent and
 * difference functions do not. Heading 0 points along positive z and 1024 along positive x.
 */
#include "inc/math/angles.h"

#include <cmath>

#include "inc/math/vec3i.h"

namespace {
// The turn is taken as this value, not 2 pi exactly; the tables and Atan2Angle agree on it.
constexpr long double kFullTurn = 6.2831878662109375L;
constexpr double kStepsPerRadian = 651.8983813976079;  // 4096 / kFullTurn

float g_cos[kAngleSteps];
float g_sin[kAngleSteps];
}  // namespace

void InitSinCosTables() {
  const long double step = kFullTurn / kAngleSteps;
  for (int i = 0; i < kAngleSteps; ++i) {
    g_cos[i] = static_cast<float>(std::cos(static_cast<long double>(i) * step));
    g_sin[i] = static_cast<float>(std::sin(static_cast<long double>(i) * step));
  }
}

void FreeSinCosTables() {}

// The mask also folds negative angles: -1 reads entry 4095.
float TableCos(int32_t angle) { return g_cos[angle & kAngleMask]; }
float TableSin(int32_t angle) { return g_sin[angle & kAngleMask]; }

int32_t Atan2Angle(float x, float z) {
  // Negative zero compares equal too, so x and z both zero give heading 0 and not half a turn.
  if (z == 0.0f) z = 0.000001f;
  // Truncation shows at exact quarters: x = 100, z = 0 gives 1023.9996 and so 1023.
  return static_cast<int32_t>(std::atan2(static_cast<double>(x), static_cast<double>(z)) *
                              kStepsPerRadian);
}

int32_t AngleDelta(int32_t a, int32_t b) {
  if (a == b) return 0;
  // unsigned so that far-apart raw angles cannot overflow
  uint32_t d = (static_cast<uint32_t>(b) - static_cast<uint32_t>(a & kAngleMask)) & kAngleMask;
  int32_t delta = static_cast<int32_t>(d);
  // From 4000 to 100 the masked difference is 196, a forward turn; from 100 to 4000 it is 3900,
  // which becomes -196. Exactly half a turn comes out as -2048.
  return delta >= 2048 ? delta - kAngleSteps : delta;
}

int32_t StepAngle(int32_t current, int32_t target, int32_t step, uint8_t* reachedFlag,
                  int32_t tolerance) {
  int32_t d = AngleDelta(current, target);
  int32_t size = d < 0 ? -d : d;
  // A remaining turn equal to the step is not caught here; it takes the step below and, without a
  // covering tolerance, clears the flag.
  if (size < step) return target;
  if (reachedFlag && !(tolerance != 0 && size <= tolerance)) *reachedFlag = 0;
  // From 4090 toward 10 with step 8 this returns 4098, which the table lookups read as 2.
  return d < 0 ? current - step : current + step;
}

int32_t HeadingTo(const Vec3i& from, const Vec3i& to) {
  return Atan2Angle(static_cast<float>(to.x - from.x), static_cast<float>(to.z - from.z));
}

int32_t BearingTo(const Vec3i& from, const Vec3i& to, int32_t* headingOut, int32_t* pitchOut,
                  int32_t heightOffset, const int32_t* pitchBase) {
  // Subtracting as doubles keeps far-apart coordinates from overflowing int32.
  double dx = static_cast<double>(to.x) - from.x;
  double dz = static_cast<double>(to.z) - from.z;
  float distance = static_cast<float>(std::sqrt(dx * dx + dz * dz));
  if (headingOut) *headingOut = Atan2Angle(static_cast<float>(dx), static_cast<float>(dz));
  if (pitchOut) {
    // World y grows downward, so a higher target has the smaller y and gets a positive pitch.
    double rise = static_cast<double>(from.y) - to.y - heightOffset;
    *pitchOut = Atan2Angle(static_cast<float>(rise), distance) + (pitchBase ? *pitchBase : 0);
  }
  return static_cast<int32_t>(std::lrint(distance));
}

int32_t AddCos(float a, float b, int32_t angle) {
  return static_cast<int32_t>(std::lrint(static_cast<double>(a) + static_cast<double>(b) * TableCos(angle)));
}

int32_t AddSin(float a, float b, int32_t angle) {
  return static_cast<int32_t>(std::lrint(static_cast<double>(a) + static_cast<double>(b) * TableSin(angle)));
}

Vec3i PolarOffset3D(int32_t distance, int32_t heading, int32_t pitch) {
  const float horizontal = static_cast<float>(distance) * TableCos(pitch);
  // The distance is negated because up is negative y: distance 1000 at pitch 1024 gives y = -1000
  // and almost no horizontal part.
  return Vec3i{AddSin(0, horizontal, heading), AddSin(0, static_cast<float>(-distance), pitch),
               AddCos(0, horizontal, heading)};
}

Vec3i PolarOffset(const Vec3i& base, int32_t distance, int32_t angle) {
  return Vec3i{AddSin(float(base.x), float(distance), angle), base.y,
               AddCos(float(base.z), float(distance), angle)};
}

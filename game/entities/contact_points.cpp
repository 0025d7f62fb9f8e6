/*
 * Works out where an object meets the ground around its centre and how high the ground is there.
 * Start chooses the layout, Place turns it to the current heading, and UpdateHeights lowers the
 * stored heights polygon by polygon. RefreshDue clears those heights when a new round is due, so
 * the polygons have to be fed in again afterwards. GroundPitch, EmitExhaust and GroundPoint read
 * the result, and a height of kNoContactHeight means no ground was found.
 */
#include "game/entities/contact_points.h"

#include <cmath>

#include "game/world/entity_manager.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "obj3d/world_polygon_view.h"

void ContactPoints::Start(int32_t objectKind, bool localPlayer) {
  *this = ContactPoints{};
  switch (objectKind) {
    case E_HTANK: radius = 1000; pointCount = 4; spread = 512; break;
    case E_HFREIGHT: radius = 6000; pointCount = 4; spread = 341; break;
    case E_QUARNPOD: radius = 2000; isLocalPlayer = localPlayer ? 1 : 0; break;
    default: break;
  }
}

bool ContactPoints::Place(int32_t speed, int32_t heading) {
  // Returns false when nothing changed, so the trigonometry is skipped. Speed serves only as part
  // of this test and does not affect the positions.
  if (speed == lastSpeed && heading == lastHeading) return false;
  lastSpeed = speed;
  lastHeading = heading;
  probeX[1] = 200 * TableSin(heading);
  probeZ[1] = 200 * TableCos(heading);
  probeX[0] = 300 * TableSin(heading + angleOffset);
  probeZ[0] = 300 * TableCos(heading + angleOffset);
  if (pointCount == 1) {
    pointX[0] = radius * TableSin(heading + angleOffset);
    pointZ[0] = radius * TableCos(heading + angleOffset);
  } else {
    // Two points lie at the heading minus and plus the spread, and adding 2048, half a turn,
    // mirrors them to the rear.
    const int32_t angles[4] = {heading - spread, heading + spread, heading - spread + 2048,
                               heading + spread + 2048};
    for (int32_t i = 0; i < 4; ++i) {
      pointX[i] = radius * TableSin(angles[i]);
      pointZ[i] = radius * TableCos(angles[i]);
    }
  }
  return true;
}

// Builds on the heading kept by the last Place, but with angleOffset rather than spread. An index
// outside 0 to 3 gives the zero vector.
Vec3i ContactPoints::Offset(int32_t which) const {
  int32_t angle;
  switch (which) {
    case 0: angle = lastHeading - angleOffset; break;
    case 1: angle = lastHeading + angleOffset; break;
    case 2: angle = lastHeading + angleOffset - 2048; break;
    case 3: angle = lastHeading - angleOffset - 2048; break;
    default: return Vec3i{};
  }
  return Vec3i{static_cast<int32_t>(std::lround(radius * TableSin(angle))), 0,
               static_cast<int32_t>(std::lround(radius * TableCos(angle)))};
}

// Counts how many edges a ray along x crosses; an odd count means inside. The division cannot be
// by zero, because the first test passes only when the two corners differ in z.
bool ContactPoints::InsidePolygon(const WorldPolygon& polygon, float x, float z) {
  const int32_t n = PolygonCornerCount(polygon.flags);
  bool inside = false;
  for (int32_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec3& a = polygon.corners[i];
    const Vec3& b = polygon.corners[j];
    if ((a.z > z) != (b.z > z) && x < (b.x - a.x) * (z - a.z) / (b.z - a.z) + a.x) inside = !inside;
  }
  return inside;
}

void ContactPoints::UpdateHeights(int32_t x, int32_t, int32_t z, const WorldPolygon& polygon) {
  // The plane through the first three corners.
  const Vec3& a = polygon.corners[0];
  const Vec3& b = polygon.corners[1];
  const Vec3& c = polygon.corners[2];
  const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  if (ny == 0) return;  // a wall has no height under a point
  for (int32_t i = 0; i < pointCount; ++i) {
    const float px = static_cast<float>(x) + pointX[i];
    const float pz = static_cast<float>(z) + pointZ[i];
    if (!InsidePolygon(polygon, px, pz)) continue;
    // Solves the plane equation for y at the point. On level ground nx and nz are 0 and the result
    // is simply a.y.
    const float h = a.y - (nx * (px - a.x) + nz * (pz - a.z)) / ny;
    if (h < height[i]) height[i] = h;  // smaller y is higher ground
  }
}

bool ContactPoints::RefreshDue() {
  if (!refreshEnabled) return false;
  // With a reload of 3, every third call returns true; a reload of 1 or less makes each call do
  // so.
  if (--refreshCount >= 1) return false;
  refreshCount = refreshReload;
  height[0] = kNoContactHeight;
  if (pointCount > 1) {
    for (int32_t i = 1; i < kMaxContactPoints; ++i) height[i] = kNoContactHeight;
  }
  return true;
}

int32_t ContactPoints::GroundPitch(int32_t y) {
  // Without ground under the first point the last pitch is kept, so the object does not snap level
  // over a gap.
  if (height[0] >= kNoContactHeight) return cachedPitch;
  if (y == cachedInput && height[0] == cachedHeight) return cachedPitch;
  cachedInput = y;
  cachedHeight = height[0];
  cachedPitch = Atan2Angle(static_cast<float>(y) - height[0], radius);
  return cachedPitch;
}

void ContactPoints::EmitExhaust(const Vec3i& position) const {
  for (int32_t i = 0; i < pointCount; ++i) {
    // A point with no ground found smokes at the object's own height.
    const int32_t y = height[i] < kNoContactHeight ? static_cast<int32_t>(height[i]) : position.y;
    SpawnSmoke(E_EXHAUST1, position.x + static_cast<int32_t>(pointX[i]), y,
               position.z + static_cast<int32_t>(pointZ[i]), 0);
  }
}

bool ContactPoints::GroundPoint(const Vec3i& position, Vec3i* out) const {
  if (height[0] >= kNoContactHeight) return false;
  *out = Vec3i{position.x + static_cast<int32_t>(pointX[0]), static_cast<int32_t>(height[0]),
               position.z + static_cast<int32_t>(pointZ[0])};
  return true;
}

void ContactPoints::Reset(int32_t newAngleOffset, int32_t newRadius) {
  for (float& h : height) h = kNoContactHeight;
  // Values that an ordinary speed and heading do not match, so the next Place recomputes the
  // points with the new offset and radius.
  lastSpeed = INT32_MAX;
  lastHeading = INT32_MAX;
  angleOffset = newAngleOffset;
  radius = static_cast<float>(newRadius);
}

// Answers 3 for the centre, 1 or 2 for the probes that Place set 300 and 200 units out, and 0 for
// none. The centre is tested first and wins; the probes share its height y. The limit of 100 is a
// true distance only if n has unit length.
int32_t GameObject::ContactPointOnPlane(int32_t x, int32_t y, int32_t z, const float n[3], float d) const {
  auto near = [&](float px, float pz) {
    return std::fabs(n[0] * px + n[1] * static_cast<float>(y) + n[2] * pz + d) < 100;
  };
  const float cx = static_cast<float>(x);
  const float cz = static_cast<float>(z);
  if (near(cx, cz)) return 3;
  if (!contactPoints) return 0;
  if (near(cx + contactPoints->probeX[0], cz + contactPoints->probeZ[0])) return 1;
  if (near(cx + contactPoints->probeX[1], cz + contactPoints->probeZ[1])) return 2;
  return 0;
}

// Ground probes: not built yet (the probes only notice a change of speed or heading).
#include "game/entities/contact_points_seam.h"

void ContactPoints::Start(int32_t objectKind, bool localPlayer) {
  *this = ContactPoints{};
  kind = objectKind;
  isLocalPlayer = localPlayer;
}

bool ContactPoints::Place(int32_t speed, int32_t heading) {
  if (speed == lastSpeed && heading == lastHeading) return false;
  lastSpeed = speed;
  lastHeading = heading;
  return true;
}

int32_t ContactPoints::GroundPitch(int32_t) { return 0; }

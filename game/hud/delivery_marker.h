// The marker of a delivery request of the local team: a marker effect standing at the drop
// point until the delivery arrives, so the player sees where it will come down (and a drop
// beacon is not set up on top of it).
#pragma once
#include <cstdint>

struct Effect;

struct DeliveryMapMarker {
  Effect* effect = nullptr;  // null when the effect pool was empty
  int32_t kind = 0;          // the marker effect's kind
  int32_t x = 0, z = 0;
};

// The marker effect kind of a delivered kind: towers E_MARKER1, modules E_MARKER2, units
// E_MARKER3.
int32_t DeliveryMarkerKind(int32_t deliveredKind);
// A marker for a delivered kind at the drop point (x, z), at the ground height there.
DeliveryMapMarker* CreateDeliveryMapMarker(int32_t kind, int32_t x, int32_t z);
// Ends the marker's effect and frees the marker (null does nothing).
void FreeDeliveryMapMarker(DeliveryMapMarker* marker);

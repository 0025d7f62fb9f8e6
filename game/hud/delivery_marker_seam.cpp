// The map's delivery markers are not built yet: no marker is made.
#include "game/hud/delivery_marker_seam.h"

DeliveryMapMarker* CreateDeliveryMapMarker(int32_t, int32_t, int32_t) { return nullptr; }
void FreeDeliveryMapMarker(DeliveryMapMarker*) {}

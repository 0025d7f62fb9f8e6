// The map marker of a delivery request of the local team, as the transports use it.
#pragma once
#include <cstdint>

struct DeliveryMapMarker;

// The marker of a kind at a drop point; null while the map is not built.
DeliveryMapMarker* CreateDeliveryMapMarker(int32_t kind, int32_t x, int32_t z);
void FreeDeliveryMapMarker(DeliveryMapMarker* marker);

// Delivery requests.
#pragma once
#include <cstdint>

// Asks for a delivery of one module to the local walker; true when the request was taken.
bool RequestModuleDelivery(int32_t kind);

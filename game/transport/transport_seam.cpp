// Transport requests: not built yet (no request is ever taken).
#include "game/transport/transport_seam.h"

bool RequestModuleDelivery(int32_t) { return false; }

// Transport requests are not built yet: the list is never made.
#include "game/transport/transport_list_seam.h"

void CreateTransportList() {}
void FreeTransportList() {}

// Commands of a mission script to the in-game mesh objects (the destructible groups of the
// world mesh), by mesh id.
#pragma once
#include <cstdint>

// The in-game mesh object (kind E_XMESH) of the group numbered meshId carries out the command:
// a conversion kind (E_HANDOFGOD, E_SHIELDBARRIER, E_SPIRE1..E_SPIRE3) turns it into that kind
// with sub-kind a and owner b (Structure::Convert); any other kind leaves it as it is. Returns
// the object's id, so that the script can address it; 0 when no mesh object has that id.
int32_t MeshObjectCommand(int32_t command, int32_t kind, int32_t a, int32_t meshId, int32_t b);

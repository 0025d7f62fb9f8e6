/*
 * Walks the structure pool to the first E_XMESH object of the group, converts it if the kind
 * allows, and returns its id either way.
 */
#include "game/structures/mesh_object_command.h"

#include "game/world/entity_manager.h"
#include "game/world/structure.h"
#include "inc/kinds/kind_names.h"

namespace {

// The range test relies on the spire kinds being consecutive.
bool IsConversionKind(int32_t kind) {
  return kind == E_HANDOFGOD || kind == E_SHIELDBARRIER || (kind >= E_SPIRE1 && kind <= E_SPIRE3);
}

}  // namespace

int32_t MeshObjectCommand(int32_t, int32_t kind, int32_t a, int32_t meshId, int32_t b) {
  EntityPools* pools = Entities();
  if (!pools) return 0;
  for (Structure* s = pools->structures.head; s; s = pools->structures.Next(s)) {
    if (s->kind != E_XMESH || s->Group() != meshId) continue;
    if (IsConversionKind(kind)) s->Convert(kind, a, b);
    return s->id;
  }
  return 0;
}

/*
 * Puts objects into the world by kind and settles delivery requests, module pickups and
 * explosions. CreateEntityAt turns the wanted kind into the arguments of CreateEntityByKind.
 * RequestDelivery is a chain of checks that change nothing; a request that passes them all leaves
 * as a network action, a module added straight to the pod or a transport order. Network play and
 * the game value god decide which checks and which way out apply.
 */
#include "game/entities/entity_create.h"

#include "game/ai/ground_queries.h"
#include "game/config/game_values.h"
#include "game/inventory/inventory.h"
#include "game/kinds/kind_descriptions.h"
#include "game/kinds/module_info.h"
#include "game/messages/game_messages.h"
#include "game/net/net_play.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/pods/speed_controller.h"
#include "game/script/script_handle.h"
#include "game/sound/sound_effects.h"
#include "game/towers/tower_list.h"
#include "game/transport/transport_manager.h"
#include "game/world/entity_manager.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/random.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"

namespace {

constexpr int32_t kRefusedSound = 80;
constexpr int32_t kMaxTeamTowers = 32;
constexpr int32_t kRobotDropDistance = 3000;
constexpr int32_t kDeliveryAction = 9;

// The ranges rest on the order of the kind constants: a kind inserted between two ends counts as a
// unit and has its drop point tested as one.
bool IsUnitKind(int32_t kind) {
  return kind == E_RAVEN || kind == E_HTANK || (kind >= E_BASED && kind <= E_TRANSPORT) ||
         kind == E_SPACESHIP || (kind >= E_HFREIGHT && kind <= E_DROPSHIP);
}

bool IsTowerKind(int32_t kind) { return kind >= E_TOWER && kind <= E_SHIELDTOWER; }

// Tells the local player why a request was refused.
struct Refusal {
  bool local;
  // The result is false in every case, so a caller can give the reason and refuse in one return
  // statement.
  bool Say(const char* text, bool withSound) const {
    if (local) {
      DisplayMessage(text);
      if (withSound) PlaySoundById(kRefusedSound, 127);
    }
    return false;
  }
};

}  // namespace

// The variant takes the top two bits and the team the lower 30: team 3 gives 0x40000003 for
// E_MEGATOWER and 0xC0000003 for E_SHIELDTOWER.
int32_t TowerExtraValue(int32_t kind, int32_t team) {
  const uint32_t base = static_cast<uint32_t>(team) & 0x3FFFFFFFu;
  switch (kind) {
    case E_MEGATOWER: return static_cast<int32_t>(base | 0x40000000u);
    case E_LEECHTOWER: return static_cast<int32_t>(base | 0x80000000u);
    case E_SHIELDTOWER: return static_cast<int32_t>(base | 0xC0000000u);
    default: return team;
  }
}

int32_t CreateEntityAt(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t team) {
  LogPrint("Creating %s at %d,%d,%d\n", KindName(kind), x, y, z);
  // The three variants exist in the world as E_TOWER; only the extra value tells them apart.
  if (kind == E_MEGATOWER || kind == E_LEECHTOWER || kind == E_SHIELDTOWER) {
    return CreateEntityByKind(E_TOWER, NULLTYPE, -1, x, y, z, 0, 0, 0, -1, TowerExtraValue(kind, team), team);
  }
  // These kinds become an E_MODULE object that carries the kind as its second argument and the
  // module's count as its extra value.
  if (kind >= 37 && kind <= 103) {
    const ModuleInfo info(kind);
    if (!info.orderable) return 0;
    return CreateEntityByKind(E_MODULE, kind, -1, x, y, z, quarn::rand() % 4096, 0, 0, -1, info.count, team);
  }
  return CreateEntityByKind(kind, NULLTYPE, -1, x, y, z, 0, 0, 0, -1, team, team);
}

int32_t CreateAtPlayer(int32_t kind) {
  PodObject* pod = GetPlayerPod();
  if (!pod) return -1;
  return CreateEntityByKind(kind, NULLTYPE, -1, pod->position.x, pod->position.y, pod->position.z,
                            0, 0, 40, -1, pod->team, pod->team);
}

bool RequestDelivery(int32_t kind, int32_t requesterId) {
  // 1.
  PodObject* pod = FindPod(requesterId);
  if (!pod) return false;
  const Refusal refuse{pod->isLocalPlayer != 0};
  const int32_t team = pod->TeamIndex();
  // 2.
  Vec3i drop;
  bool freeDelivery = false;
  if (pod->isLocalPlayer) {
    if (!GetDropPoint(&drop)) return refuse.Say("Bad drop point.", true);
    freeDelivery = !Multiplayer && Values.god != 0;
  } else {
    drop = pod->PointAhead(kRobotDropDistance, 0);
  }
  // 3.
  if (!Multiplayer) {
    // A missing inventory counts as nothing held. Passing this check also means the inventory
    // exists when a free delivery removes from it below.
    const InventoryEntry* held = TheInventory() ? TheInventory()->Find(kind, team, 0) : nullptr;
    if (!held || held->quantity <= 0) return refuse.Say("Item not available for delivery.", true);
  }
  // 4.
  bool item = false;
  if (IsUnitKind(kind)) {
    if (!GroundDropPointBlocked(drop.x, drop.z)) return refuse.Say("Bad drop point.", true);
  } else if (IsTowerKind(kind)) {
    if (!Multiplayer) {
      if (!GroundDropPointBlocked(drop.x, drop.z)) return refuse.Say("Bad drop point.", true);
      if (TowerCount(team) >= kMaxTeamTowers) return refuse.Say("No towers left.", true);
      // The distance is compared squared, in 64 bits: a tower_spacing of 20000 gives 80000, whose
      // square of 6.4 billion would not fit in int32.
      const int64_t spacing = static_cast<int64_t>(Values.tower_spacing) * 4;
      if (AnyTowerWithin(drop.x, drop.z, spacing * spacing)) {
        return refuse.Say("Bad drop point, too close to existing tower.", true);
      }
    }
  } else {
    item = true;
  }
  // 5.
  const ModuleInfo info(kind);
  if (Multiplayer && info.artifact) return refuse.Say("Cannot request artifacts.", false);
  if (!info.text) return refuse.Say("Invalid module request.", false);
  // 6.
  if (Multiplayer) {
    // In network play the request only goes out as an action; no stock is taken and no transport
    // is ordered here.
    if (pod->isLocalPlayer) SendAction(kDeliveryAction, kind);
  } else if (freeDelivery && item) {
    TheInventory()->Remove(kind, team, 1, 0);
    AddModuleToPod(pod->id, -1, kind, 0);
  } else {
    // Only x and z of the drop point are passed on; the height is given as 0.
    RequestTransport(kind, team, pod->id, Vec3i{drop.x, 0, drop.z});
  }
  return true;
}

bool RequestModuleDelivery(int32_t kind) { return RequestDelivery(kind, -1); }

void PickUpModule(int32_t walkerId, int32_t moduleId, int32_t moduleKind, int32_t flags) {
  SendToId(moduleId, MSG_DESTROY, -1);
  if (moduleKind != M_RAPIDFIRE) AddModuleToPod(walkerId, -1, moduleKind, flags);
  // The script hears of the pickup for each module kind, also for M_RAPIDFIRE, which is not added
  // to the pod.
  if (ScriptHandle > 0) SendToObject(ScriptHandle, MSG_PICKUPMOD, walkerId, moduleKind);
}

void SpawnExplosion(int32_t kind, int32_t objectId, int32_t ownerId, int32_t x, int32_t y, int32_t z) {
  const PodObject* owner = FindPodById(ownerId);
  // Only the machine whose local player owns the blast announces it; the force below is created
  // either way.
  if (Multiplayer && owner && owner->isLocalPlayer) SendExplosion(objectId, x, y, z);
  // LocalExplosion: the blast acts on everything in range at once and is released.
  EForce force(kind, ownerId, x, y, z, objectId);
}

void GameObject::Explode() {
  // A bullet or module explodes as its subKind, because its own kind only names the family.
  const int32_t blastKind = (kind == E_BULLET || kind == E_MODULE) ? subKind : kind;
  SpawnExplosion(blastKind, id, ownerId, position.x, position.y, position.z);
}

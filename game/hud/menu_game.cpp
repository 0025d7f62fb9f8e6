/*
 * Passes the command menu's questions and orders on to the game's global functions and variables,
 * through an object that keeps no data of its own. The radio calls also translate: team and target
 * records become RadioRecipient entries, and points become integer message arguments.
 * GameMenuCalls hands every caller the same instance.
 */
#include "game/hud/menu_game.h"

#include "game/ai/ground_grid.h"
#include "game/config/game_values.h"
#include "game/console/module_packages.h"
#include "game/entities/entity_create.h"
#include "game/hud/hud_interface.h"
#include "game/inventory/inventory.h"
#include "game/messages/game_messages.h"
#include "game/messages/key_commands.h"
#include "game/messages/player_target.h"
#include "game/object/id_map.h"
#include "game/object/message_dispatch.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "inc/math/vec3i.h"
#include "inc/startup/mission_state.h"

namespace {

// Packs the address of the point, not its coordinates, into the argument; a null pointer becomes
// kNoArg.
intptr_t PointArg(const Vec3i* point) { return point ? reinterpret_cast<intptr_t>(point) : kNoArg; }

// A walker's podName wins over the object's name, and with neither the name stays empty. The
// withheld flag keeps its default of 0 here, whereas ListTeamPods fills it from the record.
RadioRecipient FromTarget(const TargetInfo& t) {
  RadioRecipient r;
  r.id = t.id;
  r.handle = t.handle;
  if (t.walker) r.name = t.walker->podName;
  else if (t.object && t.object->name) r.name = t.object->name;
  return r;
}

// The leading :: matters where a method shares its name with a global function: without it,
// RequestDelivery would call itself without end.
class GameCalls : public MenuGame {
 public:
  bool Multiplayer() override { return ::Multiplayer != 0; }
  int God() override { return Values.god; }
  int PlayerId() override { return LocalPlayerId; }
  int TargetId() override { return PlayerTargetId; }
  int InventoryCount(int kind) override {
    // A missing inventory and a kind with no entry both count as 0.
    const InventoryEntry* held = TheInventory() ? TheInventory()->Find(kind, LocalTeamIndex, 0) : nullptr;
    return held ? held->quantity : 0;
  }
  int GameKeyCommand(int key) override { return ::GameKeyCommand(key); }
  void RequestDelivery(int kind, int requesterId) override { ::RequestDelivery(kind, requesterId); }
  // The packages are always the local walker's.
  void RequestModulePackage(int, int package) override { ::RequestModulePackage(package); }
  void SaveModulePackage(int, int package) override { ::SaveModulePackage(package); }
  void SendScriptEvent(int code) override { ::SendScriptEvent(code); }
  // Both the loop and the result stop at kMaxRecipients, so the count never exceeds the entries
  // written: 20 pods would fill 16 and return 16. A record without a walker gets an empty name.
  int ListTeamPods(RadioRecipient out[kMaxRecipients]) override {
    TeamPodRecord pods[kMaxTeamPods];
    const int n = ::ListTeamPods(pods);
    for (int i = 0; i < n && i < kMaxRecipients; ++i) {
      out[i] = RadioRecipient{pods[i].id, pods[i].handle, pods[i].walker ? pods[i].walker->podName : "",
                              pods[i].cleared};
    }
    return n < kMaxRecipients ? n : kMaxRecipients;
  }
  bool LookupTargetInfo(int id, RadioRecipient* out) override {
    TargetInfo info;
    // On failure the caller's recipient is left as it was.
    if (!::LookupTargetInfo(id, &info)) return false;
    *out = FromTarget(info);
    return true;
  }
  bool GetDropPoint(Vec3i* out) override { return ::GetDropPoint(out); }
  bool GetActiveWaypoint(Vec3i* out) override { return ::GetActiveWaypoint(out); }
  int32_t GroundHeightAt(int32_t x, int32_t z) override { return ::GroundHeightAt(x, z); }
  void SendToObject(int handle, int code, int subject, const Vec3i* point) override {
    ::SendToObject(handle, code, subject, PointArg(point));
  }
  void SendToId(int id, int code, int subject, const Vec3i* point) override {
    ::SendToId(id, code, subject, PointArg(point));
  }
  void HighlightMenuRow(int row) override { MessageHudSetHighlight(row); }
};

}  // namespace

// The instance is built on the first call and lasts until the program ends, so callers may keep
// the reference.
MenuGame& GameMenuCalls() {
  static GameCalls calls;
  return calls;
}

// The mission script's services, answered by the game's own operations.
#include <cstdio>

#include "game/ai/awareness.h"
#include "game/console/console.h"
#include "game/events/timed_events.h"
#include "game/inventory/inventory.h"
#include "game/messages/game_messages.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_dispatch.h"
#include "game/pods/pod_manager.h"
#include "game/script/script_services.h"
#include "game/sound/sound_effects.h"
#include "game/structures/mesh_object_command.h"
#include "game/world/entity_manager.h"
#include "game/world/game_object.h"
#include "inc/startup/fatal_stop.h"
#include "obj3d/render_settings.h"

namespace {

// Holds no state: each method hands its arguments to a game function or global, so the script code
// depends only on the ScriptServices interface. The leading :: matters where the names match,
// since without it the method would find itself first and call itself without end.
class GameServices final : public ScriptServices {
 public:
  ObjectHandle AllocHandle(int32_t type, void* object) override { return ::AllocHandle(type, object); }
  void FreeHandle(ObjectHandle handle) override { ::FreeHandle(handle); }

  int32_t AddRobot(const Vec3i& at, const char* name, int32_t team, int32_t kind) override {
    return ::AddRobot(at, name, team, kind);
  }
  int32_t CreateEntityByKind(int32_t kind, int32_t subKind, int32_t id, int32_t x, int32_t y,
                             int32_t z, int32_t a, int32_t b, int32_t c, int32_t owner,
                             int32_t flags, int32_t value) override {
    return ::CreateEntityByKind(kind, subKind, id, x, y, z, a, b, c, owner, flags, value);
  }
  // Turns the record pointer into a yes or no plus a handle. For an unknown id the result is false
  // and *handle is left as it was, so callers must test the result first.
  bool LookupId(int32_t id, ObjectHandle* handle) override {
    const IdRecord* record = ::LookupId(id);
    if (!record) return false;
    *handle = record->handle;
    return true;
  }
  intptr_t SendToObject(ObjectHandle handle, int32_t code, intptr_t a1, intptr_t a2, intptr_t a3,
                        intptr_t a4, intptr_t a5, intptr_t a6) override {
    return ::SendToObject(handle, code, a1, a2, a3, a4, a5, a6);
  }
  intptr_t SendToId(int32_t id, int32_t code, intptr_t a1, intptr_t a2) override {
    return ::SendToId(id, code, a1, a2);
  }
  // Copies the position out, so the caller keeps no pointer into the object. When the handle leads
  // to no GameObject, *at stays unwritten.
  bool ObjectPosition(ObjectHandle handle, Vec3i* at) override {
    const GameObject* object = PhysicsOf(handle);
    if (!object) return false;
    *at = object->position;
    return true;
  }
  void QueryObjectsInRange(ObjectHandle receiver, const Vec3i& at, int32_t range,
                           uint32_t flags) override {
    ::QueryObjectsInRange(receiver, at, range, flags, kNoArg);
  }
  // The reported value is a GameObject address carried as an integer. Zero and kNoArg mean no
  // object and are turned away before the cast; anything else is read as an object, so it must be
  // the address of one that still exists. The key that comes back is the object's subKind.
  bool DescribeReported(intptr_t reported, int32_t* kind, int32_t* team, int32_t* key) override {
    if (reported == 0 || reported == kNoArg) return false;
    const GameObject* object = reinterpret_cast<const GameObject*>(reported);
    *kind = object->kind;
    *team = object->team;
    *key = object->subKind;
    return true;
  }

  // Seconds, not hours: the script's ET_CLOCK request multiplies by 3600 before it calls this.
  void SetTimeOfDay(int32_t seconds) override { TimeOfDay = seconds; }
  void PlayMultimediaSound(const char* name, bool exclusive, int32_t volume) override {
    ::PlayMultimediaSound(name, exclusive, volume);
  }
  void DisplayMessage(const char* text) override { ::DisplayMessage(text); }
  void ShowIncomingText(int32_t senderId, const char* text) override {
    ::ShowIncomingText(senderId, text);
  }
  bool ConsoleCommand(const char* line) override { return ::ConsoleCommand(line); }
  void AddInvFileLine(const char* text) override { ::AddInvFileLine(text); }
  void AddModuleLineByName(const char* text) override { ::AddModuleLineByName(text); }
  void RegisterPlayerWithScript() override { ::RegisterPlayerWithScript(); }
  int32_t AddTimedEvent(int32_t delay, ObjectHandle handle, intptr_t first, intptr_t second) override {
    return ::AddTimedEvent(delay, handle, first, second);
  }
  bool CancelTimedEvent(int32_t eventId) override { return ::CancelTimedEvent(eventId); }
  int32_t MeshObjectCommand(int32_t command, int32_t kind, int32_t a, int32_t meshId,
                            int32_t b) override {
    return ::MeshObjectCommand(command, kind, a, meshId, b);
  }
  // Without an inventory the item is dropped silently, and the caller is not told.
  void InventoryAddItem(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override {
    if (Inventory* inventory = TheInventory()) inventory->AddItem(a, b, c, d, e);
  }
  int32_t AddScriptMenuItem(const char* text, int32_t value) override {
    return ::AddScriptMenuItem(text, value);
  }
  void RemoveScriptMenuItem(int32_t id) override { ::RemoveScriptMenuItem(id); }
  void GameOverMessage(int32_t code, intptr_t value, const char* text) override {
    ::GameOverMessage(code, value, text);
  }
  // The text goes in as an argument and not as the format, so a percent sign in a script's text is
  // printed as it stands.
  void LogPrint(const char* text) override { ::LogPrint("%s", text); }
};

}  // namespace

// The single instance is built on the first call and lives until the program ends, so a
// MissionScript may keep the reference for its whole life.
ScriptServices& GameScriptServices() {
  static GameServices services;
  return services;
}

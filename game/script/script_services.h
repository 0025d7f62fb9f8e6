// What the mission script object asks of the game, by the game's own operation names. The
// game's implementation (GameScriptServices) calls the real operations; tests record them.
#pragma once
#include <cstdint>

#include "game/object/object_message.h"
#include "inc/math/vec3i.h"

class ScriptServices {
 public:
  virtual ~ScriptServices() = default;

  // Object handles of the script object itself.
  virtual ObjectHandle AllocHandle(int32_t handlerType, void* object) = 0;
  virtual void FreeHandle(ObjectHandle handle) = 0;

  // Objects: creation, the id map and messages.
  virtual int32_t AddRobot(const Vec3i& at, const char* name, int32_t team, int32_t kind) = 0;
  virtual int32_t CreateEntityByKind(int32_t kind, int32_t subKind, int32_t id, int32_t x,
                                     int32_t y, int32_t z, int32_t a, int32_t b, int32_t c,
                                     int32_t owner, int32_t flags, int32_t value) = 0;
  // The handle of a live object's id; false when the id map does not know it.
  virtual bool LookupId(int32_t id, ObjectHandle* handle) = 0;
  virtual intptr_t SendToObject(ObjectHandle handle, int32_t code, intptr_t a1 = kNoArg,
                                intptr_t a2 = kNoArg, intptr_t a3 = kNoArg, intptr_t a4 = kNoArg,
                                intptr_t a5 = kNoArg, intptr_t a6 = kNoArg) = 0;
  virtual intptr_t SendToId(int32_t id, int32_t code, intptr_t a1, intptr_t a2) = 0;
  // The object's position; false when no object has the handle.
  virtual bool ObjectPosition(ObjectHandle handle, Vec3i* at) = 0;
  // MSG_INRANGE to the receiver for every object the search flags select within the range.
  virtual void QueryObjectsInRange(ObjectHandle receiver, const Vec3i& at, int32_t range,
                                   uint32_t flags) = 0;
  // Kind, team and key (sub-kind) of an object reported by MSG_INRANGE; false when none.
  virtual bool DescribeReported(intptr_t reported, int32_t* kind, int32_t* team, int32_t* key) = 0;

  // Game state, sound, text and menus.
  virtual void SetTimeOfDay(int32_t seconds) = 0;
  virtual void PlayMultimediaSound(const char* name, bool exclusive, int32_t volume) = 0;
  virtual void DisplayMessage(const char* text) = 0;
  virtual void ShowIncomingText(int32_t senderId, const char* text) = 0;
  virtual bool ConsoleCommand(const char* line) = 0;
  virtual void AddInvFileLine(const char* text) = 0;
  virtual void AddModuleLineByName(const char* text) = 0;
  virtual void RegisterPlayerWithScript() = 0;
  virtual int32_t AddTimedEvent(int32_t delay, ObjectHandle handle, intptr_t first,
                                intptr_t second) = 0;
  virtual bool CancelTimedEvent(int32_t eventId) = 0;
  virtual int32_t MeshObjectCommand(int32_t command, int32_t kind, int32_t a, int32_t meshId,
                                    int32_t b) = 0;
  virtual void InventoryAddItem(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) = 0;
  virtual int32_t AddScriptMenuItem(const char* text, int32_t value) = 0;
  virtual void RemoveScriptMenuItem(int32_t id) = 0;
  virtual void GameOverMessage(int32_t code, intptr_t value, const char* text) = 0;
  virtual void LogPrint(const char* text) = 0;
};

// The game's own services.
ScriptServices& GameScriptServices();

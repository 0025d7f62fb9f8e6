// The mission's script object: the script machine with its four host operations answered by
// the game. Created at mission load in single-player, loaded, started once, ticked every game
// second while active, fed events from object messages and the command menu, destroyed at
// shutdown.
#pragma once
#include <cstdint>
#include <optional>

#include "game/containers/id_memory.h"
#include "game/object/object_message.h"
#include "game/script/script_handle.h"
#include "game/script/script_services.h"
#include "game/script/vkl_script.h"

class MissionScript : public VKLScript {
 public:
  explicit MissionScript(ScriptServices& services = GameScriptServices());
  ~MissionScript() override;

  // Takes the script's handle (handler type MSG_SCRIPT, also kept in ScriptHandle), then loads
  // "<name>.vkx"; false on failure.
  bool Load(const char* name);
  // The same for a compiled script held in memory (tests, the fuzz target).
  bool LoadImage(const char* fileName, const uint8_t* data, size_t size);
  // Delivers the start event; the tick counter starts again at 0. Returns the script handle.
  ObjectHandle Start();
  // Once a game second: while active, the tick event with the running count.
  void Tick();
  // A script item of the command menu was chosen.
  void SendEvent(int32_t value);
  // The receiver of object messages sent to the script handle.
  intptr_t HandleMessage(int32_t message, intptr_t a1, intptr_t a2, intptr_t a3);
  // The mission has ended: the script is finished (inactive) and its end-game results are
  // handed to the results file.
  void EndMission();

  // The player's team (header value A, 0..3) and the map type (header value B, a known map
  // 1..23) from the loaded script; none when the value is out of range.
  std::optional<int> Team() const;
  std::optional<int> MapType() const;

  bool IsActive() const { return active_; }
  int32_t TickCount() const { return ticks_; }
  ObjectHandle Handle() const { return handle_; }
  // The handle remembered for an object id; false when the script does not know the id.
  bool Recall(int32_t id, ObjectHandle* handle) const;

  // Host operations.
  int32_t CreateObject(int32_t kind, int32_t unused, int32_t x, int32_t y, int32_t z,
                       const char* name, int32_t team) override;
  int32_t DestroyObject(int32_t id) override;
  int32_t Query(int32_t request, intptr_t a1 = -1, intptr_t a2 = -1, intptr_t a3 = -1,
                intptr_t a4 = -1, intptr_t a5 = -1, intptr_t a6 = -1) override;
  void GameOver(const char* text, int32_t code) override;

  // The message that request's object receives: MSG_SCRIPTEVENT, MSG_QUERY, or -1 for the
  // requests the host carries out itself.
  static int32_t RequestMessage(int32_t request);

 private:
  void TakeHandle();
  // The id remembered with its handle when the game's id map knows it.
  void RememberId(int32_t id);
  intptr_t SendTo(int32_t id, const char* failText, int32_t code, intptr_t a1 = kNoArg,
                  intptr_t a2 = kNoArg, intptr_t a3 = kNoArg, intptr_t a4 = kNoArg,
                  intptr_t a5 = kNoArg, intptr_t a6 = kNoArg);
  int32_t RangeSearch(int32_t team, int32_t kind, int32_t key, const Vec3i& at, int32_t range);
  void Log(const char* format, int32_t id);

  ScriptServices& services_;
  bool active_ = false;
  int32_t ticks_ = 0;
  ObjectHandle handle_ = -1;
  IdMemory known_;

  // The range search running now.
  bool searching_ = false;
  int32_t matches_ = 0;
  int32_t searchKind_ = 0, searchKey_ = 0, searchTeam_ = 0;
};

// The script handle's receiver, installed for handler type MSG_SCRIPT.
void RegisterMissionScriptHandler();

// The mission's script object while one is loaded, else null.
MissionScript* CurrentMissionScript();
// A script item of the command menu was chosen: the value goes to the current script.
void ScriptSendEvent(int32_t value);
// The mission has ended: the current script is finished and its results published.
void ScriptEndMission();

// Game services for the mission script that record every call in a compact text form and
// answer from small tables: an id map, results by message code, and the objects a range
// search reports.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/object/message_codes.h"
#include "game/script/mission_script.h"
#include "game/script/script_services.h"
#include "inc/math/point_list.h"

// Most services append one text to calls, so tests can compare order and arguments together.
// LookupId, ObjectPosition and DescribeReported leave no trace there, and LogPrint writes to log
// instead. QueryObjectsInRange and RegisterPlayerWithScript call back into script before they
// return, so script must be set for their messages to arrive.
class RecordingServices : public ScriptServices {
 public:
  // An object a range search reports (MSG_INRANGE carries its address).
  struct Reported {
    int32_t kind, team, key;
  };

  std::vector<std::string> calls;
  std::vector<std::string> log;
  // Ids missing here make LookupId fail and SendToId return 0. Creations do not enter their new
  // ids, so a test adds those it wants found.
  std::map<int32_t, ObjectHandle> idMap;        // object id -> handle
  std::map<ObjectHandle, Vec3i> positions;      // handle -> position
  std::map<int32_t, intptr_t> answers;          // message code -> result of SendToObject
  // (message code, first argument) -> result, before `answers`: one request of a code alone.
  std::map<std::pair<int32_t, intptr_t>, intptr_t> requestAnswers;
  // Overrides both answer maps, yet the message is still recorded.
  std::set<ObjectHandle> gone;                  // handles whose objects answer nothing (0)
  std::vector<Reported> inRange;                // what QueryObjectsInRange reports
  // Not owned. While null, range searches and player registration are only recorded.
  MissionScript* script = nullptr;              // receives the range reports
  // Shared by AddRobot, CreateEntityByKind and MeshObjectCommand: a robot and then an entity get
  // 200 and 201.
  int32_t nextId = 200;                         // ids the creations return
  int32_t nextTimer = 600;
  // Returned for each added item without counting up, so a test that needs two different items
  // must change it between them.
  int32_t menuItem = 1062;
  bool consoleResult = true;

  // Text of a pointer argument that the recording can print: texts quoted, the rest "ptr".
  static std::string Arg(intptr_t v) { return std::to_string(static_cast<long long>(v)); }

  ObjectHandle AllocHandle(int32_t type, void*) override {
    calls.push_back("AllocHandle(" + Arg(type) + ")");
    return 77;
  }
  void FreeHandle(ObjectHandle h) override { calls.push_back("FreeHandle(" + Arg(h) + ")"); }

  int32_t AddRobot(const Vec3i& at, const char* name, int32_t team, int32_t kind) override {
    calls.push_back("AddRobot(" + Arg(at.x) + "," + Arg(at.y) + "," + Arg(at.z) + "," +
                    (name ? name : "null") + "," + Arg(team) + "," + Arg(kind) + ")");
    return nextId++;
  }
  int32_t CreateEntityByKind(int32_t kind, int32_t subKind, int32_t id, int32_t x, int32_t y,
                             int32_t z, int32_t a, int32_t b, int32_t c, int32_t owner,
                             int32_t flags, int32_t value) override {
    calls.push_back("CreateEntityByKind(" + Arg(kind) + "," + Arg(subKind) + "," + Arg(id) + "," +
                    Arg(x) + "," + Arg(y) + "," + Arg(z) + "," + Arg(a) + "," + Arg(b) + "," +
                    Arg(c) + "," + Arg(owner) + "," + Arg(flags) + "," + Arg(value) + ")");
    return nextId++;
  }
  // On a miss the handle is left untouched, so the caller must go by the result.
  bool LookupId(int32_t id, ObjectHandle* handle) override {
    auto it = idMap.find(id);
    if (it == idMap.end()) return false;
    *handle = it->second;
    return true;
  }
  // Records first, then looks for the result in a fixed order: a handle in gone gives 0, then
  // comes the entry for code and first argument, then the entry for the code alone, and 0 if none
  // fits. The specific map must be asked first or it could not override the general one.
  intptr_t SendToObject(ObjectHandle h, int32_t code, intptr_t a1, intptr_t a2, intptr_t a3,
                        intptr_t a4, intptr_t a5, intptr_t a6) override {
    const intptr_t args[6] = {a1, a2, a3, a4, a5, a6};
    // Unused arguments are cut from the end only. With 3, kNoArg, 5 and three more kNoArg the text
    // keeps three arguments, the middle one printed as its number; a trailing 0 is a real argument
    // and stays.
    int used = 6;
    while (used > 0 && args[used - 1] == kNoArg) --used;
    std::string s = "Send(" + Arg(h) + "," + Arg(code);
    for (int i = 0; i < used; ++i) {
      // A path travels as a point list that lives as long as the call: its points are shown.
      if (i == 0 && code == MSG_SETPATH && a1 != 0 && a1 != kNoArg) {
        // The points are written out now because the list may be gone after the call, and an
        // address would differ from run to run. Two points read as points(1:2:3 4:5:6).
        const auto& list = *reinterpret_cast<const PointList*>(a1);
        s += ",points(";
        for (int32_t p = 0; p < list.count; ++p) {
          const Vec3i& v = list.points[static_cast<size_t>(p)];
          s += (p ? " " : "") + Arg(v.x) + ":" + Arg(v.y) + ":" + Arg(v.z);
        }
        s += ")";
        continue;
      }
      s += "," + Arg(args[i]);
    }
    calls.push_back(s + ")");
    if (gone.count(h)) return 0;
    auto request = requestAnswers.find({code, a1});
    if (request != requestAnswers.end()) return request->second;
    auto it = answers.find(code);
    return it == answers.end() ? 0 : it->second;
  }
  // Success depends on idMap alone; answers and gone are not consulted.
  intptr_t SendToId(int32_t id, int32_t code, intptr_t a1, intptr_t a2) override {
    calls.push_back("SendToId(" + Arg(id) + "," + Arg(code) + "," + Arg(a1) + "," + Arg(a2) + ")");
    return idMap.count(id) ? 1 : 0;
  }
  bool ObjectPosition(ObjectHandle h, Vec3i* at) override {
    auto it = positions.find(h);
    if (it == positions.end()) return false;
    *at = it->second;
    return true;
  }
  // Position, range and flags are recorded but do not filter: each entry of inRange is reported,
  // in order. The reports carry addresses of the vector's elements, so the handler must not change
  // inRange while this loop runs.
  void QueryObjectsInRange(ObjectHandle receiver, const Vec3i& at, int32_t range,
                           uint32_t flags) override {
    calls.push_back("QueryObjectsInRange(" + Arg(receiver) + "," + Arg(at.x) + "," + Arg(at.y) +
                    "," + Arg(at.z) + "," + Arg(range) + "," + Arg(flags) + ")");
    if (!script) return;
    for (const Reported& r : inRange)
      script->HandleMessage(MSG_INRANGE, reinterpret_cast<intptr_t>(&r), 0, kNoArg);
  }
  bool DescribeReported(intptr_t reported, int32_t* kind, int32_t* team, int32_t* key) override {
    // Both values mean that no object was passed, so they must be refused before the pointer is
    // read through.
    if (reported == 0 || reported == kNoArg) return false;
    const Reported* r = reinterpret_cast<const Reported*>(reported);
    *kind = r->kind;
    *team = r->team;
    *key = r->key;
    return true;
  }

  void SetTimeOfDay(int32_t seconds) override { calls.push_back("SetTimeOfDay(" + Arg(seconds) + ")"); }
  void PlayMultimediaSound(const char* name, bool exclusive, int32_t volume) override {
    calls.push_back(std::string("PlayMultimediaSound(") + name + "," + Arg(exclusive) + "," +
                    Arg(volume) + ")");
  }
  void DisplayMessage(const char* text) override { calls.push_back(std::string("DisplayMessage(") + text + ")"); }
  void ShowIncomingText(int32_t sender, const char* text) override {
    calls.push_back("ShowIncomingText(" + Arg(sender) + "," + text + ")");
  }
  bool ConsoleCommand(const char* line) override {
    calls.push_back(std::string("ConsoleCommand(") + line + ")");
    return consoleResult;
  }
  void AddInvFileLine(const char* text) override { calls.push_back(std::string("AddInvFileLine(") + text + ")"); }
  void AddModuleLineByName(const char* text) override {
    calls.push_back(std::string("AddModuleLineByName(") + text + ")");
  }
  // As the game does: the local player's id reaches the script at once (-1: no player).
  int32_t playerId = -1;
  void RegisterPlayerWithScript() override {
    calls.push_back("RegisterPlayerWithScript()");
    if (script && playerId != -1) script->HandleMessage(MSG_MYID, playerId, 0, 0);
  }
  // Nothing is scheduled: a test that wants the event to fire has to send it to the script itself.
  // Ids count up from 600, so two timers can be told apart.
  int32_t AddTimedEvent(int32_t delay, ObjectHandle h, intptr_t first, intptr_t second) override {
    calls.push_back("AddTimedEvent(" + Arg(delay) + "," + Arg(h) + "," + Arg(first) + "," +
                    Arg(second) + ")");
    return nextTimer++;
  }
  // Succeeds for unknown ids too; the recorded text shows which id was cancelled.
  bool CancelTimedEvent(int32_t id) override {
    calls.push_back("CancelTimedEvent(" + Arg(id) + ")");
    return true;
  }
  int32_t MeshObjectCommand(int32_t command, int32_t kind, int32_t a, int32_t meshId,
                            int32_t b) override {
    calls.push_back("MeshObjectCommand(" + Arg(command) + "," + Arg(kind) + "," + Arg(a) + "," +
                    Arg(meshId) + "," + Arg(b) + ")");
    return nextId++;
  }
  void InventoryAddItem(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override {
    calls.push_back("InventoryAddItem(" + Arg(a) + "," + Arg(b) + "," + Arg(c) + "," + Arg(d) +
                    "," + Arg(e) + ")");
  }
  int32_t AddScriptMenuItem(const char* text, int32_t value) override {
    calls.push_back(std::string("AddScriptMenuItem(") + text + "," + Arg(value) + ")");
    return menuItem;
  }
  void RemoveScriptMenuItem(int32_t id) override { calls.push_back("RemoveScriptMenuItem(" + Arg(id) + ")"); }
  void GameOverMessage(int32_t code, intptr_t value, const char* text) override {
    calls.push_back("GameOverMessage(" + Arg(code) + "," + Arg(value) + "," + (text ? text : "null") + ")");
  }
  // Kept apart from calls, so a log line does not disturb an expected call list.
  void LogPrint(const char* text) override { log.push_back(text); }
};

/*
 * Joins a mission script to the running game in both directions. Game messages sent to the
 * script's handle pass through the registered handler to HandleMessage, which turns them into
 * script events or updates the script's records. Requests made by the script go through Query,
 * which either forwards them to an object or calls one of the host services. Most object requests
 * work from known_, the script's own table of ids and handles, so an object must be remembered
 * before it can be addressed that way. Load or LoadImage has to come before Start, because loading
 * takes the handle that Start returns and that timers and range searches report to.
 */
#include "game/script/mission_script.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "game/ai/search_flags.h"
#include "game/entities/entity_create.h"
#include "game/inventory/inventory.h"
#include "game/messages/game_messages.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/script/script_codes.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/point_list.h"

using namespace script;

// Handle of the script that last allocated one, or -1 when there is none.
int ScriptHandle = -1;

namespace {

// The script that the free functions below act on: the last one to load, or null once that one is
// destroyed.
MissionScript* g_current = nullptr;

// Timed-event values the game sends to the script: a narration sample has played, and the
// mission is to be left.
constexpr intptr_t kNarrationDone = 35;
constexpr intptr_t kLeaveMission = 39;
// Turns the seconds of ET_TIMERSTART into a delay in ticks: 5 seconds become 600.
constexpr int32_t kTicksPerSecond = 120;

// Each of these texts takes exactly one %d, which Log fills with the object id.
const char kSendFailed[] = "Attempted to send event to objectid %d that I don't recall.";
const char kQueryFailed[] = "Attempted to query objectid %d that I don't recall.";
const char kDestroyFailed[] = "Attempted to destroy objectID %d, I don't recall.";

// Passes on only the first three arguments of a message; the object is the pointer given to
// AllocHandle in TakeHandle.
intptr_t MissionScriptHandler(void* object, const ObjectMessage& m) {
  return static_cast<MissionScript*>(object)->HandleMessage(m.code, m.arg(1), m.arg(2), m.arg(3));
}

// Arguments are pointer-sized because some carry addresses; this cuts one down to a 32-bit script
// number and must not be used on a pointer.
int32_t Word(intptr_t v) { return static_cast<int32_t>(v); }

// Reads three int32 values in a row as x, y and z. It does not test the address, so check it with
// IsPointer first.
Vec3i PointAt(intptr_t p) {
  const int32_t* xyz = reinterpret_cast<const int32_t*>(p);
  return Vec3i{xyz[0], xyz[1], xyz[2]};
}

// A pointer argument (text, position, path, out value) that a request carries.
bool IsPointer(intptr_t p) { return p != 0 && p != kNoArg; }

// Script numbers scaled without overflow: the product held to the int32 range.
int32_t Scaled(intptr_t v, int64_t factor) {
  // The product is formed in 64 bits, where a 32-bit value times the factors used here cannot
  // overflow. An hour value of 600000 gives 2160000000, above the int32 limit, and is held to
  // 2147483647.
  const int64_t r = int64_t(Word(v)) * factor;
  return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : int32_t(r);
}

}  // namespace

void RegisterMissionScriptHandler() { RegisterMessageHandler(MSG_SCRIPT, &MissionScriptHandler); }

MissionScript* CurrentMissionScript() { return g_current; }

void ScriptSendEvent(int32_t value) {
  if (g_current) g_current->SendEvent(value);
}

void ScriptEndMission() {
  if (g_current) g_current->EndMission();
}

MissionScript::MissionScript(ScriptServices& services) : services_(services) {}

MissionScript::~MissionScript() {
  if (handle_ != -1) {
    services_.FreeHandle(handle_);
    // A script loaded later may have put its own handle here, so the global is reset only while it
    // still names this one. The same reason guards g_current below.
    if (ScriptHandle == handle_) ScriptHandle = -1;
  }
  if (g_current == this) g_current = nullptr;
}

// May be called again: a second load keeps the handle already held, but makes the script active
// and current once more.
void MissionScript::TakeHandle() {
  active_ = true;
  if (handle_ == -1) {
    RegisterMissionScriptHandler();
    handle_ = services_.AllocHandle(MSG_SCRIPT, this);
    ScriptHandle = handle_;
  }
  g_current = this;
}

// A null name changes nothing. Otherwise the handle is taken before loading and is kept even if
// the load fails, until the destructor frees it.
bool MissionScript::Load(const char* name) {
  if (!name) return false;
  TakeHandle();
  return ScriptLoad(name);
}

bool MissionScript::LoadImage(const char* fileName, const uint8_t* data, size_t size) {
  TakeHandle();
  return ScriptLoadImage(fileName, data, size);
}

// The count is cleared after the start event, so the first Tick that follows reports 1.
ObjectHandle MissionScript::Start() {
  Event(ET_START);
  ticks_ = 0;
  return handle_;
}

// An inactive script gets no tick events and its count stands still.
void MissionScript::Tick() {
  if (!active_) return;
  Event(ET_TICK, ++ticks_);
}

void MissionScript::SendEvent(int32_t value) { Event(ET_MENUITEM, value); }

// Stops the tick events and copies the script's results to the globals. Messages still reach the
// script afterwards, because HandleMessage does not test active_.
void MissionScript::EndMission() {
  active_ = false;
  HaveScriptEndGame = true;
  ScriptPrimaryEndGame = GetPrimaryResult();
  ScriptSecondaryEndGame = GetSecondaryResult();
}

// Header value 0 counts as a team only from 0 to 3; anything else gives no value, so callers can
// tell a missing team from team 0.
std::optional<int> MissionScript::Team() const {
  const int32_t team = HeaderValue(0);
  if (team < 0 || team > 3) return std::nullopt;
  return team;
}

std::optional<int> MissionScript::MapType() const {
  const int32_t map = HeaderValue(1);
  if (map < 1 || map > 23) return std::nullopt;
  return map;
}

// Looks only in the script's own table, not among the game's live ids. *handle is written only on
// success.
bool MissionScript::Recall(int32_t id, ObjectHandle* handle) const {
  int32_t value = 0;
  if (!known_.GetValue(id, &value)) return false;
  *handle = value;
  return true;
}

// An id of -1, as from a failed creation, or one the game cannot find leaves the table unchanged.
// The entry stays until MSG_OBJECTGONE removes it.
void MissionScript::RememberId(int32_t id) {
  ObjectHandle handle = 0;
  if (id != -1 && services_.LookupId(id, &handle)) known_.RememberForever(id, handle);
}

// The format must hold a single %d. Text beyond 127 characters is cut, and the result is still
// terminated.
void MissionScript::Log(const char* format, int32_t id) {
  char text[128];
  std::snprintf(text, sizeof text, format, int(id));
  services_.LogPrint(text);
}

// ---- messages to the script ----

intptr_t MissionScript::HandleMessage(int32_t message, intptr_t a1, intptr_t a2, intptr_t a3) {
  (void)a3;
  switch (message) {
    case MSG_REACHED: Event(ET_PATHPOINT, Word(a1), Word(a2)); break;
    case MSG_COMPLETE: Event(ET_PATHEND, Word(a1)); break;
    case MSG_INRANGE: {
      // Only while a range search of this script runs; a stray report counts nothing.
      int32_t kind = 0, team = 0, key = 0;
      if (!searching_ || !services_.DescribeReported(a1, &kind, &team, &key)) break;
      // A search key of 0 accepts every sub-kind; kind and team must match exactly.
      if (kind == searchKind_ && team == searchTeam_ && (searchKey_ == 0 || key == searchKey_))
        ++matches_;
      break;
    }
    case MSG_DESTROY: Event(ET_DESTROY, Word(a1), Word(a2)); break;
    case MSG_DAMAGE: Event(ET_DAMAGE, Word(a1), Word(a2)); break;
    case MSG_DEBUG: Event(ET_DEBUGKEY); break;
    case MSG_TEVENT:
      // The second value picks the meaning: the two reserved values are the game's own, and all
      // others reach the script as a timed event carrying a1.
      if (a2 == kNarrationDone) {
        Event(ET_SOUNDCOMPLETE);
      } else if (a2 == kLeaveMission) {
        // Ticks stop before the quit message goes out. Unlike EndMission, this path stores no
        // results.
        active_ = false;
        services_.GameOverMessage(kQuitGame, 0, nullptr);
      } else {
        Event(ET_TIMEDEVENT, Word(a1));
      }
      break;
    case MSG_MYID:
      RememberId(Word(a1));
      NoteOwnObject(Word(a1));
      break;
    case MSG_DROPMOD: Event(ET_DROPMOD, Word(a1), Word(a2)); break;
    case MSG_PICKUPMOD: Event(ET_PICKUPMOD, Word(a1), Word(a2)); break;
    // Once forgotten, a request to this id is logged and answered with 0 instead of going to an
    // old handle.
    case MSG_OBJECTGONE: known_.Forget(Word(a1)); break;
    case MSG_ADDBUDDY:
      // Remembered first: the spawn placement of the registration addresses it.
      RememberId(Word(a1));
      if (!RegisterObject(Word(a1), Word(a2))) Log("Script memory full: objectid %d not registered.", Word(a1));
      break;
    case MSG_ACTIVATEMOD: Event(ET_ACTIVATEMOD, Word(a1), Word(a2)); break;
    default: break;
  }
  return 0;
}

// ---- host operations ----

int32_t MissionScript::CreateObject(int32_t kind, int32_t, int32_t x, int32_t y, int32_t z,
                                    const char* name, int32_t team) {
  int32_t id;
  // Pooled objects start 400 units higher (y grows downward); wrapping, as script numbers may be
  // anything.
  const int32_t raised = int32_t(uint32_t(y) - 400u);
  // The pod is the one case that gets the unraised y and a name; the others ignore the name.
  if (kind == E_QUARNPOD) {
    id = services_.AddRobot(Vec3i{x, y, z}, name, team, E_POD_MK2);
  } else if (kind >= kFirstOrderableModule && kind <= kLastOrderableModule) {
    // Modules share the kind E_MODULE, and the requested kind travels as the sub-kind.
    id = services_.CreateEntityByKind(E_MODULE, kind, -1, x, raised, z, 0, 0, 0, -1, team, team);
  } else if (kind == E_MEGATOWER || kind == E_LEECHTOWER || kind == E_SHIELDTOWER) {
    // The three towers are all created as E_TOWER, so the extra value has to tell which one was
    // asked for.
    id = services_.CreateEntityByKind(E_TOWER, NULLTYPE, -1, x, raised, z, 0, 0, 0, -1,
                                      TowerExtraValue(kind, team), team);
  } else {
    id = services_.CreateEntityByKind(kind, NULLTYPE, -1, x, raised, z, 0, 0, 0, -1, team, team);
  }
  // Without this the script could not address its new object through SendTo or DestroyObject.
  RememberId(id);
  return id;
}

// Returns the object's own answer, or 0 for an id not remembered. The table entry is not removed
// here; that waits for MSG_OBJECTGONE.
int32_t MissionScript::DestroyObject(int32_t id) {
  ObjectHandle handle = 0;
  if (!Recall(id, &handle)) {
    Log(kDestroyFailed, id);
    return 0;
  }
  return int32_t(services_.SendToObject(handle, MSG_DESTROY));
}

void MissionScript::GameOver(const char* text, int32_t code) {
  services_.GameOverMessage(kGameOver, code, text);
}

intptr_t MissionScript::SendTo(int32_t id, const char* failText, int32_t code, intptr_t a1,
                               intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6) {
  ObjectHandle handle = 0;
  if (!Recall(id, &handle)) {
    Log(failText, id);
    return 0;
  }
  return services_.SendToObject(handle, code, a1, a2, a3, a4, a5, a6);
}

// Sorts out the requests that an object answers itself and names the message that carries them; -1
// leaves the request to the second switch in Query.
int32_t MissionScript::RequestMessage(int32_t request) {
  switch (request) {
    case ET_BEHAVE: case ET_FOCUS: case ET_PERS: case ET_SETPOS: case ET_SETAWARE:
    case ET_SETFCONTROL: case ET_SETHEADING: case ET_SET_HULL: case ET_SET_SHIELD:
    case ET_SET_POWER: case ET_LAY_REQUEST: case ET_NOTIFYWHEN: case ET_REQUEST51:
      return MSG_SCRIPTEVENT;
    case QT_NEARPOS: case QT_RANGEOBJ: case QT_LOS: case QT_QUERY43: case QT_QUERY44:
    case QT_EXISTS: case QT_GET_SHIELD: case QT_GET_HULL: case QT_GET_POWER:
      return MSG_QUERY;
    default:
      return -1;
  }
}

int32_t MissionScript::RangeSearch(int32_t team, int32_t kind, int32_t key, const Vec3i& at,
                                   int32_t range) {
  // No flags means there is nothing to search for with this kind and team, so the answer is no
  // without a query.
  const uint32_t flags = SearchFlagsFor(kind, team);
  if (flags == 0) return 0;
  matches_ = 0;
  searchKind_ = kind;
  searchKey_ = key;
  searchTeam_ = team;
  // The criteria must be in place before the query, since objects report back as MSG_INRANGE while
  // it runs and HandleMessage compares them with these fields. Clearing the flag right after shuts
  // out later reports.
  searching_ = true;
  services_.QueryObjectsInRange(handle_, at, range, flags);
  searching_ = false;
  // Answers yes or no, not how many: three matches still give 1.
  return matches_ != 0;
}

int32_t MissionScript::Query(int32_t request, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                             intptr_t a5, intptr_t a6) {
  // The object requests: the arguments after the object travel with the request code.
  switch (RequestMessage(request)) {
    case MSG_SCRIPTEVENT:
      // The request code takes the place of the object id, so a2 to a6 keep their positions in the
      // message.
      return int32_t(SendTo(Word(a1), kSendFailed, MSG_SCRIPTEVENT, request, a2, a3, a4, a5, a6));
    case MSG_QUERY:
      return int32_t(SendTo(Word(a1), kQueryFailed, MSG_QUERY, request, a2, a3, a4, a5, a6));
    default: break;
  }
  switch (request) {
    case ET_CLOCK:
      // The script gives hours: 6 becomes 21600 seconds.
      services_.SetTimeOfDay(Scaled(a1, 3600));
      return 0;
    case ET_SOUND:
      if (IsPointer(a1)) services_.PlayMultimediaSound(reinterpret_cast<const char*>(a1), true, 127);
      return 0;
    case ET_ADDMOD: {
      // The top bit of the module number is a separate flag: 0x80000005 sends module 5 with a last
      // argument of 1, and plain 5 sends 0.
      const uint32_t m = uint32_t(Word(a2));
      return int32_t(SendTo(Word(a1), kSendFailed, MSG_ADDMOD, int32_t(m & 0x7FFFFFFFu), a3,
                            (m & 0x80000000u) ? 1 : 0));
    }
    case ET_DELMOD:
      return int32_t(SendTo(Word(a1), kSendFailed, MSG_DELMOD, a2, a3, 255));
    case ET_MESSAGE:
      if (IsPointer(a2)) services_.DisplayMessage(reinterpret_cast<const char*>(a2));
      return 0;
    case ET_CONFIG: {
      if (!IsPointer(a1)) return 0;
      const char* text = reinterpret_cast<const char*>(a1);
      if (std::strcmp(text, "create_quarnpod") == 0) {
        services_.RegisterPlayerWithScript();
        return 0;
      }
      // Needs something after the prefix: "inv 7" passes on "7", while a bare "inv " falls through
      // to the console.
      if (std::strlen(text) > 4 && std::strncmp(text, "inv ", 4) == 0) {
        services_.AddInvFileLine(text + 4);
        return 0;
      }
      if (std::strlen(text) > 4 && std::strncmp(text, "itm ", 4) == 0) {
        services_.AddModuleLineByName(text + 4);
        return 0;
      }
      return services_.ConsoleCommand(text) ? 1 : 0;
    }
    case ET_SETPATH: {
      if (!IsPointer(a2)) return 0;
      // The unit's Motion reads a point list (and copies the points during the call); the
      // script's own path record is a different thing and is never handed out.
      const ScriptPath& path = *reinterpret_cast<const ScriptPath*>(a2);
      PointList points;
      points.Allocate(static_cast<int32_t>(path.size()));
      for (size_t i = 0; i < path.size(); ++i) {
        points.Set(static_cast<int32_t>(i), Vec3i{path[i].x, path[i].y, path[i].z});
      }
      return int32_t(SendTo(Word(a1), kSendFailed, MSG_SETPATH, reinterpret_cast<intptr_t>(&points), -1, 255));
    }
    case ET_TIMERSTART: {
      // The event is addressed to this script's handle, so it comes back as MSG_TEVENT. The id
      // that ET_TIMERSTOP needs is returned and, if a2 is a pointer, stored there too.
      const int32_t id = services_.AddTimedEvent(Scaled(a1, kTicksPerSecond), handle_, 0, 0);
      if (IsPointer(a2)) *reinterpret_cast<int32_t*>(a2) = id;
      return id;
    }
    case ET_TIMERSTOP:
      return services_.CancelTimedEvent(Word(a1)) ? 1 : 0;
    case ET_RADIOMSG:
      if (IsPointer(a2)) services_.ShowIncomingText(Word(a1), reinterpret_cast<const char*>(a2));
      return 0;
    case ET_EXPLODE_OBJ:
      // Goes by the game's id and not by known_, so it also reaches objects the script never
      // remembered. The first argument is the object's own id here and -1 for ET_REMOVE_OBJ.
      return int32_t(services_.SendToId(Word(a1), MSG_DESTROY, a1, 0));
    case ET_REMOVE_OBJ:
      return int32_t(services_.SendToId(Word(a1), MSG_DESTROY, -1, 0));
    case ET_MESH_OBJECT: {
      const int32_t id = services_.MeshObjectCommand(Word(a1), Word(a2), Word(a3), Word(a4), Word(a5));
      RememberId(id);
      return id;
    }
    case ET_ADDINVENTORY:
      // The script's order differs from that of AddItem: the first two arguments change places,
      // and so do the next two.
      services_.InventoryAddItem(Word(a2), Word(a1), Word(a4), Word(a3), 0);
      return 0;
    case QT_FINDNEARPOS:
      if (!IsPointer(a4)) return 0;
      // Here a4 is the position and a5 the range; QT_FINDNEAROBJ below has the range in a4 and the
      // centre object in a5.
      return RangeSearch(Word(a1), Word(a2), Word(a3), PointAt(a4), Word(a5));
    case QT_FINDNEAROBJ: {
      ObjectHandle handle = 0;
      Vec3i at;
      if (!Recall(Word(a5), &handle)) {
        Log(kQueryFailed, Word(a5));
        return 0;
      }
      // A remembered handle may no longer lead to an object; the search then answers no, without a
      // log line.
      if (!services_.ObjectPosition(handle, &at)) return 0;
      return RangeSearch(Word(a1), Word(a2), Word(a3), at, Word(a4));
    }
    case ET_ADDMENUITEM:
      if (!IsPointer(a1)) return 0;
      return services_.AddScriptMenuItem(reinterpret_cast<const char*>(a1), Word(a2));
    case ET_REMOVEMENUITEM:
      services_.RemoveScriptMenuItem(Word(a1));
      return 0;
    default:  // 35 and codes outside the table
      return 0;
  }
}

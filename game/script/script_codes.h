// Event codes the game delivers to a mission script, the event bits its handlers select, and
// the request codes the script machine passes to its host's Query.
#pragma once
#include <cstdint>

namespace script {

// Event codes of VKLScript::Event.
enum ScriptEvent : int32_t {
  ET_START = 0,
  ET_TICK = 1,
  ET_DESTROY = 2,
  ET_DAMAGE = 3,
  ET_ACTIVATEMOD = 4,
  ET_PICKUPMOD = 5,
  ET_DROPMOD = 6,
  ET_PATHPOINT = 7,
  ET_PATHEND = 8,
  ET_SOUNDCOMPLETE = 9,
  ET_TIMEDEVENT = 10,
  ET_MENUITEM = 11,
  ET_DEBUGKEY = 12,
};

// Event bits: the low 20 bits of the event state and of a handler's mask.
enum ScriptEventBit : uint32_t {
  EB_START = 0x1,
  EB_TICK = 0x2,
  EB_DESTROY = 0x4,
  EB_DAMAGE = 0x8,
  EB_PICKUPMOD = 0x10,
  EB_DROPMOD = 0x20,
  EB_PATH = 0x80,
  EB_TIMEDEVENT = 0x100,
  EB_SOUND = 0x200,
  EB_ACTIVATEMOD = 0x400,
  EB_MENUITEM = 0x800,
  EB_DEBUGKEY = 0x80000,
};

// Request codes of the host's Query. Texts, positions, paths and out values travel as
// pointers in the intptr_t arguments; they are valid only during the call.
enum ScriptRequest : int32_t {
  ET_CLOCK = 13,          // hour
  ET_SOUND = 14,          // const char* sample name
  ET_ADDMOD = 15,         // o, module, count
  ET_DELMOD = 16,         // o, module, count
  ET_MESSAGE = 17,        // 0, const char* text
  ET_BEHAVE = 18,         // o, behaviour, target
  ET_FOCUS = 19,          // o
  ET_PERS = 20,           // o, trait, value
  ET_SETPOS = 21,         // o, x, y, z
  ET_SETAWARE = 22,       // o, value
  ET_SETFCONTROL = 23,    // o, value
  ET_CONFIG = 24,         // const char* line
  ET_SETPATH = 25,        // o, const ScriptPath*
  ET_TIMERSTART = 26,     // seconds, int32_t* timer id out
  ET_TIMERSTOP = 27,      // timer id
  ET_SETHEADING = 28,     // o, angle in 4096ths of a turn
  ET_RADIOMSG = 29,       // o, const char* text
  ET_EXPLODE_OBJ = 30,    // o
  ET_REMOVE_OBJ = 31,     // o
  ET_SET_HULL = 32,       // o, value
  ET_SET_SHIELD = 33,     // o, value
  ET_SET_POWER = 34,      // o, value
  ET_IGNORED = 35,        // o, value (the host does nothing)
  ET_LAY_REQUEST = 36,    // o, a, b, const int32_t position[3]
  ET_MESH_OBJECT = 37,    // command, kind, b, mesh id, a
  ET_ADDINVENTORY = 38,   // a, b, c, d
  ET_NOTIFYWHEN = 39,     // o, value
  QT_NEARPOS = 40,        // o, const int32_t position[3], range
  QT_RANGEOBJ = 41,       // o, other, range
  QT_LOS = 42,            // o, other
  QT_QUERY43 = 43,        // o, other
  QT_QUERY44 = 44,        // o, other
  QT_EXISTS = 45,         // o
  QT_FINDNEARPOS = 46,    // team, kind, key, const int32_t position[3], range
  QT_FINDNEAROBJ = 47,    // team, kind, key, range, o
  QT_GET_SHIELD = 48,     // o
  QT_GET_HULL = 49,       // o
  QT_GET_POWER = 50,      // o
  ET_REQUEST51 = 51,      // o, value
  ET_ADDMENUITEM = 52,    // const char* text, value
  ET_REMOVEMENUITEM = 53, // item id
};

// Object kinds the script machine itself knows: the two kinds collected in groups on
// registration, and the range of kinds a script may create.
constexpr int32_t kKindHoverTank = 3;
constexpr int32_t kKindQuarnPod = 19;
constexpr int32_t kLastCreatableKind = 211;

}  // namespace script

/*
 * Maps a code straight to its text by array index, with one fallback string for codes outside the
 * table and for null entries, so callers never get a null pointer.
 */
#include "game/script/script_names.h"

namespace {

// Indexed by code 0..50; null where a code has no name.
const char* const kNames[] = {
    "ET_START",         "ET_TICK",          "ET_DESTROY",       "ET_DAMAGE",
    nullptr,            "ET_PICKUPMOD",     "ET_DROPMOD",       " ET_PATHPOINT",
    " ET_PATHEND",      " ET_SOUNDCOMPLETE", " ET_TIMEDEVENT",  nullptr,
    " ET_DEBUGKEY",     " ET_CLOCK",        " ET_SOUND",        " ET_ADDMOD",
    " ET_DELMOD",       " ET_MESSAGE",      " ET_BEHAVE",       " ET_FOCUS",
    " ET_PERS",         " ET_SETPOS",       " ET_SETAWARE",     " ET_SETFCONTROL",
    " ET_CONFIG",       " ET_SETPATH",      " ET_TIMERSTART",   " ET_TIMERSTOP",
    " ET_SETHEADING",   " ET_RADIOMSG",     " ET_EXPLODE_OBJ",  " ET_REMOVE_OBJ",
    " ET_SET_HULL",     " ET_SET_SHIELD",   " ET_SET_POWER",    nullptr,
    " ET_LAY_REQUEST",  " ET_MESH_OBJECT",  " ET_ADDINVENTORY", " ET_NOTIFYWHEN",
    "",                 " QT_RANGEOBJ",     " QT_LOS",          "",
    "",                 " QT_EXISTS",       "",                 "",
    " QT_GET_SHIELD",   " QT_GET_HULL",     " QT_GET_POWER",
};
// Ties the table to the literal 50 in ScriptRequestName: a row added or lost stops the build.
static_assert(sizeof kNames / sizeof kNames[0] == 51);

}  // namespace

const char* ScriptRequestName(int32_t code) {
  // The range tests come first, so kNames is never indexed outside 0..50. Code 4 passes them but
  // has a null entry.
  if (code < 0 || code > 50 || !kNames[code]) return "UNKNOWN EVENT TYPE";
  return kNames[code];
}

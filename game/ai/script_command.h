// The last command a mission script gave a unit, kept for the debug display.
#pragma once
#include <cstdint>

// The command codes are the script machine's request codes (game/script/script_codes.h).

struct ScriptCommandRecord {
  int32_t code = -1;  // -1: none yet
  int32_t args[3] = {0, 0, 0};
  int32_t tick = 0;   // when it arrived

  // The text of the command with the ticks since it arrived, in one static buffer that the
  // next call overwrites. The behaviour and fire-control flags say which parts the unit has.
  const char* Describe(int32_t now, bool hasBehavior, bool hasFireControl) const;
};

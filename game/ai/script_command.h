// The last command a mission script gave a unit, kept for the debug display.
#pragma once
#include <cstdint>

// The script command codes a unit acts on or describes.
enum UnitScriptCommand : int32_t {
  kScriptBehave = 18,      // behaviour type, target id
  kScriptFocus = 19,       // target id
  kScriptPersonality = 20, // trait, value
  kScriptSetPosition = 21,
  kScriptSetAware = 22,
  kScriptFireControl = 23, // allowed-target flags
  kScriptSetHeading = 28,
  kScriptSetHull = 32,
  kScriptSetPower = 34,
  kScriptLayRequest = 36,
  kScriptNotifyWhen = 39,
  kScriptHasModule = 51,
};

struct ScriptCommandRecord {
  int32_t code = -1;  // -1: none yet
  int32_t args[3] = {0, 0, 0};
  int32_t tick = 0;   // when it arrived

  // The text of the command with the ticks since it arrived, in one static buffer that the
  // next call overwrites. The behaviour and fire-control flags say which parts the unit has.
  const char* Describe(int32_t now, bool hasBehavior, bool hasFireControl) const;
};

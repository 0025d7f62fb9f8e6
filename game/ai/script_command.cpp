/*
 * Formats the stored command code, its arguments and its age into one line of debug text. A switch
 * on the code picks the label and how many arguments are shown, and the last number in brackets is
 * the age in ticks. Where a command needs a part the unit lacks, the text says so instead of
 * showing the arguments.
 */
#include "game/ai/script_command.h"

#include <cstdio>

#include "game/ai/behavior.h"
#include "game/script/script_codes.h"

const char* ScriptCommandRecord::Describe(int32_t now, bool hasBehavior,
                                          bool hasFireControl) const {
  // snprintf cuts a line longer than 255 characters and still ends it with a null.
  static char text[256];
  // Wrapping arithmetic: a tick from a reset clock must not overflow.
  int32_t t = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(tick));
  const int32_t a = args[0], b = args[1], c = args[2];
  switch (code) {
    case script::ET_BEHAVE:
      if (!hasBehavior) {
        std::snprintf(text, sizeof text, "ET_BEHAVE, but no Behave class! (%d)", t);
      } else {
        // A command from tick 100 described at tick 130 ends in (30); after a clock reset to 20 it
        // ends in (-80).
        std::snprintf(text, sizeof text, "ET_BEHAVE: %s  ID: %d  (%d)", BehaviorTypeName(a), b, t);
      }
      break;
    case script::ET_FOCUS:
      std::snprintf(text, sizeof text, "MSG_TARGETSELECT: %d (%d)", a, t);
      break;
    case script::ET_PERS:
      if (!hasBehavior) {
        std::snprintf(text, sizeof text, "ET_BEHAVE, but no Behave class! (%d)", t);
      } else {
        std::snprintf(text, sizeof text, "ET_PERS: %s to %d (%d)", PersonalityName(a), b, t);
      }
      break;
    case script::ET_SETPOS:
      std::snprintf(text, sizeof text, "ET_SETPOS: (%d,%d,%d)  (%d)", a, b, c, t);
      break;
    case script::ET_SETAWARE:
      std::snprintf(text, sizeof text, "ET_SETAWARE: *NO FUNCTION* (%d)", t);
      break;
    case script::ET_SETFCONTROL:
      if (!hasFireControl) {
        std::snprintf(text, sizeof text, "ET_SETFCONTROL, but no FCONTROL class! (%d)", t);
      } else {
        std::snprintf(text, sizeof text, "ET_SETFCONTROL: flags: %d (%d)", a, t);
      }
      break;
    case script::ET_SETHEADING:
      std::snprintf(text, sizeof text, "ET_SETHEADING: %d  (%d)", a, t);
      break;
    case script::ET_SET_HULL:
      std::snprintf(text, sizeof text, "ET_SET_HULL: %d  (%d)", a, t);
      break;
    case script::ET_SET_POWER:
      std::snprintf(text, sizeof text, "ET_SET_POWER: %d  (%d)", a, t);
      break;
    case script::ET_LAY_REQUEST:
      std::snprintf(text, sizeof text, "ET_LAY_REQUEST: *NO FUNCTION* (%d)", t);
      break;
    case script::ET_NOTIFYWHEN:
      std::snprintf(text, sizeof text, "ET_NOTIFYWHEN: event: %d  (%d)", a, t);
      break;
    case script::ET_REQUEST51:
      std::snprintf(text, sizeof text, "ET_HASMODULE: mod %d  (%d)", a, t);
      break;
    // The code of a record that never held a command, so there is no age to show.
    case -1:
      std::snprintf(text, sizeof text, "NO LAST SCRIPT CMD");
      break;
    default:
      // Shows the raw code with all three arguments, so a code without a case here can still be
      // identified.
      std::snprintf(text, sizeof text, "UNKNOWN SCRIPT COMMAND: %d Args: %d %d %d  (%d)", code, a,
                    b, c, t);
      break;
  }
  return text;
}

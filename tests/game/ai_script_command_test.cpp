/*
 * Checks the text that a ScriptCommandRecord gives for its last script command. Each row fills a
 * record with a code, three arguments and a tick, then compares Describe with the exact expected
 * string. The number in brackets is the age of the command, the current tick minus the stored one.
 * Separate checks cover a record that was never filled and a clock that has wrapped.
 */
#include <gtest/gtest.h>

#include "game/ai/script_command.h"

namespace {

TEST(AiScriptCommand, DescribeTexts) {
  struct Case {
    int32_t code;
    int32_t a, b, c;
    // These say whether the unit has the part that the command addresses. They change the text for
    // codes 18 and 20 (behavior) and 23 (fireControl); code 19 reads the same with both false.
    bool behavior, fireControl;
    const char* text;
  };
  // Every command arrived at tick 1000 and is described at tick 1250.
  const Case cases[] = {
      {18, 3, 77, 0, true, true, "ET_BEHAVE: BT_ATTACK  ID: 77  (250)"},
      {18, 42, 5, 0, true, true, "ET_BEHAVE: UNKNOWN Behaviour  ID: 5  (250)"},
      {18, 3, 77, 0, false, true, "ET_BEHAVE, but no Behave class! (250)"},
      {19, 123, 0, 0, false, false, "MSG_TARGETSELECT: 123 (250)"},
      {20, 9, 45, 0, true, true, "ET_PERS: PT_GUNNERY to 45 (250)"},
      {20, 17, 45, 0, true, true, "ET_PERS: UNKNOWN Personality to 45 (250)"},
      {20, 9, 45, 0, false, true, "ET_BEHAVE, but no Behave class! (250)"},
      {21, 1, -2, 3, true, true, "ET_SETPOS: (1,-2,3)  (250)"},
      {22, 1, 0, 0, true, true, "ET_SETAWARE: *NO FUNCTION* (250)"},
      {23, 256, 0, 0, true, true, "ET_SETFCONTROL: flags: 256 (250)"},
      {23, 256, 0, 0, true, false, "ET_SETFCONTROL, but no FCONTROL class! (250)"},
      {28, 2048, 0, 0, true, true, "ET_SETHEADING: 2048  (250)"},
      {32, 75, 0, 0, true, true, "ET_SET_HULL: 75  (250)"},
      {34, 60, 0, 0, true, true, "ET_SET_POWER: 60  (250)"},
      {36, 1, 2, 3, true, true, "ET_LAY_REQUEST: *NO FUNCTION* (250)"},
      {39, 8, 0, 0, true, true, "ET_NOTIFYWHEN: event: 8  (250)"},
      {51, 60, 0, 0, true, true, "ET_HASMODULE: mod 60  (250)"},
      {-1, 0, 0, 0, true, true, "NO LAST SCRIPT CMD"},
      {77, 1, 2, 3, true, true, "UNKNOWN SCRIPT COMMAND: 77 Args: 1 2 3  (250)"},
      {0, -1, -1, -1, false, false, "UNKNOWN SCRIPT COMMAND: 0 Args: -1 -1 -1  (250)"},
  };
  for (const Case& c : cases) {
    // A fresh record for each row keeps values from leaking from one case into the next.
    ScriptCommandRecord r;
    r.code = c.code;
    r.args[0] = c.a;
    r.args[1] = c.b;
    r.args[2] = c.c;
    r.tick = 1000;
    EXPECT_STREQ(r.Describe(1250, c.behavior, c.fireControl), c.text) << c.code;
  }
  // A fresh record has no command; a tick from before a clock wrap gives no overflow.
  EXPECT_STREQ(ScriptCommandRecord{}.Describe(5, true, true), "NO LAST SCRIPT CMD");
  ScriptCommandRecord old;
  old.code = 22;
  old.tick = INT32_MAX;
  // INT32_MIN comes one tick after INT32_MAX on a wrapping clock, so the age is 1. A plain signed
  // subtraction would overflow here.
  EXPECT_STREQ(old.Describe(INT32_MIN, true, true), "ET_SETAWARE: *NO FUNCTION* (1)");
}

}  // namespace

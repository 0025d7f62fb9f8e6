/*
 * Checks how a launch command line turns into settings, one table row per line of text. Each row
 * is parsed into new settings; the result and the two flags are compared for all rows, the code,
 * host and port just for those that should parse. Rows that combine options show that they act
 * from left to right.
 */
#include <gtest/gtest.h>

#include "launch/launch_options.h"

using launch::LaunchSettings;
using launch::ParseLaunchOptions;

TEST(LaunchOptions, Table) {
  // Order matters because a mode sets host and port as well as the code: "/dev /server=h:1" ends
  // with h and 1, the reverse order with localhost and 21132.
  struct Case {
    const char* line;
    bool ok;
    const char* code;
    const char* host;
    const char* port;
    bool hub;
    bool mp_first;
  } cases[] = {
      {"", true, "QELM", "localhost", "21130", true, false},
      {"/mp", true, "QELM", "localhost", "21130", true, true},
      {"/MP", true, "QELM", "localhost", "21130", true, true},  // names ignore case
      {"/dev", true, "QELMDEV", "localhost", "21132", true, false},
      {"/demo", true, "QELMDEMO", "localhost", "21131", true, false},
      {"/dev /prod", true, "QELM", "localhost", "21130", true, false},
      {"/local", true, "QELM", "localhost", "21130", false, false},
      {"/server=game.example:4000", true, "QELM", "game.example", "4000", true, false},
      {"/server=a:b:c", true, "QELM", "a", "b:c", true, false},       // split at the first colon
      {"/server=hostonly", true, "QELM", "localhost", "21130", true, false},  // no colon: no change
      {"/demo /server=hostonly", true, "QELMDEMO", "localhost", "21131", true, false},
      {"/server=h:1 /dev", true, "QELMDEV", "localhost", "21132", true, false},  // later mode resets
      {"/dev /server=h:1", true, "QELMDEV", "h", "1", true, false},
      {"/mp/dev/local", true, "QELMDEV", "localhost", "21132", false, true},  // '/' starts a token
      {"//mp \t /dev", true, "QELMDEV", "localhost", "21132", true, true},   // runs of '/' are one
      {"/mp=anything", true, "QELM", "localhost", "21130", true, true},
      {"mp", false, nullptr, nullptr, nullptr, true, false},         // a plain word
      {"/mp word", false, nullptr, nullptr, nullptr, true, true},
      {"/bogus", false, nullptr, nullptr, nullptr, true, false},     // an unknown option
      {"/server", false, nullptr, nullptr, nullptr, true, false},    // no value
      {"/server=", false, nullptr, nullptr, nullptr, true, false},
      {"/", false, nullptr, nullptr, nullptr, true, false},
      {"/mpx", false, nullptr, nullptr, nullptr, true, false},
  };
  for (const Case& c : cases) {
    // New settings per row, so no option of one row is still in force in the next.
    LaunchSettings s;
    EXPECT_EQ(ParseLaunchOptions(c.line, &s), c.ok) << c.line;
    EXPECT_EQ(s.hub_mode, c.hub) << c.line;
    EXPECT_EQ(s.multiplayer_first, c.mp_first) << c.line;  // options still act before the stop
    // Rows that fail hold nullptr for code, host and port, so the comparisons below must not be
    // reached.
    if (!c.ok) continue;
    EXPECT_EQ(s.game_code, c.code) << c.line;
    EXPECT_EQ(s.game_host, c.host) << c.line;
    EXPECT_EQ(s.game_port, c.port) << c.line;
  }
}

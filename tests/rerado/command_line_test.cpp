/*
 * Checks how a command line is turned into option values and how these combine with preferences
 * read from files. Parse resets the globals CommandLine and Prefs, parses one line and copies the
 * options into a plain struct, so no case sees what another left. The table pairs each line with a
 * small check of that struct. The last test works on the globals directly, because there the order
 * matters: load the files, parse the line, then save.
 */
#include <gtest/gtest.h>

#include <string>

#include "../game/config_test_support.h"
#include "inc/config/preferences.h"
#include "rerado/command_line.h"
#include "test_support.h"

namespace {

struct Options {
  int city, port, team, window, scriptGiven, glide, mode, device, multiplayer, timer;
  std::string host, key, script;
};

// Numbers come back through the pointer and texts as the return value. The host, key and script
// options must not return null here, since a std::string cannot be built from a null pointer.
Options Parse(const char* line) {
  CommandLine = CommandLineOptions();
  Prefs = Preferences();
  ParseCommandLine(line);
  Options o{};
  GetCommandLineOption(kOptionCity, &o.city);
  GetCommandLineOption(kOptionPort, &o.port);
  o.host = GetCommandLineOption(kOptionHost, nullptr);
  o.key = GetCommandLineOption(kOptionKey, nullptr);
  GetCommandLineOption(kOptionTeam, &o.team);
  GetCommandLineOption(kOptionWindow, &o.window);
  // One call gives both the script's name and whether the keyword was on the line, which the name
  // alone cannot tell when it equals the default.
  o.script = GetCommandLineOption(kOptionScript, &o.scriptGiven);
  GetCommandLineOption(kOptionGlide, &o.glide);
  GetCommandLineOption(kOptionMode, &o.mode);
  GetCommandLineOption(kOptionDevice, &o.device);
  GetCommandLineOption(kOptionMultiplayer, &o.multiplayer);
  GetCommandLineOption(kOptionNoTimer, &o.timer);
  return o;
}

}  // namespace

TEST(CommandLine, DefaultsWithEmptyLine) {
  Options o = Parse("");
  EXPECT_EQ(o.city, 7);
  EXPECT_EQ(o.key, "pardo");
  EXPECT_EQ(o.script, "default");
  EXPECT_EQ(o.scriptGiven, 0);
  EXPECT_EQ(o.glide, 0);
  EXPECT_EQ(o.window, 0);
  EXPECT_EQ(o.mode, 1);
  EXPECT_EQ(o.device, 1);
  EXPECT_EQ(o.multiplayer, 0);
  // 1 without the keyword and 0 with "notimer": the option tells whether the timer is used, not
  // whether the word was given.
  EXPECT_EQ(o.timer, 1);
}

TEST(CommandLine, KeywordTable) {
  struct Case {
    const char* line;
    void (*check)(const Options&);
  } cases[] = {
      {"script m1.vkx GLIDE WINDOW ",
       [](const Options& o) {
         // The name is cut at its first dot, so "m1.old.vkx" also gives "m1". Keywords match in
         // either case.
         EXPECT_EQ(o.script, "m1");
         EXPECT_EQ(o.scriptGiven, 1);
         EXPECT_EQ(o.glide, 1);
         EXPECT_EQ(o.window, 1);
       }},
      {"host 10.0.0.5 port 4000",
       [](const Options& o) {
         EXPECT_EQ(o.host, "10.0.0.5");
         EXPECT_EQ(o.port, 4000);
         // Follows from a host or a port on the line; the word "multiplayer" itself, in a case
         // below, leaves it 0.
         EXPECT_EQ(o.multiplayer, 1);
       }},
      {"port 4000", [](const Options& o) { EXPECT_EQ(o.multiplayer, 1); }},
      {"multiplayer 1", [](const Options& o) { EXPECT_EQ(o.multiplayer, 0); }},
      {"mode", [](const Options& o) { EXPECT_EQ(o.mode, 1); }},  // a last keyword changes nothing
      {"CITY 12", [](const Options& o) { EXPECT_EQ(o.city, 12); }},
      {"city -3", [](const Options& o) { EXPECT_EQ(o.city, -3); }},
      {"city 2x", [](const Options& o) { EXPECT_EQ(o.city, 2); }},
      {"city abc", [](const Options& o) { EXPECT_EQ(o.city, 0); }},
      {"city 99999999999", [](const Options& o) { EXPECT_EQ(o.city, 2147483647); }},
      {"script m1.old.vkx", [](const Options& o) { EXPECT_EQ(o.script, "m1"); }},
      {"script abc", [](const Options& o) { EXPECT_EQ(o.script, "abc"); }},
      {"script a.vk", [](const Options& o) { EXPECT_EQ(o.script, "a.vk"); }},  // 4 characters: kept
      {"script", [](const Options& o) {
         EXPECT_EQ(o.script, "default");
         // With no value after it, the keyword still counts as given while the name stays the
         // default.
         EXPECT_EQ(o.scriptGiven, 1);
       }},
      {"key MixedCase team 3", [](const Options& o) {
         EXPECT_EQ(o.key, "MixedCase");  // values keep their case
         EXPECT_EQ(o.team, 3);
       }},
      {"notimer", [](const Options& o) { EXPECT_EQ(o.timer, 0); }},
      {"12 city 5 bogus team", [](const Options& o) {
         // Tokens that are no keyword, "12" and "bogus", are skipped without taking the next token
         // as their value.
         EXPECT_EQ(o.city, 5);
         EXPECT_EQ(o.team, 0);
       }},
      {"script glide", [](const Options& o) {  // the value token is not read as a keyword
         EXPECT_EQ(o.script, "glide");
         EXPECT_EQ(o.glide, 0);
       }},
      {"mode 3,device 2;[window]", [](const Options& o) {
         // Commas, semicolons and square brackets part tokens just as blanks do.
         EXPECT_EQ(o.mode, 3);
         EXPECT_EQ(o.device, 2);
         EXPECT_EQ(o.window, 1);
       }},
      {"glide # window", [](const Options& o) {
         EXPECT_EQ(o.glide, 1);
         // Everything after the '#' is ignored, so "window" is not seen.
         EXPECT_EQ(o.window, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    c.check(Parse(c.line));
  }
  EXPECT_EQ(GetCommandLineOption(12, nullptr), nullptr);
  // Starts at a value other than 0, so the check proves that an invalid index still writes the
  // result.
  int out = 5;
  GetCommandLineOption(-1, &out);
  EXPECT_EQ(out, 0);
}

TEST(CommandLine, OverridesPreferenceFilesAndIsSavedWithThem) {
  testsupport::TempDir dir(true);
  // Each value here differs from the one expected after saving (mode 2 becomes 3, device 0 becomes
  // 2), so a match in the saved file can only come from the command line.
  testsupport::WriteFile("VK.CFG", "Rerado3D 1\r\nFullScreen 1\r\nmode 2\r\ndevice 0\r\n");
  testsupport::WriteFile("GAME.CFG", "mode 0\r\n");
  configtest::LogCurrentDirectory();
  FreePreferences();
  Prefs = Preferences();
  LoadPreferences(true);
  EXPECT_EQ(Prefs.mode, 0);  // GAME.CFG over VK.CFG

  // Only the command line is reset; Prefs must keep what was loaded, for the options to override
  // it.
  CommandLine = CommandLineOptions();
  ParseCommandLine("glide window mode 3 device 2");
  int v = 0;
  GetCommandLineOption(kOptionGlide, &v);
  EXPECT_EQ(v, 1);
  GetCommandLineOption(kOptionWindow, &v);
  EXPECT_EQ(v, 1);
  GetCommandLineOption(kOptionMode, &v);
  EXPECT_EQ(v, 3);
  GetCommandLineOption(kOptionDevice, &v);
  EXPECT_EQ(v, 2);

  ASSERT_TRUE(SavePreferences());
  const std::string saved = testsupport::ReadFile("VK.CFG");
  // The line ends on both sides make each text match a whole line, so "mode 3" is not found inside
  // "mode 30" or at the end of a longer key.
  for (const char* line : {"\r\nRerado3D 0\r\n", "\r\nFullScreen 0\r\n", "\r\nmode 3\r\n", "\r\ndevice 2\r\n"})
    EXPECT_NE(saved.find(line), std::string::npos) << line;
  FreePreferences();
}

/*
 * Turns the program's command line into settings held in two globals, CommandLine and Prefs, and
 * reads them back by option number. ParseCommandLine splits a copy of the text into tokens and
 * stores what it recognises; GetCommandLineOption only reports the current fields, so parsing has
 * to come first. An option that is not given leaves its field as it was.
 */
#include "rerado/command_line.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "inc/config/keyword_table.h"
#include "inc/config/preferences.h"
#include "inc/config/token_line.h"

const char* const CommandLineKeywords[] = {"city", "port",   "host", "key",    "team",        "window",
                                           "script", "glide", "mode", "device", "multiplayer", "notimer",
                                           nullptr};

CommandLineOptions CommandLine;

// Reads an optional sign and the leading digits, so "12ab" gives 12 and null or plain text gives
// 0. Values too large stop at INT_MAX or INT_MIN.
int DecimalNumber(const char* text) {
  if (!text) return 0;
  const char* p = text;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    // Checking after each digit keeps the long long from overflowing; the extra 1 for a negative
    // number makes the negated result exactly INT_MIN.
    if (v > INT_MAX) {
      v = static_cast<long long>(INT_MAX) + (negative ? 1 : 0);
      break;
    }
  }
  return static_cast<int>(negative ? -v : v);
}

void CutExtension(char* name) {
  if (std::strlen(name) <= 4) return;
  if (char* dot = std::strrchr(name, '.')) *dot = '\0';
}

namespace {

// The destination must hold 256 bytes; longer text is cut to 255 characters and a terminator.
void CopyText(char* dst, const char* src) { std::snprintf(dst, 256, "%s", src); }

}  // namespace

int ParseCommandLine(const char* commandLine) {
  std::vector<char> buffer;
  if (commandLine) buffer.assign(commandLine, commandLine + std::strlen(commandLine));
  buffer.push_back('\0');
  TokenLine tokens;
  const int count = tokens.Split(buffer.data());

  KeywordTable keywords;
  keywords.Set(CommandLineKeywords);
  for (int i = 0; i < count; ++i) {
    char* token = tokens.Get(i);
    // Only tokens tested as keywords are lowered. Values are fetched separately below, so a host,
    // key or script name keeps its case.
    for (char* c = token; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    int option = -1;
    if (keywords.Match(token, &option) != KeywordTable::kKeyword) continue;

    switch (option) {
      // The options without a value use continue, so the token after them is still tested as a
      // keyword.
      case kOptionWindow: Prefs.FullScreen = 0; continue;
      case kOptionGlide: Prefs.Rerado3D = 0; continue;
      case kOptionNoTimer: CommandLine.timerFlag = 0; continue;
      default: break;
    }
    // Every other keyword takes the next token, which the scan then skips.
    const char* value = tokens.Get(++i);
    // Set before the value is checked, so "script" as the last token still counts as given.
    if (option == kOptionScript) CommandLine.scriptGiven = 1;
    if (!value) continue;
    switch (option) {
      case kOptionCity: CommandLine.mapNumber = DecimalNumber(value); break;
      case kOptionPort:
        CommandLine.port = DecimalNumber(value);
        CommandLine.multiplayerRequest = 1;
        break;
      case kOptionHost:
        CopyText(CommandLine.host, value);
        CommandLine.multiplayerRequest = 1;
        break;
      case kOptionKey: CopyText(CommandLine.key, value); break;
      case kOptionTeam: CommandLine.team = DecimalNumber(value); break;
      case kOptionScript: CopyText(CommandLine.script, value); break;
      case kOptionMode: Prefs.mode = DecimalNumber(value); break;
      case kOptionDevice: Prefs.device = DecimalNumber(value); break;
      default: break;  // multiplayer: the value is read and ignored
    }
  }
  // Counts all tokens, unknown words and values included.
  return count;
}

// Numeric options answer through out, which may be null, and return null; script answers both
// ways.
const char* GetCommandLineOption(int index, int* out) {
  static char scriptName[256];
  int value = 0;
  const char* text = nullptr;
  switch (index) {
    case kOptionCity: value = CommandLine.mapNumber; break;
    case kOptionPort: value = CommandLine.port; break;
    case kOptionHost: text = CommandLine.host; break;
    case kOptionKey: text = CommandLine.key; break;
    case kOptionTeam: value = CommandLine.team; break;
    case kOptionWindow: value = Prefs.FullScreen == 0; break;
    case kOptionScript:
      value = CommandLine.scriptGiven;
      CopyText(scriptName, CommandLine.script);
      // Works on the static copy, leaving CommandLine.script whole. Two cuts turn "race.abc.txt"
      // into "race"; the next script query overwrites the returned text.
      CutExtension(scriptName);
      CutExtension(scriptName);
      text = scriptName;
      break;
    case kOptionGlide: value = Prefs.Rerado3D == 0; break;
    case kOptionMode: value = Prefs.mode; break;
    case kOptionDevice: value = Prefs.device; break;
    case kOptionMultiplayer: value = CommandLine.multiplayerRequest; break;
    case kOptionNoTimer: value = CommandLine.timerFlag; break;
    default: break;
  }
  if (out) *out = value;
  return text;
}

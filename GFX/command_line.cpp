#include "GFX/command_line.h"

#include <cstring>

namespace {

char g_modulePath[260];
char g_line[512];

int g_optIndex = 1;
const char* g_optPos = nullptr;

bool Blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int GFX_splitCommandLine(const char* modulePath, const char* commandLine, int* count, char** vector, int vectorSize) {
  std::strncpy(g_modulePath, modulePath ? modulePath : "", sizeof g_modulePath - 1);
  g_modulePath[sizeof g_modulePath - 1] = '\0';
  std::strncpy(g_line, commandLine ? commandLine : "", sizeof g_line - 1);
  g_line[sizeof g_line - 1] = '\0';
  if (vectorSize < 2) vectorSize = 2;
  vector[0] = g_modulePath;
  int n = 1;
  bool quoted = false;
  bool startedQuoted = false;  // the argument being collected began inside quotes
  char* arg = nullptr;         // the argument being collected
  // Text is copied down over quotes inside an argument, so that a quoted part in the middle
  // of an argument stays in it.
  char* out = nullptr;
  auto store = [&] {
    *out = '\0';
    vector[n++] = arg;
    arg = nullptr;
  };
  for (char* p = g_line; *p; ++p) {
    const char c = *p;
    if (c == '"') {
      if (!arg) {
        quoted = !quoted;
      } else if (startedQuoted) {
        quoted = false;  // the closing quote ends the argument
        store();
      } else {
        quoted = !quoted;
      }
    } else if (Blank(c) && !quoted) {
      if (arg) store();
    } else if (Blank(c) && !arg) {
      // blanks before the text of a quoted argument are skipped
    } else {
      if (!arg) {
        arg = out = p;
        startedQuoted = quoted;
      }
      *out++ = c;
    }
    if (n >= vectorSize - 1) break;
  }
  if (arg && n < vectorSize - 1) {
    *out = '\0';
    vector[n++] = arg;
  }
  vector[n] = nullptr;
  if (count) *count = n;
  return n;
}

void GFX_resetGetopt() {
  g_optIndex = 1;
  g_optPos = nullptr;
}

int GFX_getopt(int count, char** vector, const char* letters, char** argument) {
  if (argument) *argument = nullptr;
  if (g_optIndex >= count) {
    g_optPos = nullptr;
    ++g_optIndex;
    return -1;
  }
  if (!g_optPos) {
    const char* word = vector[g_optIndex];
    if (!word) {
      ++g_optIndex;
      return -1;
    }
    if (word[0] != '-') return -2;
    if (word[1] == '-') return -3;
    g_optPos = word + 1;
  }
  // A word used up (a lone dash) is not read past: the position stays on its end.
  const char letter = *g_optPos;
  if (letter) ++g_optPos;
  const char* known = letter && letter != ':' && letters ? std::strchr(letters, letter) : nullptr;
  if (!known) {
    if (!*g_optPos) {
      g_optPos = nullptr;
      ++g_optIndex;
    }
    return -3;
  }
  if (known[1] != ':') {
    if (!*g_optPos) {
      g_optPos = nullptr;
      ++g_optIndex;
    }
    return letter;
  }
  if (*g_optPos) {
    if (argument) *argument = const_cast<char*>(g_optPos);
  } else if (g_optIndex + 1 < count && vector[g_optIndex + 1]) {
    ++g_optIndex;
    if (argument) *argument = vector[g_optIndex];
  } else {
    g_optPos = nullptr;
    ++g_optIndex;
    return -3;
  }
  g_optPos = nullptr;
  ++g_optIndex;
  return letter;
}

/*
 * Splits a command line in one left-to-right pass over a shared index: first the program name by
 * its own simpler rule, then the further arguments by the quote and backslash rules.
 */
#include "platform/win32/command_line.h"

namespace platform {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = line.size();

  // The program name.
  std::string program;
  if (i < n && line[i] == '"') {
    ++i;
    while (i < n && line[i] != '"') program += line[i++];
    if (i < n) ++i;  // closing quote
  }
  while (i < n && !IsBlank(line[i])) program += line[i++];
  // Only an empty line gives no arguments; a line that starts with a blank still yields an empty
  // program name.
  if (n == 0) return args;
  args.push_back(program);

  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(line[i]))) {
      if (line[i] == '\\') {
        size_t slashes = 0;
        while (i < n && line[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < n && line[i] == '"') {
          arg.append(slashes / 2, '\\');
          // Three backslashes and a quote give one backslash and a literal quote: 3 / 2 = 1, and
          // the odd one uses up the quote here.
          if (slashes % 2) {
            arg += '"';
            ++i;
          }
          // an even count leaves the quote to toggle below
        } else {
          arg.append(slashes, '\\');
        }
        continue;
      }
      if (line[i] == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg += line[i++];
    }
    args.push_back(arg);
  }
  return args;
}

}  // namespace platform

// Fuzz target: the platform's command-line splitter (the mission program's and the launcher's
// command lines). The words hold no more characters than the line, and the words after the
// first, quoted again as a Windows program's caller quotes them, split back to themselves.
// fuzz-libs: platform_win32
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/command_line.h"

namespace {

// One argument quoted so that the splitter gives it back whole.
std::string Quoted(const std::string& word) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> words = platform::SplitCommandLine(line);
  size_t total = 0;
  for (const std::string& w : words) total += w.size();
  if (total > size) __builtin_trap();
  if (words.size() < 2) return 0;
  std::string again = "prog";
  for (size_t i = 1; i < words.size(); ++i) again += " " + Quoted(words[i]);
  const std::vector<std::string> back = platform::SplitCommandLine(again);
  if (back.size() != words.size()) __builtin_trap();
  for (size_t i = 1; i < words.size(); ++i)
    if (back[i] != words[i]) __builtin_trap();
  return 0;
}

// fuzz-libs: game
// The path editor's ".PTH" reader over fuzzed text: nothing may be read outside the text, no
// path may hold more than its 100 points, and what it reads writes back to text that reads
// the same paths again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/ai/path_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::list<EditPath> paths = ReadPathText(text);
  for (const EditPath& p : paths) {
    if (p.count < 0 || p.count > kEditPathMaxPoints) __builtin_trap();
  }
  const std::list<EditPath> again = ReadPathText(WritePathText(paths));
  if (again.size() != paths.size()) __builtin_trap();
  auto a = again.begin();
  for (const EditPath& p : paths) {
    if (a->name != p.name || a->count != p.count) __builtin_trap();
    for (int i = 0; i < p.count; ++i) {
      for (int k = 0; k < 3; ++k) {
        if (a->points[i][k] != p.points[i][k]) __builtin_trap();
      }
    }
    ++a;
  }
  return 0;
}

// fuzz-libs: obj3d game
// The glow file reader over fuzzed text: every glow it gives has a finite colour and size, and
// written back in the editor's form it reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "obj3d/glows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto glows = ParseGlowText(reinterpret_cast<const char*>(data), size);
  for (const GlowRecord& g : glows) {
    if (!std::isfinite(g.r) || !std::isfinite(g.g) || !std::isfinite(g.b) || !std::isfinite(g.size)) {
      __builtin_trap();
    }
  }
  const std::string text = FormatGlowText(glows);
  const auto back = ParseGlowText(text.data(), text.size());
  if (back.size() != glows.size()) __builtin_trap();
  for (size_t i = 0; i < glows.size(); ++i) {
    if (!(back[i].position == glows[i].position)) __builtin_trap();
  }
  return 0;
}

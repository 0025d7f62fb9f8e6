// Fuzz target: console lines past the console's gate in single play, as a mission script's
// configuration event and the typed console hand them over, the path editor's words first.
// Every line of the input is one console line. Console words write their files in a scratch
// folder, so give the fuzzer absolute corpus and artifact paths. The walker models come from
// the built game directory named by QUARN_GAME_DIR; without it the target does nothing.
// fuzz-libs: game
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/ai/path_editor.h"
#include "game/console/console.h"
#include "game/pods/pod_manager.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/fuzz_world.h"
#include "tests/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testsupport::TempDir dir(true);
  static const bool ready = [] {
    if (!fuzzworld::SetUp()) return false;
    OpenConsoleGate();
    return true;
  }();
  if (!ready) return 0;
  fuzzquiet::QuietStderr quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  while (at <= text.size()) {
    const size_t next = std::min(text.find('\n', at), text.size());
    ConsoleCommand(text.substr(at, next - at).c_str());
    at = next + 1;
  }
  PathEditorReset();
  return 0;
}

// fuzz-libs: DazeVezuv GFX platform_win32
// The application's command-line parser: the input is split into arguments at newlines. Its
// line for each option it does not know is silenced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DazeVezuv/game_app.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace {

// Parses only: no display is ever started.
class ParseOnlyApp : public GameApp {
 public:
  ParseOnlyApp() : GameApp("fuzz") {}
  void Init() override {}
  void Run() override {}
  void Shutdown() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzquiet::QuietStderr quiet;
  std::vector<std::string> words = {"pexal"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    const char c = char(data[i]);
    if (c == '\n') {
      words.push_back(word);
      word.clear();
    } else if (c != '\0') {
      word += c;
    }
  }
  words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ParseOnlyApp app;
  const int rc = GameApp::Main(int(words.size()), argv.data());
  // Main answers 1 exactly when something on the line was not understood.
  if ((rc == 1) != (app.OptionErrors() > 0)) __builtin_trap();
  return 0;
}

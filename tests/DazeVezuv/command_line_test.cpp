// The application's command line: option strings, quoted and plain arguments, and Main's
// early exit before the display is started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DazeVezuv/game_app.h"

namespace {

// Records what the parser hands on, and the start-up steps Main runs.
class ParseApp : public GameApp {
 public:
  // Constructing the object registers it as GameApp::App() until it is destroyed, so two of them
  // cannot be alive together.
  explicit ParseApp(const char* name = "parse") : GameApp(name) {}
  void HandleOption(const char* name, const char* value) override {
    // A null value leaves out the "=", so an option without a value is recorded differently from
    // one with an empty value.
    seen.push_back(std::string("opt ") + name + (value ? std::string("=") + value : std::string()));
    // The base class must still see the option: the windowed flag and the error count that the
    // table checks come from there.
    GameApp::HandleOption(name, value);
  }
  void HandleArg(const char* arg) override {
    seen.push_back(std::string("arg ") + arg);
    GameApp::HandleArg(arg);
  }
  // The three start-up steps only record their names and do not call the base, so a full pass
  // through Main opens no display.
  void Init() override { seen.push_back("Init"); }
  void Run() override { seen.push_back("Run"); }
  void Shutdown() override { seen.push_back("Shutdown"); }
  std::vector<std::string> seen;
};

struct Case {
  std::vector<std::string> args;
  bool windowed;
  int errors;
  std::vector<std::string> seen;  // before Init
};

// A slash outside quotes starts a new option even in mid-word, and later options override earlier
// ones: "/W=1/FULLSCREEN" yields two options and ends not windowed. Each plain argument or unknown
// option adds one error.
const Case kCases[] = {
    {{}, false, 0, {}},
    {{"/W"}, true, 0, {"opt /W"}},
    {{"/window"}, true, 0, {"opt /window"}},
    {{"/W=1/FULLSCREEN"}, false, 0, {"opt /W=1", "opt /FULLSCREEN"}},
    {{"/F", "/w"}, true, 0, {"opt /F", "opt /w"}},
    {{"\"file\""}, false, 1, {"arg file"}},
    {{"\"file"}, false, 1, {"arg file"}},
    {{"\"a/b\""}, false, 1, {"arg a/b"}},
    {{"name/W"}, true, 1, {"arg name", "opt /W"}},
    {{"plain"}, false, 1, {"arg plain"}},
    {{"/bogus"}, false, 1, {"opt /bogus"}},
    {{"/GP=c:\\games"}, false, 1, {"opt /GP=c:\\games"}},
    {{"/W//F"}, false, 1, {"opt /W", "opt /", "opt /F"}},
    {{"/W=a=b"}, true, 0, {"opt /W=a=b"}},
    {{"/"}, false, 1, {"opt /"}},
};

TEST(CommandLine, OptionsAndArgumentsTable) {
  for (const Case& c : kCases) {
    ParseApp app;
    std::vector<std::string> words = {"pexal"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers refer to the strings' own buffers, so words must not change from here until
    // Main returns.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int rc = GameApp::Main(int(words.size()), argv.data());
    std::string label = words.size() > 1 ? words[1] : "(none)";
    EXPECT_EQ(app.GetStartWindowed(), c.windowed) << label;
    EXPECT_EQ(app.OptionErrors(), c.errors) << label;
    std::vector<std::string> expected = c.seen;
    if (c.errors == 0) {
      // A clean command line goes on to start, run and shut down, in that order.
      expected.insert(expected.end(), {"Init", "Run", "Shutdown"});
      EXPECT_EQ(rc, 0) << label;
    } else {
      EXPECT_EQ(rc, 1) << label;  // stopped before Init
    }
    // Comparing the whole list also proves that Init did not run after an error: "/bogus" must
    // leave just "opt /bogus".
    EXPECT_EQ(app.seen, expected) << label;
  }
}

TEST(CommandLine, OneApplicationObjectAtATime) {
  EXPECT_EQ(GameApp::App(), nullptr);
  {
    ParseApp app;
    EXPECT_EQ(GameApp::App(), &app);
    EXPECT_EQ(GameApp::AppChecked(), &app);
    EXPECT_STREQ(app.GetAppName(), "parse");
    // The death test runs its statement in a child process, so the first object stays registered
    // here.
    EXPECT_DEATH(ParseApp second, "theApp == NULL");
  }
  {
    ParseApp unnamed(nullptr);
    EXPECT_STREQ(unnamed.GetAppName(), "Generic Game App");
  }
  EXPECT_EQ(GameApp::App(), nullptr);
}

}  // namespace

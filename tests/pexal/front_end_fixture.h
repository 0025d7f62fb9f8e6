// A fixture for tests of the whole front-end application on the framework's own display: a
// temporary directory, the fake clock, a fresh display and graphics state, the stand-in mission
// program's folder; the application made from a command line and started as the program
// starts it, and everything torn down afterwards.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DazeVezuv/gadget.h"
#include "DazeVezuv/game_app.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/init.h"
#include "pexal/quarn_root.h"
#include "pexal/quarn_test_app.h"
#include "platform/win32/clock.h"
#include "platform/win32/display.h"
#include "platform/win32/message.h"
#include "test_support.h"

namespace pexaltest {

class FrontEndFixture : public ::testing::Test {
 protected:
  testsupport::TempDir dir{true};
  platform::FakeClock clock{1000};
  QuarnTestApp* app = nullptr;

  void SetUp() override {
    platform::SetClock(&clock);
    platform::ResetMessageQueue();
    platform::ResetDisplaySettings();
    GFX_exit();
    GFX_resetDriverTable();
    GM_resetState();
    GM_driverOptions none{};
    GM_setDriverOptions(&none);
    setenv("QUARN_STANDIN_DIR", dir.path().c_str(), 1);
  }
  void TearDown() override {
    if (app) {
      app->SetSoundOn(false);
      if (app->IsGraphicsShown()) {
        app->ShowGraphics(false);
        app->SuspendGraphics();
      }
      delete app;
    }
    Gadget::ReapDestroyed();
    GFX_exit();
    GM_resetState();
    platform::ResetDisplaySettings();
    unsetenv("QUARN_STANDIN_DIR");
    platform::SetClock(nullptr);
  }

  // The application made with the command line (after the program name) and started as the
  // program starts it. The framework is made once per process (by the first Init); later tests
  // of the same process give it the application's options and a fresh start by hand.
  void Start(std::vector<std::string> args = {}) {
    app = new QuarnTestApp;
    args.insert(args.begin(), "pexal.fun");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    ASSERT_TRUE(app->ParseCommandLine(int(argv.size()), argv.data()));
    GM_driverOptions options;
    std::memcpy(options.word, GameApp::kDefaultDriverOptions, sizeof options.word);
    GM_setDriverOptions(&options);
    GM_init(app->GetAppName());
    app->Init();
    ASSERT_TRUE(app->IsGraphicsShown());
  }

  QuarnRoot* Root() { return static_cast<QuarnRoot*>(app->GetRoot()); }

  // Waits until the whole started mission program has ended, without reaping it: the front
  // end's own wait must still find it. (Its first thread may stand as a zombie in /proc while
  // the others still end.)
  void WaitForExit() {
    const pid_t pid = static_cast<pid_t>(app->GameProcessId());
    for (int i = 0; i < 20000; ++i) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return;  // not ours, or gone
      if (info.si_pid == pid) return;
      usleep(1000);
    }
    FAIL() << "the mission program did not end";
  }
};

}  // namespace pexaltest

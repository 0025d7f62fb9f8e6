#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "launch/launcher.h"
#include "platform/win32/clock.h"
#include "platform/win32/shell.h"
#include "test_support.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

const char kCaption[] = "QELM launch: Fatal Error";

// A game directory with stand-ins for the front end, the hub launcher (in "hub/", found through
// the registry) and the client; the launcher runs in it on a fake clock, opening web addresses
// through a recorder.
class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest() : game_(true), clock_(5000), use_clock_(&clock_) {}

  void SetUp() override {
    ::setenv("QUARN_STANDIN_DIR", game().c_str(), 1);
    ::setenv("QUARN_REGISTRY", (game() + "/registry.txt").c_str(), 1);
    Install("pexal.fun");
    Install("vrab.fun");
    fs::create_directory("hub");
    Install("hub/launcher.exe");
    RegisterHub(game() + "/hub");
    // The launcher's time is the fake clock; a real millisecond per poll lets the real child
    // processes move on without the launcher spinning. A 100 ms poll once hubproc.dat has been
    // read is the wait for the hub's client: that releases the client.
    clock_.SetSleepHook([this](uint32_t ms) {
      // Every wait is recorded, so tests can tell the 100 ms polls from the 40 ms waits for a full
      // line in hubproc.dat.
      sleeps_.push_back(ms);
      if (ms == 100 && !fs::exists("hubproc.dat")) WriteFile("release", "");
      timespec ts{0, 1000000};
      nanosleep(&ts, nullptr);
    });
    // The address is recorded even when browser_works_ makes the opening fail.
    platform::SetShellOpener([this](const std::string& url) {
      opened_.push_back(url);
      return browser_works_;
    });
  }
  void TearDown() override {
    // The opener captures this fixture and is held outside it, so it has to be taken away before
    // the fixture is destroyed.
    platform::SetShellOpener(nullptr);
    ::unsetenv("QUARN_STANDIN_DIR");
    ::unsetenv("QUARN_REGISTRY");
  }

  std::string game() const { return game_.path().string(); }
  void Install(const std::string& name) {
    fs::copy_file(STANDIN_PATH, name, fs::copy_options::overwrite_existing);
    // The owner needs the execute right, or the launcher could not start the copy.
    fs::permissions(name, fs::perms::owner_all);
  }
  void RegisterHub(const std::string& directory) {
    WriteFile("registry.txt", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvane\\Launcher]\nDirectory=sz:" + directory + "\n");
  }

  // Runs the launcher; keeps what it wrote to stderr.
  int Launch(const std::string& command_line) {
    // This uses the fixture's own launcher, which keeps its state between calls. Tests that run
    // the launcher several times make a new one for the further runs.
    testing::internal::CaptureStderr();
    int code = launcher_.Main(command_line);
    stderr_ = testing::internal::GetCapturedStderr();
    return code;
  }

  // runs.log with the directories written as {game} and {hub}.
  std::vector<std::string> Runs() {
    std::vector<std::string> lines;
    std::string log = ReadFile("runs.log");
    for (size_t pos = 0; pos < log.size();) {
      size_t nl = log.find('\n', pos);
      std::string line = log.substr(pos, nl - pos);
      // The hub directory must be replaced first: the game directory is a prefix of it, so the
      // other order would turn it into "{game}/hub" and {hub} would never appear.
      for (auto [dir, mark] : {std::pair{game() + "/hub", "{hub}"}, std::pair{game(), "{game}"}}) {
        for (size_t at; (at = line.find(dir)) != std::string::npos;) line.replace(at, dir.size(), mark);
      }
      lines.push_back(line);
      // A last line without a newline is still kept: substr takes the rest of the log, and pos
      // moves to the end to stop the loop.
      pos = nl == std::string::npos ? log.size() : nl + 1;
    }
    return lines;
  }

  // The order of these members matters. use_clock_ takes the address of clock_, so it is declared
  // after it and destroyed before it, and game_ outlives them all.
  TempDir game_;
  platform::FakeClock clock_;
  platform::ScopedClock use_clock_;
  launch::Launcher launcher_;
  std::vector<uint32_t> sleeps_;
  std::vector<std::string> opened_;
  bool browser_works_ = true;
  std::string stderr_;
};

}  // namespace

// Each row: the command line, what the stand-ins do, and what must happen.
TEST_F(LauncherTest, StateSequences) {
  // Each line of a plan serves one run of its program. With "mp\n\n" the first front end run asks
  // for multiplayer and the second, on the blank line, just ends; hence pexal, hub, client, pexal
  // in the expected runs.
  struct Case {
    const char* name;
    const char* command_line;
    bool hub_registered;
    const char* pexal_plan;
    const char* hub_plan;
    const char* client_plan;
    const char* web_next;  // the text the web step leaves in web.dat
    std::vector<std::string> runs;
    std::vector<std::string> opened;
    const char* fatal;
  } cases[] = {
      {"front end only", "", true, "", "", "", nullptr, {"pexal  @{game}"}, {}, ""},
      {"front end exit code does not matter", "", true, "exit=3", "", "", nullptr, {"pexal  @{game}"}, {}, ""},
      {"/mp with web.dat: browser, then end", "/mp", true, "", "hubproc=live web", "",
       "https://example.org/news\r\nsecond line\r\n",
       {"hub {game}\\launch.dat @{hub}", "client done"}, {"https://example.org/news"}, ""},
      {"/mp without web.dat: end", "/mp", true, "", "hubproc=live", "", nullptr,
       {"hub {game}\\launch.dat @{hub}", "client done"}, {}, ""},
      {"/mp, the client's id ended by CR LF", "/mp", true, "", "hubproc=livecrlf", "", nullptr,
       {"hub {game}\\launch.dat @{hub}", "client done"}, {}, ""},
      {"multiplayer without web.dat: front end again", "", true, "mp\n\n", "hubproc=live", "", nullptr,
       {"pexal  @{game}", "hub {game}\\launch.dat @{hub}", "client done", "pexal  @{game}"}, {}, ""},
      {"twice to multiplayer, then web", "", true, "mp\nmp\n", "hubproc=live\nhubproc=live web", "",
       "http://example.org/",
       {"pexal  @{game}", "hub {game}\\launch.dat @{hub}", "client done", "pexal  @{game}",
        "hub {game}\\launch.dat @{hub}", "client done"},
       {"http://example.org/"}, ""},
      {"web.dat without a web address", "/mp", true, "", "hubproc=live web", "", "file:///etc/passwd\n",
       {"hub {game}\\launch.dat @{hub}", "client done"}, {}, ""},
      {"empty web.dat", "/mp", true, "", "hubproc=live web", "", "",
       {"hub {game}\\launch.dat @{hub}", "client done"}, {}, ""},
      {"/local: client started directly", "/local /dev", true, "mp\n", "", "", nullptr,
       {"pexal  @{game}", "client /host=localhost|/port=21132 @{game}", "pexal  @{game}"}, {}, ""},
      {"/local /mp with web", "/local /mp /server=game.example:4000", false, "", "", "web",
       "https://example.org/x", {"client /host=game.example|/port=4000 @{game}"}, {"https://example.org/x"}, ""},
      {"no hub registered: single player works", "", false, "", "", "", nullptr, {"pexal  @{game}"}, {}, ""},
      {"no hub registered: multiplayer fails", "", false, "mp", "", "", nullptr, {"pexal  @{game}"}, {},
       "Fatal Error in multi-player module"},
      {"no hub registered, /mp", "/mp", false, "", "", "", nullptr, {}, {}, "Fatal Error in multi-player module"},
      {"plain word", "/mp word", true, "", "", "", nullptr, {}, {}, "invalid command line"},
      {"unknown option", "/bogus", true, "", "", "", nullptr, {}, {}, "invalid command line"},
      {"/server without value", "/server", true, "", "", "", nullptr, {}, {}, "invalid command line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // runs.log is compared whole, so lines from the row before would spoil the result; a leftover
    // web.next would likewise give an address to a row that expects none.
    for (const char* f : {"runs.log", "pexal.plan", "hub.plan", "client.plan", "web.next", "web.dat"}) fs::remove(f);
    // Registration is repeated because an earlier row may have removed the registry file, whose
    // absence stands for a machine without the hub.
    if (c.hub_registered)
      RegisterHub(game() + "/hub");
    else
      fs::remove("registry.txt");
    WriteFile("pexal.plan", c.pexal_plan);
    WriteFile("hub.plan", c.hub_plan);
    WriteFile("client.plan", c.client_plan);
    // nullptr and "" are different cases: the first leaves no web.next at all, the second makes an
    // empty one.
    if (c.web_next) WriteFile("web.next", c.web_next);
    opened_.clear();
    launch::Launcher fresh;
    testing::internal::CaptureStderr();
    int code = fresh.Main(c.command_line);
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(Runs(), c.runs);
    EXPECT_EQ(opened_, c.opened);
    EXPECT_EQ(fresh.fatal_message(), c.fatal);
    // An empty text means that the run must succeed. Two of the messages begin with "Fatal Error"
    // themselves, so stderr then shows the phrase twice, as in "Fatal Error: Fatal Error in
    // multi-player module".
    if (*c.fatal) {
      EXPECT_EQ(code, 1);
      EXPECT_EQ(err, std::string(kCaption) + "\nFatal Error: " + c.fatal + "\n");
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(err, "");
    }
    // hand-off files do not outlive the run
    EXPECT_FALSE(fs::exists("mp.go"));
    // Checked for failed rows as well as successful ones.
    EXPECT_FALSE(fs::exists("web.dat"));
    EXPECT_FALSE(fs::exists("hubproc.dat"));
  }
}

TEST_F(LauncherTest, LaunchDatIsByteExact) {
  WriteFile("hub.plan", "hubproc=live");
  // /demo sets port 21131 and the later /server replaces it, so the file must name QELMDEMO
  // together with 7777.
  EXPECT_EQ(Launch("/mp /demo /server=game.example:7777"), 0);
  const char want[] =
      "UPPORT=5536\r\nGAME=QELMDEMO\r\nFULLGAMENAME=Halvenmarch II\r\nGAMEFILE=VRAB.FUN\r\n"
      "GAMEHOST=game.example\r\nGAMEPORT=7777\r\nGAMEPARAM=/W\r\n";
  EXPECT_EQ(ReadFile("launch.dat"), want);
  EXPECT_EQ(ReadFile("launch.seen"), want);  // the hub read it by the path it was given

  WriteFile("hub.plan", "hubproc=live");
  // A new launcher, so the values come from the defaults and not from the options of the first
  // run.
  launch::Launcher defaults;
  testing::internal::CaptureStderr();
  EXPECT_EQ(defaults.Main("/mp"), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile("launch.dat"),
            "UPPORT=5536\r\nGAME=QELM\r\nFULLGAMENAME=Halvenmarch II\r\nGAMEFILE=VRAB.FUN\r\n"
            "GAMEHOST=localhost\r\nGAMEPORT=21130\r\nGAMEPARAM=/W\r\n");
}

TEST_F(LauncherTest, ExitCodesArePolledEvery100msOnTheClock) {
  WriteFile("hub.plan", "hubproc=live");
  // The fake clock starts at 5000, so only the difference is of use.
  uint64_t start = clock_.NowMs();
  EXPECT_EQ(Launch("/mp"), 0);
  // the client lives on for a while after the hub ended: the launcher waited for it
  ASSERT_FALSE(Runs().empty());
  EXPECT_EQ(Runs().back(), "client done");
  ASSERT_FALSE(sleeps_.empty());
  // This also rules out the 40 ms waits: the hub's line has to be complete when it is first read.
  for (uint32_t ms : sleeps_) EXPECT_EQ(ms, 100u);
  // Launcher time may pass only through the recorded sleeps; five polls, for instance, must move
  // the clock by exactly 500 ms.
  EXPECT_EQ(clock_.NowMs() - start, 100u * sleeps_.size());
}

// The plans hold a backslash and an n, not a real newline, which would end the plan line. Rows
// with this ending give a full line, so a bad id is refused without a retry; without it the
// launcher waits 10 times, 400 ms in all, before it gives up.
TEST_F(LauncherTest, BadHubProcessIdFailsMultiplayer) {
  struct Case {
    const char* hub_plan;
    size_t retry_sleeps;  // 40 ms waits for a full line
  } cases[] = {
      {"", 10},                         // nothing written
      {"hubproc=1234", 10},             // no newline: never a full line
      {"hubproc=abc\\n", 0},
      {"hubproc=0\\n", 0},
      {"hubproc=-5\\n", 0},
      {"hubproc=12x\\n", 0},
      {"hubproc=99999999\\n", 0},       // no such process
      {"hubproc=123456789012345\\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hub_plan);
    WriteFile("hub.plan", c.hub_plan);
    sleeps_.clear();
    launch::Launcher fresh;
    testing::internal::CaptureStderr();
    EXPECT_EQ(fresh.Main("/mp"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string(kCaption) + "\nFatal Error: Fatal Error in multi-player module\n");
    size_t retries = 0;
    // The 100 ms polls are in sleeps_ too, so only the 40 ms ones are counted.
    for (uint32_t ms : sleeps_) retries += ms == 40;
    EXPECT_EQ(retries, c.retry_sleeps);
    EXPECT_FALSE(fs::exists("hubproc.dat"));
  }
}

// The steps share one directory and their order matters. The early ones undo their damage, but the
// hub launcher and the front end stay removed, so nothing that needs them can follow.
TEST_F(LauncherTest, FatalErrors) {
  // Checks the exit code and that stderr matches the stored message, then returns that message, so
  // each step below compares just its text.
  auto fatal = [&](const char* command_line) {
    launch::Launcher fresh;
    testing::internal::CaptureStderr();
    int code = fresh.Main(command_line);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, std::string(kCaption) + "\nFatal Error: " + fresh.fatal_message() + "\n");
    return fresh.fatal_message();
  };

  WriteFile("hub.plan", "hubproc=live web");
  WriteFile("web.next", "https://example.org/");
  browser_works_ = false;
  EXPECT_EQ(fatal("/mp"), "Unable to launch web browser.  Please open https://example.org/ manually.");
  browser_works_ = true;

  fs::remove("launch.dat");
  // A directory of that name makes opening the file for writing fail at once, unlike the next
  // step, where the file opens and the data is lost.
  fs::create_directory("launch.dat");
  EXPECT_EQ(fatal("/mp"), "Unable to create " + game() + "\\launch.dat: Is a directory");
  fs::remove("launch.dat");

  if (fs::exists("/dev/full")) {  // every write to it fails: the failure shows at the close
    fs::remove("launch.dat");
    fs::create_symlink("/dev/full", "launch.dat");
    EXPECT_EQ(fatal("/mp"), "Unable to write " + game() + "\\launch.dat: No space left on device");
    // Removes the link itself, not the device it points to.
    fs::remove("launch.dat");
  }

  fs::create_directory("hubproc.dat");  // a leftover that cannot be deleted nor written
  EXPECT_EQ(fatal("/mp"), "Unable to write data file " + game() + "\\hubproc.dat");
  fs::remove("hubproc.dat");

  // The registry still names the hub directory, so the failure comes from the missing program and
  // not from a missing registration.
  fs::remove("hub/launcher.exe");
  EXPECT_EQ(fatal("/mp"), "Fatal Error in multi-player module");

  fs::remove("pexal.fun");
  EXPECT_EQ(fatal(""), "Fatal Error in Single Player module");

  // a current directory longer than the launcher's 1024-byte buffer
  std::string deep = game();
  // Each level adds 201 characters and is made singly, since create_directory does not make
  // parents. From a path of 20 characters, six levels give 1226, well past the 1024 bytes.
  while (deep.size() < 1100) {
    deep += "/" + std::string(200, 'd');
    fs::create_directory(deep);
  }
  fs::current_path(deep);
  EXPECT_EQ(fatal(""), "Failed to get current working directory");
  // Back to the game directory, so that relative names mean its files again.
  fs::current_path(game());
}

TEST_F(LauncherTest, LeftoverHandOffFilesAreRemovedAtStart) {
  WriteFile("web.dat", "https://stale.example/\n");
  WriteFile("hubproc.dat", "1\n");
  EXPECT_EQ(Launch(""), 0);
  EXPECT_FALSE(fs::exists("web.dat"));
  EXPECT_FALSE(fs::exists("hubproc.dat"));
  // Had the stale web.dat been taken for the result of this run, its address would have been
  // recorded here.
  EXPECT_TRUE(opened_.empty());
}

// The built program, run as a user would in a game directory.
TEST(LaunchProgram, RunAsAUserWould) {
  const char* game_dir = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(game_dir, nullptr);
  std::string program = std::string(game_dir) + "/launch";
  ASSERT_TRUE(fs::exists(program));
  // The directory has neither a front end nor a registry file, so the run without arguments has to
  // end in the single player error.
  TempDir empty(true);
  auto run = [&](const std::string& args, std::string* out) {
    // popen passes on standard output alone, so stderr, where the fatal message goes, is sent
    // there as well.
    std::string command = "QUARN_REGISTRY=\"" + empty.file("registry.txt") + "\" \"" + program + "\" " + args + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    out->clear();
    while (std::fgets(buf, sizeof buf, p)) *out += buf;
    int status = ::pclose(p);
    // A program ended by a signal has no exit code; -1 can never match the expected 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  struct Case {
    const char* args;
    const char* text;
  } cases[] = {
      {"/bogus", "Fatal Error: invalid command line"},
      {"", "Fatal Error: Fatal Error in Single Player module"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(run(c.args, &out), 1) << c.args;
    // The newline makes sure that the message ends there and has nothing added to it.
    EXPECT_NE(out.find(std::string(c.text) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(kCaption), std::string::npos) << out;
  }
}

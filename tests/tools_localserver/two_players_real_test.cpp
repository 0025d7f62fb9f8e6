// Two players play a short match over the network as people play it: the local server and two
// mission programs, each in a window on its own real X server, driven by real keys. Each player
// switches the packet debug output on through the chat line ("'/packet", Enter), so the program's
// debug output names every game message it receives. Both walk; the first player marks the
// second's walker and fires until it is destroyed; the second's walker drops in again, and the
// score reaches both. The same once more through a link that loses 15 % of the datagrams.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/net/udp_port.h"
#include "real_display.h"
#include "test_support.h"

namespace two_players_real_test {

namespace fs = std::filesystem;

uint16_t FreePort() {
  UdpPort::OpenError error;
  auto probe = UdpPort::Open(true, NetAddress{0x7F000001, 0}, &error);
  return probe ? probe->LocalPort() : 0;
}

// The z of every "state <id> at x y z" line of another player's walker in a debug output.
std::vector<long> StateDepths(const std::string& output, int id) {
  std::vector<long> out;
  std::istringstream lines(output);
  const std::string head = "packet in: state " + std::to_string(id) + " at ";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(head, 0) != 0) continue;
    std::istringstream fields(line.substr(head.size()));
    long x = 0, y = 0, z = 0;
    if (fields >> x >> y >> z) out.push_back(z);
  }
  return out;
}

// How far the walker was seen to move along the street.
long Travel(const std::vector<long>& depths) {
  if (depths.empty()) return 0;
  const auto [low, high] = std::minmax_element(depths.begin(), depths.end());
  return *high - *low;
}

// Whether a line of the output begins with `head` and holds `part` after it.
bool HasLine(const std::string& output, const std::string& head, const std::string& part) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(head, 0) == 0 && line.find(part, head.size()) != std::string::npos) return true;
  }
  return false;
}

// One player: a game directory of its own, a real X server, the program and its window.
struct Player {
  testsupport::TempDir dir;
  std::optional<testsupport::RealDisplay> display;
  std::optional<testsupport::RealRun> run;
  testsupport::WindowPlace window;

  std::string Shot(const std::string& name) {
    const std::string path = dir.file(name);
    display->Focus(window);
    return display->WindowShot(window, path) ? path : "";
  }
};

// Waits until the player's window shows the running mission: two looks a second apart differ,
// but little (a loading screen stays whole; the drop into the city changes most of the
// picture). The last look stays as standing.png.
bool WaitUntilDrawing(Player& p, int seconds = 90) {
  const std::string look = p.dir.file("standing.png"), next = p.dir.file("next.png");
  const long area = long(p.window.width) * p.window.height;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  if (!p.display->WindowShot(p.window, look)) return false;
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (!p.display->WindowShot(p.window, next)) return false;
    const long changed = p.display->DifferentPixels(look, next);
    fs::rename(next, look);
    if (changed > 0 && changed <= area / 10) return true;
  }
  return false;
}

class TwoPlayersReal : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = testsupport::RealDisplayMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
  }
  void TearDown() override {
    // The programs end before the server, so that neither waits on it.
    for (Player& p : players_) p.run.reset();
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  // The server on a free port (losing that share of the datagrams), its lines in server.txt.
  void StartServer(int lossPercent) {
    port_ = FreePort();
    ASSERT_NE(port_, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, serverLog_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args{LOCALSERVER_PATH, std::to_string(port_)};
    if (lossPercent > 0) args.insert(args.end(), {"loss", std::to_string(lossPercent)});
    server_ = testsupport::Spawn(args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_GT(server_, 0);
    ASSERT_TRUE(testsupport::WaitForText(serverLog_, "listening", 10));
  }

  // Starts player `index` under its name and waits for it to join.
  void Join(int index, const std::string& name) {
    Player& p = players_[index];
    ASSERT_TRUE(testsupport::CopyBuiltGameDir(p.dir.path()));
    p.display.emplace();
    ASSERT_TRUE(p.display->ok()) << "Xvfb did not start";
    p.run.emplace(*p.display, p.dir.path().string(), "",
                  "quarn2.fun host 127.0.0.1 port " + std::to_string(port_) + " key " + name + " window");
    p.window = p.display->Window("Halvenmarch 2");
    ASSERT_FALSE(p.window.id.empty()) << "no window came\n" << p.run->Errors();
    ASSERT_TRUE(testsupport::WaitForText(serverLog_, "player " + std::to_string(index + 1) + " joined", 60))
        << testsupport::ReadFile(serverLog_) << p.run->Errors();
  }

  // The player's walker has dropped in and stands; the packet debug output is switched on.
  void StandAndListen(int index) {
    Player& p = players_[index];
    ASSERT_TRUE(p.display->Focus(p.window));
    ASSERT_TRUE(WaitUntilDrawing(p)) << "the mission never drew its world\n" << p.run->Errors();
    p.display->Key("apostrophe");
    p.display->Tool("type '/packet'");
    p.display->Key("Return");
    ASSERT_TRUE(p.run->Shows("packet in: ", 10)) << "no packet debug output\n" << p.run->Errors();
  }

  // The walker of `walker` (player id `id`) walks with Page Up held until `watcher` has seen it
  // travel more than `distance`, or for at most 20 seconds.
  static void WalkUntilSeen(Player& walker, Player& watcher, int id, int distance) {
    walker.display->Focus(walker.window);
    walker.display->Tool("keydown Prior");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Travel(StateDepths(watcher.run->Errors(), id)) <= distance && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    walker.display->Tool("keyup Prior");
  }

  // The match: both walk, the first player fires at the second until its walker is destroyed;
  // it drops in again and the score reaches both.
  void PlayTheMatch() {
    Player& a = players_[0];
    Player& b = players_[1];
    // Page Up held until the other screen saw the walker come far enough (a slow machine, or a
    // lossy link, shows it later): the second walker walks on up the street, then the first.
    WalkUntilSeen(b, a, 2, 500);
    WalkUntilSeen(a, b, 1, 300);
    const std::string aWalked = a.Shot("a_walked.png");
    const std::string bWalked = b.Shot("b_walked.png");
    EXPECT_GT(a.display->DifferentPixels(a.dir.file("standing.png"), aWalked), 0) << "the first view did not move";
    EXPECT_GT(b.display->DifferentPixels(b.dir.file("standing.png"), bWalked), 0) << "the second view did not move";

    a.display->Key("e");  // the nearest enemy: the other player's walker
    a.display->Key("1");  // the cannon
    a.display->Tool("keydown space");
    const bool destroyed = testsupport::WaitForText(serverLog_, "player 2 destroyed by player 1", 40);
    a.display->Tool("keyup space");
    ASSERT_TRUE(destroyed) << "the second walker was not destroyed\n" << testsupport::ReadFile(serverLog_);
    b.Shot("b_destroyed.png");
    a.Shot("a_fired.png");
    ASSERT_TRUE(testsupport::WaitForText(serverLog_, "player 2 respawned", 20)) << testsupport::ReadFile(serverLog_);
    ASSERT_TRUE(b.run->Shows("packet in: drop-in 2 at", 10));
    const std::string bBack = b.Shot("b_back.png");
    EXPECT_GT(b.display->DifferentPixels(b.dir.file("b_destroyed.png"), bBack), 0) << "the view after the respawn";

    // The drop-in reaches the first player too (through a lossy link a resent message comes
    // later), before what each saw is read.
    EXPECT_TRUE(a.run->Shows("packet in: drop-in 2 at", 10)) << "the drop-in did not reach the first player";
    // Each saw the other walk.
    const std::string aSaw = a.run->Errors(), bSaw = b.run->Errors();
    EXPECT_GT(Travel(StateDepths(aSaw, 2)), 500) << "the first player did not see the second walk";
    EXPECT_GT(Travel(StateDepths(bSaw, 1)), 300) << "the second player did not see the first walk";
    // The first player's shots flew on the second screen too, and they hit: the second machine
    // heard of its walker's shields going (the hits the first machine reported destroyed it).
    EXPECT_TRUE(HasLine(bSaw, "packet in: object create", "owner 1 kind 105/")) << "no shot of the first player arrived";
    EXPECT_TRUE(HasLine(bSaw, "packet in: power status hull ", " shield 0 ")) << "no hit reached the victim";
    // Both saw the walker die and drop in again, and both got the score.
    for (const std::string* saw : {&aSaw, &bSaw}) {
      EXPECT_TRUE(HasLine(*saw, "packet in: destroy 2 by 1", "")) << *saw;
      EXPECT_TRUE(HasLine(*saw, "packet in: drop-in 2 at", "")) << *saw;
    }
    EXPECT_TRUE(a.run->Shows(" 1=1", 10)) << "the score did not reach the first player";
    EXPECT_TRUE(b.run->Shows(" 1=1", 10)) << "the score did not reach the second player";
    EXPECT_TRUE(HasLine(a.run->Errors(), "packet in: scores", " 1=1")) << a.run->Errors();
    EXPECT_TRUE(HasLine(b.run->Errors(), "packet in: scores", " 1=1")) << b.run->Errors();

    // The first player logs out (Shift-Q): the other sees it leave at once.
    a.display->Focus(a.window);
    a.display->Key("shift+q");
    EXPECT_TRUE(b.run->Shows("packet in: player left 1", 10)) << "the logout did not reach the other player";
    for (Player* p : {&a, &b}) EXPECT_EQ(p->run->Errors().find("SHUTDOWN"), std::string::npos) << p->run->Errors();
  }

  // The whole match through the server with its link losing the percentage of datagrams: both
  // players join, stand and listen, then play.
  void PlayThrough(int lossPercent) {
    StartServer(lossPercent);
    if (HasFatalFailure()) return;
    Join(0, "Anna");
    if (HasFatalFailure()) return;
    Join(1, "Bert");
    if (HasFatalFailure()) return;
    StandAndListen(0);
    if (HasFatalFailure()) return;
    StandAndListen(1);
    if (HasFatalFailure()) return;
    PlayTheMatch();
  }

  Player players_[2];
  testsupport::TempDir serverDir_;
  const std::string serverLog_ = serverDir_.file("server.txt");
  uint16_t port_ = 0;
  pid_t server_ = 0;
};

TEST_F(TwoPlayersReal, EachSeesTheOtherWalkFireHitDieRespawnAndScore) {
  PlayThrough(0);
}

TEST_F(TwoPlayersReal, TheMatchPlaysThroughALossyLink) {
  PlayThrough(15);
}

}  // namespace two_players_real_test

// The server and the installed mission program run as a user runs them, headless: the program
// connects, gets its player id, runs its frames and ends well; the server names the hello.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/net/udp_port.h"
#include "test_support.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

uint16_t FreeUdpPort() {
  UdpPort::OpenError error;
  auto probe = UdpPort::Open(true, NetAddress{0x7F000001, 0}, &error);
  return probe ? probe->LocalPort() : 0;
}

TEST(LocalServerProgram, MissionProgramPlaysAgainstIt) {
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(gameDir, nullptr);
  ASSERT_TRUE(fs::exists(fs::path(gameDir) / "quarn2.fun"));
  testsupport::TempDir dir;
  testsupport::CopyGameFiles(gameDir, dir.path());

  const uint16_t port = FreeUdpPort();
  ASSERT_NE(port, 0);
  const std::string serverOut = (dir.path() / "server.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, serverOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string portText = std::to_string(port);
  char* argv[] = {const_cast<char*>(LOCALSERVER_PATH), const_cast<char*>(portText.c_str()), nullptr};
  pid_t server = 0;
  ASSERT_EQ(posix_spawn(&server, LOCALSERVER_PATH, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // As a user does, the program is started once the server says it listens: a hello sent to a
  // port nobody has bound yet is refused, and the program stops with "no connection".
  EXPECT_TRUE(testsupport::WaitForText(serverOut, "listening on udp port", 60)) << testsupport::ReadFile(serverOut);

  const std::string err = (dir.path() / "stderr.txt").string();
  const std::string command = "cd '" + dir.path().string() +
                              "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUARN_MAX_FRAMES=600 timeout -s KILL 120 "
                              "./quarn2.fun host 127.0.0.1 port " + portText + " key tester 2>'" + err + "'";
  const int status = std::system(command.c_str());
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const std::string errors = testsupport::ReadFile(err);
  ASSERT_TRUE(WIFEXITED(status)) << errors;
  EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
  EXPECT_EQ(errors.find("SHUTDOWN"), std::string::npos) << errors;
  const std::string said = testsupport::ReadFile(serverOut);
  EXPECT_NE(said.find("key \"tester\" version 0"), std::string::npos) << said;
  EXPECT_NE(said.find("player 1 joined"), std::string::npos) << said;
}

}  // namespace

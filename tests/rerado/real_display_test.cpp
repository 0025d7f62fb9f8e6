// The X server the real-display tests and the frame benchmark start must not outlive them: a
// run killed outright (SIGKILL, where no destructor or signal handler runs) used to leave its
// Xvfb running for good.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "real_display.h"

namespace {

// Whether the process is still running: a process ended but not yet reaped (a zombie) is not.
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');  // the name in parentheses may hold spaces
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

bool EndsWithin(pid_t pid, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (Running(pid)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace

TEST(RealDisplayServer, EndsWhenTheProcessThatStartedItIsKilledOutright) {
  const std::string missing = testsupport::RealDisplayMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t owner = fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    // A stand-in for a test or benchmark: starts the server, says which process it is, and
    // waits to be killed.
    close(fds[0]);
    testsupport::RealDisplay display;
    const pid_t server = display.ok() ? display.server() : 0;
    if (write(fds[1], &server, sizeof server) != ssize_t(sizeof server)) _exit(1);
    for (;;) pause();
  }
  close(fds[1]);
  pid_t server = 0;
  pollfd ready{fds[0], POLLIN, 0};
  const bool told = poll(&ready, 1, 40000) > 0 && read(fds[0], &server, sizeof server) == ssize_t(sizeof server);
  close(fds[0]);
  kill(owner, SIGKILL);
  waitpid(owner, nullptr, 0);
  ASSERT_TRUE(told) << "the stand-in never said whether its X server started";
  ASSERT_GT(server, 0) << "Xvfb did not start";
  const bool ended = EndsWithin(server, 10);
  if (!ended) kill(server, SIGKILL);  // not left behind by this test either
  EXPECT_TRUE(ended) << "the X server of a killed process is still running";
}

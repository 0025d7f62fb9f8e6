#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/win32/process.h"
#include "test_support.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Waits for a real process to end (bounded); returns its final GetExitCodeProcess answer.
struct Final {
  BOOL ok;
  DWORD code;
};
Final WaitExit(HANDLE process) {
  DWORD code = STILL_ACTIVE;
  BOOL ok = TRUE;
  for (int i = 0; i < 20000; ++i) {
    ok = GetExitCodeProcess(process, &code);
    if (!ok || code != STILL_ACTIVE) break;
    timespec ts{0, 500000};
    nanosleep(&ts, nullptr);
  }
  return {ok, code};
}

bool Start(std::string line, PROCESS_INFORMATION* pi, const char* dir = nullptr, BOOL inherit = FALSE,
           void* env = nullptr) {
  STARTUPINFOA si;
  si.cb = 68;
  return CreateProcessA(nullptr, line.data(), nullptr, nullptr, inherit, 0x820, env, dir, &si, pi) != FALSE;
}

// Runs a command line to its end; returns the exit code, or -1 when it did not start.
long RunToEnd(const std::string& line, const char* dir = nullptr, BOOL inherit = FALSE, void* env = nullptr) {
  PROCESS_INFORMATION pi;
  if (!Start(line, &pi, dir, inherit, env)) return -1;
  Final f = WaitExit(pi.hProcess);
  EXPECT_TRUE(f.ok);
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  EXPECT_TRUE(CloseHandle(pi.hThread));
  return static_cast<long>(f.code);
}

}  // namespace

TEST(CreateProcess, ExitCodesAndArguments) {
  TempDir dir(true);
  struct Case {
    std::string line;
    long code;
  } cases[] = {
      {"/bin/sh -c \"exit 0\"", 0},
      {"/bin/sh -c \"exit 3\"", 3},
      {"\"/bin/sh\" -c \"exit 255\"", 255},
      {"/bin/sh -c \"kill -9 $$\"", 128 + 9},  // killed: 128 + signal
      // argv as the quoting rules give it: $# counts the arguments after the script's $0
      {"/bin/sh -c \"exit $#\" zero \"one two\" three", 2},
      {"/bin/sh -c \"[ \\\"$1\\\" = 'a\\\"b' ]\" x a\\\"b", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RunToEnd(c.line), c.code) << c.line;
}

TEST(CreateProcess, ProgramMustExist) {
  TempDir dir(true);
  PROCESS_INFORMATION pi;
  EXPECT_FALSE(Start("no_such_program_here.fun", &pi));
  EXPECT_FALSE(Start("./missing/dir/prog", &pi));
  EXPECT_FALSE(Start("", &pi));
  WriteFile("notexec.fun", "#!/bin/sh\nexit 0\n");  // not executable
  EXPECT_FALSE(Start("notexec.fun", &pi));
  EXPECT_FALSE(Start("/bin/sh -c true", &pi, "no_such_directory"));
}

TEST(CreateProcess, ProgramAndWorkingDirectoryThroughThePathHelper) {
  TempDir dir(true);
  std::filesystem::create_directories("Game/Sub");
  WriteFile("Game/Child.Fun", "#!/bin/sh\npwd > where.txt\nexit 5\n");
  std::filesystem::permissions("Game/Child.Fun", std::filesystem::perms::owner_all);
  // a relative program name is found against our directory, with DOS spelling, while the
  // child runs in the directory given
  EXPECT_EQ(RunToEnd("\"GAME\\CHILD.FUN\" arg", "game\\sub"), 5);
  EXPECT_EQ(ReadFile("Game/Sub/where.txt"), (dir.path() / "Game/Sub").string() + "\n");
  // a bare name is looked for in our directory first
  std::filesystem::copy_file("Game/Child.Fun", "Local.fun");
  EXPECT_EQ(RunToEnd("local.fun"), 5);
  EXPECT_TRUE(std::filesystem::exists("where.txt"));
}

TEST(CreateProcess, HandlesAreInheritedOnlyWhenAsked) {
  TempDir dir(true);
  int fd = ::open("held.txt", O_CREAT | O_WRONLY, 0600);  // no close-on-exec
  ASSERT_GE(fd, 3);
  std::string check = "/bin/sh -c \"[ -e /proc/self/fd/" + std::to_string(fd) + " ]\"";
  EXPECT_EQ(RunToEnd(check, nullptr, FALSE), 1);
  EXPECT_EQ(RunToEnd(check, nullptr, TRUE), 0);
  ::close(fd);
}

TEST(CreateProcess, EnvironmentBlockOrOurs) {
  TempDir dir(true);
  ::setenv("QUARN_PROCESS_TEST", "ours", 1);
  EXPECT_EQ(RunToEnd("/bin/sh -c \"[ \\\"$QUARN_PROCESS_TEST\\\" = ours ]\""), 0);
  const char block[] = "QUARN_PROCESS_TEST=given\0OTHER=1\0";
  EXPECT_EQ(RunToEnd("/bin/sh -c \"[ \\\"$QUARN_PROCESS_TEST$OTHER\\\" = given1 ]\"", nullptr, FALSE,
                const_cast<char*>(block)),
            0);
  ::unsetenv("QUARN_PROCESS_TEST");
}

// A child of a program given QUARN_CHILD_INPUT gets it as its QUARN_INPUT, never the parent's
// own input nor the variable itself; an explicit environment block is left as given.
TEST(CreateProcess, ChildInputBecomesTheChildsInput) {
  TempDir dir(true);
  ::setenv("QUARN_INPUT", "parent.txt", 1);
  ::setenv("QUARN_CHILD_INPUT", "child.txt", 1);
  ::setenv("QUARN_PROCESS_TEST", "kept", 1);
  EXPECT_EQ(RunToEnd("/bin/sh -c \"[ \\\"$QUARN_INPUT|${QUARN_CHILD_INPUT-none}|$QUARN_PROCESS_TEST\\\" = "
                     "\\\"child.txt|none|kept\\\" ]\""),
            0);
  const char block[] = "QUARN_INPUT=given\0";
  EXPECT_EQ(RunToEnd("/bin/sh -c \"[ \\\"$QUARN_INPUT\\\" = given ]\"", nullptr, FALSE, const_cast<char*>(block)), 0);
  ::unsetenv("QUARN_CHILD_INPUT");
  EXPECT_EQ(RunToEnd("/bin/sh -c \"[ \\\"$QUARN_INPUT\\\" = parent.txt ]\""), 0) << "nothing to hand on";
  ::unsetenv("QUARN_INPUT");
  ::unsetenv("QUARN_PROCESS_TEST");
}

TEST(GetExitCodeProcess, StillActiveWhileRunningThenFinal) {
  TempDir dir(true);
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(Start("/bin/sh -c \"while [ ! -e go ]; do sleep 0.01; done; exit 7\"", &pi, dir.path().c_str()));
  EXPECT_GT(pi.dwProcessId, 0u);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);

  // a second handle to our own child sees the same status
  HANDLE again = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pi.dwProcessId);
  ASSERT_NE(again, nullptr);
  WriteFile("go", "");
  Final f = WaitExit(pi.hProcess);
  EXPECT_TRUE(f.ok);
  EXPECT_EQ(f.code, 7u);
  ASSERT_TRUE(GetExitCodeProcess(again, &code));
  EXPECT_EQ(code, 7u);
  // asked again after the end: the same answer
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  // a reaped child's id no longer opens
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pi.dwProcessId), nullptr);
}

TEST(OpenProcess, ProcessThatIsNotOurChild) {
  TempDir dir(true);
  // the shell starts a sleeper in the background, writes its id and ends: the sleeper is not ours
  EXPECT_EQ(RunToEnd("/bin/sh -c \"sleep 30 & echo $! > pid.txt\"", dir.path().c_str()), 0);
  DWORD pid = static_cast<DWORD>(std::stoul(ReadFile("pid.txt")));
  HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
  ASSERT_NE(h, nullptr);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(h, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  // once it has ended its exit status cannot be known here: the call fails
  Final f = WaitExit(h);
  EXPECT_FALSE(f.ok);
  EXPECT_TRUE(CloseHandle(h));
}

TEST(OpenProcess, RefusedRequests) {
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 0), nullptr);
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 0x7FFFFFF0u), nullptr);  // no such process
  EXPECT_EQ(OpenProcess(0x0001 /* terminate */, FALSE, static_cast<DWORD>(::getpid())), nullptr);
  HANDLE self = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(::getpid()));
  ASSERT_NE(self, nullptr);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(self, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(CloseHandle(self));
}

TEST(CloseHandle, BadHandlesAreRefused) {
  int not_a_handle = 0;
  DWORD code = 0;
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(&not_a_handle));
  EXPECT_FALSE(GetExitCodeProcess(&not_a_handle, &code));
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(Start("/bin/sh -c \"exit 0\"", &pi));
  EXPECT_FALSE(GetExitCodeProcess(pi.hThread, &code));  // a thread handle is no process handle
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  EXPECT_FALSE(CloseHandle(pi.hProcess));  // twice
}

TEST(CloseHandle, ChildLeftRunningIsReapedOnceItEnds) {
  TempDir dir(true);
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(Start("/bin/sh -c \"exit 0\"", &pi));
  pid_t pid = static_cast<pid_t>(pi.dwProcessId);
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  // no zombie stays behind: any later kernel call reaps it
  bool gone = false;
  for (int i = 0; i < 20000 && !gone; ++i) {
    DWORD code;
    GetExitCodeProcess(nullptr, &code);
    gone = ::kill(pid, 0) != 0 && errno == ESRCH;
    timespec ts{0, 500000};
    if (!gone) nanosleep(&ts, nullptr);
  }
  EXPECT_TRUE(gone);
}

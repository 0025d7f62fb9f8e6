#include "platform/win32/process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/command_line.h"
#include "platform/win32/path.h"

extern char** environ;

namespace {

// What is known about one process; shared by every handle to it.
struct ProcessState {
  pid_t pid = 0;
  bool child = false;  // started by us: waitpid gives its status
  int pidfd = -1;      // for a process that is not our child
  bool ended = false;
  bool code_known = false;
  DWORD code = 0;
  ~ProcessState() {
    if (pidfd >= 0) ::close(pidfd);
  }
};

// A process handle, or the thread handle CreateProcessA hands out beside it.
struct KernelObject {
  bool is_thread = false;
  std::shared_ptr<ProcessState> process;
};

std::mutex g_mutex;
std::set<KernelObject*> g_handles;
// Children not reaped yet, by id. An entry no handle refers to any more is reaped when it ends.
std::map<pid_t, std::shared_ptr<ProcessState>> g_children;

void Update(ProcessState& p) {
  if (p.ended) return;
  if (p.child) {
    int status = 0;
    pid_t r = ::waitpid(p.pid, &status, WNOHANG);
    if (r == 0) return;
    p.ended = true;
    if (r == p.pid) {
      p.code_known = true;
      p.code = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                 : static_cast<DWORD>(128 + WTERMSIG(status));
    }
    g_children.erase(p.pid);
    return;
  }
  if (p.pidfd >= 0) {
    pollfd fd{p.pidfd, POLLIN, 0};
    if (::poll(&fd, 1, 0) > 0) p.ended = true;
    return;
  }
  // No pidfd on this kernel: a process that is gone or a zombie has ended.
  if (::kill(p.pid, 0) != 0 && errno == ESRCH) {
    p.ended = true;
    return;
  }
  std::ifstream stat("/proc/" + std::to_string(p.pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t paren = line.rfind(')');
  if (paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z') p.ended = true;
}

// Reaps the children that ended after their last handle was closed.
void ReapDetached() {
  std::vector<std::shared_ptr<ProcessState>> idle;
  for (auto& [pid, state] : g_children) {
    if (state.use_count() == 1) idle.push_back(state);
  }
  for (auto& state : idle) Update(*state);
}

HANDLE NewHandle(std::shared_ptr<ProcessState> state, bool is_thread) {
  auto* object = new KernelObject{is_thread, std::move(state)};
  g_handles.insert(object);
  return object;
}

KernelObject* FindHandle(HANDLE h) {
  auto it = g_handles.find(static_cast<KernelObject*>(h));
  return it == g_handles.end() ? nullptr : *it;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string CurrentDirectory() {
  std::vector<char> buf(4096);
  return ::getcwd(buf.data(), buf.size()) ? std::string(buf.data()) : std::string();
}

// The first executable file of that name in a directory of PATH. An empty or relative entry
// names a directory below our current one; it is searched only when asked.
std::string SearchPath(const std::string& name, bool relative_entries) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (relative_entries || (!dir.empty() && dir[0] == '/')) {
      std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

// The file to run: a name with a directory part through the path helper against our current
// directory; a bare name from our current directory, else from PATH.
std::string ResolveProgram(const std::string& name) {
  std::string host = platform::HostPath(name);
  if (host.empty()) return {};
  if (host.find('/') != std::string::npos) {
    return host[0] == '/' ? host : CurrentDirectory() + "/" + host;
  }
  if (IsExecutableFile(host)) return CurrentDirectory() + "/" + host;
  return SearchPath(host, true);
}

std::vector<std::string> EnvironmentBlock(const char* block) {
  std::vector<std::string> vars;
  while (*block) {
    vars.emplace_back(block);
    block += vars.back().size() + 1;
  }
  return vars;
}

// The inherited environment, with QUARN_CHILD_INPUT handed on as the child's QUARN_INPUT (the
// parent's own scripted input never reaches the child); false when there is nothing to hand on.
bool ChildInputEnvironment(std::vector<std::string>* vars) {
  const char* input = std::getenv("QUARN_CHILD_INPUT");
  if (!input) return false;
  for (char** e = environ; e && *e; ++e) {
    if (std::strncmp(*e, "QUARN_INPUT=", 12) == 0 || std::strncmp(*e, "QUARN_CHILD_INPUT=", 18) == 0) continue;
    vars->emplace_back(*e);
  }
  vars->push_back(std::string("QUARN_INPUT=") + input);
  return true;
}

std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

namespace platform {
std::string FindOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  return SearchPath(name, false);
}
}  // namespace platform

BOOL CreateProcessA(LPCSTR application_name, LPSTR command_line, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*,
                    BOOL inherit_handles, DWORD, void* environment, LPCSTR current_directory, STARTUPINFOA*,
                    PROCESS_INFORMATION* process_information) {
  std::vector<std::string> args;
  if (command_line) args = platform::SplitCommandLine(command_line);
  std::string program_name;
  if (application_name) {
    program_name = application_name;
    if (args.empty()) args.push_back(program_name);
  } else {
    if (args.empty()) return FALSE;
    program_name = args[0];
  }
  std::string program = ResolveProgram(program_name);
  if (program.empty()) return FALSE;

  std::vector<std::string> env;
  bool ownEnvironment = environment != nullptr;
  if (environment) env = EnvironmentBlock(static_cast<const char*>(environment));
  else ownEnvironment = ChildInputEnvironment(&env);
  std::vector<char*> argv = CStrings(args);
  std::vector<char*> envp = CStrings(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string dir;
  if (current_directory && *current_directory) {
    dir = platform::HostPath(current_directory);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  }
  if (!inherit_handles) posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  // The child starts with no blocked signals and default dispositions.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::lock_guard<std::mutex> lock(g_mutex);
  ReapDetached();
  pid_t pid = 0;
  int err = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), ownEnvironment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err != 0) return FALSE;

  auto state = std::make_shared<ProcessState>();
  state->pid = pid;
  state->child = true;
  g_children[pid] = state;
  if (process_information) {
    process_information->hProcess = NewHandle(state, false);
    process_information->hThread = NewHandle(state, true);
    process_information->dwProcessId = static_cast<DWORD>(pid);
    process_information->dwThreadId = static_cast<DWORD>(pid);
  }
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code) {
  std::lock_guard<std::mutex> lock(g_mutex);
  ReapDetached();
  KernelObject* object = FindHandle(process);
  if (!object || object->is_thread || !exit_code) return FALSE;
  ProcessState& p = *object->process;
  Update(p);
  if (!p.ended) {
    *exit_code = STILL_ACTIVE;
    return TRUE;
  }
  if (!p.code_known) return FALSE;
  *exit_code = p.code;
  return TRUE;
}

HANDLE OpenProcess(DWORD desired_access, BOOL, DWORD process_id) {
  constexpr DWORD kGrantable = PROCESS_QUERY_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE;
  if (desired_access == 0 || (desired_access & ~kGrantable) != 0) return nullptr;
  pid_t pid = static_cast<pid_t>(process_id);
  if (pid <= 0) return nullptr;

  std::lock_guard<std::mutex> lock(g_mutex);
  ReapDetached();
  auto child = g_children.find(pid);
  if (child != g_children.end()) return NewHandle(child->second, false);

  auto state = std::make_shared<ProcessState>();
  state->pid = pid;
  state->pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (state->pidfd < 0) {
    if (errno != ENOSYS) return nullptr;
    if (::kill(pid, 0) != 0 && errno == ESRCH) return nullptr;
  }
  return NewHandle(state, false);
}

BOOL CloseHandle(HANDLE h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  KernelObject* object = FindHandle(h);
  if (!object) return FALSE;
  g_handles.erase(object);
  delete object;
  ReapDetached();
  return TRUE;
}

/*
 * Runs the single-player and multiplayer programs in turn, waiting for each to end. Main parses
 * the options, SetUpPaths fills in directories, programs and files, and RunStateMachine then picks
 * each next step. The programs steer it through small files: mp.go leads to multiplayer and
 * web.dat carries an address for the browser. In hub mode launch.dat passes the game settings on
 * and hubproc.dat brings back a process id to wait for. Failures are gathered in fatal_message_,
 * which alone decides Main's message box and exit code.
 */
#include "launch/launcher.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/win32/debug_output.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/path.h"
#include "platform/win32/registry.h"
#include "platform/win32/shell.h"
#include "platform/win32/systime.h"

namespace launch {

namespace {

const char kBoxTitle[] = "QELM launch";
const char kHubKey[] = "SOFTWARE\\Quorvane\\Launcher";
const char kHubValue[] = "Directory";
const DWORD kCreationFlags = NORMAL_PRIORITY_CLASS | CREATE_SEPARATE_WOW_VDM;
const DWORD kPollMs = 100;      // exit code polling
const DWORD kHubprocRetryMs = 40;
const int kHubprocTries = 10;
const int kLineMax = 256;

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
  return s.size() > prefix.size() && platform::SameNameNoCase(std::string_view(s).substr(0, prefix.size()), prefix);
}

// A positive decimal process id, optionally followed by the line end.
bool ParseProcessId(std::string line, DWORD* pid) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // Ten digits are enough for INT_MAX, 2147483647, and keep the sum below far from the 64-bit
  // limit.
  if (line.empty() || line.size() > 10) return false;
  unsigned long long n = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n == 0 || n > INT_MAX) return false;
  *pid = static_cast<DWORD>(n);
  return true;
}

}  // namespace

bool Launcher::Fatal(const std::string& message) {
  // The first message wins: a specific one from WriteLaunchDat survives the general one
  // RunStateMachine adds later.
  if (fatal_message_.empty()) fatal_message_ = message;
  return false;
}

int Launcher::Main(const std::string& command_line) {
  LaunchSettings settings;
  bool options_ok = ParseLaunchOptions(command_line, &settings);
  game_code_ = settings.game_code;
  game_host_ = settings.game_host;
  game_port_ = settings.game_port;
  hub_mode_ = settings.hub_mode;
  multiplayer_first_ = settings.multiplayer_first;

  if (!options_ok)
    Fatal("invalid command line");
  else if (SetUpPaths())
    RunStateMachine(multiplayer_first_ ? kMultiplayer : kSinglePlayer);

  if (fatal_message_.empty()) return 0;
  std::string text = "Fatal Error: " + fatal_message_;
  std::string caption = std::string(kBoxTitle) + ": Fatal Error";
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
  return 1;
}

bool Launcher::SetUpPaths() {
  char buffer[1024];
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  // A result at or above the buffer size is the size needed, not a path length.
  if (n == 0 || n >= sizeof buffer) return Fatal("Failed to get current working directory");
  std::string cwd(buffer, n);

  if (hub_mode_) {
    multiplayer_directory_ = cwd;
    HKEY key = nullptr;
    char value[260];
    DWORD size = sizeof value;
    DWORD type = REG_NONE;
    // Without a usable registry entry only the multiplayer step fails; single player still runs.
    launcher_available_ = false;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kHubKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
      if (RegQueryValueExA(key, kHubValue, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
          type == REG_SZ && size > 0) {
        // A registry string need not end in a zero, so the search stops at the size returned.
        std::string directory(value, strnlen(value, size));
        multiplayer_directory_ = directory;
        multiplayer_program_ = directory + "\\launcher.exe";
        launcher_available_ = true;
      }
      RegCloseKey(key);
    }
    launch_dat_path_ = cwd + "\\launch.dat";
    hubproc_dat_path_ = cwd + "\\hubproc.dat";
    DeleteFileA(hubproc_dat_path_.c_str());
  } else {
    multiplayer_directory_ = cwd;
    multiplayer_program_ = cwd + "\\vrab.fun";
  }
  web_dat_path_ = cwd + "\\web.dat";
  // An address left from an earlier run would otherwise be opened after this run's multiplayer
  // step.
  DeleteFileA(web_dat_path_.c_str());
  front_end_directory_ = cwd;
  front_end_program_ = "pexal.fun";
  front_end_arguments_.clear();
  return true;
}

int Launcher::RunStateMachine(State state) {
  while (state != kDone) {
    switch (state) {
      case kSinglePlayer:
        if (!StartAndWait(front_end_directory_, front_end_program_, front_end_arguments_, front_end_process_))
          return Fatal("Fatal Error in Single Player module");
        if (GetFileAttributesA("mp.go") != INVALID_FILE_ATTRIBUTES) {
          // The request is used up here; left in place it would start multiplayer again after the
          // next single-player run.
          DeleteFileA("mp.go");
          state = kMultiplayer;
        } else {
          state = kDone;
        }
        break;
      case kMultiplayer:
        if (!MultiplayerStep()) return Fatal("Fatal Error in multi-player module");
        if (ReadWebAddress())
          state = kWebBrowser;
        else
          state = multiplayer_first_ ? kDone : kSinglePlayer;
        break;
      case kWebBrowser: {
        HINSTANCE r = ShellExecuteA(nullptr, "open", web_address_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        // ShellExecute reports success with a value above 32.
        if (reinterpret_cast<intptr_t>(r) <= 32)
          return Fatal("Unable to launch web browser.  Please open " + web_address_ + " manually.");
        state = kDone;
        break;
      }
      case kDone:
        break;
    }
  }
  return 0;
}

bool Launcher::StartAndWait(const std::string& directory, const std::string& program, const std::string& arguments,
                            PROCESS_INFORMATION& process) {
  // A relative program name is checked against the launcher's own current directory, not the one
  // the new process gets.
  if (GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  std::string command_line = "\"" + program + "\" " + arguments;
  OutputDebugStringA(("Working Directory: " + directory + "\n").c_str());
  OutputDebugStringA(("CmdLine : " + command_line + "\n").c_str());

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  process = PROCESS_INFORMATION{};
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, kCreationFlags, nullptr,
                      directory.c_str(), &startup, &process))
    return false;
  CloseHandle(process.hThread);
  process.hThread = nullptr;
  WaitForExit(process.hProcess);
  // WaitForExit has closed the handle, so the stored copy must not be used again.
  process.hProcess = nullptr;
  return true;
}

// Takes over the handle and closes it; the loop also ends when the exit code cannot be read.
void Launcher::WaitForExit(HANDLE process) {
  DWORD code = STILL_ACTIVE;
  while (GetExitCodeProcess(process, &code) && code == STILL_ACTIVE) Sleep(kPollMs);
  CloseHandle(process);
}

bool Launcher::WriteLaunchDat() {
  FILE* f = platform::HostFopen(launch_dat_path_.c_str(), "wb");
  if (!f) return Fatal("Unable to create " + launch_dat_path_ + ": " + std::strerror(errno));
  // Text-mode lines: CR LF, as the hub launcher counts them.
  std::string text = "UPPORT=5536\r\nGAME=" + game_code_ + "\r\nFULLGAMENAME=Halvenmarch II\r\n" +
                     "GAMEFILE=VRAB.FUN\r\nGAMEHOST=" + game_host_ + "\r\nGAMEPORT=" + game_port_ +
                     "\r\nGAMEPARAM=/W\r\n";
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Saved now because fclose may change errno.
  int err = errno;
  // Buffered text may fail only on closing, so that counts as a write error too; an earlier write
  // error keeps its own errno.
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) return Fatal("Unable to write " + launch_dat_path_ + ": " + std::strerror(err));
  return true;
}

// Tries ten times, sleeping 40 ms after each miss, and deletes the file on every way out.
bool Launcher::ReadHubProcessId(DWORD* pid) {
  for (int attempt = 0; attempt < kHubprocTries; ++attempt) {
    DWORD id = 0;
    if (ReadHubProcessFile(hubproc_dat_path_, &id)) {
      DeleteFileA(hubproc_dat_path_.c_str());
      // A complete line without a valid id is final, so there is no retry.
      if (id == 0) return false;
      *pid = id;
      return true;
    }
    Sleep(kHubprocRetryMs);
  }
  DeleteFileA(hubproc_dat_path_.c_str());
  return false;
}

bool Launcher::MultiplayerStep() {
  if (!launcher_available_) return false;
  if (!hub_mode_) {
    multiplayer_arguments_ = "/host=" + game_host_ + " /port=" + game_port_;
    return StartAndWait(multiplayer_directory_, multiplayer_program_, multiplayer_arguments_, multiplayer_process_);
  }

  if (!WriteLaunchDat()) return false;
  multiplayer_arguments_ = launch_dat_path_;
  // An empty file is put down first: ReadHubProcessFile finds no full line in it, so
  // ReadHubProcessId keeps trying until an id is written.
  FILE* f = platform::HostFopen(hubproc_dat_path_.c_str(), "wb");
  if (!f || std::fclose(f) != 0) return Fatal("Unable to write data file " + hubproc_dat_path_);
  if (!StartAndWait(multiplayer_directory_, multiplayer_program_, multiplayer_arguments_, multiplayer_process_))
    return false;

  // The started program has ended, but the process it named in the file may still run, so that one
  // is waited for too.
  DWORD pid = 0;
  if (!ReadHubProcessId(&pid)) return false;
  HANDLE client = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!client) return false;
  WaitForExit(client);
  return true;
}

// Deletes the file after reading, so that an address is taken only once.
bool Launcher::ReadWebAddress() {
  web_address_ = ReadWebAddressFile(web_dat_path_);
  DeleteFileA(web_dat_path_.c_str());
  return !web_address_.empty();
}

bool ReadHubProcessFile(const std::string& path, DWORD* pid) {
  *pid = 0;
  FILE* f = platform::HostFopen(path.c_str(), "rb");
  if (!f) return false;
  char line[kLineMax + 1];
  // A line without its newline may still be half written and does not count; nor does one over 256
  // characters, newline included.
  const bool full = std::fgets(line, sizeof line, f) && std::strchr(line, '\n');
  std::fclose(f);
  if (full && !ParseProcessId(line, pid)) *pid = 0;
  return full;
}

std::string ReadWebAddressFile(const std::string& path) {
  FILE* f = platform::HostFopen(path.c_str(), "rb");
  if (!f) return "";
  std::string text;
  char chunk[kLineMax + 1];
  while (std::fgets(chunk, sizeof chunk, f)) text += chunk;
  std::fclose(f);
  // Only the first line counts; without a line end find_first_of gives npos and the whole text is
  // kept.
  text = text.substr(0, text.find_first_of("\r\n"));
  // Only a web address is handed to the browser; anything else counts as none.
  if (!StartsWithNoCase(text, "http://") && !StartsWithNoCase(text, "https://")) return "";
  return text;
}

}  // namespace launch

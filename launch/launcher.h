// The launch-mode selector: runs the single-player front end, then on request the
// multiplayer step (through the hub launcher or the client file directly) and the web
// browser, talking to them only through files in the current directory and process exits.
#pragma once
#include <string>

#include "launch/launch_options.h"
#include "platform/win32/process.h"

namespace launch {

class Launcher {
 public:
  enum State { kSinglePlayer = 0, kMultiplayer = 1, kWebBrowser = 2, kDone = 3 };

  // The whole run: command line, paths, state machine. Returns the exit code: 0, or 1 after
  // a fatal error (shown in a message box).
  int Main(const std::string& command_line);

  // The text of the fatal error that ended the run ("" when none did).
  const std::string& fatal_message() const { return fatal_message_; }

 private:
  bool SetUpPaths();
  int RunStateMachine(State state);
  // Starts program in directory and waits until it has ended; false when it cannot start.
  bool StartAndWait(const std::string& directory, const std::string& program, const std::string& arguments,
                    PROCESS_INFORMATION& process);
  void WaitForExit(HANDLE process);
  bool MultiplayerStep();
  bool WriteLaunchDat();
  bool ReadHubProcessId(DWORD* pid);
  bool ReadWebAddress();
  // Records a fatal error; always false, so a step can return it.
  bool Fatal(const std::string& message);

  // Fields in the order the launcher object declares them.
  std::string game_code_ = "QELM";
  std::string game_host_ = kDefaultGameHost;
  std::string game_port_ = "21130";
  std::string web_address_;
  bool hub_mode_ = true;
  bool launcher_available_ = true;
  std::string launch_dat_path_;
  std::string hubproc_dat_path_;
  std::string multiplayer_directory_;
  std::string multiplayer_program_;
  std::string multiplayer_arguments_;
  std::string web_dat_path_;
  std::string front_end_directory_;
  std::string front_end_program_;
  std::string front_end_arguments_;
  PROCESS_INFORMATION front_end_process_;
  PROCESS_INFORMATION multiplayer_process_;
  bool multiplayer_first_ = false;

  std::string fatal_message_;
};

// One look at the hub's process-id file: false while the file or a full first line is not
// there yet (the launcher looks again later); true once a full line is, with *pid its process
// id, or 0 when the line holds none.
bool ReadHubProcessFile(const std::string& path, DWORD* pid);

// The first line of the web address file when it is an http or https address, else "".
std::string ReadWebAddressFile(const std::string& path);

}  // namespace launch

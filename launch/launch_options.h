// The launcher's command line: options only, acting in command-line order.
#pragma once
#include <string>
#include <string_view>

namespace launch {

// The host every mode's game server is reached at unless /server says otherwise.
inline constexpr const char* kDefaultGameHost = "localhost";

// What the command line decides.
struct LaunchSettings {
  std::string game_code = "QELM";
  std::string game_host = kDefaultGameHost;
  std::string game_port = "21130";
  bool hub_mode = true;            // false with /local: start the client file directly
  bool multiplayer_first = false;  // /mp
};

// Reads the command line into settings. Blanks separate tokens and a '/' starts a new one
// (a run of '/' counts as one); each token is "/name" or "/name=value". Every option is
// applied; false when any token was not a known option (the caller stops then).
bool ParseLaunchOptions(std::string_view command_line, LaunchSettings* settings);

}  // namespace launch

/*
 * Splits the command line into tokens and applies each to the settings through one option table.
 * Later tokens override earlier ones: "/dev /server=box:2000" ends with host box and port 2000,
 * while the other order ends with localhost and 21132.
 */
#include "launch/launch_options.h"

#include <cctype>
#include <vector>

#include "platform/win32/path.h"

namespace launch {

namespace {

enum class OptionKind { kMultiplayerFirst, kMode, kLocal, kServer };

// The options. A mode sets the game code and port and puts the default host back.
const struct Option {
  const char* name;
  OptionKind kind;
  const char* game_code;
  const char* game_port;
} kOptions[] = {
    {"/mp", OptionKind::kMultiplayerFirst, nullptr, nullptr},
    {"/dev", OptionKind::kMode, "QELMDEV", "21132"},
    {"/prod", OptionKind::kMode, "QELM", "21130"},
    {"/demo", OptionKind::kMode, "QELMDEMO", "21131"},
    {"/local", OptionKind::kLocal, nullptr, nullptr},
    {"/server", OptionKind::kServer, nullptr, nullptr},
};

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A slash ends the token before it even without a blank, so "//mp/dev" gives "/mp" and "/dev", and
// a value cannot contain a slash.
std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    std::string token;
    if (line[i] == '/') {
      while (i < line.size() && line[i] == '/') ++i;
      token = "/";
    }
    while (i < line.size() && !IsBlank(line[i]) && line[i] != '/') token += line[i++];
    tokens.push_back(token);
  }
  return tokens;
}

bool Apply(const std::string& token, LaunchSettings* s) {
  if (token.empty() || token[0] != '/') return false;
  size_t eq = token.find('=');
  std::string name = token.substr(0, eq);
  // "/server=" counts as having no value and is refused just like a bare "/server".
  bool has_value = eq != std::string::npos && eq + 1 < token.size();
  std::string value = has_value ? token.substr(eq + 1) : std::string();
  for (const Option& o : kOptions) {
    if (!platform::SameNameNoCase(name, o.name)) continue;
    switch (o.kind) {
      case OptionKind::kMultiplayerFirst:
        s->multiplayer_first = true;
        return true;
      case OptionKind::kMode:
        s->game_code = o.game_code;
        s->game_host = kDefaultGameHost;
        s->game_port = o.game_port;
        return true;
      case OptionKind::kLocal:
        s->hub_mode = false;
        return true;
      case OptionKind::kServer: {
        if (!has_value) return false;
        // The first colon parts host from port, so everything after it goes into the port.
        size_t colon = value.find(':');
        if (colon != std::string::npos) {
          s->game_host = value.substr(0, colon);
          s->game_port = value.substr(colon + 1);
        }
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool ParseLaunchOptions(std::string_view command_line, LaunchSettings* settings) {
  bool ok = true;
  // Apply stands before ok so that tokens after a bad one are still applied.
  for (const std::string& token : Tokens(command_line)) ok = Apply(token, settings) && ok;
  return ok;
}

}  // namespace launch

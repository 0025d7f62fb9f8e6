// The one path helper every game file access goes through.
// Game code spells names the DOS way ("ART\\SKY.TX3", "GAME.CFG" for "game.cfg"); here a
// backslash becomes a slash and a component that does not exist as written is matched
// case-insensitively against the real directory entries.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// The host path for a game name. Components that exist as written are kept; others are
// replaced by the first case-insensitive match in their directory; when nothing matches, the
// rest is kept as written (so a new file is created under the name given).
std::string HostPath(std::string_view name);

// fopen through HostPath.
FILE* HostFopen(const char* name, const char* mode);

// Case-insensitive equality of two names (ASCII letters folded).
bool SameNameNoCase(std::string_view a, std::string_view b);

}  // namespace platform

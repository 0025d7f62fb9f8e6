// Writes QPK2 libraries, the archive format the archive library reads.
//
// Layout (little-endian): "QPK2", member count, reserved word 0; one 29-byte record per member
// (name offset, 13-byte 8.3 short name, data offset, size, two reserved 16-bit words 0); the
// pool of NUL-terminated long names in member order; the members' bytes in member order.
#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qpkpack {

// One member: its long name in the library and the file its bytes come from.
struct PackEntry {
  std::string name;
  std::string path;
};

// "NAME=PATH" (split at the first '='), or "PATH" with the member named after PATH's last
// component. False when the name or the path would be empty.
bool ParseMemberArg(std::string_view arg, PackEntry* entry);

// The 8.3 short name for a long name: the last path component, upper-cased, its characters
// kept when DOS allows them in a short name. A name that already fits is kept as it is;
// otherwise the base is cut and given a "~N" tail that makes it unique among taken.
std::string MakeShortName(std::string_view longName, const std::set<std::string>& taken);

// Writes the library to outPath (through a temporary file renamed over it). False with a
// message in *error when an entry is unusable (no member, empty or duplicate name under the
// archive's case-insensitive comparison, unreadable source, library beyond 4 GB) or the write fails;
// then outPath is left as it was.
bool WriteQpk(const std::string& outPath, const std::vector<PackEntry>& entries, std::string* error);

}  // namespace qpkpack

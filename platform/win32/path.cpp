/*
 * Turns DOS-style names into paths that exist on a case-sensitive file system. HostPath rewrites
 * the separators, returns at once if the result exists, and otherwise rebuilds the path from left
 * to right, reading a directory only for a component that is missing as spelled. HostFopen opens
 * whatever path comes out of that.
 */
#include "platform/win32/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>

namespace platform {

bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // missing.
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals want without regard to case, or "" when none does.
std::string FindNoCase(const std::string& dir, std::string_view want) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (SameNameNoCase(e->d_name, want)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::string HostPath(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || Exists(path)) return path;

  // Walk the components; once one cannot be matched, keep the rest as written.
  std::string out;
  size_t pos = 0;
  if (path[0] == '/') {
    out = "/";
    pos = 1;
  }
  bool matching = true;
  // Running up to and including size() ends the loop after the last component, where slash is
  // size() and pos becomes size() + 1.
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(pos, slash - pos);
    if (!part.empty()) {
      std::string candidate = out + part;
      if (matching && part != "." && part != ".." && !Exists(candidate)) {
        // The search runs in the part already corrected: for "ART/SKY.TX3" stored as art/sky.tx3,
        // "ART" becomes "art" first, then "SKY.TX3" is looked up in "art/".
        std::string real = FindNoCase(out.empty() ? std::string(".") : out, part);
        if (real.empty())
          matching = false;
        else
          candidate = out + real;
      }
      out = candidate;
    }
    // Added for empty components too, so doubled and trailing slashes survive.
    if (slash < path.size()) out += '/';
    pos = slash + 1;
  }
  return out;
}

FILE* HostFopen(const char* name, const char* mode) {
  if (!name || !mode) return nullptr;
  return std::fopen(HostPath(name).c_str(), mode);
}

}  // namespace platform

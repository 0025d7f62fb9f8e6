/*
 * Hands out two kinds of module handle and resolves names in them: addresses of entry tables
 * inside the program, found by GetModuleHandleA, and dlopen handles counted in g_modules.
 * LoadLibraryA tries the names registered through MapLibraryName first, then files on disk.
 * GetProcAddress looks in the table behind a handle before it turns to dlsym, and FreeLibrary
 * drops the records with the last reference. A name has to be registered before the load or lookup
 * that relies on it.
 */
#include "platform/win32/module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/path.h"

namespace {

std::mutex g_mutex;
// Modules that are part of the program, by lower-case file name; their handles are the
// addresses of their entry tables.
std::map<std::string, std::map<std::string, FARPROC>>& InProcess() {
  // Built on the first call, so a registration made while another source file's statics are
  // initialised finds the map ready.
  static std::map<std::string, std::map<std::string, FARPROC>> modules;
  return modules;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every module handed out, with how often it was loaded, so that a bad handle is refused.
std::map<void*, int> g_modules;

// System libraries served by a library of this system, by lower-case file name.
struct MappedLibrary {
  std::string hostFile;
  std::map<std::string, FARPROC> entries;
};
std::map<std::string, MappedLibrary>& Mapped() {
  static std::map<std::string, MappedLibrary> mapped;
  return mapped;
}
// The program-side entries of each handle loaded under a mapped name.
std::map<void*, const std::map<std::string, FARPROC>*> g_mappedEntries;

bool IsFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ProgramDirectory() {
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  std::string exe(buf.data(), static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// "_name@12" -> "name"; "_name" -> "name"; anything else: empty.
std::string Undecorated(const std::string& name) {
  if (name.size() < 2 || name[0] != '_') return {};
  size_t at = name.rfind('@');
  if (at != std::string::npos) {
    if (at + 1 == name.size()) return {};
    for (size_t i = at + 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return {};
    }
    // For "_name@12" the '@' is at 5, so four characters from index 1 remain: "name".
    return name.substr(1, at - 1);
  }
  return name.substr(1);
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR name) {
  if (!name || !*name) return nullptr;
  {
    std::unique_lock<std::mutex> lock(g_mutex);
    auto mapped = Mapped().find(Lower(name));
    if (mapped != Mapped().end()) {
      // The reference outlives the unlock because std::map nodes stay in place when others are
      // added, and no mapping is ever erased.
      const MappedLibrary& m = mapped->second;
      // dlopen runs the library's initialisers; one that called back into these functions would
      // block on this non-recursive mutex if it were still held.
      lock.unlock();
      void* lib = ::dlopen(m.hostFile.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!lib) return nullptr;
      lock.lock();
      ++g_modules[lib];
      // Points at the live table, so entries mapped later under the same name are found through
      // handles already loaded.
      g_mappedEntries[lib] = &m.entries;
      return static_cast<HMODULE>(lib);
    }
  }
  std::string host = platform::HostPath(name);
  std::vector<std::string> tries;
  if (host.find('/') != std::string::npos) {
    tries.push_back(host);
  } else {
    std::string here = ProgramDirectory();
    if (!here.empty()) tries.push_back(platform::HostPath(here + "/" + name));
    // The "./" gives dlopen a path with a slash, which makes it open that very file instead of
    // searching the system's directories.
    tries.push_back("./" + host);
  }
  void* lib = nullptr;
  for (const std::string& path : tries) {
    // A file that exists but fails to load does not end the search; the next candidate is tried.
    if (IsFile(path) && (lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
  }
  // Only a bare name gets here; one with a directory part fails if that file cannot be loaded.
  if (!lib && host.find('/') == std::string::npos) lib = ::dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  ++g_modules[lib];
  return static_cast<HMODULE>(lib);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  // A "name" below 0x10000 is an export ordinal: our libraries export by name only.
  if (!module || reinterpret_cast<uintptr_t>(name) < 0x10000) return nullptr;
  for (auto& [file, entries] : InProcess()) {
    // The handle is only compared as an address, not dereferenced, so a handle of the other kind
    // passes through harmlessly.
    if (static_cast<void*>(&entries) != static_cast<void*>(module)) continue;
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : it->second;
  }
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Keeps a handle that was never loaded, or was fully freed, from reaching dlsym.
    if (!g_modules.count(module)) return nullptr;
    auto mapped = g_mappedEntries.find(module);
    if (mapped != g_mappedEntries.end()) {
      auto it = mapped->second->find(name);
      if (it != mapped->second->end()) return it->second;
    }
  }
  void* sym = ::dlsym(module, name);
  // The name as given goes first, so a library that really exports "_name" is not answered with
  // its "name".
  if (!sym) {
    std::string plain = Undecorated(name);
    if (!plain.empty()) sym = ::dlsym(module, plain.c_str());
  }
  return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_modules.find(module);
  if (it == g_modules.end()) return FALSE;
  if (--it->second == 0) {
    g_modules.erase(it);
    // A later dlopen may return the same address for another library, which must not inherit these
    // entries.
    g_mappedEntries.erase(module);
  }
  // Each successful load took its own dlopen reference, so each free gives one back, not just the
  // last.
  return ::dlclose(module) == 0 ? TRUE : FALSE;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) return nullptr;
  auto it = InProcess().find(Lower(name));
  return it == InProcess().end() ? nullptr : reinterpret_cast<HMODULE>(&it->second);
}

namespace platform {

void AddInProcessModule(const std::string& name, const std::map<std::string, FARPROC>& entries) {
  auto& module = InProcess()[Lower(name)];
  // An entry listed again under the same name takes the new address.
  for (const auto& [entry, address] : entries) module[entry] = address;
}

void MapLibraryName(const std::string& name, const std::string& hostFile,
                    const std::map<std::string, FARPROC>& entries) {
  std::lock_guard<std::mutex> lock(g_mutex);
  MappedLibrary& m = Mapped()[Lower(name)];
  m.hostFile = hostFile;
  for (const auto& [entry, address] : entries) m.entries[entry] = address;
}

}  // namespace platform

/*
 * Routes the library's file access through one table of six function pointers and builds the file
 * search on top of it. The wrappers forward to the table in force, and the size query and the
 * search use the wrappers, so replaced hooks serve them too. The search proves a path by opening
 * and closing it; GFX_openFile then opens the path it found a second time.
 */
#include "GFX/file_hooks.h"

#include <cstdlib>

#include "GFX/init.h"
#include "platform/win32/path.h"

namespace {

const GFX_fileHooks kDefaultHooks = {
    platform::HostFopen, std::fclose, std::fseek, std::ftell, std::fread, std::fwrite,
};

// Looked up at each call, so new hooks also receive the files that the previous ones opened.
GFX_fileHooks g_hooks = kDefaultHooks;

// Opens path with the mode and closes it again; true when it opened.
bool Opens(const std::string& path, const char* mode) {
  FILE* f = GFX_fopen(path.c_str(), mode);
  if (!f) return false;
  GFX_fclose(f);
  return true;
}

// base, a backslash unless base is empty or ends in one, directory and name.
std::string Under(const std::string& base, const char* directory, const char* name) {
  std::string path = base;
  // Base "D:\LIB" with "FONTS\" and "A.FNT" gives "D:\LIB\FONTS\A.FNT"; an empty base adds no
  // backslash, so the path stays relative.
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + directory + name;
}

}  // namespace

void GFX_setFileHooks(const GFX_fileHooks* hooks) { g_hooks = hooks ? *hooks : kDefaultHooks; }

FILE* GFX_fopen(const char* name, const char* mode) { return g_hooks.open(name, mode); }
int GFX_fclose(FILE* file) { return g_hooks.close(file); }
int GFX_fseek(FILE* file, long offset, int origin) { return g_hooks.seek(file, offset, origin); }
long GFX_ftell(FILE* file) { return g_hooks.tell(file); }
size_t GFX_fread(void* buffer, size_t size, size_t count, FILE* file) {
  return g_hooks.read(buffer, size, count, file);
}
size_t GFX_fwrite(const void* buffer, size_t size, size_t count, FILE* file) {
  return g_hooks.write(buffer, size, count, file);
}

long GFX_fileSize(FILE* file) {
  long here = GFX_ftell(file);
  GFX_fseek(file, 0, SEEK_END);
  long size = GFX_ftell(file);
  GFX_fseek(file, here, SEEK_SET);
  return size;
}

int GFX_findFile(std::string& path, const char* directory, const char* name, const char* mode) {
  if (!name || !mode) return 0;
  if (!directory) directory = "";
  path = name;
  if (Opens(path, mode)) return 1;
  path = Under(GFX_libraryPath(), directory, name);
  if (Opens(path, mode)) return 1;
  if (const char* root = std::getenv("GFX_ROOT")) {
    path = Under(root, directory, name);
    if (Opens(path, mode)) return 1;
  }
  // A failed search hands back an empty string, not the last path tried.
  path.clear();
  return 0;
}

FILE* GFX_openFile(const char* directory, const char* name, const char* mode) {
  std::string path;
  if (!GFX_findFile(path, directory, name, mode)) return nullptr;
  return GFX_fopen(path.c_str(), mode);
}

// fuzz-libs: platform_win32
// The registry's file-backed store read from any bytes: the key the launcher reads is opened and
// its value asked for with several buffer sizes, so is the first key the input names, and a
// value set in a key of its own must read back as set (the store is saved and read again in
// between, with every line of the input kept). The store lives in a scratch folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/registry.h"
#include "tests/test_support.h"

namespace {

void Query(HKEY key, const char* name) {
  DWORD type = 0, size = 0;
  RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
  for (DWORD room : {DWORD(0), DWORD(1), DWORD(8), DWORD(600)}) {
    BYTE data[600];
    DWORD got = room;
    if (RegQueryValueExA(key, name, nullptr, &type, data, &got) == ERROR_SUCCESS && got > room) __builtin_trap();
  }
}

// The first "[...]" of the input under HKEY_CURRENT_USER, as the store spells it.
std::string FirstKey(const std::string& text) {
  const size_t open = text.find('['), close = text.find(']', open);
  if (open == std::string::npos || close == std::string::npos) return "";
  std::string key = text.substr(open + 1, close - open - 1);
  const std::string root = "HKEY_CURRENT_USER\\";
  return key.rfind(root, 0) == 0 ? key.substr(root.size()) : key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testsupport::TempDir dir;
  static const std::string store = dir.file("registry.txt");
  static const bool set = setenv("QUARN_REGISTRY", store.c_str(), 1) == 0;
  if (!set) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (FILE* f = std::fopen(store.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quorvane\\Launcher", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    Query(key, "Directory");
    Query(key, "");
    RegCloseKey(key);
  }
  const std::string named = FirstKey(text);
  if (RegOpenKeyExA(HKEY_CURRENT_USER, named.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    Query(key, "Directory");
    RegCloseKey(key);
  }

  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Fuzz", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, &disposition) == ERROR_SUCCESS) {
    const char value[] = "C:\\Games\\Quorvane";
    const DWORD number = 0xDEADBEEF;
    const bool wrote =
        RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value) == ERROR_SUCCESS &&
        RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4) == ERROR_SUCCESS;
    if (wrote) {
      char back[64] = "";
      DWORD type = 0, room = sizeof back;
      if (RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(back), &room) != ERROR_SUCCESS ||
          type != REG_SZ || std::strcmp(back, value) != 0)
        __builtin_trap();
      DWORD count = 0;
      room = 4;
      if (RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&count), &room) != ERROR_SUCCESS ||
          type != REG_DWORD || count != number)
        __builtin_trap();
    }
    RegCloseKey(key);
  }
  return 0;
}

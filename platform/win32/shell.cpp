#include "platform/win32/shell.h"

#include <mutex>

#include "platform/win32/path.h"
#include "platform/win32/process.h"

namespace {

std::mutex g_mutex;
platform::ShellOpener g_opener;

// Hands the address to xdg-open as one argument (no shell in between) and lets it run on. The
// program comes from PATH only: our current directory is the game directory, and a file
// dropped there must not run in its place.
bool XdgOpen(const std::string& url) {
  std::string program = platform::FindOnPath("xdg-open");
  if (program.empty()) return false;
  std::string line = "xdg-open \"" + url + "\"";
  PROCESS_INFORMATION pi;
  STARTUPINFOA si;
  si.cb = sizeof si;
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
  return s.size() > prefix.size() && platform::SameNameNoCase(std::string_view(s).substr(0, prefix.size()), prefix);
}

// An http or https address with nothing in it that could break out of one argument.
bool IsWebAddress(const std::string& url) {
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

namespace platform {
void SetShellOpener(ShellOpener opener) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_opener = std::move(opener);
}
}  // namespace platform

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, int) {
  auto result = [](intptr_t code) { return reinterpret_cast<HINSTANCE>(code); };
  if (operation && !platform::SameNameNoCase(operation, "open")) return result(SE_ERR_NOASSOC);
  if (!file) return result(SE_ERR_NOASSOC);
  std::string url = file;
  if (!IsWebAddress(url)) return result(SE_ERR_NOASSOC);
  platform::ShellOpener opener;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    opener = g_opener;
  }
  bool opened = opener ? opener(url) : XdgOpen(url);
  return result(opened ? 42 : SE_ERR_NOASSOC);
}

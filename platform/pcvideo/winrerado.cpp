/*
 * Keeps one process-wide table of modules by file name and resolves an entry in two steps, first
 * the module, then the name in its entry map. The table holds plain pointers, so an installed
 * module has to outlive its place in it.
 */
#include "platform/pcvideo/winrerado.h"

#include "platform/win32/path.h"

namespace pcvideo {

namespace {
std::map<std::string, const WinReradoModule*>& Installed() {
  static std::map<std::string, const WinReradoModule*> modules;
  return modules;
}
}  // namespace

void InstallWinRerado(const std::string& fileName, const WinReradoModule* module) {
  // One module per file name, whatever its case.
  std::erase_if(Installed(), [&](const auto& entry) { return platform::SameNameNoCase(entry.first, fileName); });
  // A null module leaves just the erase above, so the name is not found afterwards.
  if (module) Installed()[fileName] = module;
}

const WinReradoModule* LoadWinReradoLibrary(const char* fileName) {
  if (!fileName) return nullptr;
  for (const auto& [name, module] : Installed())
    if (platform::SameNameNoCase(name, fileName)) return module;
  return nullptr;
}

void* WinReradoProcAddress(const WinReradoModule* module, const char* name) {
  if (!module || !name) return nullptr;
  auto it = module->entries.find(name);
  return it == module->entries.end() ? nullptr : it->second;
}

}  // namespace pcvideo

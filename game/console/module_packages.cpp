/*
 * Copies the local walker's bays into a package in the preferences, and later compares such a
 * package with the bays to order what is missing. Packages are numbered from 0 in the calls and
 * from 1 in the messages.
 */
#include "game/console/module_packages.h"

#include <cstdio>

#include "game/console/console_host.h"
#include "game/kinds/module_info.h"
#include "inc/config/preferences.h"

namespace {
constexpr int kPackageCount = 4;
constexpr int kBayCount = 10;

void Show(ConsoleHost& host, const char* format, int a) {
  char text[160];
  std::snprintf(text, sizeof text, format, a);
  host.ShowMessage(text);
}
}  // namespace

void SaveModulePackage(int package) {
  ConsoleHost* host = TheConsoleHost();
  int32_t bays[kBayCount] = {};
  // The order matters: the host is tested before it is asked for the bays, and a bad package
  // number never reaches the Prefs array.
  if (!host || package < 0 || package >= kPackageCount || !host->LocalWalkerBays(bays)) return;
  for (int i = 0; i < kBayCount; ++i) Prefs.bay[package][i] = bays[i];
  SavePreferences();
  Show(*host, "Module package %d saved.", package + 1);
}

void RequestModulePackage(int package) {
  ConsoleHost* host = TheConsoleHost();
  int32_t bays[kBayCount] = {};
  if (!host || package < 0 || package >= kPackageCount || !host->LocalWalkerBays(bays)) return;
  int requested = 0;
  for (int i = 0; i < kBayCount; ++i) {
    int32_t kind = Prefs.bay[package][i];
    if (kind == 0) continue;
    bool fitted = false;
    // Compares with the bays as read at the start. A kind stored twice is requested twice if no
    // bay holds it, and not at all if one does.
    for (int32_t b : bays) fitted = fitted || b == kind;
    if (fitted) continue;
    ModuleInfo info(kind);
    if (!info.text || info.artifact) continue;
    char text[160];
    std::snprintf(text, sizeof text, "Module %s requested.", info.text);
    host->ShowMessage(text);
    // Counts only the requests the host took, so the total can be lower than the number of lines
    // shown.
    if (host->RequestDelivery(kind)) ++requested;
  }
  if (requested > 0) {
    char text[160];
    std::snprintf(text, sizeof text, "%d modules requested from package %d.", requested, package + 1);
    host->ShowMessage(text);
  } else {
    Show(*host, "No modules requested from package %d.", package + 1);
  }
}

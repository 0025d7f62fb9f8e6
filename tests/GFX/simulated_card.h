// The simulated PC video machine as the WinRerado run-time, for the driver tests and
// benchmarks: every entry does nothing but those the machine answers.
#pragma once

#include "GFX/winrerado.h"
#include "platform/pcvideo/pc_machine.h"

namespace gfxtest {

// Fills module with a do-nothing for every WinRerado entry.
inline void AddNoOpWinReradoEntries(pcvideo::WinReradoModule& module) {
#define ADD_ENTRY(name, entry, result, params, args) \
  module.entries[entry] = reinterpret_cast<void*>(&GFX_noOpOf<gfx_winrerado::name##Proc>::fn);
  GFX_WINRERADO_ENTRIES(ADD_ENTRY)
  GFX_WINRERADO_DIRECT_ENTRIES(ADD_ENTRY)
#undef ADD_ENTRY
}

// The do-nothing entries, then the machine's own over them.
inline void AddSimulatedCardEntries(pcvideo::WinReradoModule& module) {
  AddNoOpWinReradoEntries(module);
  pcvideo::AddMachineEntries(module);
}

// Makes module (null: none) the WinRerado run-time; the library binds it at its next load.
inline void UseWinRerado(pcvideo::WinReradoModule* module) {
  pcvideo::InstallWinRerado("WDIR32.DLL", module);
  GFX_unloadWinRerado();
}

// Both, with one module that lasts for the whole program (the benchmarks).
inline void InstallSimulatedWinRerado() {
  static pcvideo::WinReradoModule module;
  static const bool filled = (AddSimulatedCardEntries(module), true);
  (void)filled;
  UseWinRerado(&module);
}

}  // namespace gfxtest

// The simulated PC video machine's WinRerado module, installed once for the driver benchmarks:
// every entry a no-op but those the machine answers.
#pragma once

#include "GFX/winrerado.h"
#include "platform/pcvideo/pc_machine.h"

inline void InstallSimulatedWinRerado() {
  static pcvideo::WinReradoModule module;
#define ADD_ENTRY(name, entry, result, params, args) \
  module.entries[entry] = reinterpret_cast<void*>(&GFX_noOpOf<gfx_winrerado::name##Proc>::fn);
  GFX_WINRERADO_ENTRIES(ADD_ENTRY)
  GFX_WINRERADO_DIRECT_ENTRIES(ADD_ENTRY)
#undef ADD_ENTRY
  pcvideo::AddMachineEntries(module);
  pcvideo::InstallWinRerado("WDIR32.DLL", &module);
}

// The WinRerado run-time as the graphics library binds it: a module loaded by file name whose
// entries are looked up by their exported names. Only a module a test installs is ever found.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace pcvideo {

// Real-mode register record: AX, BX, CX, DX, SI, DI in 32-bit slots (16 bits used) and the
// carry flag the BIOS returns.
struct PMRegisters {
  uint32_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, cflag = 0;
};

// Segment registers of a real-mode call.
struct PMSegments {
  uint16_t es = 0, cs = 0, ss = 0, ds = 0;
};

// A loaded module: its entries by exported name (function addresses stored untyped).
struct WinReradoModule {
  std::map<std::string, void*> entries;
};

// Makes name -> module available to LoadWinReradoLibrary (tests only); null removes it.
void InstallWinRerado(const std::string& fileName, const WinReradoModule* module);

// The module installed under that file name (compared without regard to case), or null.
const WinReradoModule* LoadWinReradoLibrary(const char* fileName);

// The entry of that exported name, or null.
void* WinReradoProcAddress(const WinReradoModule* module, const char* name);

}  // namespace pcvideo

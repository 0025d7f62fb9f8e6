// What the software display offers: display devices, the desktop, display modes, 3D drivers,
// texture formats and the video-memory budget. The program runs on DefaultConfig(); tests
// install their own (a "hardware" driver, odd mode lists, a small video memory) and can lose
// surfaces or make locks fail on demand.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rerado/rerado_types.h"

namespace platform::rerado {

struct DisplayModeConfig {
  int width = 0;
  int height = 0;
  int bits = 0;  // 8, 16 or 32
  // What the mode list reports beyond the size (tests): a pitch other than the natural one,
  // another 16- or 32-bit red mask, a mode X mode (listed, never settable).
  bool ownPitch = false;
  int pitch = 0;
  DWORD redMask = 0;
  bool modeX = false;
};

struct DriverConfig {
  std::string name;
  std::string description;
  GUID guid;
  bool hardware = false;
  DWORD colorModel = D3DCOLOR_RGB;
  DWORD renderDepths = DDBD_16 | DDBD_32;  // DDBD_ flags the driver can render to
  DWORD zDepths = DDBD_16;
  bool textures = true;
};

// A display device as the device enumeration reports it; the first is the primary display.
struct DisplayDeviceConfig {
  std::string name;
  std::string description;
  bool has3D = false;
};

struct ReradoConfig {
  int desktopWidth = 1024;
  int desktopHeight = 768;
  int desktopBits = 32;
  std::vector<DisplayDeviceConfig> devices;
  std::vector<DisplayModeConfig> modes;
  std::vector<DriverConfig> drivers;
  std::vector<DDPIXELFORMAT> textureFormats;
  uint64_t videoMemoryBytes = 0;
  // Display caps: DDCAPS_ and DDCKEYCAPS_ bits (DDCAPS_3D follows the device's 3D flag).
  DWORD caps = 0;
  DWORD colorKeyCaps = 0;
};

// Calls counted since the last ResetCounters (tests): every Lock, Unlock and Flip asked of any
// surface, whatever its result; Escape calls with their code and input.
struct CallCounters {
  int locks = 0;
  int unlocks = 0;
  int flips = 0;
};
CallCounters& Counters();
struct RecordedEscape {
  void* dc;
  int code;
  std::vector<uint8_t> input;
};
const std::vector<RecordedEscape>& Escapes();
void ResetCounters();

// One primary display reporting 3D hardware (DDCAPS_3D), with 640x400 to 1280x1024 modes at 8,
// 16 and 32 bits, caps for blits, colour fills and source and destination colour keys, two
// software 3D drivers (the first a monochrome one), the texture formats 565, 1555, 4444 and
// 8-bit palettized, and 16 MB of video memory.
ReradoConfig DefaultConfig();
const ReradoConfig& Config();
// Replaces the configuration for objects created from now on (tests).
void SetConfig(const ReradoConfig& config);
void ResetConfig();

// The texture and display pixel formats by name.
DDPIXELFORMAT Format8Palettized();
DDPIXELFORMAT Format4Palettized();
DDPIXELFORMAT Format565();
DDPIXELFORMAT Format555();
DDPIXELFORMAT Format1555();
DDPIXELFORMAT Format4444();
DDPIXELFORMAT Format8888();
// The format of a display mode of that depth (8 palettized, 16 = 565, 24 / 32 = RGB).
DDPIXELFORMAT DisplayFormat(int bits);
// The format of a listed mode: its depth's, or 5:5:5 and red-first layouts for its own red mask.
DDPIXELFORMAT ModeFormat(const DisplayModeConfig& mode);

// Every surface in video memory is lost (as when another program takes the display).
void LoseSurfaces();
// The next n surface locks fail with DDERR_SURFACEBUSY.
void FailNextLocks(int n);
// While set, Restore leaves lost surfaces lost (a display another program keeps).
void FailRestores(bool fail);
// The next n surface creations fail with DDERR_OUTOFVIDEOMEMORY whatever the budget.
void FailNextCreates(int n);
// Calls a test can make fail once with a result of its choice (failure paths of the callers
// that survey the devices): ReradoDrawEnumerateA, ReradoDrawCreate, IReradoDraw::GetCaps,
// IReradoDraw::EnumDisplayModes, IReradoDraw::QueryInterface and IRerado3D2::EnumDevices.
enum class ReradoCall { Enumerate, Create, GetCaps, EnumDisplayModes, QueryInterface, EnumDevices };
void FailNextCall(ReradoCall call, HRESULT result);
// The result the next such call fails with (once), or DD_OK.
HRESULT TakeCallFailure(ReradoCall call);

}  // namespace platform::rerado

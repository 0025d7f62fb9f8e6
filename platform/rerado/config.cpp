/*
 * Holds the process-wide state behind the software display: the current configuration, call
 * counters, recorded escapes, failures armed for later calls, and a table of surfaces by id. A
 * FailNext function arms a failure and the matching Take function uses it up, so the code under
 * test meets it a limited number of times. ResetConfig clears the configuration, counters and
 * armed failures but leaves the surface table and the id counter, so existing surfaces can still
 * be found.
 */
#include "platform/rerado/config.h"

#include <map>
#include <unordered_map>

#include "platform/rerado/ddraw.h"
#include "platform/rerado/draw_state.h"

namespace platform::rerado {
namespace {

DDPIXELFORMAT Rgb(DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a) {
  DDPIXELFORMAT f;
  // A zero alpha mask leaves DDPF_ALPHAPIXELS off, which together with the mask itself is what
  // tells 555 from 1555.
  f.dwFlags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
  f.dwRGBBitCount = bits;
  f.dwRBitMask = r;
  f.dwGBitMask = g;
  f.dwBBitMask = b;
  f.dwRGBAlphaBitMask = a;
  return f;
}

GUID DriverGuid(uint32_t n) {
  GUID g;
  // Each driver needs its own n, because CreateDevice picks the driver by GUID: 1 gives 0x51A70001
  // and 2 gives 0x51A70002.
  g.data1 = 0x51A70000u + n;
  g.data2 = 0x3D;
  return g;
}

ReradoConfig& Current() {
  static ReradoConfig config = DefaultConfig();
  return config;
}

// Looked up by id for every primitive drawn with a texture: hashed, not a tree.
std::unordered_map<uint32_t, IReradoDrawSurface*>& Surfaces() {
  // The pointers are not owned. A surface must be unregistered before it is destroyed, since
  // LoseSurfaces calls into each one listed.
  static std::unordered_map<uint32_t, IReradoDrawSurface*> surfaces;
  return surfaces;
}

uint32_t lastSurfaceId = 0;
int lockFailures = 0;
int createFailures = 0;
// One slot for each ReradoCall, indexed by its value, so a new enumerator needs a larger array.
// Zero is DD_OK, meaning nothing is armed.
HRESULT callFailures[6] = {};
bool restoreFailures = false;
CallCounters counters;
std::vector<RecordedEscape> escapes;

}  // namespace

DDPIXELFORMAT Format8Palettized() {
  DDPIXELFORMAT f;
  f.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
  f.dwRGBBitCount = 8;
  return f;
}
DDPIXELFORMAT Format4Palettized() {
  DDPIXELFORMAT f;
  f.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED4;
  f.dwRGBBitCount = 4;
  return f;
}
DDPIXELFORMAT Format565() { return Rgb(16, 0xF800, 0x07E0, 0x001F, 0); }
DDPIXELFORMAT Format555() { return Rgb(16, 0x7C00, 0x03E0, 0x001F, 0); }
DDPIXELFORMAT Format1555() { return Rgb(16, 0x7C00, 0x03E0, 0x001F, 0x8000); }
DDPIXELFORMAT Format4444() { return Rgb(16, 0x0F00, 0x00F0, 0x000F, 0xF000); }
DDPIXELFORMAT Format8888() { return Rgb(32, 0xFF0000, 0x00FF00, 0x0000FF, 0); }

DDPIXELFORMAT DisplayFormat(int bits) {
  switch (bits) {
    case 8: return Format8Palettized();
    case 16: return Format565();
    case 24: return Rgb(24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    default: return Format8888();
  }
}

DDPIXELFORMAT ModeFormat(const DisplayModeConfig& mode) {
  if (!mode.redMask || mode.bits == 8) return DisplayFormat(mode.bits);
  // At 16 bits a nonzero mask other than 0xF800 selects 5:5:5.
  if (mode.bits == 16) return mode.redMask == 0xF800 ? Format565() : Format555();
  const DWORD r = mode.redMask;
  // The other two channels take the remaining bytes, green next to red.
  DWORD g = 0x00FF00, b = 0xFF0000;
  // A red mask of 0x0000FF matches no branch and keeps the defaults, green 0x00FF00 and blue
  // 0xFF0000. Red 0xFF000000 gives green 0xFF0000 and blue 0x00FF00.
  if (r == 0xFF0000) b = 0x0000FF;
  else if (r == 0xFF000000u) g = 0xFF0000, b = 0x00FF00;
  else if (r == 0x00FF00) g = 0xFF0000, b = 0xFF000000u;
  return Rgb(DWORD(mode.bits), r, g, b, 0);
}

ReradoConfig DefaultConfig() {
  ReradoConfig c;
  // The display serves the 3D devices below, so it reports 3D hardware: the front end offers a
  // display for the Rerado3D path only when it does.
  c.devices = {{"display", "Primary display", true}};
  // Three depths by five sizes give 15 modes, listed depth by depth.
  for (int bits : {8, 16, 32})
    for (const auto& wh : {std::pair{640, 400}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}})
      c.modes.push_back({wh.first, wh.second, bits});
  DriverConfig mono;
  mono.name = "Mono software";
  mono.description = "Software rasteriser, monochrome lighting";
  mono.guid = DriverGuid(1);
  mono.colorModel = D3DCOLOR_MONO;
  DriverConfig colour;
  colour.name = "Software";
  colour.description = "Software rasteriser, colour lighting";
  colour.guid = DriverGuid(2);
  colour.colorModel = D3DCOLOR_RGB;
  c.drivers = {mono, colour};
  c.textureFormats = {Format565(), Format1555(), Format4444(), Format8Palettized()};
  c.videoMemoryBytes = 16u << 20;
  c.caps = DDCAPS_BLT | DDCAPS_BLTCOLORFILL;
  c.colorKeyCaps = DDCKEYCAPS_SRCBLT | DDCKEYCAPS_DESTBLT;
  return c;
}

const ReradoConfig& Config() { return Current(); }
// Assigns in place, so a reference from Config() sees the new values, but iterators into its lists
// do not survive. It must not be called from an enumeration callback that is walking one of them.
void SetConfig(const ReradoConfig& config) { Current() = config; }
void ResetConfig() {
  Current() = DefaultConfig();
  lockFailures = 0;
  createFailures = 0;
  for (HRESULT& r : callFailures) r = DD_OK;
  restoreFailures = false;
  ResetCounters();
}

CallCounters& Counters() { return counters; }
const std::vector<RecordedEscape>& Escapes() { return escapes; }
void ResetCounters() {
  counters = CallCounters();
  escapes.clear();
}
void RecordEscape(void* dc, int code, const void* input, int size) {
  const auto* bytes = static_cast<const uint8_t*>(input);
  // The bytes are copied, so the caller's buffer may go away after the call; null input or a size
  // of 0 or less records an empty input.
  escapes.push_back({dc, code, bytes && size > 0 ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>()});
}

void FailRestores(bool fail) { restoreFailures = fail; }
bool RestoreFails() { return restoreFailures; }
void FailNextCreates(int n) { createFailures = n; }
// There is one slot per call, so arming the same call again replaces the earlier result, and DD_OK
// disarms it.
void FailNextCall(ReradoCall call, HRESULT result) { callFailures[static_cast<int>(call)] = result; }
HRESULT TakeCallFailure(ReradoCall call) {
  const HRESULT r = callFailures[static_cast<int>(call)];
  callFailures[static_cast<int>(call)] = DD_OK;
  return r;
}
bool TakeCreateFailure() {
  // After FailNextCreates(2) the next two calls return true and the third false; a negative count
  // acts like 0.
  if (createFailures <= 0) return false;
  --createFailures;
  return true;
}

void LoseSurfaces() {
  for (auto& [id, surface] : Surfaces())
    if (surface->inVideoMemory()) surface->MarkLost();
}

void FailNextLocks(int n) { lockFailures = n; }

bool TakeLockFailure() {
  if (lockFailures <= 0) return false;
  --lockFailures;
  return true;
}

void RegisterSurface(IReradoDrawSurface* surface) { Surfaces()[surface->id()] = surface; }
void UnregisterSurface(IReradoDrawSurface* surface) { Surfaces().erase(surface->id()); }
IReradoDrawSurface* SurfaceById(uint32_t id) {
  auto it = Surfaces().find(id);
  return it == Surfaces().end() ? nullptr : it->second;
}
// The first id is 1, which keeps 0 free to mean no texture in a texture handle.
uint32_t NextSurfaceId() { return ++lastSurfaceId; }

}  // namespace platform::rerado

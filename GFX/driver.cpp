/*
 * Keeps the table of graphics drivers and works out which display modes they offer. Registration
 * checks a compiled-in record and attaches it to the slot of the same file name; detection then
 * lets each registered driver enter its modes into the shared mode table and lists the modes that
 * got a driver. The page, flag and driver queries read that table, so they are meaningful only
 * after detection. Resolutions and mode names come from fixed families of mode numbers and need
 * neither step.
 */
#include "GFX/driver.h"

#include <cstring>
#include <string>

#include "GFX/result.h"

// Mode entries refer to drivers by their position here, and the packed drivers have fixed slot
// constants, so the order must not change on its own.
GFX_driverSlot GFX_driverTable[GFX_driverSlots] = {
    {"PACK1.DRV", 0, nullptr},    {"PACK4.DRV", 0, nullptr},    {"PACK8.DRV", 0, nullptr},
    {"PACK16.DRV", 0, nullptr},   {"PACK24.DRV", 0, nullptr},   {"PACK32.DRV", 0, nullptr},
    {"VGA4.DRV", 0, nullptr},     {"VGAX.DRV", 0, nullptr},     {"VGA8.DRV", 0, nullptr},
    {"SVGA4.DRV", 0, nullptr},    {"SVGA8.DRV", 0, nullptr},    {"SVGA16.DRV", 0, nullptr},
    {"SVGA24.DRV", 0, nullptr},   {"SVGA32.DRV", 0, nullptr},   {"FDIB8.DRV", 0, nullptr},
    {"FDIB16.DRV", 0, nullptr},   {"FDIB24.DRV", 0, nullptr},   {"FDIB32.DRV", 0, nullptr},
    {"DDRAW8.DRV", 0, nullptr},   {"DDRAW16.DRV", 0, nullptr},  {"DDRAW24.DRV", 0, nullptr},
    {"DDRAW32.DRV", 0, nullptr},  {"LINEAR8.DRV", 0, nullptr},  {"LINEAR16.DRV", 0, nullptr},
    {"LINEAR24.DRV", 0, nullptr}, {"LINEAR32.DRV", 0, nullptr}, {"ACCEL8.DRV", 0, nullptr},
    {"ACCEL16.DRV", 0, nullptr},  {"ACCEL24.DRV", 0, nullptr},  {"ACCEL32.DRV", 0, nullptr},
    {"OPENGL.DRV", 0, nullptr},   {"FSOGL8.DRV", 0, nullptr},   {"FSOGL16.DRV", 0, nullptr},
    {"FSOGL24.DRV", 0, nullptr},  {"FSOGL32.DRV", 0, nullptr},
};

GFX_modeEntry GFX_modeTable[GFX_modeCount];

namespace {

// One element more than there are modes leaves room for the closing 255 even if all are available.
// It starts as an empty list.
uint8_t g_availableModes[GFX_modeCount + 1] = {255};

const char* const kDriverNames[] = {
    "NONE",
    "VGA",
    "Fullscreen DIBSection",
    "VESA VBE SuperVGA",
    "Unaccelerated SuperVGA",
    "Accelerated SuperVGA",
    "Unaccelerated ReradoDraw",
    "Accelerated ReradoDraw",
    "3D Accelerated ReradoDraw",
    "Hardware OpenGL (Microsoft ICD/MCD)",
    "GFX hardware OpenGL mini-driver",
    "GFX hardware OpenGL driver",
};

struct Resolution {
  int width, height;
};

// The position in this list is the offset within a mode family, and five families share it, so
// inserting or moving a size renumbers modes in all of them.
const Resolution kSvgaResolutions[15] = {
    {320, 200}, {320, 240}, {320, 400}, {320, 480},  {400, 300},   {512, 384},   {640, 350},  {640, 400},
    {640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}, {1280, 1024}, {1600, 1200},
};
const Resolution kVga16Resolutions[5] = {{320, 200}, {640, 200}, {640, 350}, {640, 400}, {640, 480}};
const Resolution kVgaXResolutions[4] = {{320, 200}, {320, 240}, {320, 400}, {320, 480}};
const Resolution kSvga16Resolutions[1] = {{800, 600}};
const Resolution kVga256Resolutions[1] = {{320, 200}};

// A family of consecutive mode numbers with one depth.
struct ModeFamily {
  int first;
  const char* text;
  int bitsPerPixel;
  const Resolution* resolutions;
  int count;
};

// The ranges join without gaps from 0 to 85; mode 86, the text mode, belongs to none. A family's
// first number must equal the previous first plus its count.
const ModeFamily kModeFamilies[] = {
    {0, "VGA 16 color", 4, kVga16Resolutions, 5},
    {5, "SVGA 16 color", 4, kSvga16Resolutions, 1},
    {GFX_firstVGAXMode, "VGAX 256 color", 8, kVgaXResolutions, 4},
    {GFX_vga256Mode, "VGA 256 color", 8, kVga256Resolutions, 1},
    {11, "SVGA 256 color", 8, kSvgaResolutions, 15},
    {26, "SVGA 32k color", 15, kSvgaResolutions, 15},
    {41, "SVGA 64k color", 16, kSvgaResolutions, 15},
    {56, "SVGA 16m color", 24, kSvgaResolutions, 15},
    {71, "SVGA 4G color", 32, kSvgaResolutions, 15},
};

// Mode 30 falls in the family starting at 26 with index 4, which is 400 x 300 at 15 bits. The
// index is written only when a family is found.
const ModeFamily* FamilyOf(int mode, int* index) {
  for (const ModeFamily& f : kModeFamilies) {
    if (mode >= f.first && mode < f.first + f.count) {
      *index = mode - f.first;
      return &f;
    }
  }
  return nullptr;
}

bool ValidMode(int mode) { return mode >= 0 && mode < GFX_modeCount; }

int RegisterCompiled(const char* name) {
  return GFX_registerDriver(name, GFX_compiledDriver(name));
}

}  // namespace

// A failed call leaves the slot as it was, including a record registered earlier. On success the
// slot keeps the pointer and not a copy, so the record must stay alive until it is replaced or the
// table is reset.
int GFX_registerDriver(const char* name, const GFX_driverRecord* record) {
  GFX_resultCode = grInvalidDriverName;
  if (!name) return grInvalidDriverName;
  GFX_driverSlot* slot = nullptr;
  for (GFX_driverSlot& s : GFX_driverTable)
    if (std::strcmp(s.name, name) == 0) slot = &s;
  if (!slot) return grInvalidDriverName;
  if (!record) {
    // The program has no such driver compiled in.
    GFX_resultCode = grFileNotFound;
    return grFileNotFound;
  }
  GFX_resultCode = grOK;
  // The record must also carry the slot's own file name, so a sound record offered under another
  // driver's name is refused. The bounded compare copes with a name that fills all 13 bytes.
  if (std::memcmp(record->signature, GFX_driverSignature, sizeof GFX_driverSignature) != 0 ||
      std::strncmp(record->fileName, slot->name, sizeof record->fileName) != 0) {
    GFX_resultCode = grInvalidDriver;
    return grInvalidDriver;
  }
  if (record->majorVersion != 2 || record->minorVersion != 0) {
    GFX_resultCode = grInvalidVersion;
    return grInvalidVersion;
  }
  slot->registered = 1;
  slot->record = record;
  return grOK;
}

// The mode table is left alone, so its entries may still name slots that are now empty;
// GFX_modeDriver then returns null for them.
void GFX_resetDriverTable() {
  for (GFX_driverSlot& s : GFX_driverTable) {
    s.registered = 0;
    s.record = nullptr;
  }
}

// Every name is tried even after a failure, and the value returned is that of the last one.
int GFX_registerPackedDrivers() {
  int result = grOK;
  for (const char* name : {"PACK1.DRV", "PACK4.DRV", "PACK8.DRV", "PACK16.DRV", "PACK24.DRV", "PACK32.DRV"})
    result = RegisterCompiled(name);
  return result;
}

int GFX_registerOpenGLDrivers() {
  int result = grOK;
  for (const char* name : {"OPENGL.DRV", "FSOGL8.DRV", "FSOGL16.DRV", "FSOGL24.DRV", "FSOGL32.DRV"})
    result = RegisterCompiled(name);
  return result;
}

// The switches nest: VGA and VBE drivers need fullScreen, VGAX also needs vga, and the ACCEL group
// needs both vbe and linear. The DIB and DDRAW groups depend on their own switch alone. With
// nothing selected the return is grOK and the library result is not touched.
int GFX_registerDisplayDrivers(int fullScreen, int reradoDraw, int vga, int modeX, int vbe,
                               int linear, int accel, int fullScreenDIB) {
  int result = grOK;
  auto group = [&result](std::initializer_list<const char*> names) {
    for (const char* name : names) result = RegisterCompiled(name);
  };
  if (fullScreen) {
    if (vga) group({"VGA4.DRV", "VGA8.DRV"});
    if (vga && modeX) group({"VGAX.DRV"});
    if (vbe && linear) {
      group({"LINEAR8.DRV", "LINEAR16.DRV", "LINEAR24.DRV", "LINEAR32.DRV"});
      if (accel) group({"ACCEL8.DRV", "ACCEL16.DRV", "ACCEL24.DRV", "ACCEL32.DRV"});
    }
  }
  if (fullScreenDIB) group({"FDIB8.DRV", "FDIB16.DRV", "FDIB24.DRV", "FDIB32.DRV"});
  if (reradoDraw) group({"DDRAW8.DRV", "DDRAW16.DRV", "DDRAW24.DRV", "DDRAW32.DRV"});
  return result;
}

int GFX_registerAllDisplayDrivers(int linear, int reradoDraw, int fullScreen) {
  // The arguments change order here, and the DIB drivers are registered even when fullScreen is 0.
  return GFX_registerDisplayDrivers(fullScreen, reradoDraw, 1, 1, 1, linear, 1, 1);
}

void GFX_detectDrivers(int* driverId, int* mode) {
  for (GFX_modeEntry& e : GFX_modeTable) e = {GFX_noDriver, 0, 0};
  g_availableModes[0] = 255;
  // Taken before the loop because each detect also gets the caller's pointer and may write through
  // it; all drivers are thus asked for the same id.
  int wanted = *driverId == -1 ? 255 : *driverId;
  int suggested = -1;
  bool found = false;
  for (int slot = 0; slot < GFX_driverSlots; ++slot) {
    const GFX_driverSlot& s = GFX_driverTable[slot];
    if (!s.registered || !s.record || !s.record->detect) continue;
    // Slots run in ascending order and share the suggestion and the mode table, so a later driver
    // sees what earlier ones left there.
    if (s.record->detect(slot, wanted, driverId, &suggested, GFX_modeTable)) found = true;
  }
  // With no hardware found the mode list stays empty and the caller's mode is not changed.
  if (!found) {
    *driverId = 0;
    return;
  }
  int n = 0;
  for (int m = 0; m < GFX_modeCount; ++m)
    if (GFX_modeTable[m].driverSlot != GFX_noDriver) g_availableModes[n++] = uint8_t(m);
  g_availableModes[n] = 255;
  // A mode the caller chose is kept; only -1 takes the suggestion, which is itself still -1 if no
  // driver made one.
  if (*mode == -1) *mode = suggested;
}

const uint8_t* GFX_availableModes() { return g_availableModes; }

// A valid mode without a driver gives 0 pages, while -1 marks a number out of range.
int GFX_availablePages(int mode) { return ValidMode(mode) ? GFX_modeTable[mode].pages : -1; }

uint32_t GFX_modeFlags(int mode) { return ValidMode(mode) ? GFX_modeTable[mode].flags : 0; }

int GFX_modeResolution(int mode, int* width, int* height, int* bitsPerPixel) {
  int index = 0;
  const ModeFamily* f = ValidMode(mode) ? FamilyOf(mode, &index) : nullptr;
  if (!f) return 0;  // out of range, or the text mode, which has no resolution
  if (width) *width = f->resolutions[index].width;
  if (height) *height = f->resolutions[index].height;
  if (bitsPerPixel) *bitsPerPixel = f->bitsPerPixel;
  return 1;
}

const char* GFX_modeName(int mode) {
  // Built once, on the first call, in static storage, so the returned pointers stay valid across
  // later calls.
  static const auto names = [] {
    static std::string table[GFX_modeCount];
    for (int m = 0; m < GFX_modeCount; ++m) {
      int index = 0;
      if (const ModeFamily* f = FamilyOf(m, &index))
        table[m] = std::to_string(f->resolutions[index].width) + " x " +
                   std::to_string(f->resolutions[index].height) + " " + f->text;
    }
    return table;
  }();
  if (!ValidMode(mode)) return "Invalid graphics mode";
  return names[mode].c_str();
}

const char* GFX_driverName(int driverId) {
  // The limit must follow the length of kDriverNames, whose last index is 11.
  if (driverId < 0 || driverId > 11) return "User graphics driver";
  return kDriverNames[driverId];
}

const GFX_driverRecord* GFX_modeDriver(int mode) {
  // The slot test also catches GFX_noDriver, since 255 is above the last slot.
  if (!ValidMode(mode) || GFX_modeTable[mode].driverSlot >= GFX_driverSlots) return nullptr;
  const GFX_driverSlot& s = GFX_driverTable[GFX_modeTable[mode].driverSlot];
  return s.registered ? s.record : nullptr;
}

const char* GFX_modeDriverName(int mode) {
  const GFX_driverRecord* r = GFX_modeDriver(mode);
  if (!r) return "Invalid graphics mode";
  // A record's name field need not end in a zero within its 13 bytes.
  static char name[sizeof r->driverName + 1];
  // The buffer is shared, so the next successful call overwrites the name returned before.
  std::memcpy(name, r->driverName, sizeof r->driverName);
  name[sizeof r->driverName] = '\0';
  return name;
}

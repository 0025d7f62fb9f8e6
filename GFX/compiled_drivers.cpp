/*
 * Maps driver file names to the driver records linked into the program. A lookup searches the
 * run-time table first and the constant table second, so an added record hides a built-in one of
 * the same name. Names are compared exactly, including case, and an unknown name yields null.
 */
#include <cstring>

#include "GFX/driver.h"
#include "GFX/drivers/accel/accel_driver.h"
#include "GFX/drivers/ddraw/ddraw_driver.h"
#include "GFX/drivers/fdib/fdib_driver.h"
#include "GFX/drivers/opengl/ogl_driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/drivers/packed/pack_sub_byte.h"
#include "GFX/drivers/vbe/linear_driver.h"
#include "GFX/drivers/vga/vga.h"

namespace {

// The driver records compiled into the program, by file name.
struct CompiledDriver {
  const char* fileName;
  const GFX_driverRecord* record;
};

const CompiledDriver kCompiled[] = {
    {"PACK1.DRV", &PACK1_driver},
    {"PACK4.DRV", &PACK4_driver},
    {"PACK8.DRV", &PACK8_driver},
    {"PACK16.DRV", &PACK16_driver},
    {"PACK24.DRV", &PACK24_driver},
    {"PACK32.DRV", &PACK32_driver},
    {"VGA4.DRV", &VGA4_driver},
    {"VGAX.DRV", &VGAX_driver},
    {"VGA8.DRV", &VGA8_driver},
    {"FDIB8.DRV", &FDIB8_driver},
    {"FDIB16.DRV", &FDIB16_driver},
    {"FDIB24.DRV", &FDIB24_driver},
    {"FDIB32.DRV", &FDIB32_driver},
    {"DDRAW8.DRV", &DDRAW8_driver},
    {"DDRAW16.DRV", &DDRAW16_driver},
    {"DDRAW24.DRV", &DDRAW24_driver},
    {"DDRAW32.DRV", &DDRAW32_driver},
    {"LINEAR8.DRV", &LINEAR8_driver},
    {"LINEAR16.DRV", &LINEAR16_driver},
    {"LINEAR24.DRV", &LINEAR24_driver},
    {"LINEAR32.DRV", &LINEAR32_driver},
    {"ACCEL8.DRV", &ACCEL8_driver},
    {"ACCEL16.DRV", &ACCEL16_driver},
    {"ACCEL24.DRV", &ACCEL24_driver},
    {"ACCEL32.DRV", &ACCEL32_driver},
    {"OPENGL.DRV", &OPENGL_driver},
    {"FSOGL8.DRV", &FSOGL8_driver},
    {"FSOGL16.DRV", &FSOGL16_driver},
    {"FSOGL24.DRV", &FSOGL24_driver},
    {"FSOGL32.DRV", &FSOGL32_driver},
};

// Records added at run time, looked up before the built-in ones.
struct AddedDriver {
  // Room for twelve characters and a terminator. A slot is free while record is null, whatever
  // fileName still holds.
  char fileName[13];
  const GFX_driverRecord* record;
};
AddedDriver g_added[8];

}  // namespace

// Replaces the record of a name already added, else takes the first free slot. A null record frees
// the name's slot, so GFX_compiledDriver falls back to the built-in record. When other names hold
// all eight slots, the call changes nothing.
void GFX_setCompiledDriver(const char* fileName, const GFX_driverRecord* record) {
  if (!fileName) return;
  for (AddedDriver& d : g_added) {
    if (d.record && std::strcmp(d.fileName, fileName) == 0) {
      d.record = record;
      return;
    }
  }
  for (AddedDriver& d : g_added) {
    if (!d.record) {
      // Copying at most twelve characters leaves the last byte at the zero it got from static
      // storage.
      std::strncpy(d.fileName, fileName, sizeof d.fileName - 1);
      d.record = record;
      return;
    }
  }
}

const GFX_driverRecord* GFX_compiledDriver(const char* fileName) {
  if (!fileName) return nullptr;
  for (const AddedDriver& d : g_added)
    if (d.record && std::strcmp(d.fileName, fileName) == 0) return d.record;
  for (const CompiledDriver& d : kCompiled)
    if (d.record && std::strcmp(d.fileName, fileName) == 0) return d.record;
  return nullptr;
}

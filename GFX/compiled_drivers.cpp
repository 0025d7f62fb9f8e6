#include <cstring>

#include "GFX/driver.h"

namespace {

// The driver records compiled into the program, by file name. The packed-pixel, VGA, VBE,
// accelerated, full-screen DIB, ReradoDraw and OpenGL drivers are not built yet.
struct CompiledDriver {
  const char* fileName;
  const GFX_driverRecord* record;
};

const CompiledDriver kCompiled[] = {
    {"", nullptr},
};

}  // namespace

const GFX_driverRecord* GFX_compiledDriver(const char* fileName) {
  if (!fileName) return nullptr;
  for (const CompiledDriver& d : kCompiled)
    if (d.record && std::strcmp(d.fileName, fileName) == 0) return d.record;
  return nullptr;
}

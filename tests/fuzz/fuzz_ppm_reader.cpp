// fuzz-libs: obj3d platform_rerado platform_win32
// The PPM reader, and the picture made into a texture surface of each offered format.
#include <cstddef>
#include <cstdint>
#include <string>

#include "obj3d/ppm_texture.h"
#include "platform/rerado/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PpmImage image;
  if (!ParsePpm(data, size, &image)) return 0;
  if (image.rgb.size() != size_t(image.width) * size_t(image.height) * 3) __builtin_trap();
  if (size_t(image.width) * size_t(image.height) > 64 * 64) return 0;  // keep runs quick
  IReradoDraw* draw = nullptr;
  if (ReradoDrawCreate(nullptr, &draw, nullptr) != DD_OK) return 0;
  namespace pr = platform::rerado;
  for (const DDPIXELFORMAT& f : {pr::Format565(), pr::Format4444(), pr::Format8Palettized(), pr::Format4Palettized()}) {
    std::string message;
    HRESULT result;
    if (IReradoDrawSurface* s = MakePpmTextureSurface(draw, image, f, &message, &result)) s->Release();
  }
  draw->Release();
  return 0;
}

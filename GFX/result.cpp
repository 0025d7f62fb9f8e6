/*
 * Keeps one global result code and turns result codes and driver status codes into fixed English
 * texts. Result codes are zero or negative and are negated to index their table, while status
 * codes index theirs directly.
 */
#include "GFX/result.h"

int32_t GFX_resultCode = grOK;

namespace {

// Indexed by the negated result code.
const char* const kResultTexts[] = {
    "No error",
    "Graphics driver has not been installed",
    "Graphics hardware not detected",
    "Couldn't find graphics driver",
    "Graphics driver file corrupted",
    "Not enough memory to load graphics driver",
    "Invalid mode for selected driver",
    "Invalid driver number",
    "General graphics error",
    "Invalid graphics driver name",
    "Not enough memory to perform operation",
    "Selected graphics mode not supported",
    "Invalid font data",
    "Font file corrupted",
    "Couldn't find font file",
    "Incorrect version for driver file",
    "Invalid device type for operation",
    "Invalid device context",
    "Invalid cursor file",
    "Cursor file was not found",
    "Invalid icon file",
    "Icon file was not found",
    "Invalid bitmap file",
    "Bitmap file was not found",
    "Invalid error number",
    "Zbuffer allocation is too large",
    "Only Windows 2.x font files supported",
    "GFX_endRegion() was not called",
    "Double buffering is not available",
    "OffscreenDC's require hardware bitBlt support",
    "No available Offscreen display memory",
    "Invalid pixel format for memory DC",
};
// With 32 texts the last index is 31, so grInvalidPixelFormat must not be below -31.
static_assert(sizeof(kResultTexts) / sizeof(kResultTexts[0]) == 32);

const char* const kDriverStatusTexts[] = {
    "No error",
    "Graphics hardware not detected",
    "Driver file not found",
    "File loaded was not a driver file",
    "Not enough memory to load driver",
    "Driver file is an older version",
    "Could not map physical memory areas",
};

}  // namespace

// Reading clears the code, so a second call returns grOK; a caller needing the value twice must
// keep it.
int32_t GFX_result() {
  int32_t code = GFX_resultCode;
  GFX_resultCode = grOK;
  return code;
}

const char* GFX_errorMsg(int32_t code) {
  if (code > 0 || code < grInvalidPixelFormat) return "NONE";
  // The check above makes the index non-negative: -8 reads entry 8, "General graphics error".
  return kResultTexts[-code];
}

const char* GFX_driverErrorMsg(int32_t status) {
  // The 6 is the table's last index and must grow with it.
  if (status < 0 || status > 6) return "Unknown error!";
  return kDriverStatusTexts[status];
}

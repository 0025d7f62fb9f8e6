// The library's process-wide result code and the texts of result codes and driver load status.
#pragma once
#include <cstdint>

// Result codes: 0 is success, failures are negative.
enum : int32_t {
  grOK = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grInvalidMode = -6,
  grInvalidDriverNum = -7,
  grError = -8,
  grInvalidDriverName = -9,
  grNoMem = -10,
  grModeNotSupported = -11,
  grInvalidFont = -12,
  grFontCorrupt = -13,
  grFontNotFound = -14,
  grInvalidVersion = -15,
  grInvalidDevice = -16,
  grInvalidDC = -17,
  grInvalidCursor = -18,
  grCursorNotFound = -19,
  grInvalidIcon = -20,
  grIconNotFound = -21,
  grInvalidBitmap = -22,
  grBitmapNotFound = -23,
  grInvalidErrorNum = -24,
  grZbufferTooBig = -25,
  grWin2xFontsOnly = -26,
  grNoEndRegion = -27,
  grNoDoubleBuffer = -28,
  grNoHardwareBlt = -29,
  grNoOffscreenMem = -30,
  grInvalidPixelFormat = -31,
};

// The result code itself; operations set it on failure (a few clear it when they start).
extern int32_t GFX_resultCode;

// Returns the result code and resets it to grOK.
int32_t GFX_result();

// The text of a result code; codes outside 0..-31 give "NONE".
const char* GFX_errorMsg(int32_t code);

// The text of a loadable accelerator driver's load status 0..6; others give "Unknown error!".
const char* GFX_driverErrorMsg(int32_t status);

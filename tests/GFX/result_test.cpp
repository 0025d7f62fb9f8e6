/*
 * Checks that the message lookups return a fixed text for known codes and a fallback for others,
 * and that reading the result code clears it.
 */
#include <gtest/gtest.h>

#include <string>

#include "GFX/result.h"

TEST(ResultTexts, CodesAndOutOfRange) {
  struct Case {
    int32_t code;
    const char* text;
  } cases[] = {
      {grOK, "No error"},
      {grNotDetected, "Graphics hardware not detected"},
      {grInvalidDriver, "Graphics driver file corrupted"},
      {grNoMem, "Not enough memory to perform operation"},
      {grInvalidDC, "Invalid device context"},
      {grNoEndRegion, "GFX_endRegion() was not called"},
      {grNoOffscreenMem, "No available Offscreen display memory"},
      {grInvalidPixelFormat, "Invalid pixel format for memory DC"},
      {1, "NONE"},
      {-32, "NONE"},
      {INT32_MIN, "NONE"},
  };
  // INT32_MIN has no positive counterpart in 32 bits, so a lookup that negates the code must not
  // rely on the result being in range.
  for (const Case& c : cases) EXPECT_STREQ(GFX_errorMsg(c.code), c.text) << c.code;
}

TEST(ResultTexts, DriverLoadStatus) {
  struct Case {
    int32_t status;
    const char* text;
  } cases[] = {
      {0, "No error"},
      {2, "Driver file not found"},
      {6, "Could not map physical memory areas"},
      {7, "Unknown error!"},
      {-1, "Unknown error!"},
  };
  for (const Case& c : cases) EXPECT_STREQ(GFX_driverErrorMsg(c.status), c.text) << c.status;
}

TEST(ResultCode, ReadingResetsIt) {
  GFX_resultCode = grInvalidMode;
  // The first read returns the stored code and sets it back to grOK, so a caller needing it twice
  // must keep a copy.
  EXPECT_EQ(GFX_result(), grInvalidMode);
  EXPECT_EQ(GFX_result(), grOK);
}

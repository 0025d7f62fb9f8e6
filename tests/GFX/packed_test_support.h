// A fixture for the packed-pixel driver tests: the library started with the packed drivers
// registered, and helpers to make memory contexts and read their pixels.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/drivers/packed/pixel_access.h"
#include "GFX/init.h"
#include "GFX/result.h"
#include "gfx_test_drivers.h"

namespace packedtest {

inline GFX_pixelFormat Format(int i) { return PACK_pixelFormats[i]; }
enum FormatIndex { k555, k565, kRGB, kBGR, kARGB, kABGR, kRGBA, kBGRA };

// A flood-fill row scan from x for a colour, and the x it should give.
struct ScanCase {
  int (*scan)(int x, int y, uint32_t color);
  int x;
  uint32_t color;
  int expected;
};

class Packed : public ::testing::Test {
 protected:
  void SetUp() override {
    gfxtest::ResetLibrary();
    ASSERT_EQ(GFX_registerPackedDrivers(), grOK);
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");  // no display driver: the core is up all the same
    GFX_resultCode = grOK;
  }
  void TearDown() override { gfxtest::ResetLibrary(); }

  // A memory context made current; format index -1: none given.
  GFX_DC* Make(int width, int height, int bits = 8, int format = -1) {
    GFX_pixelFormat f{};
    if (format >= 0) f = Format(format);
    GFX_DC* dc = GFX_createMemoryDC(width, height, bits, format >= 0 ? &f : nullptr);
    EXPECT_NE(dc, nullptr);
    if (dc) GFX_makeCurrentDC(dc);
    return dc;
  }

  static GFX_DC& Cur() { return GFX_currentDC; }

  // Pixel (x, y) of the current context, B bytes a pixel.
  template <int B = 1>
  static uint32_t At(int x, int y) {
    return PACK_load<B>(PACK_pixelAt<B>(Cur(), x, y));
  }

  // Fills every pixel of the current 8-bit context by f(x, y).
  template <class F>
  static void Paint(F f) {
    for (int y = 0; y <= Cur().maxY; ++y)
      for (int x = 0; x <= Cur().maxX; ++x) *PACK_pixelAt<1>(Cur(), x, y) = uint8_t(f(x, y));
  }

  // Row y of an 8-bit context, x0..x1-1.
  static std::vector<uint8_t> Row(int y, int x0, int x1) {
    const uint8_t* p = PACK_pixelAt<1>(Cur(), x0, y);
    return std::vector<uint8_t>(p, p + (x1 - x0));
  }

  // The whole surface of the current context.
  static std::vector<uint8_t> Snapshot() {
    const GFX_DC& d = Cur();
    return std::vector<uint8_t>(d.surface, d.surface + size_t(d.bytesPerLine) * (d.maxY + 1));
  }
};

}  // namespace packedtest

// Windowed DCs through GDI: the screen's depth and layout, blits from memory DCs of each
// depth into the window's frame, and the window palette on a palette screen.
#include <gtest/gtest.h>

#include "GFX/blit.h"
#include "GFX/dc.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "gfx_test_drivers.h"
#include "platform/pcvideo/dib.h"

namespace {

// The address of a plain int serves as the window handle, with a client area of 64 x 32 given to
// it. The desktop format and system palette outlive a test, so SetUp keeps the format and TearDown
// puts it back; otherwise an 8-bit screen would carry over into the next test.
class WindowedDC : public ::testing::Test {
 protected:
  int window = 0;
  pcvideo::DesktopFormat saved;
  void SetUp() override {
    gfxtest::ResetLibrary();
    GFX_registerPackedDrivers();
    saved = pcvideo::Desktop();
    pcvideo::ResetSystemPalette();
    pcvideo::SetClientSize(&window, 64, 32);
  }
  void TearDown() override {
    pcvideo::Desktop() = saved;
    pcvideo::ResetSystemPalette();
    gfxtest::ResetLibrary();
  }
  // Called before the DC is created, since the DC takes its depth and layout from the desktop.
  // Fills channelSizes from the front; a list shorter than eight would leave the later values as
  // they were.
  void Desktop(int bits, std::initializer_list<uint32_t> sizes) {
    pcvideo::Desktop().bitsPerPixel = bits;
    int i = 0;
    for (uint32_t s : sizes) pcvideo::Desktop().channelSizes[i++] = s;
  }
};

}  // namespace

TEST_F(WindowedDC, DepthAndLayoutFromTheScreen) {
  struct Case {
    const char* name;
    int bits;
    // Size then position for red, green and blue, with a last pair of zeros: {5, 11, 6, 5, 5, 0,
    // 0, 0} is red 5 bits at 11, green 6 at 5, blue 5 at 0.
    std::initializer_list<uint32_t> sizes;  // the desktop's channel sizes and positions
    // greenMask is the unshifted mask: 6 bits give 63, 5 bits give 31. That and the red position
    // tell 15 bits from 16, as 31 << 10 is 0x7C00.
    uint32_t dcBits, redPos, greenPos, bluePos, greenMask;
  };
  const Case cases[] = {
      {"16 bits 5:6:5", 16, {5, 11, 6, 5, 5, 0, 0, 0}, 16, 11, 5, 0, 63},
      {"16 bits with a 0x7C00 red mask is 15", 16, {5, 10, 5, 5, 5, 0, 0, 0}, 15, 10, 5, 0, 31},
      {"24 bits BGR", 24, {8, 16, 8, 8, 8, 0, 0, 0}, 24, 16, 8, 0, 255},
      {"24 bits red low", 24, {8, 0, 8, 8, 8, 16, 0, 0}, 24, 0, 8, 16, 255},
      {"32 bits", 32, {8, 16, 8, 8, 8, 0, 0, 0}, 32, 16, 8, 0, 255},
      {"32 bits red low", 32, {8, 0, 8, 8, 8, 16, 0, 0}, 32, 0, 8, 16, 255},
  };
  for (const Case& c : cases) {
    Desktop(c.bits, c.sizes);
    GFX_DC* dc = GFX_createWindowedDC(&window);
    ASSERT_NE(dc, nullptr) << c.name;
    EXPECT_EQ(dc->bitsPerPixel, c.dcBits) << c.name;
    EXPECT_EQ(dc->pixelFormat.redPos, c.redPos) << c.name;
    EXPECT_EQ(dc->pixelFormat.greenPos, c.greenPos) << c.name;
    EXPECT_EQ(dc->pixelFormat.bluePos, c.bluePos) << c.name;
    EXPECT_EQ(dc->pixelFormat.greenMask, c.greenMask) << c.name;
    GFX_destroyDC(dc);
  }
}

// Each depth draws the same 64 columns, blits them at full size over the client area and compares
// the window's frame with the colours that went in.
TEST_F(WindowedDC, BlitsFromMemoryDCsOfEachDepthShowTheirColours) {
  GFX_DC* win = GFX_createWindowedDC(&window);
  ASSERT_NE(win, nullptr);
  for (int bits : {8, 16, 24, 32}) {
    // The 8-bit DC gets no format because its colours come from its palette. The 16-bit entry has
    // to be the 5:6:5 one, which the expected values below assume.
    const GFX_pixelFormat* format = bits == 16 ? &PACK_pixelFormats[1] : bits == 24 ? &PACK_pixelFormats[2]
                                    : bits == 32 ? &PACK_pixelFormats[4] : nullptr;
    GFX_DC* mem = GFX_createMemoryDC(64, 32, bits, format);
    ASSERT_NE(mem, nullptr) << bits;
    // A colour per column: palette entries at 8 bits, else pixels packed in the DC's layout.
    const int bytes = (bits + 7) / 8;
    for (int x = 0; x < 64; ++x) {
      // Column 10 gives r = 40, g = 215 and b = 400 & 255 = 144. No channel leaves 0-255.
      const int r = x * 4, g = 255 - x * 4, b = (x * 40) & 255;
      if (bits == 8) GFX_setPaletteEntry(mem, x, r, g, b);
      const uint32_t value = bits == 8 ? uint32_t(x) : GFX_packColor(&mem->pixelFormat, r, g, b);
      // Pixels are stored low byte first, so a 16-bit value 0x2EB2 is written as B2, 2E.
      for (int y = 0; y < 32; ++y)
        for (int i = 0; i < bytes; ++i) mem->surface[y * mem->bytesPerLine + x * bytes + i] = uint8_t(value >> (8 * i));
    }
    // Realized after the loop, when all 64 entries are set, and before the blit that needs them.
    if (bits == 8) GFX_realizePalette(mem, 256, 0, 0);
    GFX_bitBlt(win, mem, 0, 0, 64, 32, 0, 0, 0);
    int w = 0, h = 0;
    const uint32_t* frame = pcvideo::WindowFrame(&window, &w, &h);
    ASSERT_NE(frame, nullptr);
    int wrong = 0;
    for (int x = 0; x < 64; ++x) {
      int r = x * 4, g = 255 - x * 4, b = (x * 40) & 255;
      // For column 10, red 40 becomes 5 * 255 / 31 = 41, green 215 becomes 53 * 255 / 63 = 214 and
      // blue 144 becomes 18 * 255 / 31 = 148.
      if (bits == 16) {  // 5:6:5 keeps the top bits, widened back to 8
        r = (r >> 3) * 255 / 31;
        g = (g >> 2) * 255 / 63;
        b = (b >> 3) * 255 / 31;
      }
      const uint32_t want = GFX_palEntry(r, g, b);
      // Each channel may be off by one, because widening can round either way: 3 * 255 / 31 is 24
      // when cut off but 25 when rounded. The top byte is not compared, and a pixel counts once
      // however many channels differ.
      for (int y = 0; y < 32; ++y) wrong += std::abs(int(frame[y * w + x] & 255) - int(want & 255)) > 1 ||
                                            std::abs(int(frame[y * w + x] >> 8 & 255) - int(want >> 8 & 255)) > 1 ||
                                            std::abs(int(frame[y * w + x] >> 16 & 255) - int(want >> 16 & 255)) > 1;
    }
    EXPECT_EQ(wrong, 0) << bits << " bits";
    GFX_destroyDC(mem);
  }
  GFX_destroyDC(win);
}

TEST_F(WindowedDC, PaletteScreenKeepsTheStaticColours) {
  Desktop(8, {0, 0, 0, 0, 0, 0, 0, 0});
  GFX_DC* win = GFX_createWindowedDC(&window);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->bitsPerPixel, 8u);
  uint32_t pal[256];
  // Entry 100 becomes (100, 100, 155). Entry 7 asks for red 7 and entry 255 for blue 0, so the 192
  // and 255 read back below can only be static colours.
  for (int i = 0; i < 256; ++i) pal[i] = GFX_palEntry(i, i, 255 - i);
  GFX_setPalette(win, pal, 256, 0);
  GFX_realizePalette(win, 256, 0, 0);
  pcvideo::PaletteEntry system[256];
  ASSERT_EQ(pcvideo::GetSystemPaletteEntries(nullptr, 0, 256, system), 256u);
  EXPECT_EQ(system[0].red, 0);
  EXPECT_EQ(system[7].red, 192);  // a static colour stays
  EXPECT_EQ(system[255].blue, 255);
  EXPECT_EQ(system[100].red, 100);  // the rest is the window's
  EXPECT_EQ(system[100].blue, 155);
  // Without static colours every entry is the window's.
  pcvideo::SetSystemPaletteUse(nullptr, pcvideo::SYSPAL_NOSTATIC);
  // Red 1 differs from both the static 192 and the window's earlier 7, so reading it back proves
  // that this second realize reached entry 7.
  pal[7] = GFX_palEntry(1, 2, 3);
  GFX_setPalette(win, pal, 256, 0);
  GFX_realizePalette(win, 256, 0, 0);
  pcvideo::GetSystemPaletteEntries(nullptr, 0, 256, system);
  EXPECT_EQ(system[7].red, 1);
  GFX_destroyDC(win);
}

// The simulated accelerator's drawing, reached through a loaded afmake driver, against plain
// references written here: which pixels each entry touches, with which value.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "GFX/drivers/accel/accel_callout.h"
#include "GFX/drivers/accel/vbeaf.h"
#include "vbeaf_test_support.h"

namespace {

class AccelSimDrawing : public AccelMachine {
 protected:
  void SetUp() override {
    AccelMachine::SetUp();
    pcvideo::AccelSimConfig card;
    for (uint8_t bits : {8, 16, 32}) {
      pcvideo::AccelSimMode m;
      m.number = uint16_t(0x100 + bits);
      m.width = 64;
      m.height = 32;
      m.bitsPerPixel = bits;
      card.modes.push_back(m);
    }
    pcvideo::Accelerator().Reset(card);
    d_ = LoadBytes(afmake::Build(afmake::FullDriver({0x108, 0x110, 0x120})));
    ASSERT_NE(d_, nullptr);
  }
  void TearDown() override {
    VBEAF_unloadDriver(d_);
    AccelMachine::TearDown();
  }
  void Mode(int bits) {
    int32_t bpl = 0;
    ASSERT_EQ(d_->setMode(d_, 0x4100 + bits, -1, -1, &bpl, 2, nullptr), 0);
    ASSERT_EQ(bpl, 64 * (bits / 8));
  }
  // The active buffer's pixels as the test reads video memory itself.
  uint32_t At(int x, int y) {
    const auto& vram = pcvideo::Machine().LinearMemory();
    const pcvideo::AccelSim& s = pcvideo::Accelerator();
    const size_t at = d_->activeBufferOffset + size_t(y) * s.bytesPerLine + size_t(x) * s.bytesPerPixel;
    uint32_t v = 0;
    for (uint32_t b = 0; b < s.bytesPerPixel; ++b) v |= uint32_t(vram[at + b]) << (8 * b);
    return v;
  }
  // Every pixel of the 64 x 32 screen against the expectation.
  void Expect(const std::function<uint32_t(int, int)>& want, const char* what) {
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x)
        if (At(x, y) != want(x, y) && ++wrong <= 3) ADD_FAILURE() << what << " at " << x << "," << y << ": " << At(x, y) << " != " << want(x, y);
  }
  VBEAF_driverImage* d_ = nullptr;
};

}  // namespace

// Solid shapes at each depth; the colour is cut to the pixel's size.
TEST_F(AccelSimDrawing, SolidShapes) {
  for (int bits : {8, 16, 32}) {
    SCOPED_TRACE(bits);
    Mode(bits);
    const uint32_t c = 0x12345678u & (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1);
    d_->drawRect(d_, 0x12345678u, 3, 4, 10, 5);
    Expect([&](int x, int y) { return x >= 3 && x < 13 && y >= 4 && y < 9 ? c : 0u; }, "rect");
    Mode(bits);
    d_->drawScan(d_, 7, 2, 20, 10);  // ends in either order
    const uint16_t scans[] = {1, 4, 6, 3};
    d_->drawScanList(d_, 9, 5, 2, scans);
    Expect([&](int x, int y) -> uint32_t {
      if (y == 2 && x >= 10 && x < 20) return 7;
      if (y == 5 && x >= 1 && x < 4) return 9;
      if (y == 6 && x >= 3 && x < 6) return 9;
      return 0;
    }, "scans");
  }
}

// Mixes 1-3 combine with what is there; the clip rectangle is inclusive; nothing is drawn
// outside video memory however far the coordinates go.
TEST_F(AccelSimDrawing, MixesClipAndBounds) {
  Mode(8);
  d_->drawRect(d_, 0xF0, 0, 0, 64, 32);
  const struct {
    uint32_t mix, want;
  } cases[] = {{0, 0x3C}, {1, 0x30}, {2, 0xFC}, {3, 0xCC}};
  for (int i = 0; i < 4; ++i) {
    d_->setMix(d_, cases[i].mix, 0);
    d_->drawScan(d_, 0x3C, i, 0, 1);
    EXPECT_EQ(At(0, i), cases[i].want) << cases[i].mix;
  }
  d_->setMix(d_, 0, 0);
  Mode(8);
  d_->setClipRect(d_, 2, 3, 5, 4);
  d_->drawRect(d_, 1, -100, -100, 1000, 1000);
  Expect([](int x, int y) { return x >= 2 && x <= 5 && y >= 3 && y <= 4 ? 1u : 0u; }, "clipped");
  Mode(8);
  const std::vector<uint8_t> before = pcvideo::Machine().VideoMemory();
  d_->drawRect(d_, 1, 60, 0, 100, 2);  // right of the last column: cut at it
  d_->drawRect(d_, 1, 0, 1 << 20, 10, 10);
  d_->drawRect(d_, 1, 0, -(1 << 20), 10, 10);
  d_->drawLine(d_, 1, 0, 0, 0x7FFF0000, 0x7FFF0000);
  const std::vector<uint8_t>& after = pcvideo::Machine().VideoMemory();
  ASSERT_EQ(after.size(), before.size());
  size_t changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
  EXPECT_GT(changed, 4u);
}

// Patterns anchored to the screen: the monochrome one with a transparent or opaque background,
// the colour one by the pattern chosen.
TEST_F(AccelSimDrawing, Patterns) {
  Mode(8);
  const uint8_t mono[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  d_->setMonoPattern(d_, mono);
  d_->setMix(d_, 0, 4);
  d_->drawPatternRect(d_, 5, 6, 0, 0, 16, 8);
  Expect([](int x, int y) { return x < 16 && y < 8 && (x & 7) == y ? 5u : 0u; }, "transparent");
  d_->setMix(d_, 0, 0);
  d_->drawPatternScan(d_, 5, 6, 9, 0, 8);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, 9), x == 1 ? 5u : 6u) << x;

  uint32_t pixmap[64];
  for (int i = 0; i < 64; ++i) pixmap[i] = uint32_t(i + 1);
  d_->setColorPattern(d_, 3, pixmap);
  d_->useColorPattern(d_, 3);
  Mode(8);
  d_->setColorPattern(d_, 3, pixmap);
  d_->useColorPattern(d_, 3);
  d_->drawColorPatternRect(d_, 4, 2, 12, 10);
  Expect([](int x, int y) { return x >= 4 && x < 16 && y >= 2 && y < 12 ? uint32_t((y & 7) * 8 + (x & 7) + 1) : 0u; },
         "pixmap");
}

// Lines reach both rounded ends and step one pixel per step of the longer axis; the stipple
// draws set bits in the foreground and, with background mix 4, skips the clear ones.
TEST_F(AccelSimDrawing, Lines) {
  Mode(8);
  d_->drawLine(d_, 3, 2 << 16, 1 << 16, 12 << 16, 6 << 16);
  int lit = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) lit += At(x, y) == 3;
  EXPECT_EQ(lit, 11);
  EXPECT_EQ(At(2, 1), 3u);
  EXPECT_EQ(At(12, 6), 3u);
  Mode(8);
  d_->setLineStipple(d_, 0xAAAA);
  d_->setLineStippleCount(d_, 0);
  d_->setMix(d_, 0, 4);
  d_->drawStippleLine(d_, 4, 5, 0, 0, 15 << 16, 0);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(At(x, 0), x % 2 == 0 ? 4u : 0u) << x;
}

// A trapezoid draws its rows from the rounded edges and leaves the record at the next row;
// triangles and quadrilaterals cover the pixels whose centres they hold.
TEST_F(AccelSimDrawing, TrapezoidsAndPolygons) {
  Mode(8);
  pcvideo::AccelTrapezoid t{2, 3, 4 << 16, 10 << 16, 1 << 16, -(1 << 16)};
  d_->drawTrapezoid(d_, 8, &t);
  EXPECT_EQ(t.y, 5);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.x1, 7 << 16);
  Expect([](int x, int y) { return y >= 2 && y < 5 && x >= 4 + (y - 2) && x < 10 - (y - 2) ? 8u : 0u; }, "trapezoid");
  Mode(8);
  const int32_t a[2] = {0, 0}, b[2] = {8 << 16, 0}, c[2] = {8 << 16, 8 << 16}, e[2] = {0, 8 << 16};
  d_->drawQuad(d_, 2, a, b, c, e, 4 << 16, 1 << 16);
  Expect([](int x, int y) { return x >= 4 && x < 12 && y >= 1 && y < 9 ? 2u : 0u; }, "square");
  Mode(8);
  d_->drawTriangle(d_, 2, a, b, e, 0, 0);
  int lit = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) lit += At(x, y) == 2 ? 1 : 0;
  EXPECT_EQ(lit, 28);  // the half square above the diagonal: 7 + 6 + ... + 1 centres
}

// Monochrome images: the clipped form from a source position, the register form whole.
TEST_F(AccelSimDrawing, MonochromeImages) {
  Mode(8);
  const uint8_t image[4] = {0xF0, 0x0F, 0xAA, 0x55};  // 2 bytes per row, 2 rows
  d_->setMix(d_, 0, 4);
  d_->putMonoImage(d_, 9, 1, 10, 20, 2, 2, 1, 8, 1, image);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(10 + x, 20), (0xAA55 >> (13 - x)) & 1 ? 9u : 0u) << x;
  EXPECT_EQ(At(10, 21), 0u);
  d_->setMix(d_, 0, 0);
  const ACCEL_word block[5] = {0, 0, 2, 2, reinterpret_cast<ACCEL_word>(image)};
  EXPECT_EQ(ACCEL_callOut224(d_, 7, 6, block), 0u);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(At(x, 0), (0xF00F >> (15 - x)) & 1 ? 7u : 6u) << x;
    EXPECT_EQ(At(x, 1), (0xAA55 >> (15 - x)) & 1 ? 7u : 6u) << x;
  }
}

// Copies within the screen (overlapping ones included) and from linear video memory, plain
// and with either transparency.
TEST_F(AccelSimDrawing, Copies) {
  Mode(8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) d_->drawScan(d_, uint32_t(1 + y * 4 + x), y, x, x + 1);
  d_->bitBlt(d_, 0, 0, 4, 4, 1, 1, 0);  // overlaps its source
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(1 + x, 1 + y), uint32_t(1 + y * 4 + x));

  Mode(8);
  // Off-screen source rows at the off-screen offset, pitch 8.
  auto& vram = pcvideo::Machine().VideoMemory();
  const uint32_t src = d_->offscreenOffset;
  for (int i = 0; i < 16; ++i) vram[src + (i / 4) * 8 + i % 4] = uint8_t(i % 3);
  d_->drawRect(d_, 9, 0, 0, 64, 32);
  d_->bitBltLin(d_, src, 8, 1, 1, 3, 3, 20, 10, 0);
  d_->transBltLin1(d_, src, 8, 0, 0, 4, 4, 30, 10, 0, 0);
  d_->drawScan(d_, 0, 10, 40, 42);
  d_->transBltLin2(d_, src, 8, 0, 0, 4, 4, 40, 10, 0, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint32_t s = uint32_t((y * 4 + x) % 3);
      if (x < 3 && y < 3) {
        EXPECT_EQ(At(20 + x, 10 + y), uint32_t(((y + 1) * 4 + x + 1) % 3));
      }
      EXPECT_EQ(At(30 + x, 10 + y), s == 0 ? 9u : s) << "source key";
      EXPECT_EQ(At(40 + x, 10 + y), y == 0 && x < 2 ? s : 9u) << "destination key";
    }
  // The register form: rows one after the other.
  const ACCEL_word block[6] = {src, 50, 20, 4, 2, 0};
  ACCEL_callOut22C(d_, block);
  EXPECT_EQ(At(50, 20), 0u);
  EXPECT_EQ(At(51, 20), 1u);
  EXPECT_EQ(At(50, 21), uint32_t(vram[src + 4]));
}

// Pages: the active buffer moves drawing, off-screen rows follow it; the palette keeps 4-byte
// entries; the display start and the flip status are recorded.
TEST_F(AccelSimDrawing, PagesPaletteAndDisplay) {
  Mode(8);
  EXPECT_EQ(d_->bufferEndX, 63u);
  EXPECT_EQ(d_->offscreenOffset, 2u * 64 * 32);
  EXPECT_EQ(d_->offscreenStartY, 64u);
  d_->setActiveBuffer(d_, 1);
  EXPECT_EQ(d_->activeBufferOffset, 64u * 32);
  EXPECT_EQ(d_->offscreenStartY, 32u);
  d_->drawScan(d_, 4, 0, 0, 1);
  EXPECT_EQ(pcvideo::Machine().VideoMemory()[64 * 32], 4);
  d_->setActiveBuffer(d_, 0);

  uint8_t entries[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  d_->setPaletteData(d_, entries, 2, 255, 1);  // the second entry lies past the end: dropped
  EXPECT_EQ(pcvideo::Accelerator().palette[255 * 4 + 2], 3);
  d_->setDisplayStart(d_, 3, 4, 1);
  EXPECT_EQ(pcvideo::Accelerator().startY, 4);
  EXPECT_EQ(d_->displayStartStatus(d_), 1);
}

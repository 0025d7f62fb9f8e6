// The banked 32-bit routines drawing through the simulated card's 64 KB window: a scene of
// pixels, lines, spans, rectangles in each write mode, image lines, stretched lines and span
// lists, read back from the card's memory, equals the same scene drawn by the packed driver on a
// memory context; the row scans find what the packed ones find.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/bank32.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/drivers/vbe/linear_driver.h"
#include "GFX/fixed.h"
#include "GFX/render_vector.h"
#include "GFX/state.h"
#include "GFX/winrerado.h"
#include "gfx_test_drivers.h"
#include "platform/pcvideo/pc_machine.h"
#include "simulated_card.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kPitch = kWidth * 4;

pcvideo::VBEConfig Card() {
  pcvideo::VBEModeConfig m;
  m.number = 0x129;
  m.width = kWidth;
  m.height = kHeight;
  m.bitsPerPixel = 32;
  m.bytesPerLine = kPitch;
  m.memoryModel = 6;
  m.redSize = 8, m.redPos = 16, m.greenSize = 8, m.greenPos = 8, m.blueSize = 8, m.bluePos = 0;
  m.rsvdSize = 8, m.rsvdPos = 24;
  pcvideo::VBEConfig c;
  c.version = 0x200;
  c.modes = {m};
  return c;
}

enum Kind { kPixel, kLine, kSpan, kRect, kImageLine, kScanList, kTransparent, kWhereMatches, kDoubled, kCounted, kMono, kImage };

struct Op {
  Kind kind;
  int a, b, c, d;  // coordinates as each routine takes them
  uint32_t color;
  uint32_t writeMode = 0, penStyle = 0;
};

// Row 51 starts at byte 130560 (bank 1 at 1.99 KB: 0x1FE00); row 25 holds the first window end
// at pixel 384 (25 * 2560 + 384 * 4 = 65536); row 76 holds the second at x = 128.
const Op kScene[] = {
    {kRect, 0, 0, kWidth, kHeight, 0x00102040},
    {kRect, 300, 10, 500, 60, 0x00C02828},                    // crosses the window end in rows 25, 51
    {kRect, 100, 70, 200, 90, 0x00FF00FF, 1},                 // AND, through the scanline
    {kRect, 90, 74, 150, 80, 0x0000FF00, 2},                  // OR
    {kRect, 350, 20, 420, 30, 0xFFFFFFFF, 3},                 // XOR across the window end
    {kRect, 20, 100, 300, 140, 0x00FFFF00, 0, 1},             // opaque pattern
    {kRect, 20, 150, 300, 160, 0x0000FFFF, 3, 2},             // transparent pattern, XOR
    {kSpan, 25, 0, kWidth, 0, 0x00808080},                    // the whole row across the window end
    {kSpan, 76, 200, 10, 0, 0x00A0B0C0},                      // given backwards, across x = 128
    {kSpan, 77, 300, 300, 0, 0x00FFFFFF},                     // empty
    {kSpan, 102, 0, 640, 0, 0x0F0F0F0F, 3},                   // XOR span
    {kPixel, 383, 25, 0, 0, 0x00123456},                      // last pixel of the window
    {kPixel, 384, 25, 0, 0, 0x00654321, 3},                   // first of the next
    {kPixel, 0, 0, 0, 0, 0x00ABCDEF, 2},
    {kPixel, kWidth - 1, kHeight - 1, 0, 0, 0x00FEDCBA},
    {kLine, 10, 470, 630, 10, 0x00FAFAFA},                    // x-major, rising
    {kLine, 600, 5, 580, 470, 0x00E0E000},                    // y-major through many banks
    {kLine, 5, 5, 5, 400, 0x0000E0E0, 3},                     // vertical, XOR
    {kLine, 0, 200, 639, 200, 0x00E000E0},                    // horizontal
    {kLine, 100, 100, 300, 300, 0x00123123, 2},               // diagonal, OR
    {kImageLine, 25, 300, 500, 0, 0},                         // across the window end
    {kImageLine, 479, 0, kWidth, 0, 0},                       // last row
    {kScanList, 20, 0, 0, 0, 0x00335577},                     // rows 20 .. 34 around row 25's window end
    {kTransparent, 51, 0, 640, 0, 0x00000000},
    {kWhereMatches, 52, 0, 640, 0, 0x00102040},
    {kDoubled, 76, 64, 100, 0, 0},                            // 200 pixels across x = 128
    {kCounted, 102, 230, 16, 0, 0},                           // a run of 9 across x = 256
    {kMono, 370, 20, 3, 10, 0x00FF8000},                      // 24 x 10 bits across row 25's window end
    {kMono, 630, -3, 3, 10, 0x000080FF, 3},                   // clipped right and top, XOR
    {kImage, 300, 24, 520, 27, 0},                            // three rows of an image, across the end
};

// A source row whose pixels change along x, with every third one 0 (the transparent colour).
std::vector<uint32_t> SourceRow(int y) {
  std::vector<uint32_t> row(kWidth);
  for (int x = 0; x < kWidth; ++x) row[size_t(x)] = x % 3 == 0 ? 0 : uint32_t(x * 977 + y * 131) & 0x00FFFFFF;
  return row;
}

// Repeat counts of the counted line: zeros drop source pixels; the run of 9 drawn from x = 248
// holds row 102's window end (x = 256).
const uint32_t kCounts[] = {3, 0, 1, 2, 7, 0, 0, 4, 1, 9, 2, 5, 1, 3, 0, 6};

const uint16_t kSpans[] = {10, 400, 380, 390, 383, 385, 0, 640, 384, 384, 500, 300, 370, 400, 1, 2, 300, 500,
                           639, 640, 0, 1, 380, 388, 100, 600, 383, 384, 384, 385};

class Banked32 : public ::testing::Test {
 protected:
  void SetUp() override {
    gfxtest::ResetLibrary();
    // A detection cached by an earlier test (on a machine without WinRerado) is forgotten.
    LINEAR_resetForTests();
    VBE_resetForTests();
    gfxtest::AddSimulatedCardEntries(module_);
    module_.entries["_PM_setBankA"] = reinterpret_cast<void*>(&CountedSetBank);
    switches_.clear();
    pcvideo::Machine().Reset(Card());
    pcvideo::Machine().safeMode = 0;
    gfxtest::UseWinRerado(&module_);
    ASSERT_EQ(GFX_registerPackedDrivers(), 0);
    ASSERT_EQ(GFX_registerDriver(LINEAR32_driver.fileName, &LINEAR32_driver), 0);
    int id = -1, mode = 79;
    ASSERT_TRUE(GFX_init(&id, &mode, ""));
    display_ = GFX_createDisplayDC(-1, -1, 1, 0, -1);
    ASSERT_NE(display_, nullptr);
    ASSERT_EQ(GFX_bankShift, 0);  // 64 KB granularity
    reference_ = GFX_createMemoryDC(kWidth, kHeight, 32, &PACK_pixelFormats[4]);
    banked_ = GFX_createMemoryDC(kWidth, kHeight, 32, &PACK_pixelFormats[4]);
    ASSERT_NE(reference_, nullptr);
    ASSERT_NE(banked_, nullptr);
  }
  void TearDown() override {
    GFX_makeCurrentDC(nullptr);
    if (banked_) GFX_destroyDC(banked_);
    if (reference_) GFX_destroyDC(reference_);
    if (display_) GFX_destroyDC(display_);
    gfxtest::ResetLibrary();
    LINEAR_resetForTests();
    VBE_resetForTests();
    gfxtest::UseWinRerado(nullptr);
  }

  // Makes the second memory context current as the banked window's state at this start bank,
  // with the banked routines in the vectors that the pattern scanline and fillRect call.
  void EnterBanked(uint32_t startBank) {
    GFX_makeCurrentDC(banked_);
    memorySurface_ = GFX_currentDC.surface;
    GFX_currentDC.surface = pcvideo::Machine().Conventional() + pcvideo::kBankedWindow;
    GFX_currentDC.bank = startBank;
    GFX_bank = -1;
    InstallBanked();
  }
  void LeaveBanked() {
    GFX_currentDC.surface = memorySurface_;
    GFX_makeCurrentDC(nullptr);
  }
  static void InstallBanked() {
    GFX_currentDC.r.dev.putPixel = BANK32_putPixel;
    GFX_currentDC.r.dev.getPixel = BANK32_getPixel;
    GFX_currentDC.r.active.scanLine = BANK32_scanLine;
  }

  static void Apply(const Op& op, bool banked) {
    GFX_setColor(op.color);
    GFX_setBackColor(0x00204060);
    GFX_setWriteMode(op.writeMode);
    GFX_setPenStyle(op.penStyle);
    const uint8_t pattern[8] = {0xAA, 0x55, 0xF0, 0x0F, 0x81, 0x42, 0x24, 0x18};
    GFX_setPenBitmapPattern(pattern);
    if (banked) InstallBanked();
    GFX_DC& d = GFX_currentDC;
    GFX_DC* dc = &GFX_currentDC;
    const std::vector<uint32_t> row = SourceRow(op.a);
    switch (op.kind) {
      case kPixel:
        banked ? BANK32_putPixel(op.a, op.b) : d.r.dev.putPixel(op.a, op.b);
        break;
      case kLine:
        if (banked) BANK32_line(op.a, op.b, op.c, op.d);
        else if (op.a <= op.c) d.r.active.line(GFX_toFix(op.a), GFX_toFix(op.b), GFX_toFix(op.c), GFX_toFix(op.d));
        else d.r.active.line(GFX_toFix(op.c), GFX_toFix(op.d), GFX_toFix(op.a), GFX_toFix(op.b));  // left end first
        break;
      case kSpan:
        banked ? BANK32_scanLine(op.a, op.b, op.c) : d.r.active.scanLine(op.a, op.b, op.c);
        break;
      case kRect:
        if (banked) BANK32_fillRect(op.a, op.b, op.c, op.d);
        else for (int y = op.b; y < op.d; ++y) d.r.active.scanLine(y, op.a, op.c);
        break;
      case kImageLine:
        if (banked) BANK32_putImageLine(dc, op.a, op.b, op.c, row.data() + op.b);
        else std::memcpy(d.surface + op.a * d.bytesPerLine + op.b * 4, row.data() + op.b, size_t(op.c - op.b) * 4);
        break;
      case kScanList:
        banked ? BANK32_drawScanList(op.a, 15, kSpans) : d.r.active.drawScanList(op.a, 15, kSpans);
        break;
      case kTransparent:
      case kWhereMatches:
        if (banked) {
          if (op.kind == kTransparent) BANK32_putTransparentLine(dc, op.a, op.b, op.c, row.data() + op.b, op.color);
          else BANK32_putLineWhereMatches(dc, op.a, op.b, op.c, row.data() + op.b, op.color);
        } else {
          for (int x = op.b; x < op.c; ++x) {
            uint32_t* p = reinterpret_cast<uint32_t*>(d.surface + op.a * d.bytesPerLine) + x;
            const uint32_t v = row[size_t(x)];
            if (op.kind == kTransparent ? v != op.color : *p == op.color) *p = v;
          }
        }
        break;
      case kDoubled:
        if (banked) BANK32_putDoubledLine(dc, op.a, op.b, op.c, row.data());
        else
          for (int i = 0; i < 2 * op.c; ++i)
            reinterpret_cast<uint32_t*>(d.surface + op.a * d.bytesPerLine)[op.b + i] = row[size_t(i / 2)];
        break;
      case kCounted:
        if (banked) BANK32_putCountedLine(dc, op.a, op.b, op.c, row.data(), kCounts);
        else d.r.dev.stretchScanLine(dc, op.a, op.b, op.c, row.data(), kCounts);
        break;
      case kMono: {
        uint8_t bits[30];
        for (int i = 0; i < 30; ++i) bits[i] = uint8_t(0x5A ^ (i * 37));
        if (banked) BANK32_putMonoImage(dc, op.a, op.b, op.c, op.d, bits);
        else d.r.dev.putMonoImage(dc, op.a, op.b, op.c, op.d, bits);
        break;
      }
      case kImage: {
        std::vector<uint32_t> image(size_t(kWidth) * 4);
        for (size_t i = 0; i < image.size(); ++i) image[i] = uint32_t(i * 2654435761u) & 0x00FFFFFF;
        // Source columns 10 .. 10 + width of rows 1 .. 1 + height.
        const int w = op.c - op.a, h = op.d - op.b;
        if (banked) BANK32_putImage(dc, 10, 1, 10 + w, 1 + h, op.a, op.b, 0, image.data(), kPitch);
        else d.r.dev.putImage(dc, 10, 1, 10 + w, 1 + h, op.a, op.b, 0, image.data(), kPitch);
        break;
      }
    }
  }

  // Every window switch, forwarded to the machine.
  static inline std::vector<int> switches_;
  static void CountedSetBank(int bank) {
    switches_.push_back(bank);
    pcvideo::Machine().SetBank(0, bank);
  }

  pcvideo::WinReradoModule module_;
  GFX_DC* display_ = nullptr;
  GFX_DC* reference_ = nullptr;
  GFX_DC* banked_ = nullptr;
  uint8_t* memorySurface_ = nullptr;
};

TEST_F(Banked32, SceneMatchesThePackedDriverAtEachStartBank) {
  GFX_makeCurrentDC(reference_);
  for (const Op& op : kScene) Apply(op, false);
  GFX_makeCurrentDC(nullptr);
  for (uint32_t startBank : {0u, 5u}) {
    SCOPED_TRACE(startBank);
    std::memset(pcvideo::Machine().VideoMemory().data(), 0, pcvideo::Machine().VideoMemory().size());
    EnterBanked(startBank);
    for (const Op& op : kScene) Apply(op, true);
    // Reading back through the banked routine sees what was drawn, across the window end.
    std::vector<uint32_t> back(kWidth);
    BANK32_getImageLine(&GFX_currentDC, 25, 0, kWidth, back.data());
    EXPECT_EQ(std::memcmp(back.data(), reference_->surface + 25 * reference_->bytesPerLine, kPitch), 0);
    EXPECT_EQ(BANK32_getPixel(384, 25), reinterpret_cast<const uint32_t*>(reference_->surface + 25 * kPitch)[384]);
    LeaveBanked();
    const uint8_t* vram = pcvideo::Machine().VideoMemory().data() + size_t(startBank) * 0x10000;
    int differing = 0, first = -1;
    for (int y = 0; y < kHeight; ++y)
      if (std::memcmp(vram + y * kPitch, reference_->surface + y * reference_->bytesPerLine, kPitch) && differing++ == 0)
        first = y;
    EXPECT_EQ(differing, 0) << "first at row " << first;
    EXPECT_EQ(vram[0], 0xEF);  // something was drawn where the page starts
  }
}

TEST_F(Banked32, ScansFindWhatThePackedScansFind) {
  // Row 25 has its window end between x = 383 and x = 384.
  auto draw = [](bool banked) {
    GFX_setWriteMode(0);
    GFX_setPenStyle(0);
    GFX_setColor(0x00111111);
    if (banked) InstallBanked();
    GFX_currentDC.r.active.scanLine(25, 0, kWidth);
    GFX_setColor(0x00222222);
    if (banked) InstallBanked();
    for (int x : {10, 380, 386, 639}) GFX_currentDC.r.dev.putPixel(x, 25);
  };
  struct Scan {
    const char* name;
    int (*banked)(int, int, uint32_t);
    int x;
    uint32_t color;
  };
  const Scan scans[] = {
      {"right for", BANK32_scanRightForColor, 381, 0x00222222},   // found after the window end: 386
      {"right for", BANK32_scanRightForColor, 640, 0x00222222},   // from past the row: itself
      {"right for", BANK32_scanRightForColor, 387, 0x00333333},   // none: maxX + 1
      {"left for", BANK32_scanLeftForColor, 385, 0x00222222},     // back across the end: 380
      {"left for", BANK32_scanLeftForColor, 9, 0x00222222},       // none: -1
      {"right while", BANK32_scanRightWhileColor, 381, 0x00111111},
      {"right while", BANK32_scanRightWhileColor, 639, 0x00222222},
      {"left while", BANK32_scanLeftWhileColor, 385, 0x00111111},
      {"left while", BANK32_scanLeftWhileColor, 10, 0x00222222},
      {"left while", BANK32_scanLeftWhileColor, -1, 0x00111111},
  };
  GFX_makeCurrentDC(reference_);
  draw(false);
  std::vector<int> expected;
  for (const Scan& s : scans) {
    auto& m = GFX_currentDC.r.more;
    auto* f = s.banked == BANK32_scanRightForColor  ? m.scanRightForColor
              : s.banked == BANK32_scanLeftForColor ? m.scanLeftForColor
              : s.banked == BANK32_scanRightWhileColor ? m.scanRightWhileColor
                                                       : m.scanLeftWhileColor;
    expected.push_back(f(s.x, 25, s.color));
  }
  GFX_makeCurrentDC(nullptr);
  EnterBanked(0);
  draw(true);
  for (size_t i = 0; i < std::size(scans); ++i) {
    SCOPED_TRACE(std::string(scans[i].name) + " from " + std::to_string(scans[i].x));
    GFX_bank = -1;  // each scan brings in its own bank
    EXPECT_EQ(scans[i].banked(scans[i].x, 25, scans[i].color), expected[i]);
  }
  EXPECT_EQ(expected[0], 386);
  EXPECT_EQ(expected[3], 380);
  LeaveBanked();
}

// A saved area that spans a window end comes back whole after being drawn over.
TEST_F(Banked32, SaveAndRestoreAcrossTheWindowEnd) {
  EnterBanked(3);
  std::vector<uint32_t> row(kWidth);
  for (int y = 20; y < 32; ++y) {
    for (int x = 0; x < kWidth; ++x) row[size_t(x)] = uint32_t(x * 7 + y * 1000);
    BANK32_putImageLine(&GFX_currentDC, y, 0, kWidth, row.data());
  }
  const int left = 370, top = 22, right = 400, bottom = 29;  // row 25's window end at x = 384
  std::vector<uint8_t> saved(BANK32_saveRectSize(left, top, right, bottom));
  ASSERT_EQ(saved.size(), size_t(16 + 30 * 4 * 7));
  BANK32_saveRect(&GFX_currentDC, left, top, right, bottom, saved.data());
  uint32_t header[4];
  std::memcpy(header, saved.data(), sizeof header);
  EXPECT_EQ(header[0], 120u);
  EXPECT_EQ(header[1], 7u);
  EXPECT_EQ(header[2], uint32_t((22 * kPitch + 370 * 4) & 0xFFFF));
  EXPECT_EQ(header[3], 3u);
  GFX_setColor(0x00ABABAB);
  InstallBanked();
  BANK32_fillRect(360, 20, 420, 32);
  BANK32_restoreRect(&GFX_currentDC, saved.data());
  for (int y = 20; y < 32; ++y) {
    SCOPED_TRACE(y);
    BANK32_getImageLine(&GFX_currentDC, y, left - 1, right + 1, row.data());
    for (int x = left - 1; x <= right; ++x) {
      const bool inside = x >= left && x < right && y >= top && y < bottom;
      EXPECT_EQ(row[size_t(x - left + 1)], inside ? uint32_t(x * 7 + y * 1000) : 0x00ABABABu) << x;
      if (HasFailure()) break;
    }
    if (HasFailure()) break;
  }
  LeaveBanked();
}

// The window is switched only when the bank needed changes, and the start bank is added.
TEST_F(Banked32, SwitchesBankOnlyOnChange) {
  const struct {
    uint32_t startBank;
    std::vector<int> expected;
  } cases[] = {{0, {0, 1, 2}}, {7, {7, 8, 9}}};
  VBE_freePMInterface();  // switches go through WinRerado's entry, where they are counted
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startBank);
    EnterBanked(c.startBank);
    GFX_setColor(0x00010203);
    InstallBanked();
    switches_.clear();
    BANK32_scanLine(0, 0, kWidth);      // the first bank
    BANK32_scanLine(1, 0, kWidth);      // still there: no switch
    BANK32_putPixel(383, 25);           // the first bank's last pixel
    BANK32_scanLine(25, 0, kWidth);     // from the first bank across into the second
    BANK32_fillRect(0, 26, 10, 40);     // still the second
    BANK32_line(0, 40, 0, 60);          // down into the third
    EXPECT_EQ(switches_, c.expected);
    EXPECT_EQ(GFX_bank, c.expected.back());
    EXPECT_EQ(pcvideo::Machine().bank[0], c.expected.back());
    LeaveBanked();
  }
}

}  // namespace

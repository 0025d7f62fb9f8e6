/*
 * Checks the VESA BIOS layer against a simulated graphics card, by comparing what the layer
 * returns and what its calls leave behind in the card. A test describes a card and hands it to
 * Start, which rebuilds the machine and the layer around it. It then calls VBE_detect before it
 * asks for modes, banks, palette or display start. The machine and the layer are shared state
 * outside the fixture, so effects are read back through pcvideo::Machine(), and a second Start
 * within a test replaces the card before it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/render_vector.h"
#include "GFX/windows_support.h"
#include "GFX/winrerado.h"
#include "platform/pcvideo/pc_machine.h"
#include "simulated_card.h"

namespace {

pcvideo::VBEModeConfig Mode(uint16_t number, uint16_t w, uint16_t h, uint8_t bpp, uint16_t bytesPerLine) {
  pcvideo::VBEModeConfig m;
  m.number = number;
  m.width = w;
  m.height = h;
  m.bitsPerPixel = bpp;
  m.bytesPerLine = bytesPerLine;
  return m;
}

// Line lengths carry no padding: 640 pixels take 1280 bytes at 15 and 16 bits, 1920 at 24 and 2560
// at 32. DetectCopiesStringsAndModeList expects these mode numbers back in this order, so a mode
// added here must be added there too.
pcvideo::VBEConfig StandardCard(uint16_t version) {
  pcvideo::VBEConfig c;
  c.version = version;
  c.modes = {Mode(0x101, 640, 480, 8, 640), Mode(0x110, 640, 480, 15, 1280), Mode(0x111, 640, 480, 16, 1280),
             Mode(0x112, 640, 480, 24, 1920), Mode(0x129, 640, 480, 32, 2560)};
  return c;
}

// The simulated machine installed as the WinRerado run-time; entries it does not model do nothing.
class VBELayer : public ::testing::Test {
 protected:
  // The order matters: the entries are in module_ before it is installed, the card is in place
  // before the run-time loads, and VBE_init comes last because detection needs its transfer
  // buffer. The reset drops what an earlier Start in the same test left in the layer.
  void Start(const pcvideo::VBEConfig& config) {
    gfxtest::AddSimulatedCardEntries(module_);
    gfxtest::UseWinRerado(&module_);
    pcvideo::Machine().Reset(config);
    VBE_resetForTests();
    ASSERT_EQ(GFX_loadWinRerado(), 1);
    VBE_init();
  }
  // The run-time was given the address of module_, which dies with the fixture, so it is withdrawn
  // here before the next test builds its own.
  void TearDown() override {
    VBE_resetForTests();
    gfxtest::UseWinRerado(nullptr);
  }
  pcvideo::WinReradoModule module_;
};

}  // namespace

TEST_F(VBELayer, DetectCopiesStringsAndModeList) {
  pcvideo::VBEConfig config = StandardCard(0x300);
  config.oemString = "Quarn Simulated Adapter";
  Start(config);
  VBE_vgaInfo info;
  ASSERT_EQ(VBE_detect(&info), 0x300);
  EXPECT_STREQ(info.OemStringPtr, "Quarn Simulated Adapter");
  EXPECT_STREQ(info.OemVendorNamePtr, "Quarn");
  // Counted in blocks of 64 KB: 32 blocks are 2048 KB.
  EXPECT_EQ(info.TotalMemory, 32);
  std::vector<uint16_t> modes;
  for (const uint16_t* m = info.VideoModePtr; *m != 0xFFFF; ++m) modes.push_back(*m);
  EXPECT_EQ(modes, (std::vector<uint16_t>{0x101, 0x110, 0x111, 0x112, 0x129}));

  // Version 1.2 has no vendor strings; no BIOS or a failed call detects nothing.
  Start(StandardCard(0x102));
  EXPECT_EQ(VBE_detect(&info), 0x102);
  EXPECT_EQ(info.OemVendorNamePtr, nullptr);
  Start(StandardCard(0));
  EXPECT_EQ(VBE_detect(&info), 0);
  Start(StandardCard(0x200));
  // Set after Start, so that the call that fails is the one made by VBE_detect.
  pcvideo::Machine().failNextCall = 1;
  EXPECT_EQ(VBE_detect(&info), 0);
}

TEST_F(VBELayer, ModeInformationFixUps) {
  pcvideo::VBEConfig config = StandardCard(0x200);
  pcvideo::VBEModeConfig reserved = Mode(0x120, 320, 200, 16, 640);
  // This mode already calls itself direct colour, so its colour masks are expected back as 0, just
  // as configured; only the depth changes, from 16 to 15. The packed modes above 8 bits get their
  // masks filled in.
  reserved.memoryModel = 6;
  reserved.rsvdSize = 1;
  pcvideo::VBEModeConfig silent = Mode(0x121, 320, 200, 8, 320);
  silent.answers = false;
  pcvideo::VBEModeConfig unsupported = Mode(0x122, 320, 200, 8, 320);
  // 0x9A is 1001 1010 in binary: bit 0, which marks a mode as supported, is clear although other
  // attribute bits are set.
  unsupported.attributes = 0x9A;
  config.modes.insert(config.modes.end(), {reserved, silent, unsupported});
  Start(config);
  VBE_vgaInfo vga;
  ASSERT_EQ(VBE_detect(&vga), 0x200);

  const struct {
    int mode, bpp, model, red, redPos, green, greenPos, blue, rsvd, rsvdPos;
  } cases[] = {
      {0x101, 8, 4, 0, 0, 0, 0, 0, 0, 0},       // 8 bits stay packed pixel
      {0x110, 15, 6, 5, 10, 5, 5, 5, 1, 15},    // packed 15 becomes direct colour 5:5:5
      {0x111, 16, 6, 5, 11, 6, 5, 5, 0, 0},     // 5:6:5
      {0x112, 24, 6, 8, 16, 8, 8, 8, 0, 0},     // 8:8:8
      {0x120, 15, 6, 0, 0, 0, 0, 0, 1, 0},      // 16 bits with one reserved bit are 15
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    VBE_modeInfo mi;
    ASSERT_TRUE(VBE_getModeInfo(c.mode, &mi));
    EXPECT_EQ(mi.BitsPerPixel, c.bpp);
    EXPECT_EQ(mi.MemoryModel, c.model);
    EXPECT_EQ(mi.RedMaskSize, c.red);
    EXPECT_EQ(mi.RedFieldPosition, c.redPos);
    EXPECT_EQ(mi.GreenMaskSize, c.green);
    EXPECT_EQ(mi.GreenFieldPosition, c.greenPos);
    EXPECT_EQ(mi.BlueMaskSize, c.blue);
    EXPECT_EQ(mi.RsvdMaskSize, c.rsvd);
    EXPECT_EQ(mi.RsvdFieldPosition, c.rsvdPos);
  }
  VBE_modeInfo mi;
  EXPECT_FALSE(VBE_getModeInfo(0x121, &mi));  // the BIOS does not answer
  EXPECT_FALSE(VBE_getModeInfo(0x122, &mi));  // not supported by the monitor
  EXPECT_FALSE(VBE_getModeInfo(0x199, &mi));  // not in the list
}

TEST_F(VBELayer, ModeSetAndRefreshControl) {
  Start(StandardCard(0x200));
  VBE_vgaInfo vga;
  VBE_detect(&vga);
  // The clock is the horizontal total times the vertical total times the rate: 800 * 497 * 60 =
  // 23856000. The refresh rate is in hundredths of a hertz, so 6000 means 60 Hz.
  VBE_CRTCInfo crtc{800, 656, 720, 497, 481, 484, 0x04, 23856000, 6000};
  EXPECT_FALSE(VBE_setVideoModeExt(0x101 | vbeRefreshCtrl, &crtc));  // needs VBE 3.0
  EXPECT_TRUE(VBE_setVideoMode(0x101 | vbeLinearBuffer));
  EXPECT_EQ(pcvideo::Machine().mode, 0x101);
  EXPECT_FALSE(VBE_setVideoMode(0x155));

  Start(StandardCard(0x300));
  VBE_detect(&vga);
  ASSERT_TRUE(VBE_setVideoModeExt(0x111 | vbeRefreshCtrl, &crtc));
  // The 19 bytes are the fields of crtc in order, low byte first and without padding: 800 is
  // 0x0320, giving 20 03, and the clock 0x016C0380 gives 80 03 6C 01.
  const std::vector<uint8_t> expected = {0x20, 0x03, 0x90, 0x02, 0xD0, 0x02, 0xF1, 0x01, 0xE1, 0x01,
                                         0xE4, 0x01, 0x04, 0x80, 0x03, 0x6C, 0x01, 0x70, 0x17};
  EXPECT_EQ(pcvideo::Machine().crtcBlock, expected);

  // Below VBE 2.0 a standard mode number goes to the standard BIOS mode set.
  Start(StandardCard(0x102));
  VBE_detect(&vga);
  EXPECT_TRUE(VBE_setVideoMode(0x13));
  EXPECT_EQ(pcvideo::Machine().mode, 0x13);
  EXPECT_EQ(pcvideo::Machine().callCount, 1);  // only the detect was a VBE call
}

// The size is bytes per line times height, rounded up. From 8 bits on it goes to the next 64 KB:
// 640 * 480 = 0x4B000 becomes 0x50000. At 4 bits the steps are 8, 16, 32 and 64 KB: 80 * 480 =
// 0x9600 becomes 0x10000. No card is started, as the mode record is all the function is given.
TEST_F(VBELayer, PageSizes) {
  const struct {
    int bytesPerLine, height, bpp;
    uint32_t size;
  } cases[] = {
      {640, 480, 8, 0x50000}, {2560, 480, 32, 0x130000}, {320, 200, 8, 0x10000},
      {40, 200, 4, 0x2000},   {80, 200, 4, 0x4000},      {80, 350, 4, 0x8000}, {80, 480, 4, 0x10000},
  };
  for (const auto& c : cases) {
    VBE_modeInfo mi{};
    mi.BytesPerScanLine = uint16_t(c.bytesPerLine);
    mi.YResolution = uint16_t(c.height);
    mi.BitsPerPixel = uint8_t(c.bpp);
    EXPECT_EQ(VBE_getPageSize(&mi), c.size) << c.bytesPerLine << "x" << c.height;
  }
}

TEST_F(VBELayer, BankSwitchingReachesEveryBank) {
  // A window granularity of 64 KB (shift 0) and of 4 KB (shift 4), through the protected-mode
  // routine and through the run-time's bank switch.
  const struct {
    uint16_t granularityKB;
    int shift;
    bool table;
  } cases[] = {{64, 0, true}, {4, 4, true}, {64, 0, false}, {4, 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.granularityKB << " KB, table " << c.table);
    pcvideo::VBEConfig config = StandardCard(0x200);
    config.windowGranularityKB = c.granularityKB;
    config.protectedModeTable = c.table;
    Start(config);
    VBE_vgaInfo vga;
    VBE_detect(&vga);
    VBE_modeInfo mi;
    ASSERT_TRUE(VBE_getModeInfo(0x129, &mi));
    ASSERT_TRUE(VBE_setVideoMode(0x129));
    auto* window = static_cast<uint8_t*>(VBE_getBankedPointer(&mi));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(VBE_getSetBankFunc32() != nullptr, c.table);
    // The shift turns a 64 KB bank number into granularity units: bank 18 at 4 KB is 18 << 4 =
    // 288, and 288 * 4 KB is again 18 * 64 KB.
    GFX_bankShift = c.shift;
    // A 640x480 screen at 32 bits takes 2560 * 480 = 1228800 bytes, or 18.75 banks, hence 19. The
    // marks at the two ends of the banks run from 1 to 19 and from 100 to 118, so no two are
    // alike.
    for (int bank = 0; bank < 19; ++bank) {
      GFX_setBank(bank);
      window[0] = uint8_t(bank + 1);
      window[0xFFFF] = uint8_t(bank + 100);
    }
    EXPECT_EQ(GFX_bank, 18);
    EXPECT_EQ(pcvideo::Machine().bank[0], 18 << c.shift);
    const std::vector<uint8_t>& vram = pcvideo::Machine().VideoMemory();
    // Read only after the last write, so a bank that landed on top of another shows up as a wrong
    // mark.
    for (int bank = 0; bank < 19; ++bank) {
      EXPECT_EQ(vram[size_t(bank) * 0x10000], bank + 1);
      EXPECT_EQ(vram[size_t(bank) * 0x10000 + 0xFFFF], bank + 100);
    }
  }
}

TEST_F(VBELayer, ProtectedModeBankStub) {
  Start(StandardCard(0x200));
  VBE_vgaInfo vga;
  VBE_detect(&vga);
  int size = 0;
  const uint8_t* code = nullptr;
  // The shift of 4 passed here is the eighth byte of the expected stub. The routine's own return
  // has to go, because it would leave before the saved registers are restored.
  ASSERT_TRUE(VBE_installPMBankCode(&size, &code, 4));
  // save EBX and ECX, bank to EDX, window 0, shift by 4; the routine without its return; restore
  const std::vector<uint8_t> expected = {0x53, 0x51, 0x8B, 0xD0, 0x33, 0xDB, 0xB1, 0x04, 0xD2, 0xE2,
                                         0x66, 0xB8, 0x05, 0x4F, 0xCD, 0x10, 0x59, 0x5B};
  EXPECT_EQ(std::vector<uint8_t>(code, code + size), expected);

  // No stub below VBE 2.0 or when the table names a memory area.
  Start(StandardCard(0x102));
  VBE_detect(&vga);
  EXPECT_FALSE(VBE_installPMBankCode(&size, &code, 0));
  pcvideo::VBEConfig withMemory = StandardCard(0x200);
  withMemory.tableMemoryArea = true;
  Start(withMemory);
  VBE_detect(&vga);
  // The table's routine itself is still found; only copying it into a stub is refused.
  EXPECT_NE(VBE_getSetBankFunc32(), nullptr);
  EXPECT_FALSE(VBE_installPMBankCode(&size, &code, 0));
}

TEST_F(VBELayer, PaletteDacAndDisplayStart) {
  Start(StandardCard(0x300));
  VBE_vgaInfo vga;
  VBE_detect(&vga);
  uint8_t entries[256 * 4];
  for (int i = 0; i < 256 * 4; ++i) entries[i] = uint8_t(i * 7);
  EXPECT_TRUE(VBE_setPalette(0, 256, entries, false));
  EXPECT_EQ(std::memcmp(pcvideo::Machine().palette.data(), entries, sizeof entries), 0);
  EXPECT_FALSE(VBE_setPalette(200, 100, entries, false));  // beyond entry 255

  // The protected-mode palette routine in chunks when waiting for the retrace.
  pcvideo::Machine().palette.fill(0);
  // Entry 10 starts at byte 40 and ten entries fill 40 bytes. Chunks of 4 split them into 4, 4 and
  // 2, which makes the three waits counted below.
  VBE_setPalettePM(entries + 40, 10, 10, 4, true);
  EXPECT_EQ(std::memcmp(pcvideo::Machine().palette.data() + 40, entries + 40, 40), 0);
  EXPECT_EQ(pcvideo::Machine().displayWaits, 3);

  EXPECT_TRUE(VBE_setDACWidth(8));
  EXPECT_EQ(VBE_getDACWidth(), 8);
  EXPECT_EQ(VBE_getDisplayStartStatus(), 1);
  EXPECT_EQ(VBE_getClosestClock(0x101, 25175000), 25170000);

  EXPECT_TRUE(VBE_setDisplayStartXY(16, 480, false));
  int x = 0, y = 0;
  ASSERT_TRUE(VBE_getDisplayStart(&x, &y));
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 480);

  // Without the protected-mode routine the offset becomes a pixel position.
  Start(StandardCard(0x102));
  VBE_detect(&vga);
  EXPECT_EQ(VBE_getDisplayStartStatus(), -1);
  EXPECT_EQ(VBE_getClosestClock(0x101, 25175000), -1);
  const struct {
    uint32_t offset;
    int bpp, bytesPerLine, x, y;
  } starts[] = {{640 * 3 + 8, 8, 640, 8, 3}, {2560 * 2 + 40, 32, 2560, 10, 2}, {1920 + 30, 24, 1920, 10, 1},
                {1280 + 20, 16, 1280, 10, 1}, {80 * 5 + 2, 4, 80, 16, 5}};
  // The row is the offset divided by the line length, and the rest becomes pixels: 2560 * 2 + 40
  // at 32 bits is row 2, pixel 40 / 4 = 10. At 4 bits a byte of offset covers eight pixels, so a
  // rest of 2 is pixel 16.
  for (const auto& s : starts) {
    VBE_setDisplayStart(s.offset, s.bpp, s.bytesPerLine, false);
    EXPECT_EQ(pcvideo::Machine().displayX, s.x) << s.bpp;
    EXPECT_EQ(pcvideo::Machine().displayY, s.y) << s.bpp;
  }
}

TEST_F(VBELayer, LinearPointerIsCachedPerDepth) {
  Start(StandardCard(0x200));
  VBE_vgaInfo vga;
  VBE_detect(&vga);
  VBE_modeInfo mi;
  ASSERT_TRUE(VBE_getModeInfo(0x101, &mi));
  auto* fb = static_cast<uint8_t*>(VBE_getLinearPointer(&mi));
  ASSERT_NE(fb, nullptr);
  ASSERT_TRUE(VBE_setVideoMode(0x101 | vbeLinearBuffer));
  // The last pixel of the 640x480 screen, written through a pointer fetched before the mode was
  // set.
  fb[640 * 479 + 639] = 0x5A;
  EXPECT_EQ(pcvideo::Machine().VideoMemory()[640 * 479 + 639], 0x5A);
  // The same record gave a pointer at 8 bits, so the null below comes from the depth alone.
  mi.BitsPerPixel = 4;
  EXPECT_EQ(VBE_getLinearPointer(&mi), nullptr);
}

TEST_F(VBELayer, FatalStopsWithoutTransferBuffer) {
  pcvideo::VBEConfig config = StandardCard(0x200);
  Start(config);
  // Undoes the VBE_init made by Start while the machine and run-time stay installed.
  VBE_resetForTests();
  VBE_vgaInfo vga;
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test and the layer
  // here stays without its buffer. The stars are escaped because the message is matched as a
  // regular expression.
  EXPECT_EXIT(VBE_detect(&vga), testing::ExitedWithCode(1), "You \\*MUST\\* call VBE_init");
  pcvideo::Machine().realSegFailures = 1;
  EXPECT_EXIT(VBE_init(), testing::ExitedWithCode(1), "Real mode memory allocation failed!");
}

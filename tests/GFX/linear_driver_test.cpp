// The VBE linear frame-buffer drivers on the simulated PC video machine: detection and the modes
// offered, the mode set's BIOS calls and bytes, pages, scrolling, refresh, palette, stereo, the
// way back to text mode, and a scene drawn through each driver into the card's memory compared
// with the same scene on a packed memory context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/drivers/vbe/linear_driver.h"
#include "GFX/drivers/vbe/vram_save.h"
#include "GFX/ellipse.h"
#include "GFX/pages.h"
#include "GFX/palette.h"
#include "GFX/polygon.h"
#include "GFX/render_vector.h"
#include "GFX/state.h"
#include "GFX/windows_support.h"
#include "GFX/winrerado.h"
#include "gfx_test_drivers.h"
#include "platform/pcvideo/pc_machine.h"
#include "simulated_card.h"
#include "platform/rerado/config.h"

namespace fs = std::filesystem;

namespace {

// Describes one mode as a VBE BIOS would report it. The row length uses whole bytes per pixel: 15
// bits give (15 + 7) / 8 = 2, so 640 pixels take 1280 bytes.
pcvideo::VBEModeConfig Mode(uint16_t number, uint16_t width, uint16_t height, uint8_t bits) {
  pcvideo::VBEModeConfig m;
  m.number = number;
  m.width = width;
  m.height = height;
  m.bitsPerPixel = bits;
  m.bytesPerLine = uint16_t(width * ((bits + 7) / 8));
  // Memory model 4 is packed pixel and 6 is direct colour, as VBE numbers them.
  m.memoryModel = bits == 8 ? 4 : 6;
  struct Layout {
    uint8_t r, rp, g, gp, b, bp, x, xp;
  };
  // All zero unless a depth below fills it in, so 8-bit modes report no channel layout.
  Layout l{};
  if (bits == 15) l = {5, 10, 5, 5, 5, 0, 1, 15};
  if (bits == 16) l = {5, 11, 6, 5, 5, 0, 0, 0};
  if (bits == 24) l = {8, 16, 8, 8, 8, 0, 0, 0};
  if (bits == 32) l = {8, 16, 8, 8, 8, 0, 8, 24};
  if (bits == 15) m.bitsPerPixel = 16;  // a 5:5:5 mode reports 16 bits with one reserved bit
  m.redSize = l.r, m.redPos = l.rp, m.greenSize = l.g, m.greenPos = l.gp;
  m.blueSize = l.b, m.bluePos = l.bp, m.rsvdSize = l.x, m.rsvdPos = l.xp;
  return m;
}

// A 2 MB card with 640 x 480 at every depth and 320 x 200 at 8 bits, all with a linear buffer.
pcvideo::VBEConfig Card(uint16_t version = 0x200) {
  pcvideo::VBEConfig c;
  // 0x200 stands for VBE 2.0. Tests pass 0x300 for features of 3.0, and a version of 0 makes a
  // machine without a VBE BIOS.
  c.version = version;
  c.modes = {Mode(0x101, 640, 480, 8), Mode(0x110, 640, 480, 15), Mode(0x111, 640, 480, 16),
             Mode(0x112, 640, 480, 24), Mode(0x129, 640, 480, 32), Mode(0x150, 320, 200, 8)};
  return c;
}

// The order matters, because the tests add the index to kLinearSlot8 to get each driver's slot.
// LINEAR24 at index 2 has slot 24, for example.
const GFX_driverRecord* const kDrivers[] = {&LINEAR8_driver, &LINEAR16_driver, &LINEAR24_driver, &LINEAR32_driver};
constexpr int kLinearSlot8 = 22;  // the driver table's slots of LINEAR8 .. LINEAR32

// Gives each test a fresh simulated PC and a temporary directory of its own. A test that needs
// another card calls Machine again with a changed configuration, then Display to start the library
// and make the display DC. What the driver did is read back from the BIOS call log, the BIOS data
// bytes and the video memory.
class LinearDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    gfxtest::ResetLibrary();
    gfxtest::AddSimulatedCardEntries(module_);
    dir_ = fs::current_path() / (std::string("linear_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // TEMP is set before a display is made, and points into the directory that TearDown deletes.
    setenv("TEMP", dir_.c_str(), 1);
    Machine(Card());
  }
  void TearDown() override {
    // The library goes down first, while the state of the driver and the VBE layer still exists.
    // That state is cleared next, and WinRerado is detached after it.
    gfxtest::ResetLibrary();
    LINEAR_restoreVideoMemory();
    LINEAR_resetForTests();
    VBE_resetForTests();
    gfxtest::UseWinRerado(nullptr);
    unsetenv("TEMP");
    fs::remove_all(dir_);
  }

  // A fresh machine with this card, WinRerado installed, nothing detected yet.
  void Machine(const pcvideo::VBEConfig& config, bool winRerado = true) {
    // The library, the driver and the VBE layer are cleared before the card is replaced, because
    // they hold answers from the old one. Tests that loop over cards depend on this, as a
    // detection result is remembered until the reset.
    gfxtest::ResetLibrary();
    LINEAR_restoreVideoMemory();
    LINEAR_resetForTests();
    VBE_resetForTests();
    pcvideo::Machine().Reset(config);
    gfxtest::UseWinRerado(winRerado ? &module_ : nullptr);
  }

  // Returns void because ASSERT macros need that. A failure leaves only this function, not the
  // test that called it.
  static void RegisterDrivers() {
    ASSERT_EQ(GFX_registerPackedDrivers(), 0);
    for (const GFX_driverRecord* d : kDrivers) ASSERT_EQ(GFX_registerDriver(d->fileName, d), 0);
  }

  // Starts the library in a mode of the drivers and makes the display DC.
  GFX_DC* Display(int mode, int buffers = 1, int stereo = 0, int refresh = -1, int vx = -1, int vy = -1) {
    RegisterDrivers();
    // An id of -1 lets start-up pick the driver that offers the mode. A refusal by GFX_init or by
    // the DC creation gives a null pointer either way, which the refusal tests look for.
    int id = -1, m = mode;
    if (!GFX_init(&id, &m, "")) return nullptr;
    return GFX_createDisplayDC(vx, vy, buffers, stereo, refresh);
  }

  // Returns the logged BIOS calls with this function number in call order, comparing only the low
  // 16 bits of the register. Tests clear int10Log first when they want the calls of one step
  // alone.
  static std::vector<pcvideo::PMRegisters> Calls(uint32_t ax) {
    std::vector<pcvideo::PMRegisters> out;
    for (const pcvideo::PMRegisters& r : pcvideo::Machine().int10Log)
      if ((r.ax & 0xFFFF) == ax) out.push_back(r);
    return out;
  }
  // The offset counts from the BIOS data area at 0x400, so BIOS(0x49) reads address 0x449, the
  // current video mode.
  static uint8_t BIOS(uint32_t offset) { return pcvideo::Machine().Conventional()[0x400 + offset]; }
  static uint8_t* VRAM() { return pcvideo::Machine().VideoMemory().data(); }

  pcvideo::WinReradoModule module_;
  fs::path dir_;
};

TEST_F(LinearDriver, DetectOffersEachDepthsModes) {
  int id = -1, suggested = -1;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kDrivers[i]->detect(kLinearSlot8 + i, 255, &id, &suggested, GFX_modeTable), 1);
  EXPECT_EQ(id, 3);
  const struct {
    int mode, slot;
    uint32_t vbeMode;
  } offered[] = {{19, 22, 0x101}, {34, 23, 0x110}, {49, 23, 0x111}, {64, 24, 0x112}, {79, 25, 0x129}, {11, 22, 0x150}};
  // Slot 23 serves two depths, so modes 34 (15 bits) and 49 (16 bits) both point at LINEAR16.
  for (const auto& o : offered) {
    SCOPED_TRACE(o.mode);
    EXPECT_EQ(GFX_modeTable[o.mode].driverSlot, o.slot);
    EXPECT_EQ(GFX_modeTable[o.mode].pages, 2);  // the model's modes hold two pages
    EXPECT_EQ(GFX_modeTable[o.mode].flags, 1u);  // used through a linear buffer, below VBE 3.0
  }
  // 0x4101 is VBE mode 0x101 with bit 14 (0x4000) set, which asks for the linear buffer.
  EXPECT_EQ(LINEAR8_modes[8].modeInfo, 0x4101u);
  EXPECT_EQ(LINEAR16_modes[8].modeInfo, 0x4110u);
  // The 16-bit modes lie 15 entries after the 15-bit ones in the driver's table. Entry 23 belongs
  // to mode 49 just as entry 8 belongs to mode 34.
  EXPECT_EQ(LINEAR16_modes[23].modeInfo, 0x4111u);
  EXPECT_EQ(LINEAR32_modes[8].bytesPerLine, 2560);
  const uint32_t channels32[8] = {8, 16, 8, 8, 8, 0, 8, 24};
  EXPECT_EQ(std::memcmp(LINEAR32_modes[8].channelSizes, channels32, sizeof channels32), 0);
  // The card reports no channels for 8 bits, so the driver fills in an 8:8:8 layout with no
  // reserved bits.
  const uint32_t channels8[8] = {8, 16, 8, 8, 8, 0, 0, 0};
  EXPECT_EQ(std::memcmp(LINEAR8_modes[8].channelSizes, channels8, sizeof channels8), 0);
  for (int mode : {12, 20, 35, 50, 65, 80}) EXPECT_EQ(GFX_modeTable[mode].driverSlot, GFX_noDriver) << mode;

  // A class below 3 asked for gets nothing; "any" keeps a higher class found before.
  int higher = 5;
  EXPECT_EQ(LINEAR8_detect(kLinearSlot8, 2, &higher, &suggested, GFX_modeTable), 0);
  EXPECT_EQ(LINEAR8_detect(kLinearSlot8, -1, &higher, &suggested, GFX_modeTable), 1);
  EXPECT_EQ(higher, 5);
  int any = 255;
  EXPECT_EQ(LINEAR8_detect(kLinearSlot8, 255, &any, &suggested, GFX_modeTable), 1);
  EXPECT_EQ(any, 3);
}

TEST_F(LinearDriver, NoVBEOrNoWinReradoOffersNothingAndAsksOnce) {
  const struct {
    const char* name;
    uint16_t version;
    bool winRerado;
  } cases[] = {{"no VBE BIOS", 0, true}, {"no WinRerado", 0x200, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pcvideo::VBEConfig config = Card();
    config.version = c.version;
    Machine(config, c.winRerado);
    // Emptied by hand, so that a slot found in the table afterwards can only come from the detect
    // calls below.
    for (GFX_modeEntry& e : GFX_modeTable) e = {GFX_noDriver, 0, 0};
    int id = -1, suggested = -1;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kDrivers[i]->detect(kLinearSlot8 + i, 255, &id, &suggested, GFX_modeTable), 0);
    EXPECT_EQ(id, -1);
    // The count is taken after four detect calls, so one more BIOS call by a repeated detection
    // would show.
    const size_t calls = pcvideo::Machine().int10Log.size();
    EXPECT_EQ(LINEAR_detect(&id), 0);
    EXPECT_EQ(pcvideo::Machine().int10Log.size(), calls);  // answered from the first detection
    EXPECT_EQ(GFX_modeTable[19].driverSlot, GFX_noDriver);
  }
}

TEST_F(LinearDriver, BankedModesNeedTheVirtualBufferAndNeverAt24Bits) {
  const struct {
    const char* name;
    const char* oem;
    bool service;
    bool offered;
  } cases[] = {
      {"universal BIOS with the service", "Universal VESA VBE 5.3", true, true},
      {"other BIOS", "Simulated VGA", true, false},
      {"universal BIOS without the service", "Universal VESA VBE 5.3", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pcvideo::VBEConfig config = Card();
    // A banked-only card lacks both the linear address and the mode attribute for it, which is bit
    // 7 (0x80) and is clear in 0x1B.
    config.linearBase = 0;
    for (pcvideo::VBEModeConfig& m : config.modes) m.attributes = 0x1B;  // no linear buffer
    config.oemString = c.oem;
    config.virtualBuffer = c.service;
    Machine(config);
    int id = -1, suggested = -1;
    for (int i = 0; i < 4; ++i) kDrivers[i]->detect(kLinearSlot8 + i, 255, &id, &suggested, GFX_modeTable);
    for (int mode : {19, 34, 49, 79}) EXPECT_EQ(GFX_modeTable[mode].driverSlot != GFX_noDriver, c.offered) << mode;
    // 65536 is not a multiple of 3, so a 24-bit pixel can straddle two 64 KB banks. Mode 64 stays
    // out even where the other depths are offered.
    EXPECT_EQ(GFX_modeTable[64].driverSlot, GFX_noDriver);
    if (c.offered) {
      // 0x0901 is mode 0x101 with the marker 0x0800, which records that the mode is used through
      // the virtual buffer. It takes the place of the linear bit 0x4000.
      EXPECT_EQ(LINEAR8_modes[8].modeInfo, 0x0901u);
      EXPECT_EQ(GFX_modeTable[19].flags, 0u);  // not a hardware linear buffer
    }
  }
}

TEST_F(LinearDriver, ModeListKeepsAtMost99AnsweredGraphicsModes) {
  pcvideo::VBEConfig config = Card();
  config.modes.clear();
  for (int i = 0; i < 120; ++i) {
    pcvideo::VBEModeConfig m = Mode(uint16_t(0x100 + i), uint16_t(320 + 8 * i), 200, 8);
    if (i == 3) m.answers = false;          // the information call fails
    if (i == 4) m.attributes = 0x0B;        // a text mode
    config.modes.push_back(m);
  }
  // Mode 0x13 does not count towards the 99 copied: the last entry kept is 0x162, which is 0x100 +
  // 98.
  config.modes.insert(config.modes.begin(), Mode(0x13, 320, 200, 8));  // a standard mode number
  config.totalMemory64K = 64;
  Machine(config);
  int id = -1;
  ASSERT_EQ(LINEAR_detect(&id), 1);
  // The list ends with a mode of -1, so n becomes the number of modes kept. Since 0x103 and 0x104
  // drop out, entry 3 holds 0x105.
  int n = 0;
  while (LINEAR_vbeInfo.modes[n].mode != -1) ++n;
  EXPECT_EQ(n, 97);  // 99 copied, two of them skipped
  EXPECT_EQ(LINEAR_vbeInfo.modes[0].mode, 0x100);
  EXPECT_EQ(LINEAR_vbeInfo.modes[3].mode, 0x105);
  EXPECT_EQ(LINEAR_vbeInfo.modes[96].mode, 0x162);
  EXPECT_EQ(LINEAR_vbeInfo.memoryKB, 4096u);
}

TEST_F(LinearDriver, ModeSetCallsAndBIOSBytes) {
  pcvideo::Machine().Conventional()[0x410] = 0x10;  // equipment: 40-column colour
  GFX_DC* dc = Display(19);
  ASSERT_NE(dc, nullptr);
  const auto& log = pcvideo::Machine().int10Log;
  std::vector<uint32_t> ax;
  for (const auto& r : log) ax.push_back(r.ax & 0xFFFF);
  // The text screen is read, mode 3 set without clearing, the memory saved through mode 0x101
  // (its memory kept), then the mode set with its linear bit and the 8-bit DAC asked for.
  const std::vector<uint32_t> head = {0x0F00, 0x1130, 0x0083, 0x4F01};
  // std::search asks for the four calls one directly after the other, so a call slipped in between
  // them fails the check as well.
  const auto at = std::search(ax.begin(), ax.end(), head.begin(), head.end());
  EXPECT_NE(at, ax.end());
  const auto sets = Calls(0x4F02);
  ASSERT_EQ(sets.size(), 2u);
  // 0xC101 is mode 0x101 with 0x4000 for the linear buffer and 0x8000 to keep the memory. The
  // display's own set in the next line lacks 0x8000, so the screen may be cleared once its
  // contents are saved.
  EXPECT_EQ(sets[0].bx & 0xFFFF, 0xC101u);  // the raw save mode
  EXPECT_EQ(sets[1].bx & 0xFFFF, 0x4101u);
  EXPECT_EQ(pcvideo::Machine().mode, 0x101);
  // Bits 4 and 5 of the equipment byte changed from 40-column colour (0x10) to 80-column colour
  // (0x20).
  EXPECT_EQ(BIOS(0x10), 0x20);
  EXPECT_EQ(BIOS(0x49), 0x10);
  EXPECT_FALSE(LINEAR_savePath().empty());

  const auto* state = static_cast<const LINEAR_displayState*>(dc->v);
  EXPECT_EQ(state->textMode, 3);
  EXPECT_EQ(state->textFont, 0u);
  EXPECT_EQ(state->has8BitDAC, 1u);
  EXPECT_EQ(state->paletteChunk, 256u);
  EXPECT_EQ(pcvideo::Machine().dacWidth, 8);
  EXPECT_EQ(dc->kind, uint32_t(GFX_dcDisplay));
  EXPECT_EQ(dc->frameBuffer, VRAM());
  EXPECT_EQ(dc->surface, VRAM());
  EXPECT_EQ(dc->flags & 3, GFX_flagLinear);
  EXPECT_EQ(dc->virtualX, -1);
  EXPECT_EQ(dc->maxPage, 0u);
  // The DC is recorded as the owner of the mode, which LINEAR_setVirtualSize later acts on.
  // Destroying the DC clears the record.
  EXPECT_EQ(LINEAR_vbeInfo.owner, dc);

  // Leaving: mode 3 again, the memory put back, the file gone.
  const fs::path saved = LINEAR_savePath();
  GFX_destroyDC(dc);
  EXPECT_EQ(pcvideo::Machine().mode, 3);
  EXPECT_TRUE(LINEAR_savePath().empty());
  EXPECT_FALSE(fs::exists(saved));
  EXPECT_EQ(LINEAR_vbeInfo.owner, nullptr);
}

TEST_F(LinearDriver, FailedModeSetPutsBackWhatItChanged) {
  RegisterDrivers();
  int id = -1, m = 19;
  ASSERT_EQ(GFX_init(&id, &m, ""), 1);
  // These values differ from the 0x20 and 0x10 that a successful mode set leaves in the two bytes,
  // so finding them again proves they were put back.
  pcvideo::Machine().Conventional()[0x410] = 0x10;
  pcvideo::Machine().Conventional()[0x449] = 0x07;
  pcvideo::Machine().mode = 7;
  pcvideo::Machine().safeMode = 0;   // no memory save: the next VBE calls are the mode's
  pcvideo::Machine().failNextCall = 2;  // its information and its set fail
  GFX_fullScreen = 1;
  EXPECT_EQ(GFX_createDisplayDC(-1, -1, 1, 0, -1), nullptr);
  EXPECT_EQ(BIOS(0x10), 0x10);
  EXPECT_EQ(BIOS(0x49), 0x07);
  EXPECT_EQ(pcvideo::Machine().mode, 7);
  // 0x0087 sets mode 7 with bit 7 added, which tells the BIOS not to clear the screen.
  EXPECT_EQ(Calls(0x0087).size(), 1u);  // the text mode again, without clearing
  EXPECT_EQ(GFX_fullScreen, 0);
  EXPECT_EQ(LINEAR8_state, nullptr);
}

TEST_F(LinearDriver, BuffersAndPages) {
  const struct {
    int buffers;
    bool ok;
    uint32_t maxPage;
  } cases[] = {{1, true, 0}, {2, true, 1}, {3, true, 0}, {0, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buffers);
    Machine(Card());
    GFX_DC* dc = Display(19, c.buffers);
    ASSERT_EQ(dc != nullptr, c.ok);
    if (!dc) continue;
    // The mode holds two pages, so asking for three buffers leaves a single page instead of
    // failing. Zero buffers is refused.
    EXPECT_EQ(dc->maxPage, c.maxPage);
    if (c.maxPage == 1) {
      // Page 1 starts a page further on; with two pages every flip waits for the retrace.
      GFX_setActivePage(dc, 1);
      EXPECT_EQ(dc->surface, VRAM() + dc->pageSize);
      // A page of 640 * 480 = 307200 bytes is rounded up to the next 64 KB boundary, which is 5 *
      // 65536 = 327680.
      EXPECT_EQ(dc->pageSize, 5u * 65536);
      const int waits = pcvideo::Machine().displayWaits;
      GFX_setVisualPage(dc, 1, 0);
      EXPECT_EQ(pcvideo::Machine().displayWaits, waits + 1);
      EXPECT_EQ(GFX_getVisualPage(dc), 1u);
      GFX_setVisualPage(dc, 2, 0);  // beyond the pages: nothing, not even the stored page
      GFX_setActivePage(dc, 2);
      EXPECT_EQ(GFX_getVisualPage(dc), 1u);
      EXPECT_EQ(GFX_getActivePage(dc), 1u);
      EXPECT_EQ(pcvideo::Machine().displayWaits, waits + 1);
    }
  }
}

TEST_F(LinearDriver, ScrollingDisplayFollowsTheCardsScanlines) {
  pcvideo::VBEConfig config = Card(0x300);
  Machine(config);
  GFX_DC* dc = Display(19, 1, 0, -1, 1000, 700);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->virtualX, 1000);
  EXPECT_EQ(dc->maxX, 999);
  EXPECT_EQ(dc->maxY, 699);
  EXPECT_EQ(dc->bytesPerLine, 1000);
  // 2 MB hold 2097 lines: two whole screens of 700 lines, each page 64 KB aligned.
  EXPECT_EQ(dc->pageSize, 11u * 65536);
  EXPECT_EQ(dc->maxPage, 1u);
  GFX_setDisplayStart(dc, 24, 10, 0);
  auto starts = Calls(0x4F07);
  ASSERT_FALSE(starts.empty());
  EXPECT_EQ(starts.back().cx, 10u * 1000 + 24);
  GFX_setVisualPage(dc, 1, 0);
  starts = Calls(0x4F07);
  EXPECT_EQ(starts.back().cx, 11u * 65536 + 10 * 1000 + 24);  // the page's offset added
  EXPECT_EQ(dc->pageOffset, 11u * 65536);
  GFX_destroyDC(dc);

  // A virtual screen no larger than the mode is refused.
  Machine(config);
  EXPECT_EQ(Display(19, 1, 0, -1, 600, 700), nullptr);
}

TEST_F(LinearDriver, RefreshRateOnVBE3Only) {
  const struct {
    const char* name;
    uint16_t version;
    int refresh;
    int recorded;
    bool crtc;
  } cases[] = {
      {"0 raised to 60", 0x300, 0, 60, true},
      {"capped by the largest clock", 0x300, 100, 63, true},
      {"-1 keeps the BIOS timings", 0x300, -1, -1, false},
      {"ignored below 3.0", 0x200, 75, 75, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pcvideo::VBEConfig config = Card(c.version);
    // The limit of 25.175 MHz brings the requested 100 Hz down to 63 Hz but leaves room for 60 Hz.
    for (pcvideo::VBEModeConfig& m : config.modes) m.maxPixelClock = 25175000;
    Machine(config);
    GFX_DC* dc = Display(19, 1, 0, c.refresh);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(LINEAR_vbeInfo.refresh, c.recorded);
    const auto sets = Calls(0x4F02);
    ASSERT_FALSE(sets.empty());
    // Bit 11 (0x800) of the mode number tells the BIOS to use the caller's CRTC timings. Below VBE
    // 3.0 the rate is recorded but no timings are passed.
    EXPECT_EQ((sets.back().bx & 0x800) != 0, c.crtc);
    EXPECT_EQ(pcvideo::Machine().crtcBlock.size(), c.crtc ? 19u : 0u);
    if (c.crtc) {
      const std::vector<uint8_t>& b = pcvideo::Machine().crtcBlock;
      // Bytes 17 and 18 of the timing block hold the refresh rate in hundredths of a hertz, low
      // byte first. 60 Hz is compared as 6000, and the tolerance of 150 is 1.5 Hz.
      const int rate = b[17] | b[18] << 8;
      EXPECT_NEAR(rate, c.recorded * 100, 150);
    }
    GFX_destroyDC(dc);
  }
}

TEST_F(LinearDriver, BankShiftAndWindows) {
  const struct {
    uint16_t granularityKB;
    uint8_t windowA;
    int shift;
    bool dual;
  } cases[] = {{64, 7, 0, false}, {4, 7, 4, false}, {16, 3, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.granularityKB);
    pcvideo::VBEConfig config = Card();
    config.windowGranularityKB = c.granularityKB;
    config.windowAAttributes = c.windowA;
    Machine(config);
    GFX_DC* dc = Display(19);
    ASSERT_NE(dc, nullptr);
    // The shift turns a 64 KB bank number into window steps. A granularity of 4 KB needs 64 / 4 =
    // 16 steps per bank, a shift of 4, and 16 KB needs a shift of 2.
    EXPECT_EQ(LINEAR_vbeInfo.bankShift, c.shift);
    EXPECT_EQ(GFX_bankShift, c.shift);
    // Window attributes of 7 mean present, readable and writable. With 3 the window cannot be
    // written, so reading and writing need separate banks.
    EXPECT_EQ(GFX_dualBanks, c.dual);
    // -1 means that no bank is selected yet, so no bank number can match it by accident.
    EXPECT_EQ(GFX_bank, -1);
    GFX_destroyDC(dc);
  }
}

TEST_F(LinearDriver, PaletteThroughTheVBEBios) {
  const struct {
    const char* name;
    bool dac8;
    uint8_t red, green, blue;
  } cases[] = {{"6-bit DAC", false, 63, 32, 0}, {"8-bit DAC", true, 255, 128, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pcvideo::VBEConfig config = Card();
    config.dac8 = c.dac8;
    for (pcvideo::VBEModeConfig& m : config.modes) m.attributes |= 0x20;  // not VGA compatible
    Machine(config);
    GFX_DC* dc = Display(19);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(LINEAR_vbeInfo.notVGACompatible, 1u);
    GFX_setPaletteEntry(dc, 7, 255, 128, 3);
    // Loads one entry starting at 7, without waiting. On a 6-bit DAC the values lose their two low
    // bits: 255 becomes 63, 128 becomes 32 and 3 becomes 0.
    GFX_realizePalette(dc, 1, 7, 0);
    // The card keeps four bytes for each entry, with blue first and red third.
    const uint8_t* e = pcvideo::Machine().palette.data() + 7 * 4;
    EXPECT_EQ(e[2], c.red);
    EXPECT_EQ(e[1], c.green);
    EXPECT_EQ(e[0], c.blue);
    GFX_destroyDC(dc);
  }
}

TEST_F(LinearDriver, PaletteWithWaitGoesInChunks) {
  for (const bool table : {true, false}) {
    SCOPED_TRACE(table ? "through the protected-mode entry" : "through interrupt 0x10");
    pcvideo::VBEConfig config = Card();
    config.protectedModeTable = table;
    for (pcvideo::VBEModeConfig& m : config.modes) m.attributes |= 0x20;
    Machine(config);
    GFX_DC* dc = Display(19);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(LINEAR_vbeInfo.pmSetPalette != nullptr, table);
    // Limits how many entries go to the card in one retrace. 256 entries therefore go as 100, 100
    // and 56, with one wait for each piece.
    GFX_setPaletteLimit(dc, 100);
    pcvideo::Machine().int10Log.clear();
    const int waits = pcvideo::Machine().displayWaits;
    GFX_realizePalette(dc, 256, 0, 1);
    std::vector<uint32_t> counts, starts;
    // The simulated machine logs both routes in int10Log, so the same expectations hold with and
    // without the protected-mode entry.
    for (const auto& r : Calls(0x4F09)) {
      counts.push_back(r.cx);
      starts.push_back(r.dx);
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{100, 100, 56}));
    EXPECT_EQ(starts, (std::vector<uint32_t>{0, 100, 200}));
    EXPECT_EQ(pcvideo::Machine().displayWaits, waits + 3);
    pcvideo::Machine().int10Log.clear();
    GFX_realizePalette(dc, 256, 0, 0);  // without the wait in one piece
    EXPECT_EQ(Calls(0x4F09).size(), 1u);
    GFX_destroyDC(dc);
  }
}

TEST_F(LinearDriver, TextScreenComesBack) {
  const struct {
    const char* name;
    int mode, rows, rowsAfterFont;
    uint32_t textFont;
    bool cursorSet;
    uint8_t equipmentBits;
  } cases[] = {
      {"25 lines", 3, 25, 50, 0, false, 0x20},
      {"50 lines", 3, 50, 50, 1, false, 0x20},
      {"43 lines", 3, 43, 43, 1, true, 0x20},
      {"monochrome", 7, 25, 50, 0, false, 0x30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine(Card());
    pcvideo::PCMachine& pc = pcvideo::Machine();
    pc.mode = c.mode;
    pc.textRows = c.rows;
    pc.rowsWith8x8Font = c.rowsAfterFont;
    pc.cursorLines = 0x0D0E;
    GFX_DC* dc = Display(19);
    ASSERT_NE(dc, nullptr);
    const auto* state = static_cast<const LINEAR_displayState*>(dc->v);
    EXPECT_EQ(state->textMode, c.mode);
    EXPECT_EQ(state->textFont, c.textFont);
    // Drops the calls of the mode set, so that only the return to text mode is counted below.
    pc.int10Log.clear();
    GFX_destroyDC(dc);
    EXPECT_EQ(Calls(0x0003).size(), 1u);
    // textFont is 1 for the screens with more than 25 lines, and the 8x8 font is then loaded once.
    // For 25 lines the font call does not happen.
    EXPECT_EQ(Calls(0x1112).size(), c.textFont);
    // Loading the font gives 43 rows instead of 50 only in the third case. There the cursor shape
    // is set to 0x0607 and bit 0 of BIOS byte 0x87 is set too, while the other cases keep the old
    // cursor.
    EXPECT_EQ(pc.cursorLines, c.cursorSet ? 0x0607 : 0x0D0E);
    EXPECT_EQ(BIOS(0x87) & 1, c.cursorSet ? 1 : 0);
    EXPECT_EQ(BIOS(0x10) & 0x30, c.equipmentBits);
    EXPECT_EQ(pc.vfExits, 1);
  }
}

TEST_F(LinearDriver, SuspendAndResumeSetTheModeAgain) {
  GFX_DC* dc = Display(19, 2);
  ASSERT_NE(dc, nullptr);
  auto* state = static_cast<LINEAR_displayState*>(dc->v);
  // Leaves graphics without destroying the DC, and restoreGraphicsMode then sets the same mode for
  // it again. The DC has to keep its two pages through both steps.
  state->restoreTextMode(dc);
  EXPECT_EQ(pcvideo::Machine().mode, 3);
  state->restoreGraphicsMode(dc);
  EXPECT_EQ(pcvideo::Machine().mode, 0x101);
  EXPECT_EQ(dc->maxPage, 1u);
  EXPECT_EQ(state->stereoSync, 0u);
  GFX_destroyDC(dc);
}

TEST_F(LinearDriver, VirtualBufferOverTheBankedWindow) {
  // The driver falls back to the virtual buffer only if all of this holds: no linear buffer, the
  // universal BIOS name and the service being present. The table in
  // BankedModesNeedTheVirtualBufferAndNeverAt24Bits covers each one.
  pcvideo::VBEConfig config = Card();
  config.linearBase = 0;
  for (pcvideo::VBEModeConfig& m : config.modes) m.attributes = 0x1B;
  config.oemString = "Universal VESA VBE 5.3";
  config.virtualBuffer = true;
  config.windowGranularityKB = 4;
  Machine(config);
  GFX_DC* dc = Display(19);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->flags & 3, GFX_flagVirtualLinear);
  EXPECT_EQ(dc->surface, VRAM());
  const auto& inits = pcvideo::Machine().vfInits;
  ASSERT_EQ(inits.size(), 1u);
  // The virtual buffer is built over the banked window at 0xA0000 in steps of 64 KB, even though
  // the card's own granularity is set to 4 KB.
  EXPECT_EQ(inits[0].windowBase, 0xA0000u);
  EXPECT_EQ(inits[0].bankSize, 64);
  EXPECT_GT(inits[0].stubLength, 0);
  EXPECT_EQ(pcvideo::Machine().vfExits, 1);  // stopped before it is started
  EXPECT_EQ(Calls(0x4F02).back().bx & 0xFFFF, 0x0101u);  // the banked mode, without the marker
  GFX_destroyDC(dc);
}

TEST_F(LinearDriver, StereoMarksAndRefusal) {
  pcvideo::VBEConfig config = Card(0x300);
  for (pcvideo::VBEModeConfig& m : config.modes) {
    m.attributes |= 0x1800;  // hardware stereo, dual display start
    // VBE counts image pages less one, so 3 means four images. Two pages with a left and a right
    // image each use them all.
    m.imagePages = 3;
  }
  config.modes.push_back(Mode(0x103, 800, 600, 8));  // no stereo
  Machine(config);
  GFX_DC* dc = Display(19, 2, 1);
  ASSERT_NE(dc, nullptr);
  auto* state = static_cast<LINEAR_displayState*>(dc->v);
  EXPECT_EQ(state->stereoFlags, 6u);
  EXPECT_EQ(state->has8BitDAC, 0u);
  EXPECT_EQ(dc->maxPage, 1u);
  // Bit 15 selects the right image. Page p has its left image in buffer 2p and its right image in
  // 2p + 1, so page 1 uses buffers 2 and 3.
  GFX_setActivePage(dc, 1 | 0x8000);  // the right image of page 1 is buffer 3
  EXPECT_EQ(dc->surface, VRAM() + 3 * dc->pageSize);

  GFX_startStereo(dc);
  EXPECT_EQ(state->stereoSync, 1u);
  // The marks are drawn with colour 255, so starting stereo turns that palette entry blue.
  EXPECT_EQ(dc->palette[255], GFX_palEntry(0, 0, 255));
  ASSERT_FALSE(Calls(0x4F07).empty());
  GFX_setVisualPage(dc, 1, 0);
  // Both images of page 1 carry the marks on their last row.
  for (const int buffer : {2, 3}) {
    SCOPED_TRACE(buffer);
    const uint8_t* row = VRAM() + buffer * dc->pageSize + 479 * dc->bytesPerLine;
    // The length of the mark tells the images apart: a quarter of the row for the left, 639 / 4 =
    // 159 pixels, and three quarters for the right, 3 * 639 / 4 = 479.
    const int split = buffer == 2 ? 639 / 4 : 3 * 639 / 4;
    EXPECT_EQ(row[0], 255);
    EXPECT_EQ(row[split - 1], 255);
    EXPECT_EQ(row[split], 0);
    EXPECT_EQ(row[638], 0);
  }
  const auto starts = Calls(0x4F07);
  // The mask removes bit 7, which asks for the retrace wait, and leaves the subfunction. CX and DX
  // then carry the byte offsets of the left and the right image.
  EXPECT_EQ(starts.back().bx & 0x7F, 0x03u);  // the stereo pair
  EXPECT_EQ(starts.back().cx, 2 * dc->pageSize);
  EXPECT_EQ(starts.back().dx, 3 * dc->pageSize);
  EXPECT_EQ(GFX_getActivePage(dc), 1u | 0x8000);  // the drawing page kept
  GFX_stopStereo(dc);
  EXPECT_EQ(state->stereoSync, 0u);
  GFX_destroyDC(dc);

  // A mode without hardware stereo refuses a stereo display.
  Machine(config);
  EXPECT_EQ(Display(20, 1, 1), nullptr);
}

TEST_F(LinearDriver, SetVirtualSizeActsOnTheOwner) {
  LINEAR_setVirtualSize(2048, 1024, 768);  // no owner: nothing
  GFX_DC* dc = Display(19);
  ASSERT_NE(dc, nullptr);
  GFX_DC* owner = LINEAR_vbeInfo.owner;
  ASSERT_NE(owner, nullptr);
  LINEAR_setVirtualSize(1024, 1024, 768);
  EXPECT_EQ(owner->maxX, 1023);
  EXPECT_EQ(owner->maxY, 767);
  EXPECT_EQ(owner->virtualX, 1024);
  EXPECT_EQ(owner->bytesPerLine, 1024);
  // The bounds are exclusive, so right is 1024 while maxX, the last pixel, is 1023.
  EXPECT_EQ(owner->bounds.right, 1024);
  EXPECT_EQ(owner->bounds.bottom, 768);
  GFX_destroyDC(dc);
}

TEST_F(LinearDriver, RetraceWaitsAndTripleBuffering) {
  pcvideo::VBEConfig config = Card(0x300);
  for (pcvideo::VBEModeConfig& m : config.modes) {
    m.attributes |= 0x400;  // hardware triple buffering
    // Two image pages mean three images, enough for the three buffers asked for below.
    m.imagePages = 2;
  }
  Machine(config);
  GFX_DC* dc = Display(19, 3);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->modeFlags & 0x10, 0x10u);
  pcvideo::PCMachine& pc = pcvideo::Machine();
  const struct {
    const char* name;
    int wait;
    size_t polls;
    int waits;
  } cases[] = {{"no wait: the flip status is polled", 0, 1, 0}, {"retrace wait", 1, 0, 1}, {"start-up value", 2, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc.int10Log.clear();
    const int waits = pc.displayWaits;
    GFX_setVisualPage(dc, 2, c.wait);
    size_t polls = 0;
    // Adds 1 for each call with subfunction 4, which asks whether a scheduled flip has taken
    // place.
    for (const auto& r : Calls(0x4F07)) polls += (r.bx & 0xFF) == 0x04;
    EXPECT_EQ(polls, c.polls);
    EXPECT_EQ(pc.displayWaits - waits, c.waits);
    // The wait argument changes only how the flip is timed. Page 2 is shown at the same offset in
    // all three cases.
    EXPECT_EQ(Calls(0x4F07).back().cx, 2 * dc->pageSize);
  }
  // The retrace wait shows the visual page again, waiting.
  const int waits = pc.displayWaits;
  GFX_waitVRT(dc);
  EXPECT_EQ(pc.displayWaits, waits + 1);
  GFX_destroyDC(dc);
}

TEST_F(LinearDriver, DisplayStartWithoutShowing) {
  Machine(Card(0x300));
  GFX_DC* dc = Display(19, 1, 0, -1, 1024, 768);
  ASSERT_NE(dc, nullptr);
  pcvideo::Machine().int10Log.clear();
  GFX_setDisplayStart(dc, 8, 4, -1);  // stored, not shown
  EXPECT_TRUE(Calls(0x4F07).empty());
  int x = 0, y = 0;
  GFX_getDisplayStart(dc, &x, &y);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 4);
  GFX_destroyDC(dc);

  // A display that does not scroll ignores display starts.
  Machine(Card(0x300));
  dc = Display(79);
  ASSERT_NE(dc, nullptr);
  pcvideo::Machine().int10Log.clear();
  // Calls the driver's function directly, so it is the driver itself that has to ignore the
  // request and leave startX at 0.
  LINEAR_setDisplayStart(dc, 8, 4, 0);
  EXPECT_TRUE(Calls(0x4F07).empty());
  EXPECT_EQ(dc->startX, 0);
  GFX_destroyDC(dc);
}

TEST_F(LinearDriver, RawModePaletteGoesWhereTheCardTakesIt) {
  const struct {
    const char* name;
    uint16_t attributes;
    size_t vbePalettes;
  } cases[] = {{"VGA compatible: through the DAC", 0x9B, 0}, {"not VGA compatible: through the BIOS", 0xBB, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The two attribute values differ only in bit 5 (0x20), which marks a mode as not VGA
    // compatible. Both have bit 7 set for the linear buffer.
    pcvideo::VBEConfig config = Card();
    for (pcvideo::VBEModeConfig& m : config.modes) m.attributes = c.attributes;
    Machine(config);
    GFX_DC* dc = Display(19);
    ASSERT_NE(dc, nullptr);
    pcvideo::PCMachine& pc = pcvideo::Machine();
    // Fills the palette with a value other than zero, so that the black one loaded on the way out
    // can be seen.
    pc.palette.fill(0x3F);
    pc.int10Log.clear();
    GFX_destroyDC(dc);  // the memory comes back through mode 0x101 with a black palette
    const auto palettes = Calls(0x4F09);
    ASSERT_EQ(palettes.size(), c.vbePalettes);
    if (c.vbePalettes) {
      EXPECT_EQ(palettes[0].cx, 256u);
      EXPECT_EQ(pc.palette[0], 0);
      // 256 entries of four bytes end at byte 1023, so the first and the last byte of the palette
      // are checked.
      EXPECT_EQ(pc.palette[1023], 0);
    }
  }
}

TEST_F(LinearDriver, BankedOfferWithoutLinearMarks) {
  pcvideo::VBEConfig config = Card();
  config.modes[0].attributes = 0x1B;  // 640x480x8 banked only
  // 0x5B adds bit 6 (0x40) to 0x1B, which says that windowed memory is not available. This mode
  // can therefore not be used through banks.
  config.modes[1].attributes = 0x5B;  // 640x480x15 without windowed memory
  Machine(config);
  int id = -1;
  // Only the shared detection runs, not that of each driver, so the modes are still to be offered
  // by the calls below.
  ASSERT_EQ(LINEAR_detect(&id), 1);
  LINEAR_addBankedMode(GFX_modeTable, 19, kLinearSlot8, &LINEAR8_modes[8]);
  LINEAR_addBankedMode(GFX_modeTable, 34, kLinearSlot8 + 1, &LINEAR16_modes[8]);
  EXPECT_EQ(GFX_modeTable[19].driverSlot, kLinearSlot8);
  EXPECT_EQ(GFX_modeTable[19].flags, 0u);
  // The plain mode number, with neither the linear bit 0x4000 nor the virtual buffer marker
  // 0x0800, stands for use through banks.
  EXPECT_EQ(LINEAR8_modes[8].modeInfo, 0x101u);
  EXPECT_EQ(GFX_modeTable[34].driverSlot, GFX_noDriver);
  // Offered for linear use, the banked-only mode is refused without the virtual buffer.
  LINEAR_addMode(GFX_modeTable, 20, kLinearSlot8, &LINEAR8_modes[8], 1);
  EXPECT_EQ(GFX_modeTable[20].driverSlot, GFX_noDriver);
}

TEST_F(LinearDriver, WindowsDCHearsOfPageAndPaletteChanges) {
  pcvideo::VBEConfig config = Card();
  for (pcvideo::VBEModeConfig& m : config.modes) m.attributes |= 0x20;  // palette through the BIOS
  Machine(config);
  GFX_DC* dc = Display(19, 2);
  ASSERT_NE(dc, nullptr);
  void* winDC = GFX_getWinDC(dc);
  ASSERT_NE(winDC, nullptr);  // made over the frame buffer
  // Making the Windows DC may already have sent escapes, so the count starts again here and the
  // two below belong to the page and palette changes.
  platform::rerado::ResetCounters();
  GFX_setActivePage(dc, 1);
  GFX_realizePalette(dc, 16, 0, 0);
  const auto& escapes = platform::rerado::Escapes();
  ASSERT_EQ(escapes.size(), 2u);
  EXPECT_EQ(escapes[0].code, 42);
  // The first escape carries the new surface address itself. It is copied out of the byte buffer
  // with memcpy because the buffer has no pointer type.
  ASSERT_EQ(escapes[0].input.size(), sizeof(void*));
  uint8_t* surface = nullptr;
  std::memcpy(&surface, escapes[0].input.data(), sizeof surface);
  EXPECT_EQ(surface, VRAM() + dc->pageSize);
  EXPECT_EQ(escapes[1].code, 43);
  // Only 16 entries were changed, but the whole palette is sent: 256 entries of four bytes make
  // 1024.
  EXPECT_EQ(escapes[1].input.size(), 1024u);
  GFX_destroyDC(dc);
}

TEST_F(LinearDriver, ModesTheCardLacksAreNotSet) {
  int id = -1, suggested = -1;
  ASSERT_EQ(LINEAR8_detect(kLinearSlot8, 255, &id, &suggested, GFX_modeTable), 1);
  // The driver's init is called directly on a zeroed DC, past the library's own mode check. A
  // refusal must come before any mode set call and leave no driver state behind.
  GFX_DC dc{};
  EXPECT_EQ(LINEAR8_init(&dc, 3, 25, nullptr, -1, -1, 1, 0, -1), 0);  // 1600x1200: not on the card
  EXPECT_EQ(LINEAR8_init(&dc, 3, 30, nullptr, -1, -1, 1, 0, -1), 0);  // not a LINEAR8 mode
  EXPECT_TRUE(Calls(0x4F02).empty());
  EXPECT_EQ(LINEAR8_state, nullptr);
}

TEST_F(LinearDriver, FrameBufferThatCannotBeReachedIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    bool virtualBuffer;
    const char* message;
  } cases[] = {
      {"linear buffer not mappable", false, "Unable to obtain pointer to linear framebuffer!"},
      {"virtual buffer refused", true, "Unable to initialise virtual linear framebuffer!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pcvideo::VBEConfig config = Card();
    // The mode reports a linear buffer at an address other than the card's, so asking for a
    // pointer to it fails. The second case has no linear buffer and fails in the virtual buffer's
    // start instead.
    config.reportedLinearBase = 0x20000000;
    if (c.virtualBuffer) {
      config.linearBase = 0;
      for (pcvideo::VBEModeConfig& m : config.modes) m.attributes = 0x1B;
      config.oemString = "Universal VESA VBE";
      config.virtualBuffer = true;
    }
    Machine(config);
    // Set after Machine, whose reset starts the simulated PC afresh, and before Display, which
    // needs it.
    pcvideo::Machine().vfInitFails = true;
    EXPECT_EXIT(Display(19), ::testing::ExitedWithCode(1), c.message);
  }
}

// The scene drawn through a LINEAR driver into the card's memory equals the packed driver's.
class LinearScene : public LinearDriver {
 protected:
  // Draws into the current DC and uses the argument only to choose colours, so the caller makes
  // the same DC current first.
  static void Draw(GFX_DC* dc) {
    auto colour = [dc](int i, int r, int g, int b) {
      // An 8-bit DC takes the palette index i, and deeper ones take the red, green and blue values
      // packed in their own format. Both DCs of a comparison thus get matching pixel values.
      return dc->bitsPerPixel == 8 ? uint32_t(i) : GFX_packColor(&dc->pixelFormat, r, g, b);
    };
    GFX_clearDevice();
    GFX_setColor(colour(1, 20, 40, 80));
    GFX_fillRectClipped(0, 0, 640, 480);
    GFX_setColor(colour(2, 200, 40, 40));
    GFX_fillRectClipped(30, 20, 300, 200);
    GFX_setColor(colour(3, 40, 200, 60));
    GFX_fillEllipse(200, 100, 500, 400);
    GFX_setColor(colour(4, 250, 250, 250));
    for (int i = 0; i < 20; ++i) GFX_lineCoord(10 + i * 30, 470, 630 - i * 15, 10 + i * 7);
    const int32_t star[] = {320, 40, 380, 220, 560, 240, 400, 330, 460, 470, 320, 380, 180, 470, 240, 330, 80, 240, 260, 220};
    GFX_setColor(colour(5, 250, 200, 0));
    GFX_fillPolygon(10, star, 0, 0);
    GFX_setPenSize(3, 5);
    GFX_setColor(colour(6, 0, 220, 220));
    GFX_ellipse(100, 300, 620, 460);
    // Pen size and write mode are put back after use, because the scene is drawn twice and the
    // second pass must start from the same state.
    GFX_setPenSize(0, 0);
    GFX_setWriteMode(3);
    GFX_setColor(colour(7, 255, 255, 255));
    GFX_fillRectClipped(250, 150, 400, 260);
    GFX_setWriteMode(0);
  }
};

TEST_F(LinearScene, EachDepthMatchesThePackedDriver) {
  const struct {
    int mode, bits, format;
  } cases[] = {{19, 8, -1}, {34, 15, 0}, {49, 16, 1}, {64, 24, 2}, {79, 32, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Machine(Card());
    GFX_DC* display = Display(c.mode);
    ASSERT_NE(display, nullptr);
    GFX_makeCurrentDC(display);
    Draw(display);
    // The memory DC gets the same depth and channel layout as the display mode, otherwise equal
    // colours would be stored as different bytes. 8 bits need no format, which the table marks
    // with -1.
    GFX_DC* memory = GFX_createMemoryDC(640, 480, c.bits, c.format < 0 ? nullptr : &PACK_pixelFormats[c.format]);
    ASSERT_NE(memory, nullptr);
    GFX_makeCurrentDC(memory);
    Draw(memory);
    // Only the visible bytes of a row are compared, each side with its own stride, because the
    // bytes after them may differ. At 15 bits this is 640 * 2 = 1280.
    const int rowBytes = 640 * int((c.bits + 7) / 8);
    const uint8_t* vram = VRAM();
    int differing = 0, first = -1;
    // differing is raised only when a row differs, and the test of its old value against 0 holds
    // just once. So first keeps the topmost differing row and differing the number of such rows.
    for (int y = 0; y < 480; ++y)
      if (std::memcmp(vram + y * display->bytesPerLine, memory->surface + y * memory->bytesPerLine, size_t(rowBytes)) &&
          differing++ == 0)
        first = y;
    EXPECT_EQ(differing, 0) << "first at row " << first;
    // Two empty buffers would compare equal. Pixel (100, 100) lies inside the second rectangle and
    // so cannot be background.
    EXPECT_NE(vram[100 * display->bytesPerLine + 100 * ((c.bits + 7) / 8)], 0);  // something was drawn
    // The current DC is released before the two DCs are destroyed, so that it does not refer to
    // one that is gone.
    GFX_makeCurrentDC(nullptr);
    GFX_destroyDC(memory);
    GFX_destroyDC(display);
  }
}

}  // namespace

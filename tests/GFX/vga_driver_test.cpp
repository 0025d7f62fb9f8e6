// The VGA drivers on the simulated machine: detection, mode sets and their register traces,
// pages and display start, retrace waits, the DAC, the port helpers and the return to text
// mode.
#include <algorithm>
#include <vector>

#include "GFX/pages.h"
#include "GFX/palette.h"
#include "GFX/windows_support.h"
#include "vga_test_support.h"

using namespace vgatest;

namespace {

using Write = pcvideo::VGAHardware::PortWrite;

bool SameTrace(const std::vector<Write>& a, const std::vector<Write>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].port != b[i].port || a[i].value != b[i].value) return false;
  return true;
}

std::vector<Write> Writes(std::initializer_list<Write> w) { return w; }

// The interrupt 0x10 calls (AX) made since the log was cleared.
std::vector<uint32_t> CallsAX() {
  std::vector<uint32_t> out;
  for (const pcvideo::PMRegisters& c : M().int10Log) out.push_back(c.ax & 0xFFFF);
  return out;
}

TEST_F(VGA, DetectOffersTheModesOfEachDriver) {
  struct Case {
    const GFX_driverRecord* driver;
    int wantedClass;
    int displayCode;  // the BIOS's display combination; -1: the call is not supported
    int result, suggested;
    std::vector<int> modes;
  };
  const Case cases[] = {
      {&VGA8_driver, 0, 8, 0, -1, {}},  // a class below VGA's asks for nothing
      {&VGA8_driver, -1, 8, 1, 10, {10}},
      {&VGA8_driver, 255, 8, 1, 10, {10}},
      {&VGA4_driver, -1, 8, 1, 4, {0, 1, 2, 3, 4}},
      {&VGA4_driver, 3, 7, 1, 4, {0, 1, 2, 3, 4}},  // monochrome VGA
      {&VGAX_driver, -1, 8, 1, -1, {6, 7, 8, 9}},
      {&VGAX_driver, -1, 0x0802, 1, -1, {6, 7, 8, 9}},  // BH 8 (VGA as the second display)
      {&VGAX_driver, -1, 2, 0, -1, {}},   // a CGA
      {&VGA4_driver, -1, -1, 0, -1, {}},  // a BIOS without the call
  };
  for (const Case& c : cases) {
    M().displayCode = c.displayCode;
    GFX_modeEntry table[GFX_modeCount];
    for (GFX_modeEntry& e : table) e = {GFX_noDriver, 0, 0};
    int detectedClass = 0, mode = -1;
    EXPECT_EQ(c.driver->detect(5, c.wantedClass, &detectedClass, &mode, table), c.result) << c.driver->fileName;
    EXPECT_EQ(mode, c.suggested) << c.driver->fileName;
    EXPECT_EQ(detectedClass, c.result) << c.driver->fileName;
    for (int m = 0; m < GFX_modeCount; ++m) {
      const bool offered = std::find(c.modes.begin(), c.modes.end(), m) != c.modes.end();
      EXPECT_EQ(table[m].driverSlot, offered ? 5 : GFX_noDriver) << c.driver->fileName << " mode " << m;
    }
  }
  // Pages: maxPage + 1; an already chosen mode is kept.
  GFX_modeEntry table[GFX_modeCount];
  int detectedClass = 3, mode = 19;
  M().displayCode = 8;
  ASSERT_EQ(VGAX_detect(7, -1, &detectedClass, &mode, table), 1);
  EXPECT_EQ(table[6].pages, 4);
  EXPECT_EQ(table[9].pages, 1);
  EXPECT_EQ(mode, 19);
  EXPECT_EQ(detectedClass, 3);  // raised to at least VGA's, never lowered
  ASSERT_EQ(VGA4_detect(6, -1, &detectedClass, &mode, table), 1);
  EXPECT_EQ(table[0].pages, 8);
  EXPECT_EQ(mode, 19);
  // The modes describe their palette entries' 24-bit form.
  const uint32_t sizes[8] = {8, 16, 8, 8, 8, 0, 0, 0};
  EXPECT_TRUE(std::equal(sizes, sizes + 8, VGAX_modes[3].channelSizes));
  EXPECT_TRUE(std::equal(sizes, sizes + 8, VGA4_modes[0].channelSizes));
}

// The modes the drivers offer are the ones the core's mode-name table gives their names and
// sizes: a display made in each mode has the size and depth that the core reports for it.
TEST_F(VGA, OfferedModesAreTheOnesTheCoreNames) {
  struct Case {
    int mode;
    const char* name;
    int width, height, bits;
    const char* driver;
  };
  const Case cases[] = {
      {0, "320 x 200 VGA 16 color", 320, 200, 4, "VGA4.DRV"},
      {1, "640 x 200 VGA 16 color", 640, 200, 4, "VGA4.DRV"},
      {2, "640 x 350 VGA 16 color", 640, 350, 4, "VGA4.DRV"},
      {3, "640 x 400 VGA 16 color", 640, 400, 4, "VGA4.DRV"},
      {4, "640 x 480 VGA 16 color", 640, 480, 4, "VGA4.DRV"},
      {6, "320 x 200 VGAX 256 color", 320, 200, 8, "VGAX.DRV"},
      {7, "320 x 240 VGAX 256 color", 320, 240, 8, "VGAX.DRV"},
      {8, "320 x 400 VGAX 256 color", 320, 400, 8, "VGAX.DRV"},
      {9, "320 x 480 VGAX 256 color", 320, 480, 8, "VGAX.DRV"},
      {10, "320 x 200 VGA 256 color", 320, 200, 8, "VGA8.DRV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    GFX_DC* dc = Start(c.mode);
    ASSERT_NE(dc, nullptr);
    EXPECT_STREQ(GFX_modeName(c.mode), c.name);
    int width = 0, height = 0, bits = 0;
    ASSERT_EQ(GFX_modeResolution(c.mode, &width, &height, &bits), 1);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(bits, c.bits);
    ASSERT_NE(GFX_modeDriver(c.mode), nullptr);
    EXPECT_STREQ(GFX_modeDriver(c.mode)->fileName, c.driver);
    EXPECT_EQ(int(dc->maxX) + 1, c.width);
    EXPECT_EQ(int(dc->maxY) + 1, c.height);
    EXPECT_EQ(int(dc->bitsPerPixel), c.bits);
    // Nothing is offered beyond the table: mode 5 (800 x 600, 16 colours) has no driver here.
    std::vector<int> offered;
    for (const uint8_t* m = GFX_availableModes(); *m != GFX_noDriver; ++m) offered.push_back(*m);
    EXPECT_EQ(offered, (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10}));
    gfxtest::ResetLibrary();
    ASSERT_EQ(GFX_registerPackedDrivers(), grOK);
  }
}

TEST_F(VGA, WithoutWinReradoNoModeIsOffered) {
  gfxtest::UseWinRerado(nullptr);
  GFX_modeEntry table[GFX_modeCount];
  int detectedClass = 0, mode = -1;
  EXPECT_EQ(VGA8_detect(8, -1, &detectedClass, &mode, table), 0);
  EXPECT_EQ(detectedClass, 0);
  EXPECT_EQ(mode, -1);
}

TEST_F(VGA, InitRefusesVirtualAndStereoScreens) {
  struct Case {
    int virtualX, virtualY, stereo;
  };
  for (const Case c : {Case{640, -1, 0}, Case{-1, 400, 0}, Case{-1, -1, 1}}) {
    GFX_DC dc{};
    GFX_resultCode = grOK;
    EXPECT_EQ(VGAX_init(&dc, 1, 6, nullptr, c.virtualX, c.virtualY, 1, c.stereo, 0), 0);
    EXPECT_EQ(GFX_resultCode, grOK);  // no result code of its own
    EXPECT_EQ(dc.v, nullptr);
  }
  EXPECT_EQ(VGAX_state, nullptr);
}

// Each mode set: the BIOS calls, the BIOS data, and what the DC and the state get.
TEST_F(VGA, ModeSetsGoThroughTheBIOS) {
  struct Case {
    int mode;
    int biosMode;
    int maxX, maxY, pages;
  };
  const Case cases[] = {{0, 0x0D, 319, 199, 8}, {1, 0x0E, 639, 199, 4}, {2, 0x10, 639, 349, 2},
                        {3, 0x10, 639, 399, 2}, {4, 0x12, 639, 479, 1}, {10, 0x13, 319, 199, 1},
                        {6, 0x13, 319, 199, 4}, {7, 0x13, 319, 239, 3}, {8, 0x13, 319, 399, 2},
                        {9, 0x13, 319, 479, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    M().Reset(pcvideo::VBEConfig{});
    GFX_DC* dc = Start(c.mode);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->maxX, c.maxX);
    EXPECT_EQ(dc->maxY, c.maxY);
    EXPECT_EQ(int(dc->maxPage) + 1, c.pages);
    EXPECT_EQ(M().mode, c.biosMode);
    EXPECT_EQ(dc->frameBuffer, M().Conventional() + pcvideo::kBankedWindow);
    EXPECT_EQ(dc->kind, uint32_t(GFX_dcDisplay));
    // The text screen asked about, text mode 3 kept in memory (0x83), then the graphics mode.
    std::vector<uint32_t> calls = CallsAX();
    calls.erase(calls.begin(), std::find(calls.begin(), calls.end(), 0x0F00u));  // after detection
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], 0x0F00u);
    EXPECT_EQ(calls[1], 0x1130u);
    EXPECT_EQ(calls[2], 0x0083u);
    EXPECT_EQ(calls[3], uint32_t(c.biosMode));
    EXPECT_EQ(M().Conventional()[0x410] & 0x30, 0x20);  // an 80 x 25 colour display
    auto* v = static_cast<VGA_state*>(dc->v);
    EXPECT_EQ(v->textMode, 3);
    EXPECT_EQ(v->paletteChunk, 256u);
    EXPECT_EQ(v->modeNumber, uint32_t(c.mode));
    gfxtest::ResetLibrary();
    ASSERT_EQ(GFX_registerPackedDrivers(), grOK);
  }
}

TEST_F(VGA, UnchainedSetUpWritesTheModesCRTCTable) {
  struct Case {
    int mode;
    uint8_t misc;
    std::vector<std::pair<uint8_t, uint8_t>> crtc;
  };
  const Case cases[] = {
      {6, 0x63, {{0x14, 0x00}, {0x17, 0xE3}}},
      {7, 0xE3, {{0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x41}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF}, {0x14, 0x00},
                 {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}}},
      {8, 0x63, {{0x09, 0x40}, {0x14, 0x00}, {0x17, 0xE3}}},
      {9, 0xE3, {{0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF}, {0x14, 0x00},
                  {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    VGA_state state{};
    state.modeNumber = uint32_t(c.mode);
    V().crtc[0x11] = 0x8E;  // as the BIOS leaves it: registers 0-7 protected
    V().trace.clear();
    VGAX_setUnchained(&state);
    std::vector<Write> expected = Writes({{0x3C4, 0x04}, {0x3C5, 0x06}, {0x3C4, 0x00}, {0x3C5, 0x01},
                                          {0x3C2, c.misc}, {0x3C4, 0x00}, {0x3C5, 0x03},
                                          {0x3D4, 0x11}, {0x3D4, 0x11}, {0x3D5, 0x0E}});
    for (auto [index, value] : c.crtc) {
      expected.push_back({0x3D4, index});
      expected.push_back({0x3D5, value});
    }
    expected.push_back({0x3C4, 0x02});
    EXPECT_TRUE(SameTrace(V().trace, expected));
    for (auto [index, value] : c.crtc) EXPECT_EQ(V().crtc[index], value) << int(index);
    EXPECT_EQ(V().misc, c.misc);
    EXPECT_EQ(V().seq[4], 0x06);  // chain-4 off
    EXPECT_EQ(V().seqIndex, 2);    // left at the map mask
  }
}

TEST_F(VGA, SixteenColourSetUpMapsPixelsToTheirDACEntries) {
  GFX_DC* dc = Start(3);
  ASSERT_NE(dc, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(V().attr[size_t(i)], i);  // the BIOS had 0x14 at 6, 0x38.. at 8
  EXPECT_EQ(V().attrIndex, 0x20);                                  // the display is on again
  // 640 x 400: the 350-line mode's timing reprogrammed, the 8 x 16 font.
  EXPECT_EQ(V().misc, 0x63);
  const uint8_t crtc[5][2] = {{0x10, 0x9C}, {0x11, 0x8E}, {0x12, 0x8F}, {0x15, 0x96}, {0x16, 0xB9}};
  for (const auto& r : crtc) EXPECT_EQ(V().crtc[r[0]], r[1]);
  EXPECT_EQ(M().graphicsFont, 2);
}

TEST_F(VGA, VisualPageSetsTheDisplayStartInARetrace) {
  GFX_DC* dc = Start(6);  // VGAX 320 x 200, four pages of 16000 bytes
  ASSERT_NE(dc, nullptr);
  V().ticks = 5;  // mid-frame
  V().trace.clear();
  ASSERT_EQ(GFX_setVisualPage(dc, 1, 0), 1);  // wait 0 becomes 1
  EXPECT_TRUE(SameTrace(V().trace, Writes({{0x3D4, 0x0D}, {0x3D5, 0x80}, {0x3D4, 0x0C}, {0x3D5, 0x3E}})));
  EXPECT_EQ(V().DisplayStart(), 16000u);
  EXPECT_TRUE(V().InRetrace());
  EXPECT_EQ(static_cast<GFX_displayState*>(dc->v)->visualPage, 1u);
  // Pages outside 0..maxPage change nothing.
  for (int page : {-1, 4}) {
    GFX_setVisualPage(dc, page, 1);
    EXPECT_EQ(V().DisplayStart(), 16000u);
    GFX_setActivePage(dc, page);
    EXPECT_EQ(GFX_currentDC.surface, dc->frameBuffer);
  }
  GFX_setActivePage(dc, 3);
  EXPECT_EQ(GFX_currentDC.surface, dc->frameBuffer + 48000);
  EXPECT_EQ(GFX_currentDC.originOffset, 48000u);
}

TEST_F(VGA, RetraceWaitsEndWithoutARetrace) {
  V().retraceComes = false;
  const uint64_t before = V().ticks;
  VGA_waitVRT();
  VGA_setDisplayStart(0x1234, 0, 1);
  EXPECT_EQ(V().DisplayStart(), 0x1234u);
  EXPECT_LE(V().ticks - before, uint64_t(3 * VGA_retraceWaitLimit + 8));
  // With the model's retrace the wait ends at its start.
  V().retraceComes = true;
  V().ticks = 10;
  VGA_waitVRT();
  EXPECT_TRUE(V().InRetrace());
  EXPECT_EQ(V().ticks % pcvideo::VGAHardware::kFrameTicks,
            pcvideo::VGAHardware::kFrameTicks - pcvideo::VGAHardware::kRetraceTicks);
}

TEST_F(VGA, PaletteEntriesBecomeSixBitDACValues) {
  GFX_DC* dc = Start(10);
  ASSERT_NE(dc, nullptr);
  V().dacLog.clear();
  GFX_setPaletteEntry(dc, 17, 255, 128, 3);
  GFX_realizePalette(dc, 1, 17, 0);
  ASSERT_EQ(V().dacLog.size(), 1u);
  EXPECT_EQ(V().dacLog[0].index, 17);
  EXPECT_EQ(V().dacLog[0].red, 63);
  EXPECT_EQ(V().dacLog[0].green, 32);
  EXPECT_EQ(V().dacLog[0].blue, 0);
  // The default palette went to the DAC when the display was made.
  EXPECT_EQ(V().dac[3 * 9 + 2], 63);    // entry 9: 21, 21, 63
  EXPECT_EQ(V().dac[3 * 250 + 0], 21);  // entry 250 repeats entry 10: 21, 63, 21
  EXPECT_EQ(V().dac[3 * 250 + 1], 63);
}

TEST_F(VGA, PaletteLoadsWithWaitStartEachRunInARetrace) {
  struct Case {
    int count, perCall;
    int secondFrameDelta;  // the frame of entry perCall after entry 0's
  };
  // 256 entries are 768 port writes, longer than a retrace: the rest waits for the next one;
  // ten entries fit, so the next run goes in the same retrace.
  for (const Case c : {Case{300, 256, 1}, Case{30, 10, 0}}) {
    std::vector<uint8_t> entries(size_t(c.count) * 4, 0x11);
    V().ticks = 123;
    V().dacLog.clear();
    VGA_loadDAC(entries.data(), c.count, 0, c.perCall, 1);
    ASSERT_EQ(V().dacLog.size(), size_t(c.count));
    EXPECT_TRUE(V().dacLog[0].inRetrace);
    EXPECT_TRUE(V().dacLog[size_t(c.perCall)].inRetrace);
    EXPECT_EQ(V().dacLog[size_t(c.perCall)].frame - V().dacLog[0].frame, uint64_t(c.secondFrameDelta));
    EXPECT_EQ(V().dacLog.back().index, (c.count - 1) & 0xFF);  // the DAC's index wraps
  }
  // A load that starts inside a retrace waits for the next one.
  std::vector<uint8_t> entries(40, 0);
  V().ticks = 950;
  V().dacLog.clear();
  VGA_loadDAC(entries.data(), 10, 246, 256, 1);
  EXPECT_EQ(V().dacLog[0].frame, 1u);
  // Without wait every entry goes at once, whatever the clock.
  V().ticks = 0;
  V().dacLog.clear();
  VGA_loadDAC(entries.data(), 10, 246, 256, 0);
  EXPECT_FALSE(V().dacLog[0].inRetrace);
  EXPECT_EQ(V().dacLog.back().index, 255);
}

TEST_F(VGA, DefaultPalettes) {
  struct Case {
    int index;
    int red, green, blue;  // 6-bit
  };
  const Case cases[] = {{0, 0, 0, 0},     {6, 42, 21, 0},  {15, 63, 63, 63},  {16, 0, 0, 0},      {23, 24, 24, 24},
                        {31, 63, 63, 63}, {32, 0, 0, 63},  {33, 16, 0, 63},   {40, 63, 0, 0},     {55, 0, 16, 63},
                        {56, 31, 31, 63}, {104, 0, 0, 28}, {247, 11, 12, 16}, {248, 21, 21, 21}, {255, 63, 63, 63}};
  for (const Case& c : cases)
    EXPECT_EQ(VGA_defaultPalette256[c.index], GFX_palEntry(4 * c.red, 4 * c.green, 4 * c.blue)) << c.index;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(VGA_defaultPalette16[i], VGA_defaultPalette256[i]);
  EXPECT_EQ(VGA_getDefaultPalette(nullptr), VGA_defaultPalette256);
  EXPECT_EQ(VGA8_getDefaultPalette(nullptr), VGA_defaultPalette256);
  EXPECT_EQ(VGAX_getDefaultPalette(nullptr), VGA_defaultPalette256);
  EXPECT_EQ(VGA4_getDefaultPalette(nullptr), VGA_defaultPalette16);
}

TEST_F(VGA, IndexedRegisterHelpers) {
  V().crtc[0x13] = 0xA5;
  VGA_modifyIndexed(0x3D4, 0x13, 0x0F, 0x3C);
  EXPECT_EQ(V().crtc[0x13], 0xAC);
  VGA_setIndexedBits(0x3D4, 0x13, 0x03);
  EXPECT_EQ(V().crtc[0x13], 0xAF);
  VGA_clearIndexedBits(0x3D4, 0x13, 0x81);
  EXPECT_EQ(V().crtc[0x13], 0x2E);
  EXPECT_EQ(VGA_readIndexed(0x3D4, 0x13), 0x2Eu);
  // The attribute controller: the status read resets its flip-flop first, so the index lands.
  V().attr[0x10] = 0x41;
  V().attrFlipFlop = true;
  EXPECT_EQ(VGA_readIndexed(0x3C0, 0x10), 0x41u);
  // Words and double words go out low byte first.
  V().trace.clear();
  VGA_outd(0x3CE, 0x0F07FF08);
  EXPECT_TRUE(SameTrace(V().trace, Writes({{0x3CE, 0x08}, {0x3CF, 0xFF}, {0x3D0, 0x07}, {0x3D1, 0x0F}})));
  EXPECT_EQ(V().gc[8], 0xFF);
  EXPECT_EQ(VGA_inw(0x3CE), 0xFF08u);
  // CMOS: the index with non-maskable interrupts off, the byte, then index 0.
  V().cmos[0x14] = 0x4D;
  V().trace.clear();
  EXPECT_EQ(VGA_readCMOS(0x14), 0x4Du);
  EXPECT_TRUE(SameTrace(V().trace, Writes({{0x70, 0x94}, {0x70, 0x00}})));
}

TEST_F(VGA, LeavingFullScreenRestoresTheTextScreen) {
  struct Case {
    int rows, rowsWith8x8;
    std::vector<uint32_t> calls;  // from the return to text on
    bool cursorEmulationOff;
  };
  const Case cases[] = {
      {25, 50, {0x0003}, false},
      {50, 50, {0x0003, 0x1112, 0x1130}, false},
      {43, 43, {0x0003, 0x1112, 0x1130, 0x0100}, true},  // 43 lines: the cursor is set to lines 6-7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    M().Reset(pcvideo::VBEConfig{});
    M().textRows = c.rows;
    M().rowsWith8x8Font = c.rowsWith8x8;
    GFX_DC* dc = Start(6);
    ASSERT_NE(dc, nullptr);
    auto* v = static_cast<VGA_state*>(dc->v);
    EXPECT_EQ(v->textFont, c.rows == 25 ? 0u : 1u);
    M().int10Log.clear();
    M().cursorLines = 0x0D0E;
    VGA_setDisplayStart(0x500, 0, 0);
    v->restoreTextMode(dc);
    EXPECT_EQ(CallsAX(), c.calls);
    EXPECT_EQ(M().mode, 3);
    EXPECT_EQ(M().textRows, c.rows);
    EXPECT_EQ(V().DisplayStart(), 0u);
    EXPECT_EQ((M().Conventional()[0x487] & 1) != 0, c.cursorEmulationOff);
    EXPECT_EQ(M().cursorLines, c.cursorEmulationOff ? 0x0607 : 0x0D0E);
    gfxtest::ResetLibrary();
    ASSERT_EQ(GFX_registerPackedDrivers(), grOK);
  }
}

TEST_F(VGA, MonochromeTextScreenIsMarkedBeforeTheModeSet) {
  M().Conventional()[0x410] = 0x00;
  VGA_restoreTextMode(7, 0, nullptr);
  EXPECT_EQ(M().Conventional()[0x410] & 0x30, 0x30);
}

TEST_F(VGA, RestoringGraphicsSetsModeAndRegistersAgain) {
  GFX_DC* dc = Start(7);  // VGAX 320 x 240
  ASSERT_NE(dc, nullptr);
  auto* v = static_cast<VGA_state*>(dc->v);
  v->restoreTextMode(dc);
  ASSERT_EQ(M().mode, 3);
  v->restoreGraphicsMode(dc);
  EXPECT_EQ(M().mode, 0x13);
  EXPECT_FALSE(V().Chained());
  EXPECT_EQ(V().crtc[0x12], 0xDF);  // 240 lines again
  EXPECT_EQ(v->textMode, 3);        // the saved text screen is the first one
}

TEST_F(VGA, AMappingFailureStopsWithTheMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        VGA_videoWindow = nullptr;
        module_.entries["_PM_mapPhysicalAddr"] =
            reinterpret_cast<void*>(&GFX_noOpOf<gfx_winrerado::PM_mapPhysicalAddrProc>::fn);
        GFX_unloadWinRerado();
        uint16_t mode;
        uint32_t flag;
        VGA_setMode(nullptr, 0x13, 0, &mode, &flag, nullptr);
      },
      "Unable to obtain video memory pointer!");
}

}  // namespace

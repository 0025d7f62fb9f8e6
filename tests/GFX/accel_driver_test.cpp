// The accelerated drivers on the simulated machine and accelerator: detection and the modes
// offered, the mode set and its refusals, pages and display start, the choice of fallbacks and
// accelerated routines by the entries the driver file has, off-screen contexts and the palette.
#include <cstring>

#include "GFX/blit.h"
#include "GFX/drivers/accel/accel_fallbacks.h"
#include "GFX/drivers/accel/accel_mode.h"
#include "GFX/drivers/accel/accel_ops.h"
#include "GFX/drivers/vga/vga_hardware.h"
#include "GFX/pages.h"
#include "GFX/palette.h"
#include "GFX/state.h"
#include "accel_test_support.h"

using namespace acceltest;

namespace {

// Runs the four drivers' detection in order, handing them consecutive slots from kAccelSlot8, and
// adds up what they return. The id is both input and output: a class already in it competes with
// what the drivers find, so callers set it to -1 to start fresh.
int DetectAll(int wanted, int* id) {
  int found = 0, suggested = -1;
  for (int i = 0; i < 4; ++i) found += kDrivers[i]->detect(kAccelSlot8 + i, wanted, id, &suggested, GFX_modeTable);
  return found;
}

using AccelDetect = Accel;

// Modes 34 and 49, the 15 and 16-bit forms of 640 x 480, share slot 27 because one driver serves
// both depths. The expected words are the card's mode number with 0x4000 added for the linear
// buffer, as in 0x101 | 0x4000 = 0x4101.
TEST_F(AccelDetect, OffersEachDepthsModesWithTheClassOfTheAccelerator) {
  int id = -1;
  EXPECT_EQ(DetectAll(255, &id), 4);
  EXPECT_EQ(id, ACCEL_driverId2D);  // attributes 0x10: 2D acceleration
  EXPECT_EQ(ACCEL8_driver.driverId, ACCEL_driverId2D);
  EXPECT_EQ(ACCEL_detectState, 1);
  const struct {
    int mode, slot;
    uint32_t word;
  } offered[] = {{19, 26, 0x4101}, {34, 27, 0x4110}, {49, 27, 0x4111}, {64, 28, 0x4112}, {79, 29, 0x4129}};
  for (const auto& o : offered) {
    SCOPED_TRACE(o.mode);
    EXPECT_EQ(GFX_modeTable[o.mode].driverSlot, o.slot);
    EXPECT_EQ(GFX_modeTable[o.mode].pages, 2);
    // linear, version 2.0, 2D, multiple buffers
    EXPECT_EQ(GFX_modeTable[o.mode].flags, 0x1u | 0x2u | 0x400u | 0x2000u);
  }
  // The driver's own table must agree with the shared one. Its maxPage is the highest page number,
  // so the two pages counted in GFX_modeTable appear here as 1.
  EXPECT_EQ(ACCEL8_modes[8].modeWord, 0x4101u);
  EXPECT_EQ(ACCEL8_modes[8].bytesPerLine, 640);
  EXPECT_EQ(ACCEL8_modes[8].maxPage, 1u);
  EXPECT_EQ(ACCEL32_modes[8].channelSizes[6], 8u);
  EXPECT_EQ(ACCEL32_modes[8].channelSizes[7], 24u);
  EXPECT_EQ(GFX_modeTable[18].driverSlot, GFX_noDriver);  // 640 x 400: the card has none
}

// Asking for class 3 must leave the driver file unread, which the state of -1 and the null
// ACCEL_driver show. The values -1 and 255 both stand for any class.
TEST_F(AccelDetect, ClassBelowFourLoadsNothingAndAnyClassIsTheHighest) {
  int id = -1;
  EXPECT_EQ(DetectAll(3, &id), 0);
  EXPECT_EQ(ACCEL_detectState, -1);
  EXPECT_EQ(ACCEL_driver, nullptr);
  for (int any : {-1, 255}) {
    Card(StandardModes());
    id = -1;
    EXPECT_EQ(DetectAll(any, &id), 4) << any;
  }
  // A higher class already found is kept.
  Card(StandardModes());
  // Detection may raise the class in id but not lower it: 9 goes in above anything these drivers
  // report, and comes out unchanged although all four are found.
  id = 9;
  EXPECT_EQ(DetectAll(255, &id), 4);
  EXPECT_EQ(id, 9);
}

// Detection can run more than once in a program. The loaded image has to be reused, since
// ACCEL_driver must stay the same pointer, while the class and the mode table are worked out anew.
TEST_F(AccelDetect, SecondDetectLoadsNothingAndClassifiesAgain) {
  int id = -1;
  ASSERT_EQ(DetectAll(255, &id), 4);
  VBEAF_driverImage* first = ACCEL_driver;
  // The results of the first pass are wiped here and in the next two lines, so the values checked
  // below can come only from the second pass.
  ACCEL8_driver.driverId = 0;
  for (GFX_modeEntry& e : GFX_modeTable) e = {GFX_noDriver, 0, 0};
  id = -1;
  EXPECT_EQ(DetectAll(255, &id), 4);
  EXPECT_EQ(ACCEL_driver, first);
  EXPECT_EQ(id, ACCEL_driverId2D);
  EXPECT_EQ(ACCEL8_driver.driverId, ACCEL_driverId2D);
  EXPECT_EQ(GFX_modeTable[19].driverSlot, 26);
}

// The count is still 4 although the card has a single mode: a driver counts as found when the
// accelerator is usable, even if it entered no mode of its depth.
TEST_F(AccelDetect, FifteenBitsOnlyEntersTheFifteenBitMode) {
  Card({Mode(0x110, 640, 480, 15)});
  int id = -1;
  EXPECT_EQ(DetectAll(255, &id), 4);
  EXPECT_EQ(GFX_modeTable[34].driverSlot, 27);
  EXPECT_EQ(GFX_modeTable[49].driverSlot, GFX_noDriver);
}

// With the driver attributes at 0 the class falls back from ACCEL_driverId2D to the plain
// ACCEL_driverId, but the drivers are still offered.
TEST_F(AccelDetect, ClassFourWithoutTwoDAttribute) {
  layout_.attributes = 0;
  WriteDriver();
  int id = -1;
  EXPECT_EQ(DetectAll(255, &id), 4);
  EXPECT_EQ(id, ACCEL_driverId);
}

// State 0 means the file was read and the accelerator turned down, unlike -1, where nothing was
// loaded. Version 0x1FF fails by one against 0x200, even with a linear buffer. Without a linear
// buffer, both the virtual buffer and the driver's bank switching code are needed.
TEST_F(AccelDetect, WhatMakesTheAcceleratorUnusable) {
  const struct {
    const char* name;
    uint32_t version, linearBase;
    bool virtualBuffer, bankCode;
    int state;  // ACCEL_detectState afterwards
  } cases[] = {
      {"version 0x1FF", 0x1FF, 0xE0000000, false, true, 0},
      {"no linear buffer, no virtual buffer", 0x200, 0, false, true, 0},
      {"no linear buffer, virtual buffer, no bank code", 0x200, 0, true, false, 0},
      {"no linear buffer, virtual buffer and bank code", 0x200, 0, true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Attributes 0x0011 are bits 0x01 and 0x10 without 0x08, the linear buffer bit, so the mode
    // can be reached through the bank window alone.
    Card({Mode(0x101, 640, 480, 8, 0x0011)}, c.virtualBuffer);  // banked only
    layout_.version = c.version;
    layout_.linearBasePtr = c.linearBase;
    if (!c.bankCode) layout_.bankSwitchCode.clear();
    WriteDriver();
    int id = -1;
    EXPECT_EQ(DetectAll(255, &id) > 0, c.state == 1);
    EXPECT_EQ(ACCEL_detectState, c.state);
    // The banked mode is entered exactly when the virtual buffer makes it usable, without 0x4000.
    EXPECT_EQ(GFX_modeTable[19].driverSlot != GFX_noDriver, c.state == 1);
    if (c.state == 1) {
      // The word stays 0x101: adding 0x4000 would ask the accelerator for a linear buffer that
      // this mode lacks.
      EXPECT_EQ(ACCEL8_modes[8].modeWord, 0x101u);
    }
  }
}

// A missing file leaves the state at -1, the same as before any detection, so a later call looks
// for the file again and finds the one written in between.
TEST_F(AccelDetect, MissingFileIsTriedAgainNextTime) {
  std::filesystem::remove(dir_ / "VBEAF.DRV");
  int id = -1;
  EXPECT_EQ(DetectAll(255, &id), 0);
  EXPECT_EQ(ACCEL_detectState, -1);
  WriteDriver();
  EXPECT_EQ(DetectAll(255, &id), 4);
}

TEST_F(AccelDetect, CorruptFileStopsTheProgram) {
  layout_.signature = "VBEAF.DRX";
  WriteDriver();
  int id = -1;
  // The exit happens in a child process, so the test program itself goes on. The exit code and the
  // message on the error output are both checked.
  EXPECT_EXIT(DetectAll(255, &id), ::testing::ExitedWithCode(1), "ACCEL.DRV driver file is corrupted!");
}

// Most rows add one bit to the base attribute 0x0008, which alone gives flags 0x1 | 0x2. For
// example 0x0208 adds 0x0200, and that becomes flag 0x8. The last two rows take their flag from
// the driver's attributes instead of the mode's.
TEST_F(AccelDetect, ModeFlagsFollowTheAttributes) {
  const struct {
    uint16_t attributes;
    uint32_t driverAttributes, flags;
  } cases[] = {
      {0x0008, 0, 0x1 | 0x2},
      {0x0009, 0, 0x1 | 0x2 | 0x2000},
      {0x000A, 0, 0x1 | 0x2 | 0x4000},
      {0x0048, 0, 0x1 | 0x2 | 0x200},
      {0x0208, 0, 0x1 | 0x2 | 0x8},
      {0x0408, 0, 0x1 | 0x2 | 0x4},
      {0x0808, 0, 0x1 | 0x2 | 0x10},
      {0x1008, 0, 0x1 | 0x2 | 0x20},
      {0x0008, 0x4000, 0x1 | 0x2 | 0x80},
      {0x0008, 0x8000, 0x1 | 0x2 | 0x100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    Card({Mode(0x101, 640, 480, 8, c.attributes)});
    layout_.attributes = c.driverAttributes;
    WriteDriver();
    int id = -1;
    ASSERT_EQ(DetectAll(255, &id), 4);
    EXPECT_EQ(GFX_modeTable[19].flags, c.flags);
    // Bit 0x01 of the mode attributes is what gives a second page; the same bit produces flag
    // 0x2000.
    EXPECT_EQ(GFX_modeTable[19].pages, (c.attributes & 1) ? 2 : 1);
  }
}

// ---- the mode set ----

using AccelMode = Accel;

// Follows one display context from the mode set to its destruction. The context, the simulated
// accelerator and the BIOS data must all agree on the mode, and the last context to go must bring
// text mode back.
TEST_F(AccelMode, SetsTheModeOnTheLinearBuffer) {
  GFX_DC* dc = Display(19);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->surface, VRAM());
  EXPECT_EQ(dc->frameBuffer, VRAM());
  EXPECT_TRUE(dc->flags & GFX_flagLinear);
  EXPECT_EQ(dc->maxColor, 255u);  // an 8-bit mode is a palette context
  EXPECT_EQ(Sim().mode->number, 0x101);
  EXPECT_EQ(Sim().numBuffers, 1);
  EXPECT_EQ(dc->kind, uint32_t(GFX_dcDisplay));
  // Every capability of the full driver.
  EXPECT_EQ(dc->flags & 0x7FF0u, 0x7FF0u);
  // Address 0x400 is the BIOS data area. Byte 0x49 holds the current video mode, and bits 0x30 of
  // byte 0x10 hold the initial display type, where 0x20 means 80-column colour. Both are written
  // by the mode set, so programs that ask the BIOS see a graphics mode.
  const uint8_t* bios = pcvideo::Machine().Conventional() + 0x400;
  EXPECT_EQ(bios[0x49], 0x10);
  EXPECT_EQ(bios[0x10] & 0x30, 0x20);
  // The display state behind dc->v carries the routines that the general layer calls for pages and
  // off-screen contexts, so the driver has to enter its own there during the mode set.
  auto* state = static_cast<GFX_displayState*>(dc->v);
  EXPECT_EQ(state->setActivePage, ACCEL_setActivePage);
  EXPECT_EQ(state->makeOffscreenDC, ACCEL_makeOffscreenDC);
  EXPECT_EQ(state->makeLinearOffscreenDC, ACCEL_makeLinearOffscreenDC);
  EXPECT_EQ(static_cast<GFX_displayState*>(dc->v)->paletteChunk, 256u);
  // The last display context gone: the accelerator back in text mode, full screen left.
  GFX_makeCurrentDC(nullptr);
  EXPECT_EQ(GFX_destroyDC(dc), 1);
  EXPECT_EQ(Sim().textModeRestores, 1);
  EXPECT_EQ(Sim().mode, nullptr);
}

// In vx and vy, -1 asks for the mode's own size. Buffer counts below one and virtual sizes smaller
// than the mode are refused. Too many buffers is not an error: asking for 3 where the mode has 2
// gives a single page, maxPage 0, and not two.
TEST_F(AccelMode, RequestsRefusedOrMended) {
  const struct {
    const char* name;
    int buffers, vx, vy;
    bool ok;
    int maxX, maxY;
    uint32_t maxPage;
  } cases[] = {
      {"no buffers", 0, -1, -1, false, 0, 0, 0},
      {"negative buffers", -2, -1, -1, false, 0, 0, 0},
      {"virtual narrower than the mode", 1, 639, 600, false, 0, 0, 0},
      {"virtual lower than the mode", 1, 800, 479, false, 0, 0, 0},
      {"virtual the mode's size", 1, 640, 480, true, 639, 479, 0},
      {"virtual larger", 1, 800, 600, true, 799, 599, 0},
      {"two buffers", 2, -1, -1, true, 639, 479, 1},
      {"more buffers than the mode has", 3, -1, -1, true, 639, 479, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Card(StandardModes());
    GFX_DC* dc = Display(19, c.buffers, c.vx, c.vy);
    EXPECT_EQ(dc != nullptr, c.ok);
    if (!dc) continue;
    EXPECT_EQ(dc->maxX, c.maxX);
    EXPECT_EQ(dc->maxY, c.maxY);
    EXPECT_EQ(dc->maxPage, c.maxPage);
    EXPECT_EQ(dc->startX, 0);
    EXPECT_EQ(dc->startY, 0);
  }
}

// Rates below 60 are raised to 60, so 50 and 40 both become 60, for either driver version. The
// value -1 means that no rate was asked for and must pass through untouched instead of being
// clamped as a small number.
TEST_F(AccelMode, RefreshRateClampedToSixty) {
  const struct {
    uint32_t version;
    int asked, kept;
  } cases[] = {{0x200, 50, 60}, {0x200, -1, -1}, {0x300, 40, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    Card(StandardModes());
    layout_.version = c.version;
    WriteDriver();
    ASSERT_NE(Display(19, 1, -1, -1, c.asked), nullptr);
    EXPECT_EQ(ACCEL_refreshRate, c.kept);
  }
}

// At one byte a pixel, 4000 x 4000 needs 16,000,000 bytes. The refusal comes after the BIOS bytes
// and the video memory have been dealt with, so the error path has to undo each of those steps.
TEST_F(AccelMode, RefusedModePutsBackWhatItChanged) {
  // A virtual screen larger than the card's memory: the accelerator refuses the mode.
  pcvideo::Machine().safeMode = 1;  // the video memory is saved first
  uint8_t* bios = pcvideo::Machine().Conventional() + 0x400;
  // These values differ from what a mode set leaves: bits 0x30 of 0x16 are 0x10 and not 0x20, and
  // mode 0x03 is not 0x10. A forgotten restore would therefore show.
  bios[0x10] = 0x16;
  bios[0x49] = 0x03;
  EXPECT_EQ(Display(19, 1, 4000, 4000), nullptr);
  EXPECT_EQ(bios[0x10], 0x16);
  EXPECT_EQ(bios[0x49], 0x03);
  EXPECT_TRUE(ACCEL_savePath().empty());  // the saved memory went back
  bool textAgain = false;
  // In a BIOS mode call 0x0083, AH is 0 for setting a mode and AL is mode 3 with bit 0x80, which
  // keeps the video memory from being cleared. The call may stand anywhere in the log, hence the
  // search over all entries.
  for (const pcvideo::PMRegisters& r : pcvideo::Machine().int10Log) textAgain |= (r.ax & 0xFFFF) == 0x0083;
  EXPECT_TRUE(textAgain);
}

// With no linear address, the driver builds a virtual linear buffer whose page faults switch
// banks. Drawing code still gets a flat surface, and the flags tell the two kinds of buffer apart.
TEST_F(AccelMode, BankedModeDrawsThroughTheVirtualLinearBuffer) {
  Card({Mode(0x101, 640, 480, 8, 0x0011)}, true);  // banked only
  layout_.linearBasePtr = 0;
  WriteDriver();
  GFX_DC* dc = Display(19);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->surface, VRAM());
  EXPECT_TRUE(dc->flags & GFX_flagVirtualLinear);
  EXPECT_FALSE(dc->flags & GFX_flagLinear);
  ASSERT_FALSE(pcvideo::Machine().vfInits.empty());
  // The stub: 4 fixed bytes, the driver's 11-byte routine without its return, 2 fixed bytes.
  EXPECT_EQ(pcvideo::Machine().vfInits.back().stubLength, 4 + 10 + 2);
  // 0xA0000 is the address of the standard graphics window, through which the banks are seen. The
  // fault handler maps that window behind the flat range.
  EXPECT_EQ(pcvideo::Machine().vfInits.back().windowBase, 0xA0000u);
  EXPECT_EQ(Sim().mode->number, 0x101);
}

// Attribute 0x0059 contains bit 0x40 and 0x0019 does not; that bit and the driver file's entry
// 0x280 are both required. If either is missing, hardwareCursor stays 0 and setCursorPos is not
// the accelerated routine.
TEST_F(AccelMode, HardwareCursorNeedsTheModeAttributeAndTheEntry) {
  const struct {
    uint16_t attributes;
    bool entry, cursor;
  } cases[] = {{0x0059, true, true}, {0x0019, true, false}, {0x0059, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    Card({Mode(0x101, 640, 480, 8, c.attributes)});
    if (!c.entry) Without({0x280});
    GFX_DC* dc = Display(19);
    ASSERT_NE(dc, nullptr);
    auto* state = static_cast<GFX_displayState*>(dc->v);
    EXPECT_EQ(state->hardwareCursor, c.cursor ? 1u : 0u);
    EXPECT_EQ(state->setCursorPos == ACCEL_setCursorPos, c.cursor);
    if (c.cursor) {
      state->setCursorPos(dc, 12, 34);
      EXPECT_EQ(Sim().cursorX, 12);
      EXPECT_EQ(Sim().cursorY, 34);
    }
  }
}

// Stereo takes bit 0x1000 in the mode attributes plus a way to tell the glasses which eye is
// shown. Driver attribute 0x4000 provides a hardware signal and adds flag 8. Without it the blue
// marks are needed, and GFX_blueCodeDisabled 1 bars those, while 0x8000 bars the hardware signal
// as well.
TEST_F(AccelMode, StereoNeedsAModeThatShowsIt) {
  const struct {
    const char* name;
    uint16_t attributes;
    uint32_t driverAttributes;
    int blueCodeDisabled;
    uint32_t stereoFlags;  // 1: refused
  } cases[] = {
      {"mode without stereo", 0x0019, 0x10, 0, 1},
      {"stereo by page flipping", 0x1019, 0x10, 0, 2},
      {"the card signals the eye", 0x1019, 0x4010, 0, 2 | 8},
      {"blue marks barred, no eye signal", 0x1019, 0x10, 1, 1},
      {"blue marks barred, eye signal", 0x1019, 0x4010, 1, 2 | 8},
      {"eye signal barred too", 0x1019, 0x4010, 0x8000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Card({Mode(0x101, 640, 480, 8, c.attributes)});
    layout_.attributes = c.driverAttributes;
    WriteDriver();
    GFX_blueCodeDisabled = c.blueCodeDisabled;
    // The count is taken before the attempt, so a refusal can be shown to come before any mode set
    // call, with the screen left as it was.
    const int sets = Sim().Calls(0x250);
    GFX_DC* dc = Display(19, 1, -1, -1, -1, 1);
    // The setting is global, so it is put back at once, before the continue and the assertions
    // below can leave this round early.
    GFX_blueCodeDisabled = 0;
    if (c.stereoFlags == 1) {
      EXPECT_EQ(dc, nullptr);
      EXPECT_EQ(Sim().Calls(0x250), sets);  // refused before the mode set
      continue;
    }
    ASSERT_NE(dc, nullptr);
    auto* state = static_cast<GFX_displayState*>(dc->v);
    EXPECT_EQ(state->stereoFlags, c.stereoFlags);
    // The mode set only prepares stereo. It begins with startStereo, which switches the
    // accelerator and stereoSync together, and stopStereo takes both back.
    EXPECT_EQ(state->stereoSync, 0u);
    state->startStereo(dc);
    EXPECT_EQ(Sim().stereo, 1);
    EXPECT_EQ(state->stereoSync, 1u);
    state->stopStereo(dc);
    EXPECT_EQ(Sim().stereo, 0);
    EXPECT_EQ(state->stereoSync, 0u);
  }
}

// ---- pages and display start ----

TEST_F(AccelMode, PageAndDisplayStartRules) {
  GFX_DC* dc = Display(19, 2, -1, -1);
  ASSERT_NE(dc, nullptr);
  GFX_DC* d = GFX_recordOf(dc);
  ACCEL_setActivePage(d, 2);  // maxPage + 1: nothing
  EXPECT_EQ(Sim().activePage, 0);
  ACCEL_setActivePage(d, 1);
  EXPECT_EQ(Sim().activePage, 1);
  // Page 1 starts after one full page of 640 * 480 = 307200 bytes. The surface pointer and
  // originOffset must move together, since one serves the processor and the other the accelerator.
  EXPECT_EQ(d->surface, VRAM() + 640 * 480);
  EXPECT_EQ(d->originOffset, 640u * 480u);
  // The range check has to leave bit 0x8000 out: 0x8001 taken as a page number would exceed
  // maxPage and be ignored like page 2 above.
  ACCEL_setActivePage(d, 1 | 0x8000);  // bit 0x8000 passed on
  EXPECT_EQ(Sim().activePage, 1 | 0x8000);
  // Two pages: the flip always waits.
  ACCEL_setVisualPage(d, 1, 0);
  // The flip asked for no wait, yet 1 arrives. With two pages the one just hidden is drawn on
  // next, so drawing before the flip takes effect would be visible.
  EXPECT_EQ(Sim().visiblePage, 1);
  EXPECT_EQ(Sim().visibleWait, 1);
  ACCEL_setVisualPage(d, 5, 0);  // no such page
  EXPECT_EQ(Sim().visiblePage, 1);
  // Not scrolling: the display start does nothing.
  const int starts = Sim().Calls(0x260);
  ACCEL_setDisplayStart(d, 4, 5, 0);
  EXPECT_EQ(Sim().Calls(0x260), starts);
}

// A virtual screen of 800 x 600 leaves room to scroll, so the display start now reaches the
// accelerator. The new position is also kept in the context's record. The wait flag is translated
// for 0, which becomes 1, while 2 goes through as it is.
TEST_F(AccelMode, DisplayStartOfAScrollingScreen) {
  GFX_DC* dc = Display(19, 1, 800, 600);
  ASSERT_NE(dc, nullptr);
  GFX_DC* d = GFX_recordOf(dc);
  ACCEL_setDisplayStart(d, 16, 24, 0);  // wait flag 0 passes 1
  EXPECT_EQ(Sim().startX, 16);
  EXPECT_EQ(Sim().startY, 24);
  EXPECT_EQ(Sim().startWait, 1);
  EXPECT_EQ(d->startX, 16);
  ACCEL_setDisplayStart(d, 0, 0, 2);
  EXPECT_EQ(Sim().startWait, 2);
}

// ---- the vector ----

TEST_F(AccelMode, DirectAccessEntryDecidesTheFallbackKind) {
  // Entries 0x294 and 0x298 turn direct access on and off. Without them the fallbacks can only
  // wait for the accelerator to be idle before the processor touches video memory.
  const struct {
    bool hasAccess;
  } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hasAccess);
    Card(StandardModes());
    if (!c.hasAccess) Without({0x294, 0x298});
    GFX_DC* dc = Display(19);
    ASSERT_NE(dc, nullptr);
    GFX_DC& d = GFX_currentDC;
    VRAM()[10 * 640 + 3] = 77;
    // The mode set may already have used these entries, so the checks below compare differences
    // and not totals.
    const int idle = Sim().idleWaits, enables = Sim().accessEnables, disables = Sim().accessDisables;
    EXPECT_EQ(d.r.dev.getPixel(3, 10), 77u);
    EXPECT_EQ(d.r.dev.getPixel(3, 10), 77u);
    if (c.hasAccess) {
      // Two reads outside a bracket give two enable and disable pairs. The bracket further down
      // adds just one pair for its read and its write together, which brings both differences to
      // 3.
      EXPECT_EQ(Sim().accessEnables - enables, 2);
      EXPECT_EQ(Sim().accessDisables - disables, 2);
      EXPECT_EQ(Sim().idleWaits, idle);
      // Inside a beginPixel bracket: enabled once for the whole run.
      d.r.dev.beginPixel();
      EXPECT_EQ(d.r.dev.getPixel(3, 10), 77u);
      d.r.dev.putPixel(4, 10);
      d.r.dev.endPixel();
      EXPECT_EQ(Sim().accessEnables - enables, 3);
      EXPECT_EQ(Sim().accessDisables - disables, 3);
      EXPECT_EQ(d.r.dev.getPixel, ACCEL_accessGetPixel);
    } else {
      // Each read waits once. The beginPixel call adds a third wait and endPixel adds none, as
      // this kind has nothing to turn off afterwards.
      EXPECT_EQ(Sim().idleWaits - idle, 2);
      EXPECT_EQ(Sim().accessEnables, enables);
      d.r.dev.beginPixel();  // waits for idle
      d.r.dev.endPixel();    // nothing
      EXPECT_EQ(Sim().idleWaits - idle, 3);
      EXPECT_EQ(d.r.dev.getPixel, ACCEL_idleGetPixel);
    }
    // The nesting count rests at -1 and reaches 0 in the outermost bracket. Any other value here
    // would mean an unmatched enable, and later fallbacks would then skip turning access on.
    EXPECT_EQ(GFX_reradoAccessNest, -1);
  }
}

// Attributes 0x0009 lack bit 0x10, so no accelerated routine or fallback may be installed. The
// vector is compared as a whole with one built by the plain setup calls.
TEST_F(AccelMode, ModeWithoutTwoDKeepsThePackedVector) {
  Card({Mode(0x101, 640, 480, 8, 0x0009)});
  // GFX_savedVector is filled when fallbacks are installed, so clearing it first makes a null
  // getPixel afterwards proof that this step was skipped.
  std::memset(&GFX_savedVector, 0, sizeof GFX_savedVector);
  GFX_DC* dc = Display(19);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GFX_savedVector.dev.getPixel, nullptr);  // nothing saved: nothing wrapped
  GFX_DC reference{};
  reference.bitsPerPixel = 8;
  reference.v = dc->v;
  GFX_drvResetVectors(&reference);
  ACCEL8_setupVectors(&reference);
  GFX_renderVector r = GFX_currentDC.r;
  // The palette slot and the active and z groups may differ from the plain setup, so they are
  // copied from the reference before the comparison. The palette routine is then checked by
  // itself, as it is accelerated even without 2D.
  r.dev.realizePalette = reference.r.dev.realizePalette;
  r.active = reference.r.active;
  r.z = reference.r.z;
  EXPECT_EQ(std::memcmp(&r, &reference.r, sizeof r), 0);
  EXPECT_EQ(GFX_currentDC.r.dev.realizePalette, ACCEL_realizePalette);
  EXPECT_EQ(GFX_currentDC.flags & 0x7FF0u, 0u);
  EXPECT_EQ(static_cast<GFX_displayState*>(dc->v)->makeOffscreenDC, nullptr);
}

// Clipped routines are preferred where the driver file has their entries. Removing 0x2F0 and the
// three linear copy entries falls back to the register forms. The drawn cursor relies on the
// clipped mono form and is installed together with it.
TEST_F(AccelMode, ClippedFormsReplaceTheRegisterForms) {
  const struct {
    const char* name;
    std::initializer_list<uint32_t> without;
    bool clippedMono, clippedLin;
  } cases[] = {
      {"both forms", {}, true, true},
      {"register forms only", {0x2F0, 0x304, 0x314, 0x324}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Card(StandardModes());
    Without(c.without);
    ASSERT_NE(Display(19), nullptr);
    const GFX_renderVector& r = GFX_currentDC.r;
    EXPECT_EQ(r.dev.putMonoImage, c.clippedMono ? ACCEL_putMonoImageClipped : ACCEL_putMonoImage);
    EXPECT_EQ(r.more.bitBltLin, c.clippedLin ? ACCEL_bitBltLinClipped : ACCEL_bitBltLin);
    EXPECT_EQ(r.more.transBltLin1, c.clippedLin ? ACCEL_transBltLin1Clipped : ACCEL_transBltLin1);
    EXPECT_EQ(r.more.transBltLin2, c.clippedLin ? ACCEL_transBltLin2Clipped : ACCEL_transBltLin2);
    EXPECT_EQ(r.dev.putCursor == ACCEL_putCursor, c.clippedMono);
  }
}

// Going back to graphics sets the mode while the current vector already holds fallbacks. A
// fallback calls the routine in GFX_savedVector, so saving a fallback there would make it call
// itself without end.
TEST_F(AccelMode, GraphicsAgainNeverWrapsTheFallbacks) {
  ASSERT_NE(Display(19), nullptr);
  GFX_DC* d = &GFX_currentDC;
  VRAM()[2 * 640 + 1] = 9;
  auto* state = static_cast<GFX_displayState*>(d->v);
  ASSERT_EQ(ACCEL_restoreGraphicsMode(d), 1);
  EXPECT_FALSE(ACCEL_isFallback(GFX_savedVector, 9));  // the getPixel slot
  EXPECT_NE(GFX_savedVector.dev.putMonoImage, ACCEL_putMonoImageClipped);
  EXPECT_EQ(d->r.dev.getPixel, ACCEL_accessGetPixel);
  VRAM()[2 * 640 + 1] = 9;  // the mode set cleared the memory
  // The read goes through the fallback into the saved routine, which returns only if the saved
  // slot holds a real drawing routine.
  EXPECT_EQ(d->r.dev.getPixel(1, 2), 9u);
  EXPECT_EQ(state->stereoSync, 0u);
}

// The cursor is drawn at (10, 20), well outside the clip rectangle that starts at (100, 100). The
// routine must therefore change clip, write mode and colour for its own drawing and put all three
// back.
TEST_F(AccelMode, CursorDrawnWithBothMasksOutsideTheClipAndStateKept) {
  GFX_DC* dc = Display(19);
  ASSERT_NE(dc, nullptr);
  GFX_setColor(0x0F);
  GFX_fillRectClipped(0, 0, 640, 480);
  GFX_setClipRect(100, 100, 200, 200);
  GFX_setColor(3);
  GFX_setWriteMode(2);
  // One byte is one row of eight pixels, with the highest bit at the left. A set bit in the AND
  // mask clears its pixel to 0, and a set bit in the XOR mask combines it with the cursor colour:
  // 0x0C marks columns 4 and 5, 0x81 columns 0 and 7.
  const uint8_t andMask[2] = {0xF0, 0x00}, xorMask[2] = {0x0C, 0x81};
  GFX_DC& d = GFX_currentDC;
  const GFX_box clip = d.clipRectDev;
  const uint32_t colorValue = d.colorValue;
  d.r.dev.putCursor(&d, 10, 20, 1, 2, andMask, xorMask, 0x30);
  const auto at = [](int x, int y) { return VRAM()[y * 640 + x]; };
  // Row 0: AND clears the left four, XOR flips columns 4 and 5.
  EXPECT_EQ(at(10, 20), 0x00);
  EXPECT_EQ(at(13, 20), 0x00);
  // Background 0x0F combined with cursor colour 0x30 by exclusive or gives 0x3F. The earlier
  // colour 3 and write mode 2 have no part in it.
  EXPECT_EQ(at(14, 20), 0x3F);
  EXPECT_EQ(at(15, 20), 0x3F);
  EXPECT_EQ(at(16, 20), 0x0F);
  EXPECT_EQ(at(17, 20), 0x0F);
  // Row 1: XOR only at both ends.
  EXPECT_EQ(at(10, 21), 0x3F);
  EXPECT_EQ(at(11, 21), 0x0F);
  EXPECT_EQ(at(17, 21), 0x3F);
  // The context's clip, write mode and colour are as they were.
  EXPECT_EQ(d.clipRectDev.left, clip.left);
  EXPECT_EQ(d.clipRectDev.bottom, clip.bottom);
  EXPECT_EQ(d.writeMode, 2u);
  EXPECT_EQ(d.colorValue, colorValue);
  EXPECT_EQ(GFX_reradoAccessNest, -1);
}

// ---- off-screen contexts ----

TEST_F(AccelMode, OffscreenContextNeedsHardwareCopiesAndMemory) {
  // 1280 x 1024 with 2048-byte rows fills the 2 MB card: no off-screen memory is left.
  pcvideo::AccelSimMode full = Mode(0x107, 1280, 1024, 8);
  // The arithmetic is 2048 * 1024 = 2097152 bytes, exactly 2 MB. At 1280 bytes a row there would
  // be memory left over and the second case would not arise.
  full.bytesPerLine = full.linearBytesPerLine = 2048;
  const struct {
    const char* name;
    std::initializer_list<uint32_t> without;
    bool fullCard;
    int result;
  } cases[] = {
      {"no copy in video memory", {0x2FC}, false, grNoHardwareBlt},
      {"no off-screen memory", {}, true, grNoOffscreenMem},
      {"made", {}, false, grOK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Card({Mode(0x101, 640, 480, 8), full});
    Without(c.without);
    GFX_DC* dc = Display(c.fullCard ? 24 : 19);
    ASSERT_NE(dc, nullptr);
    // The result code is global and is reset first, so that the value checked below comes from
    // this one attempt.
    GFX_resultCode = grOK;
    GFX_DC* off = GFX_createOffscreenDC();
    EXPECT_EQ(off != nullptr, c.result == grOK);
    EXPECT_EQ(GFX_resultCode, c.result);
    if (!off) continue;
    EXPECT_EQ(off->kind, uint32_t(GFX_dcOffscreen));
    EXPECT_EQ(off->surface, VRAM() + ACCEL_driver->offscreenOffset);
    EXPECT_EQ(off->maxX, int(ACCEL_driver->bufferEndX));
    // Both limits are inclusive. The rows are counted from the start of the off-screen area, so
    // the context has its own origin at (0, 0) although its memory lies below the display page.
    EXPECT_EQ(off->maxY, int(ACCEL_driver->offscreenEndY - ACCEL_driver->offscreenStartY));
    // A fill in the off-screen context lands below the display page, through the accelerator.
    GFX_makeCurrentDC(off);
    GFX_setColor(5);
    const int fills = Sim().Calls(0x2D0);
    GFX_fillRectClipped(0, 0, 4, 2);
    EXPECT_EQ(Sim().Calls(0x2D0), fills + 1);
    // The fill's right and bottom edges are exclusive: 0, 0, 4, 2 covers columns 0 to 3 of two
    // rows. Offset 640 + 3 is the last pixel written and 640 + 4 the first one left alone.
    EXPECT_EQ(VRAM()[ACCEL_driver->offscreenOffset + 640 + 3], 5);
    EXPECT_EQ(VRAM()[ACCEL_driver->offscreenOffset + 640 + 4], 0);
    GFX_makeCurrentDC(dc);
  }
}

TEST_F(AccelMode, ClippedCopyOutsideTheClipDrawsNothing) {
  GFX_DC* dc = Display(19);
  ASSERT_NE(dc, nullptr);
  GFX_DC* off = GFX_createLinearOffscreenDC();
  ASSERT_NE(off, nullptr);
  std::memset(VRAM() + ACCEL_driver->offscreenOffset, 7, 640 * 4);
  GFX_setClipRect(100, 100, 200, 200);
  // Counting calls to the clipped copy entry shows that an empty intersection is dropped before
  // the accelerator is asked.
  const int calls = Sim().Calls(0x304);
  GFX_bitBltLinearOffscreen(dc, off, 0, 0, 10, 4, 10, 10);  // wholly above the clip rectangle
  EXPECT_EQ(Sim().Calls(0x304), calls);
  EXPECT_EQ(VRAM()[10 * 640 + 10], 0);
  // Half inside: only the inside part, from the matching source position.
  VRAM()[ACCEL_driver->offscreenOffset + 640 + 5] = 9;
  // The target covers columns 95 to 104 and rows 99 to 102. The clip cuts five columns and one
  // row, so the source must begin at (5, 1), where the 9 was placed, and that pixel lands on (100,
  // 100).
  GFX_bitBltLinearOffscreen(dc, off, 0, 0, 10, 4, 95, 99);
  EXPECT_EQ(Sim().Calls(0x304), calls + 1);
  EXPECT_EQ(VRAM()[100 * 640 + 100], 9);
  EXPECT_EQ(VRAM()[100 * 640 + 99], 0);
  EXPECT_EQ(VRAM()[99 * 640 + 100], 0);
}

TEST_F(AccelMode, CopiesFromLinearOffscreenMemoryInBothForms) {
  // The register forms take the source as rows one after the other and go row by row; the
  // clipped forms take the row length. Both give the same picture.
  const struct {
    const char* name;
    std::initializer_list<uint32_t> without;
  } forms[] = {{"clipped forms", {}}, {"register forms", {0x304, 0x314, 0x324}}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.name);
    Card(StandardModes());
    Without(f.without);
    GFX_DC* dc = Display(19);
    ASSERT_NE(dc, nullptr);
    GFX_DC* off = GFX_createLinearOffscreenDC();
    ASSERT_NE(off, nullptr);
    GFX_makeCurrentDC(dc);
    // Source rows 1 and 2 of the off-screen area, columns 2..5: value, key, value, key.
    uint8_t* source = VRAM() + ACCEL_driver->offscreenOffset;
    for (int row = 1; row <= 2; ++row) {
      // Row 1 holds 11, 99, 21, 99 and row 2 holds 12, 99, 22, 99. As the rows differ, a wrong row
      // step in the register forms would show in the picture.
      const uint8_t values[4] = {uint8_t(10 + row), 99, uint8_t(20 + row), 99};
      std::memcpy(source + row * off->bytesPerLine + 2, values, 4);
    }
    auto at = [](int x, int y) { return VRAM()[y * 640 + x]; };
    // Plain copy.
    GFX_bitBltLinearOffscreen(dc, off, 2, 1, 6, 3, 100, 50);
    // The source rectangle 2, 1, 6, 3 excludes its right and bottom edges, so four columns and two
    // rows are copied. Column 104 is the first one beyond them and stays 0.
    EXPECT_EQ(at(100, 50), 11);
    EXPECT_EQ(at(101, 50), 99);
    EXPECT_EQ(at(102, 51), 22);
    EXPECT_EQ(at(104, 50), 0);
    // Source key 99: those pixels are left as they are.
    std::memset(VRAM() + 60 * 640, 7, 640 * 2);
    // The last argument chooses the key: 0 compares the source pixel and 1, used further down, the
    // pixel already on the screen.
    GFX_transBltLinearOffscreen(dc, off, 2, 1, 6, 3, 100, 60, 99, 0);
    EXPECT_EQ(at(100, 60), 11);
    EXPECT_EQ(at(101, 60), 7);
    EXPECT_EQ(at(103, 61), 7);
    EXPECT_EQ(at(102, 61), 22);
    // Destination key 7: written only where the screen holds 7.
    std::memset(VRAM() + 70 * 640, 7, 640 * 2);
    VRAM()[70 * 640 + 100] = 5;
    GFX_transBltLinearOffscreen(dc, off, 2, 1, 6, 3, 100, 70, 7, 1);
    EXPECT_EQ(at(100, 70), 5);
    // Value 99 is written here although it was skipped before, because with a destination key the
    // source value does not matter. Pixel (100, 70) holds 5 instead of 7 and is kept.
    EXPECT_EQ(at(101, 70), 99);
    EXPECT_EQ(at(100, 71), 12);
  }
}

// ---- palette ----

TEST_F(AccelMode, PaletteChunksWhileWaiting) {
  GFX_DC* dc = Display(19);
  ASSERT_NE(dc, nullptr);
  GFX_DC* d = GFX_recordOf(dc);
  auto* state = static_cast<GFX_displayState*>(d->v);
  uint32_t palette[256];
  // The multiplier gives each index a different entry, so colours sent to the wrong place can be
  // told apart.
  for (int i = 0; i < 256; ++i) palette[i] = uint32_t(i * 0x010203);
  // The chunk limit applies only while waiting. From 10, 246 entries in chunks of 100 go as 10 to
  // 109, 110 to 209 and the remaining 46 from 210; without waiting they go in one call. A range
  // past the end is cut, so 20 entries from 250 become 6, and a count of 0 makes no call.
  const struct {
    uint32_t chunk;
    int start, count, wait;
    std::vector<std::pair<int, int>> calls;  // first, count
  } cases[] = {
      {256, 0, 256, 1, {{0, 256}}},
      {100, 10, 246, 1, {{10, 100}, {110, 100}, {210, 46}}},
      {100, 10, 246, 0, {{10, 246}}},
      {0, 0, 256, 1, {{0, 256}}},  // no limit
      {256, 5, 0, 1, {}},
      {256, 250, 20, 0, {{250, 6}}},
  };
  for (const auto& c : cases) {
    state->paletteChunk = c.chunk;
    Sim().paletteCalls.clear();
    ACCEL_realizePalette(d, palette, c.start, c.count, c.wait);
    std::vector<std::pair<int, int>> got;
    for (const pcvideo::AccelPaletteCall& p : Sim().paletteCalls) got.emplace_back(p.first, p.count);
    EXPECT_EQ(got, c.calls) << c.chunk << " " << c.start << " " << c.count;
  }
  // The palette argument points to entry 0 and not to the first entry asked for, so entry 210 on
  // the card must equal palette[210]. Each entry takes four bytes.
  EXPECT_EQ(std::memcmp(Sim().palette.data() + 4 * 210, palette + 210, 4 * 46), 0);
}

// In a 32-bit mode the cursor colour is split into its channels from the higher byte down:
// 0x00123456 gives 0x12, 0x34 and 0x56, each passed as a separate value.
TEST_F(AccelMode, CursorColourByChannel) {
  ASSERT_NE(Display(79), nullptr);
  ACCEL_setCursorColor(GFX_recordOf(GFX_getCurrentDC()), 0x00123456);
  EXPECT_EQ(Sim().cursorColor[0], 0x12u);
  EXPECT_EQ(Sim().cursorColor[1], 0x34u);
  EXPECT_EQ(Sim().cursorColor[2], 0x56u);
}

}  // namespace

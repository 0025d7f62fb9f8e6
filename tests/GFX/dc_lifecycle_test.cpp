/*
 * Tests how DCs of the memory, display, offscreen and windowed kinds are created, made current,
 * shared and destroyed. The fixture registers recording drivers and starts the library without a
 * display; tests that need one call SelectDisplayMode first. The tests then compare the DC's
 * fields, the library's result code and the counters and call list in Rec(), which show what
 * reached the driver. Much of it rests on two rules: DCs of one driver share a counted state, and
 * drawing works on the copy GFX_currentDC, which is written back when another DC becomes current.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GFX/state.h"
#include "GFX/windows_support.h"
#include "gfx_test_drivers.h"
#include "platform/pcvideo/dib.h"

using namespace gfxtest;

class DCLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLibrary();
    for (const char* name : {"PACK1.DRV", "PACK8.DRV", "PACK16.DRV", "PACK32.DRV"})
      ASSERT_EQ(GFX_registerDriver(name, MemoryDriver(name)), grOK);
    int id = -1, mode = -1;
    ASSERT_EQ(GFX_init(&id, &mode, ""), 0);  // no display driver: the core is up all the same
    // Gives every test a known result code, whatever the start without a display left there.
    GFX_resultCode = grOK;
  }
  void TearDown() override { ResetLibrary(); }

  // Registers the display driver, detects and selects mode 19.
  void SelectDisplayMode() {
    Display().modes = {19};
    ASSERT_EQ(GFX_registerDriver("LINEAR8.DRV", DisplayDriver("LINEAR8.DRV")), grOK);
    // The driver was registered after SetUp had started the library. Leaving and starting again
    // lets detection see it, and GFX_init now returns 1 instead of 0. The registration survives
    // GFX_exit.
    GFX_exit();
    int id = -1, mode = -1;
    ASSERT_EQ(GFX_init(&id, &mode, ""), 1);
    ASSERT_EQ(GFX_changeDisplayMode(mode), 1);
  }
};

TEST_F(DCLifecycle, MemoryDCGetsBoundsStateAndAZeroPalette) {
  // 10 pixels of 8 bits need 10 bytes, and the line is rounded up to a multiple of 4, hence 12
  // bytes per line below.
  GFX_DC* dc = GFX_createMemoryDC(10, 7, 8, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->kind, uint32_t(GFX_dcMemory));
  EXPECT_EQ(dc->bounds.right, 10);
  EXPECT_EQ(dc->bounds.bottom, 7);
  EXPECT_EQ(dc->bytesPerLine, 12);
  ASSERT_NE(dc->surface, nullptr);
  ASSERT_NE(dc->palette, nullptr);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(dc->palette[i], 0u);
  EXPECT_EQ(dc->color, 15u);  // palette index 15 on a palette DC
  EXPECT_EQ(dc->darkColor, 8u);
  EXPECT_EQ(dc->lineStyle, 0xFFFFu);
  EXPECT_EQ(dc->textDirection, 2u);
  EXPECT_EQ(dc->clipEnabled, 1u);
  EXPECT_EQ(dc->clipRectDev.right, 10);
  EXPECT_EQ(dc->clipRectDev.bottom, 7);
  EXPECT_EQ(GFX_getCurrentDC(), nullptr);  // creation leaves the current DC as it was
  EXPECT_TRUE(GFX_isMemoryDC(dc));
  EXPECT_FALSE(GFX_isDisplayDC(dc));
}

TEST_F(DCLifecycle, DepthPicksThePackedRecord) {
  // Depth 15 succeeds although the fixture registers no driver named for it. Depth 4 is a valid
  // depth that lacks its driver, so it gets a different code from 2, 0 and 64, which are no valid
  // depths here.
  struct Case {
    int bits;
    int result;
  } cases[] = {{1, grOK}, {8, grOK}, {15, grOK}, {16, grOK}, {32, grOK},
               {4, grFileNotFound},  // depth known, no record registered
               {2, grInvalidMode}, {0, grInvalidMode}, {64, grInvalidMode}};
  for (const Case& c : cases) {
    GFX_resultCode = grOK;
    GFX_DC* dc = GFX_createMemoryDC(4, 4, c.bits, nullptr);
    EXPECT_EQ(dc != nullptr, c.result == grOK) << c.bits;
    EXPECT_EQ(GFX_result(), c.result) << c.bits;
    // For the refused depths dc is null, which GFX_destroyDC accepts as nothing to do.
    GFX_destroyDC(dc);
  }
}

TEST_F(DCLifecycle, CallersSurfaceIsKept) {
  std::vector<uint8_t> pixels(100 * 3, 0xAB);
  // Lines of 100 bytes for 3 pixels show that the caller's line length is used as given and not
  // worked out from the width. The fill value 0xAB reveals any clearing of the surface.
  GFX_DC* dc = GFX_createMemoryDCExt(3, 3, 8, nullptr, 100, pixels.data(), nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->surface, pixels.data());
  EXPECT_EQ(dc->bytesPerLine, 100);
  EXPECT_EQ(pixels[0], 0xAB);  // not cleared
  EXPECT_EQ(GFX_destroyDC(dc), 1);
}

TEST_F(DCLifecycle, CurrentCopyGoesInAndOut) {
  GFX_DC* a = GFX_createMemoryDC(8, 8, 8, nullptr);
  GFX_DC* b = GFX_createMemoryDC(16, 4, 8, nullptr);
  ASSERT_TRUE(a && b);
  // Each call returns the DC that was current before, so the first one returns null.
  EXPECT_EQ(GFX_makeCurrentDC(a), nullptr);
  EXPECT_TRUE(GFX_isCurrentDC(a));
  EXPECT_EQ(GFX_currentDC.maxX, 7);
  GFX_currentDC.cpX = 5;  // drawing changes only the copy
  EXPECT_EQ(a->cpX, 0);
  EXPECT_EQ(GFX_makeCurrentDC(a), a);  // already current: nothing copied
  EXPECT_EQ(a->cpX, 0);
  EXPECT_EQ(GFX_makeCurrentDC(b), a);  // the copy goes back into a
  EXPECT_EQ(a->cpX, 5);
  EXPECT_EQ(GFX_currentDC.maxX, 15);
  GFX_currentDC.writeMode = 3;
  // Making no DC current also writes the copy back, so b receives the write mode set on the line
  // above.
  EXPECT_EQ(GFX_makeCurrentDC(nullptr), b);
  EXPECT_EQ(b->writeMode, 3u);
  EXPECT_EQ(GFX_getCurrentDC(), nullptr);
  // The address of the copy itself is accepted and returned as it is.
  EXPECT_EQ(GFX_makeCurrentDC(&GFX_currentDC), &GFX_currentDC);
}

TEST_F(DCLifecycle, MakingCurrentReappliesStateThroughTheVectors) {
  GFX_DC* dc = GFX_createMemoryDC(8, 8, 8, nullptr);
  ASSERT_NE(dc, nullptr);
  // The fields are written straight into a DC that is not current, so no library call has acted on
  // them yet. Pen style 3 with a width of 3 (penWidthM1 + 1) must select the wide pixmap row.
  dc->penStyle = 3;
  dc->penWidthM1 = 2;
  // Only this row gets the pattern function, so finding it in r.active proves which row was
  // chosen.
  dc->r.style[GFX_rowWidePixmap].scanLine = GFX_drvPatternScanLine;
  dc->clipRect = {-5, -5, 100, 100};
  GFX_makeCurrentDC(dc);
  EXPECT_EQ(GFX_currentDC.r.active.scanLine, GFX_drvPatternScanLine);  // style row reselected
  EXPECT_EQ(GFX_currentDC.clipRect.left, 0);                           // clip re-limited
  EXPECT_EQ(GFX_currentDC.clipRectDev.right, 8);
}

TEST_F(DCLifecycle, LastDCOfADriverFreesItsSharedState) {
  GFX_DC* a = GFX_createMemoryDC(4, 4, 8, nullptr);
  GFX_DC* b = GFX_createMemoryDC(4, 4, 8, nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->v, b->v);
  // Both DCs use one state object. The first destroy lowers the count to 1 and frees nothing; the
  // second brings it to 0 and frees the state once, while the driver's destroy runs for each DC.
  EXPECT_EQ(a->v->refCount, 2u);
  GFX_makeCurrentDC(b);
  EXPECT_EQ(GFX_destroyDC(b), 1);  // current: made not current first
  EXPECT_EQ(GFX_getCurrentDC(), nullptr);
  EXPECT_EQ(Rec().stateFrees, 0);
  EXPECT_EQ(GFX_destroyDC(a), 1);
  EXPECT_EQ(Rec().stateFrees, 1);
  EXPECT_EQ(Rec().destroys, 2);
}

TEST_F(DCLifecycle, DestroyRefusesWhatNoListHolds) {
  GFX_resultCode = grOK;
  EXPECT_EQ(GFX_destroyDC(nullptr), 1);
  EXPECT_EQ(GFX_resultCode, grOK);
  GFX_DC* dc = GFX_createMemoryDC(4, 4, 8, nullptr);
  // A copy has valid contents but an address the library never handed out. The refusal therefore
  // depends on the address, not on what the DC contains.
  GFX_DC stranger = *dc;
  EXPECT_EQ(GFX_destroyDC(&stranger), 0);
  EXPECT_EQ(GFX_result(), grInvalidDC);
  stranger.kind = 9;
  EXPECT_EQ(GFX_destroyDC(&stranger), 0);
  EXPECT_EQ(GFX_result(), grInvalidDC);
  // The refused calls left the real DC alone, so it can still be destroyed, and the driver's
  // destroy has run just once.
  EXPECT_EQ(GFX_destroyDC(dc), 1);
  EXPECT_EQ(Rec().destroys, 1);
}

TEST_F(DCLifecycle, FailedDriverInitGivesItsStateBack) {
  // The driver fails after its shared state exists, so the core has to free that state once before
  // it reports the failure.
  Rec().failAfterState = true;
  EXPECT_EQ(GFX_createMemoryDC(4, 4, 8, nullptr), nullptr);
  EXPECT_EQ(GFX_result(), grNoMem);  // the core's code replaces the driver's
  EXPECT_EQ(Rec().stateFrees, 1);
  // Clears the counters and the first failure flag, so that the second half counts from zero.
  Rec() = Record{};
  Rec().failInit = true;
  EXPECT_EQ(GFX_createMemoryDC(4, 4, 8, nullptr), nullptr);
  EXPECT_EQ(GFX_result(), grModeNotSupported);  // refused before it set a kind: kind 0 counts
  EXPECT_EQ(Rec().destroys, 0);
}

TEST_F(DCLifecycle, SurfaceFailureFailsTheDC) {
  pcvideo::FailDIBSections(true);
  EXPECT_EQ(GFX_createMemoryDC(4, 4, 8, nullptr), nullptr);
  // Switched off straight after the one call it is meant for, because the switch belongs to the
  // platform layer and not to this DC.
  pcvideo::FailDIBSections(false);
  EXPECT_EQ(GFX_result(), grNoMem);
  EXPECT_EQ(Rec().stateFrees, 1);
}

// A DC the library no longer holds (all go at exit, or it was destroyed already) is refused
// without being read: a gadget that outlives the display may still hand its DC back.
TEST_F(DCLifecycle, DestroyingADCTheLibraryNoLongerHoldsIsRefused) {
  GFX_DC* dc = GFX_createMemoryDC(4, 4, 8, nullptr);
  ASSERT_NE(dc, nullptr);
  // From here on dc serves only as an address to look up; what it pointed to is gone.
  ASSERT_EQ(GFX_destroyDC(dc), 1);
  EXPECT_EQ(GFX_destroyDC(dc), 0);  // twice
  EXPECT_EQ(GFX_result(), grInvalidDC);
  GFX_DC* kept = GFX_createMemoryDC(4, 4, 8, nullptr);
  ASSERT_NE(kept, nullptr);
  GFX_exit();
  EXPECT_EQ(GFX_destroyDC(kept), 0);  // after exit
  EXPECT_EQ(GFX_result(), grInvalidDC);
  EXPECT_EQ(Rec().destroys, 2);  // each driver destroy once
}

TEST_F(DCLifecycle, ExitDestroysEveryDC) {
  ASSERT_NE(GFX_createMemoryDC(4, 4, 8, nullptr), nullptr);
  ASSERT_NE(GFX_createMemoryDC(4, 4, 16, nullptr), nullptr);
  // The two DCs differ in depth but still share one state, so there are two destroys and one free.
  GFX_exit();
  EXPECT_EQ(Rec().destroys, 2);
  EXPECT_EQ(Rec().stateFrees, 1);
  GFX_exit();  // again: harmless
  EXPECT_EQ(Rec().destroys, 2);
}

TEST_F(DCLifecycle, DisplayDCsShareStateAndOnlyTheLastRestoresTextMode) {
  SelectDisplayMode();
  GFX_DC* first = GFX_createPagedDisplayDC(2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::count(Rec().calls.begin(), Rec().calls.end(), "init 3 19"), 1);
  EXPECT_TRUE(GFX_isCurrentDC(first));  // the first display DC becomes current
  // Entry n of the test driver's palette is the grey n, n, n, so entry 200 is 200 times 0x010101.
  EXPECT_EQ(first->palette[200], 200u * 0x010101u);  // the driver's default palette
  GFX_DC* second = GFX_createPagedDisplayDC(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->v, first->v);
  EXPECT_EQ(first->v->refCount, 2u);
  // The state is shared, but each DC has a palette block of its own.
  EXPECT_NE(second->palette, first->palette);
  EXPECT_EQ(GFX_destroyDC(first), 1);
  EXPECT_EQ(Rec().textModeRestores, 0);
  EXPECT_EQ(GFX_destroyDC(second), 1);
  EXPECT_EQ(Rec().textModeRestores, 1);
  EXPECT_EQ(Rec().stateFrees, 1);
  // The order matters: text mode is restored before the driver's destroy for the last DC.
  std::vector<std::string> tail(Rec().calls.end() - 2, Rec().calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"textmode", "destroy"}));
}

TEST_F(DCLifecycle, DefaultPaletteIsLoadedInTheDCsOwnForm) {
  // Palette DCs hold the driver's entries; direct-colour DCs hold each entry packed, so that
  // colour n is the pixel of palette entry n. A 16-colour driver's table has 16 entries only.
  struct Case {
    // For 16 bits the expected entry is the grey packed as 5-6-5. Grey 15 gives 1 << 11 | 3 << 5 |
    // 1 = 2145. The 16-colour case expects 0 in entry 16, beyond the end of the driver's table.
    int bits, entries;
    uint32_t entry15, entry16;
  } cases[] = {
      {8, 256, 15u * 0x010101u, 16u * 0x010101u},
      {4, 16, 15u * 0x010101u, 0},
      {16, 256, (15u >> 3) << 11 | (15u >> 2) << 5 | (15u >> 3), (16u >> 3) << 11 | (16u >> 2) << 5 | (16u >> 3)},
  };
  for (const Case& c : cases) {
    // Each case needs a display driver of another depth, so the library starts afresh, and depth
    // and table size are set before SelectDisplayMode registers the driver.
    ResetLibrary();
    Display().bitsPerPixel = c.bits;
    Display().paletteEntries = c.entries;
    SelectDisplayMode();
    GFX_DC* dc = GFX_createPagedDisplayDC(1);
    ASSERT_NE(dc, nullptr) << c.bits;
    EXPECT_EQ(dc->palette[15], c.entry15) << c.bits;
    EXPECT_EQ(dc->palette[16], c.entry16) << c.bits;
    // The initial colour is 15 in the DC's own form: the index itself on palette DCs, the packed
    // pixel on the 16-bit one.
    EXPECT_EQ(GFX_getColor(), c.bits == 16 ? c.entry15 : 15u) << c.bits;
    GFX_DC* second = GFX_createPagedDisplayDC(1);
    ASSERT_NE(second, nullptr) << c.bits;
    EXPECT_EQ(second->palette[15], c.entry15) << c.bits;
  }
}

TEST_F(DCLifecycle, OnlyTheFirstDisplayDCRealizesTheDefaultPalette) {
  // Further display and offscreen DCs get a palette block of their own; the hardware keeps the
  // colours the application gave it.
  Display().offscreen = true;
  SelectDisplayMode();
  ASSERT_NE(GFX_createPagedDisplayDC(2), nullptr);
  ASSERT_NE(GFX_createPagedDisplayDC(2), nullptr);
  ASSERT_NE(GFX_createOffscreenDC(), nullptr);
  std::vector<std::string> realized;
  for (const std::string& call : Rec().calls)
    if (call.rfind("realize", 0) == 0) realized.push_back(call);
  // Three DCs were created, but the list holds one realize call, covering 256 entries from 0.
  EXPECT_EQ(realized, (std::vector<std::string>{"realize 0 256"}));
}

TEST_F(DCLifecycle, AutoRunValueIsPutBackAfterTheDisplay) {
  // While the display is up the value has bit 0x20 added: 0x91 becomes 0xB1. The second display DC
  // must not save 0xB1 as the old value, or exit would put back the wrong one.
  GFX_writeAutoRunValue(0x91);
  SelectDisplayMode();
  ASSERT_NE(GFX_createPagedDisplayDC(1), nullptr);
  EXPECT_EQ(GFX_readAutoRunValue(), 0xB1u);
  ASSERT_NE(GFX_createPagedDisplayDC(1), nullptr);  // a second display DC changes nothing more
  GFX_exit();
  EXPECT_EQ(GFX_readAutoRunValue(), 0x91u);
  GFX_writeAutoRunValue(0);
}

TEST_F(DCLifecycle, DisplayInitFailureAndModeChanges) {
  SelectDisplayMode();
  // Set after the mode was selected, so it is the creation of the DC that fails. Once cleared, the
  // same call succeeds, which shows that the failure left nothing in the way.
  Rec().failInit = true;
  EXPECT_EQ(GFX_createPagedDisplayDC(1), nullptr);
  EXPECT_EQ(GFX_result(), grModeNotSupported);
  Rec().failInit = false;
  ASSERT_NE(GFX_createPagedDisplayDC(1), nullptr);
  // Selecting a mode again drops the display DCs.
  EXPECT_EQ(GFX_changeDisplayMode(19), 1);
  EXPECT_EQ(Rec().textModeRestores, 1);
  // 86 is accepted but leaves the current mode at 19, while 87 and -3 are out of range and
  // refused.
  EXPECT_EQ(GFX_changeDisplayMode(86), 1);
  EXPECT_EQ(GFX_currentMode, 19);
  EXPECT_EQ(GFX_changeDisplayMode(20), 0);  // no driver serves it
  EXPECT_EQ(GFX_result(), grInvalidMode);
  EXPECT_EQ(GFX_changeDisplayMode(-3), 0);
  EXPECT_EQ(GFX_changeDisplayMode(87), 0);
}

TEST_F(DCLifecycle, OffscreenDCNeedsDriverSupport) {
  SelectDisplayMode();
  // A display DC has to exist first, because without one GFX_createOffscreenDC ends the program.
  // Here the driver has no offscreen support, so the call just fails with a code.
  ASSERT_NE(GFX_createPagedDisplayDC(1), nullptr);
  EXPECT_EQ(GFX_createOffscreenDC(), nullptr);
  EXPECT_EQ(GFX_result(), grModeNotSupported);
}

TEST_F(DCLifecycle, WindowedDCFollowsTheWindow) {
  // The address of a local variable serves as the window handle; the platform layer stores a
  // client size for it.
  int window = 0;
  pcvideo::SetClientSize(&window, 320, 200);
  GFX_DC* a = GFX_createWindowedDC(&window);
  GFX_DC* b = GFX_createWindowedDC(&window);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->kind, uint32_t(GFX_dcWindowed));
  EXPECT_TRUE(GFX_isWindowDIBDC(a));
  EXPECT_EQ(a->maxX, 319);
  EXPECT_EQ(a->maxY, 199);
  EXPECT_EQ(a->bitsPerPixel, 32u);
  EXPECT_EQ(a->maxColor, 0xFFFFFFFFu);
  EXPECT_EQ(a->pixelFormat.redPos, 16u);
  EXPECT_EQ(a->v, b->v);
  EXPECT_EQ(a->v->refCount, 2u);
  EXPECT_NE(a->winDC, nullptr);
  pcvideo::SetClientSize(&window, 100, 50);
  GFX_makeCurrentDC(a);
  // a is current, so the new size is read from GFX_currentDC below. 100 x 50 gives a right bound
  // of 100 and a bottom clip of 50.
  GFX_resizeWindowedDC(a);
  EXPECT_EQ(GFX_currentDC.bounds.right, 100);
  EXPECT_EQ(GFX_currentDC.clipRectDev.bottom, 50);
  EXPECT_EQ(GFX_destroyDC(a), 1);
  EXPECT_EQ(b->v->refCount, 1u);
  EXPECT_EQ(GFX_destroyDC(b), 1);
}

TEST_F(DCLifecycle, SharedZBufferIsBorrowed) {
  GFX_DC* a = GFX_createMemoryDC(8, 8, 8, nullptr);
  GFX_DC* b = GFX_createMemoryDC(8, 8, 8, nullptr);
  ASSERT_TRUE(a && b);
  static uint16_t zbuf[9 * 8];
  // The z-buffer is attached by hand: 16 bits deep and 8 wide. Sharing at the same depth hands a
  // the same pointer and marks it as borrowed.
  b->zBuffer = zbuf;
  b->zBits = 16;
  b->zWidth = 8;
  EXPECT_EQ(GFX_zBeginShared(a, b, 16), 1);
  EXPECT_EQ(a->zBuffer, zbuf);
  EXPECT_EQ(a->zWidth, 8);
  EXPECT_NE(a->flags & GFX_flagZBorrowed, 0u);
  // Another depth: the DC's own z-buffer set-up (none here) decides.
  EXPECT_EQ(GFX_zBeginShared(a, b, 32), 0);
  // The array is static and not the library's to free, so b lets go of it before TearDown destroys
  // the DCs.
  b->zBuffer = nullptr;
}

TEST_F(DCLifecycle, BoundsAreClampedToTheMode) {
  GFX_DC* dc = GFX_createMemoryDC(100, 50, 8, nullptr);
  // Left -10 rises to 0 and bottom 500 drops to 50, the DC's height; 5 and 80 already fit and
  // stay. The viewport follows the new bounds.
  GFX_setDCBounds(dc, -10, 5, 80, 500);
  EXPECT_EQ(dc->bounds.left, 0);
  EXPECT_EQ(dc->bounds.top, 5);
  EXPECT_EQ(dc->bounds.right, 80);
  EXPECT_EQ(dc->bounds.bottom, 50);
  EXPECT_EQ(dc->viewport.top, 5);
}

using DCLifecycleDeath = DCLifecycle;

TEST_F(DCLifecycleDeath, FatalMisuse) {
  // The threadsafe style runs the test again in a new process for each expected exit, so the calls
  // that end the program do not end the test run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(GFX_createOffscreenDC(), ::testing::ExitedWithCode(1),
              "GFX Fatal Error!\nYou must create a Display DC first!");
  GFX_DC* a = GFX_createMemoryDC(8, 8, 8, nullptr);
  // One pixel wider than a, which is enough for the z-buffer sharing to refuse the pair.
  GFX_DC* b = GFX_createMemoryDC(9, 8, 8, nullptr);
  EXPECT_EXIT(GFX_zBeginShared(a, b, 16), ::testing::ExitedWithCode(1),
              "GFX_zBeginShared called for DC's of different dimensions!");
  int window = 0;
  GFX_DC* w = GFX_createWindowedDC(&window);
  EXPECT_EXIT(GFX_zBeginShared(w, a, 16), ::testing::ExitedWithCode(1),
              "GFX_zBeginShared can only be called for MEMORY DC's!");
}

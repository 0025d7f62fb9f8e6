/*
 * Checks the refresh arithmetic for linear VBE modes: the choice of double scanning, the highest
 * refresh a pixel clock allows, and the CRTC block built for a requested rate. Expected figures
 * are mostly recomputed with GTF_calcTimings locked to the pixel clock. Small callbacks replace
 * the closest-clock query, so a test decides which clock is granted or refused.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GFX/drivers/vbe/gtf.h"
#include "GFX/drivers/vbe/linear_refresh.h"

namespace {

GFX_DC ModeDC(int width, int height, uint32_t modeFlags) {
  GFX_DC dc{};
  dc.maxX = width - 1;
  dc.maxY = height - 1;
  dc.modeFlags = modeFlags;
  return dc;
}

int32_t ExactClock(int, uint32_t clock) { return int32_t(clock); }
// Integer division drops the fraction: 31500000 becomes 31000000.
int32_t CoarseClock(int, uint32_t clock) { return int32_t(clock / 1000000 * 1000000); }  // whole MHz
// A negative clock means failure, and LINEAR_computeCRTC must then return false.
int32_t NoClock(int, uint32_t) { return -1; }
int32_t FixedClock(int, uint32_t) { return 25175000; }

}  // namespace

TEST(LinearRefresh, DoubleScanChoice) {
  const struct {
    int w, h;
    uint32_t flags;
    int refresh;
    bool doubled;
  } cases[] = {
      {320, 200, 0x08, 70, true},  {320, 240, 0x08, -1, true}, {512, 384, 0x08, 80, true},
      {512, 384, 0x08, 85, false},  // 512x384 above 80 Hz is shown single-scanned
      {640, 480, 0x08, 60, false}, {320, 400, 0x08, 60, false}, {320, 200, 0x00, 70, false},
  };
  for (const auto& c : cases) {
    GFX_DC dc = ModeDC(c.w, c.h, c.flags);
    EXPECT_EQ(LINEAR_useDoubleScan(&dc, c.refresh), c.doubled) << c.w << "x" << c.h << " at " << c.refresh;
  }
}

TEST(LinearRefresh, MaxRefreshRate) {
  GFX_DC vga = ModeDC(640, 480, 0);
  // 25175000 / (800 * 498) is about 63.19, and the result is truncated to 63.
  EXPECT_EQ(LINEAR_maxRefreshRate(&vga, 25175000, 0), 63);
  GFX_DC small = ModeDC(320, 200, 0x08);  // timed as 400 lines
  GTF_timings t;
  // GTF_calcTimings takes the clock in MHz, while the LINEAR functions take it in Hz.
  GTF_calcTimings(320, 400, 25.175, GTF_lockPF, 0, 0, &t);
  EXPECT_EQ(LINEAR_maxRefreshRate(&small, 25175000, 0), int(t.vFreq));
  EXPECT_EQ(LINEAR_maxRefreshRate(&vga, 0, 0), 0);  // no clock, no rate (and no division by zero)
}

TEST(LinearRefresh, CRTCBlockForRequestedRefresh) {
  const struct {
    const char* name;
    int w, h;
    uint32_t modeFlags;
    int refresh;
    LINEAR_closestClockFunc clock;
    uint8_t flags;
  } cases[] = {
      {"640x480 at 60, any clock", 640, 480, 0, 60, ExactClock, 0x04},
      {"800x600 at 75, whole MHz", 800, 600, 0, 75, CoarseClock, 0x04},
      {"640x350 at 70", 640, 350, 0, 70, CoarseClock, 0x08},
      {"320x200 double-scanned", 320, 200, 0x08, 70, CoarseClock, 0x05},
      {"320x240 double-scanned (480 lines)", 320, 240, 0x08, 60, CoarseClock, 0x05},
      {"640x400", 640, 400, 0, 70, CoarseClock, 0x04},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GFX_DC dc = ModeDC(c.w, c.h, c.modeFlags);
    VBE_CRTCInfo crtc{};
    ASSERT_TRUE(LINEAR_computeCRTC(&dc, 0x101, c.refresh, 0, &crtc, c.clock));
    EXPECT_EQ(crtc.Flags, c.flags);
    // The block holds the timing formula's figures for the clock chosen.
    GTF_timings t;
    // Bit 0 of the flags marks double scanning, so 320x200 has to be timed as 400 lines.
    const int lines = (c.flags & 1) ? c.h * 2 : c.h;
    GTF_calcTimings(c.w, lines, crtc.PixelClock / 1e6, GTF_lockPF, 0, 0, &t);
    EXPECT_EQ(crtc.HorizontalTotal, t.hTotal);
    EXPECT_EQ(crtc.HorizontalSyncStart, t.hSyncStart);
    EXPECT_EQ(crtc.VerticalTotal, t.vTotal);
    EXPECT_EQ(crtc.VerticalSyncEnd, t.vSyncEnd);
    EXPECT_EQ(crtc.RefreshRate, uint16_t(t.vFreq * 100));  // hundredths, truncated
    // Rounding the clock down to whole megahertz lowers the achieved rate as well, so those cases
    // get a wider tolerance than the exact clock.
    EXPECT_NEAR(crtc.RefreshRate / 100.0, c.refresh, c.clock == ExactClock ? 0.2 : 2.0);
  }

  GFX_DC vga = ModeDC(640, 480, 0);
  VBE_CRTCInfo crtc{};
  EXPECT_FALSE(LINEAR_computeCRTC(&vga, 0x101, 60, 0, &crtc, NoClock));  // keep the BIOS timings
  ASSERT_TRUE(LINEAR_computeCRTC(&vga, 0x101, 60, 0, &crtc, FixedClock));
  EXPECT_EQ(crtc.PixelClock, 25175000u);
  EXPECT_EQ(crtc.HorizontalTotal, 800);
  EXPECT_EQ(crtc.VerticalTotal, 498);
  // 25175000 / (800 * 498) * 100 is about 6319.03, stored as 6319.
  EXPECT_EQ(crtc.RefreshRate, 6319);  // 63.19 Hz
}

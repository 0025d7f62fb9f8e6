// The VGA drivers on the simulated machine: detection, mode sets and their register traces,
// pages and display start, retrace waits, the DAC, and the return to text mode.
#include <algorithm>

#include "GFX/pages.h"
#include "GFX/palette.h"
#include "GFX/windows_support.h"
#include "vga_test_support.h"

using namespace vgatest;

namespace {

TEST_F(VGA, SmokeVGAX) {
  GFX_DC* dc = Start(7);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->maxX, 319);
  EXPECT_EQ(M().mode, 0x13);
  EXPECT_FALSE(V().Chained());
}

}  // namespace

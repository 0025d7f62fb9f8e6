// A fixture for the VGA drivers: the simulated PC machine installed as the WinRerado run-time
// and as the processor's I/O bus, the VGA and packed drivers registered, and readers of the
// pictures the drivers leave in the machine's planes.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/vga/vga.h"
#include "GFX/init.h"
#include "GFX/result.h"
#include "GFX/winrerado.h"
#include "gfx_test_drivers.h"
#include "platform/pcvideo/io_bus.h"
#include "platform/pcvideo/pc_machine.h"
#include "simulated_card.h"

namespace vgatest {

inline pcvideo::PCMachine& M() { return pcvideo::Machine(); }
inline pcvideo::VGAHardware& V() { return pcvideo::Machine().vga; }

class VGA : public ::testing::Test {
 protected:
  void SetUp() override {
    gfxtest::ResetLibrary();
    gfxtest::AddSimulatedCardEntries(module_);
    gfxtest::UseWinRerado(&module_);
    M().Reset(pcvideo::VBEConfig{});
    pcvideo::InstallIOBus(&M());
    ASSERT_EQ(GFX_registerPackedDrivers(), grOK);
  }
  void TearDown() override {
    gfxtest::ResetLibrary();
    pcvideo::InstallIOBus(nullptr);
    gfxtest::UseWinRerado(nullptr);
  }

  // Registers the three drivers and starts the library on a GFX mode; the display DC is current.
  GFX_DC* Start(int mode) {
    for (const char* name : {"VGA4.DRV", "VGAX.DRV", "VGA8.DRV"})
      EXPECT_EQ(GFX_registerDriver(name, GFX_compiledDriver(name)), grOK);
    int id = -1, wanted = mode;
    if (GFX_init(&id, &wanted, "") != 1) return nullptr;
    GFX_DC* dc = GFX_createDisplayDC(-1, -1, 1, 0, 0);
    if (dc) GFX_makeCurrentDC(dc);
    return dc;
  }

  // A pixel of the unchained modes at a byte offset of one plane (a page's start).
  static int PixelX(int x, int y, uint32_t pageOffset = 0) {
    return V().planes[size_t(x & 3)][(pageOffset + uint32_t(y) * 80 + uint32_t(x >> 2)) & 0xFFFF];
  }
  // A pixel of the 16-colour modes.
  static int Pixel4(int x, int y, int bytesPerLine, uint32_t pageOffset = 0) {
    const uint32_t at = (pageOffset + uint32_t(y * bytesPerLine) + uint32_t(x >> 3)) & 0xFFFF;
    int v = 0;
    for (int p = 0; p < 4; ++p)
      if (V().planes[size_t(p)][at] & (0x80 >> (x & 7))) v |= 1 << p;
    return v;
  }

  pcvideo::WinReradoModule module_;
};

}  // namespace vgatest

// A fixture for the accelerated drivers: the simulated PC machine installed as WinRerado, the
// simulated accelerator with a card of the test's modes, and a driver file of ours written by
// afmake into the directory that VBEAF_PATH names.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GFX/dc.h"
#include "GFX/drivers/accel/accel_driver.h"
#include "GFX/drivers/accel/accel_memory.h"
#include "GFX/drivers/accel/vbeaf.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/init.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/winrerado.h"
#include "gfx_test_drivers.h"
#include "simulated_card.h"
#include "platform/pcvideo/accel_sim.h"
#include "platform/pcvideo/pc_machine.h"
#include "tools/afmake/afmake.h"

namespace acceltest {

inline pcvideo::AccelSim& Sim() { return pcvideo::Accelerator(); }

// A mode of the simulated card with the channel layout of its depth.
inline pcvideo::AccelSimMode Mode(uint16_t number, uint16_t width, uint16_t height, uint8_t bits,
                                  uint16_t attributes = 0x0019, uint8_t buffers = 2) {
  pcvideo::AccelSimMode m;
  m.number = number;
  m.width = width;
  m.height = height;
  m.bitsPerPixel = bits;
  m.attributes = attributes;
  m.buffers = buffers;
  const uint8_t layouts[4][8] = {{5, 10, 5, 5, 5, 0, 1, 15}, {5, 11, 6, 5, 5, 0, 0, 0}, {8, 16, 8, 8, 8, 0, 0, 0},
                                 {8, 16, 8, 8, 8, 0, 8, 24}};
  const int layout = bits == 15 ? 0 : bits == 16 ? 1 : bits == 24 ? 2 : bits == 32 ? 3 : -1;
  if (layout >= 0)
    for (int i = 0; i < 8; ++i) m.channels[i] = layouts[layout][i];
  return m;
}

// 640 x 480 at each depth, linear, 2D, two buffers.
inline std::vector<pcvideo::AccelSimMode> StandardModes() {
  return {Mode(0x101, 640, 480, 8), Mode(0x110, 640, 480, 15), Mode(0x111, 640, 480, 16),
          Mode(0x112, 640, 480, 24), Mode(0x129, 640, 480, 32)};
}

inline const GFX_driverRecord* const kDrivers[] = {&ACCEL8_driver, &ACCEL16_driver, &ACCEL24_driver,
                                                   &ACCEL32_driver};
constexpr int kAccelSlot8 = 26;  // the driver table's slots of ACCEL8 .. ACCEL32

class Accel : public ::testing::Test {
 protected:
  void SetUp() override {
    gfxtest::ResetLibrary();
    gfxtest::AddSimulatedCardEntries(module_);
    dir_ = std::filesystem::current_path() /
           (std::string("accel_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    setenv("TEMP", dir_.c_str(), 1);
    setenv("VBEAF_PATH", dir_.c_str(), 1);
    std::filesystem::create_directories(dir_ / "c");
    VBEAF_driveRoot = (dir_ / "c").string();  // no driver file on "c:\"
    Card(StandardModes());
  }
  void TearDown() override {
    Forget();
    gfxtest::UseWinRerado(nullptr);
    unsetenv("TEMP");
    unsetenv("VBEAF_PATH");
    VBEAF_driveRoot = "/";
    std::filesystem::remove_all(dir_);
  }

  // Drops the library, the loaded accelerator and what detection decided.
  void Forget() {
    gfxtest::ResetLibrary();
    ACCEL_restoreVideoMemory();
    if (ACCEL_driver) VBEAF_unloadDriver(ACCEL_driver);
    ACCEL_driver = nullptr;
    ACCEL_resetForTests();
    VBEAF_resetForTests();
    GFX_reradoAccessNest = -1;
  }

  // A fresh machine and card with these modes and a driver file naming every routine.
  void Card(const std::vector<pcvideo::AccelSimMode>& modes, bool virtualBuffer = false) {
    Forget();
    pcvideo::VBEConfig vbe;
    vbe.virtualBuffer = virtualBuffer;
    pcvideo::Machine().Reset(vbe);
    pcvideo::Machine().safeMode = 0;  // no video memory saved to a file unless a test asks
    pcvideo::AccelSimConfig config;
    config.modes = modes;
    Sim().Reset(config);
    gfxtest::UseWinRerado(&module_);
    std::vector<uint16_t> numbers;
    for (const pcvideo::AccelSimMode& m : modes) numbers.push_back(m.number);
    layout_ = afmake::FullDriver(numbers);
    WriteDriver();
  }

  void WriteDriver() { ASSERT_TRUE(afmake::WriteFile((dir_ / "VBEAF.DRV").string(), afmake::Build(layout_))); }

  // The driver file without the entries at these header offsets.
  void Without(std::initializer_list<uint32_t> offsets) {
    for (uint32_t o : offsets) layout_.entries.erase(o);
    WriteDriver();
  }

  static void RegisterDrivers() {
    ASSERT_EQ(GFX_registerPackedDrivers(), grOK);
    for (const GFX_driverRecord* d : kDrivers) ASSERT_EQ(GFX_registerDriver(d->fileName, d), grOK);
  }

  // Starts the library in a mode and makes the display DC current.
  GFX_DC* Display(int mode, int buffers = 1, int vx = -1, int vy = -1, int refresh = -1, int stereo = 0) {
    RegisterDrivers();
    int id = -1, m = mode;
    if (!GFX_init(&id, &m, "")) return nullptr;
    GFX_DC* dc = GFX_createDisplayDC(vx, vy, buffers, stereo, refresh);
    if (dc) GFX_makeCurrentDC(dc);
    return dc;
  }

  static uint8_t* VRAM() { return pcvideo::Machine().LinearMemory().data(); }

  pcvideo::WinReradoModule module_;
  std::filesystem::path dir_;
  afmake::DriverLayout layout_;
};

}  // namespace acceltest

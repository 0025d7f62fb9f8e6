// A simulated machine with its accelerator installed as WinRerado's, a drive "c:\" and a
// directory per test case, and afmake files written into them.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GFX/drivers/accel/vbeaf.h"
#include "GFX/render_vector.h"
#include "GFX/winrerado.h"
#include "platform/pcvideo/accel_sim.h"
#include "platform/pcvideo/pc_machine.h"
#include "simulated_card.h"
#include "tools/afmake/afmake.h"

class AccelMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    gfxtest::AddSimulatedCardEntries(module_);
    gfxtest::UseWinRerado(&module_);
    pcvideo::VBEConfig config;
    config.totalMemory64K = 32;  // 2048 KB
    config.linearBase = 0xE0000000;
    pcvideo::Machine().Reset(config);
    pcvideo::AccelSimConfig card;
    pcvideo::AccelSimMode m;
    m.number = 0x101;
    m.width = 640;
    m.height = 480;
    card.modes = {m};
    pcvideo::Accelerator().Reset(card);
    VBEAF_resetForTests();
    // Cases run in parallel from the same directory: each has its own.
    dir_ = std::filesystem::current_path() /
           (std::string("vbeaf_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "c");
    VBEAF_driveRoot = (dir_ / "c").string();
    unsetenv("VBEAF_PATH");
  }
  void TearDown() override {
    gfxtest::UseWinRerado(nullptr);
    VBEAF_resetForTests();
    VBEAF_driveRoot = "/";
    unsetenv("VBEAF_PATH");
    std::filesystem::remove_all(dir_);
  }
  // Writes the bytes as VBEAF.DRV into dir_/sub and returns that directory.
  std::string Put(const std::string& sub, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path d = dir_ / sub;
    std::filesystem::create_directories(d);
    EXPECT_TRUE(afmake::WriteFile((d / "VBEAF.DRV").string(), bytes));
    return d.string();
  }
  // Loads bytes written into the passed directory.
  VBEAF_driverImage* LoadBytes(const std::vector<uint8_t>& bytes) {
    return VBEAF_loadDriver(Put("drv", bytes).c_str());
  }
  pcvideo::WinReradoModule module_;
  std::filesystem::path dir_;
};

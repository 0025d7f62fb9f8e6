#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "GFX/dc.h"
#include "GFX/drivers/accel/accel_driver.h"
#include "GFX/drivers/accel/accel_memory.h"
#include "GFX/drivers/accel/vbeaf.h"
#include "GFX/drivers/vbe/vram_save.h"
#include "vbeaf_test_support.h"

namespace fs = std::filesystem;

namespace {

class AccelVideoMemory : public AccelMachine {
 protected:
  void SetUp() override {
    AccelMachine::SetUp();
    ACCEL_driver = LoadBytes(afmake::Build(afmake::FullDriver()));
    ASSERT_NE(ACCEL_driver, nullptr);
    temp_ = dir_ / "temp";
    fs::create_directories(temp_);
    setenv("TEMP", temp_.c_str(), 1);
    unsetenv("TMP");
    std::vector<uint8_t>& vram = pcvideo::Machine().VideoMemory();
    for (size_t i = 0; i < vram.size(); ++i) vram[i] = uint8_t(i * 29 + (i >> 16));
    original_ = vram;
  }
  void TearDown() override {
    ACCEL_restoreVideoMemory();
    VBEAF_unloadDriver(ACCEL_driver);
    ACCEL_driver = nullptr;
    unsetenv("TEMP");
    AccelMachine::TearDown();
  }
  size_t FilesInTemp() const { return size_t(std::distance(fs::directory_iterator(temp_), fs::directory_iterator())); }
  void Scribble() {
    std::vector<uint8_t>& vram = pcvideo::Machine().VideoMemory();
    std::fill(vram.begin(), vram.end(), 0x5A);
  }
  fs::path temp_;
  std::vector<uint8_t> original_;
};

}  // namespace

// The whole memory goes into one file (2 MB, byte for byte) through mode 0x101 and comes back;
// banked, in 64 pieces of 32 KB through the set-bank entry.
TEST_F(AccelVideoMemory, RoundTripLinearAndBanked) {
  for (int mode : {0x4111, 0x0111}) {
    SCOPED_TRACE(mode);
    pcvideo::AccelSim& card = pcvideo::Accelerator();
    card.paletteCalls.clear();
    const int banks = card.Calls(0x278);
    ACCEL_saveVideoMemory(mode);
    ASSERT_FALSE(ACCEL_savePath().empty());
    EXPECT_EQ(fs::file_size(ACCEL_savePath()), 2048u * 1024);
    EXPECT_EQ(FilesInTemp(), 1u);
    EXPECT_EQ(card.Calls(0x278) - banks, (mode & 0x4000) ? 0 : 64);
    // Mode 0x101 kept its memory; the palette went black in one call.
    ASSERT_NE(card.mode, nullptr);
    EXPECT_EQ(card.mode->number, 0x101);
    ASSERT_EQ(card.paletteCalls.size(), 1u);
    EXPECT_EQ(card.paletteCalls[0].count, 256);
    EXPECT_EQ(card.paletteCalls[0].first, 0);
    EXPECT_EQ(pcvideo::Machine().VideoMemory(), original_);

    Scribble();
    ACCEL_restoreVideoMemory();
    EXPECT_TRUE(ACCEL_savePath().empty());
    EXPECT_EQ(FilesInTemp(), 0u);
    EXPECT_EQ(pcvideo::Machine().VideoMemory(), original_);
  }
}

// A second save before the restore and a restore without a save do nothing; with the safe-mode
// condition clear nothing is saved; a mode that cannot be set saves nothing.
TEST_F(AccelVideoMemory, NothingSavedOrRestored) {
  pcvideo::AccelSim& card = pcvideo::Accelerator();
  ACCEL_restoreVideoMemory();
  EXPECT_EQ(card.Calls(0x250), 0);

  ACCEL_saveVideoMemory(0x4111);
  const std::string path = ACCEL_savePath();
  const int sets = card.Calls(0x250);
  ACCEL_saveVideoMemory(0x4111);
  EXPECT_EQ(ACCEL_savePath(), path);
  EXPECT_EQ(card.Calls(0x250), sets);
  ACCEL_restoreVideoMemory();
  EXPECT_EQ(FilesInTemp(), 0u);

  pcvideo::Machine().safeMode = 0;
  ACCEL_saveVideoMemory(0x4111);
  EXPECT_TRUE(ACCEL_savePath().empty());
  pcvideo::Machine().safeMode = 1;

  pcvideo::AccelSimConfig none;
  card.Reset(none);
  ACCEL_saveVideoMemory(0x4111);
  EXPECT_TRUE(ACCEL_savePath().empty());
  EXPECT_EQ(FilesInTemp(), 0u);
}

// A restore whose mode cannot be set keeps the file and the path for a later one.
TEST_F(AccelVideoMemory, FailedRestoreKeepsTheFile) {
  ACCEL_saveVideoMemory(0x4111);
  const std::string path = ACCEL_savePath();
  ASSERT_FALSE(path.empty());
  const pcvideo::AccelSimConfig card = pcvideo::Accelerator().Config();
  pcvideo::Accelerator().Reset(pcvideo::AccelSimConfig{});
  Scribble();
  ACCEL_restoreVideoMemory();
  EXPECT_EQ(ACCEL_savePath(), path);
  EXPECT_TRUE(fs::exists(path));
  pcvideo::Accelerator().Reset(card);
  ACCEL_restoreVideoMemory();
  EXPECT_EQ(pcvideo::Machine().VideoMemory(), original_);
  EXPECT_FALSE(fs::exists(path));
}

// The directory: TEMP, else TMP; one backslash between it and the name.
TEST_F(AccelVideoMemory, TemporaryDirectoryAndBackslash) {
  unsetenv("TEMP");
  setenv("TMP", (temp_.string() + "\\").c_str(), 1);
  ACCEL_saveVideoMemory(0x4111);
  ASSERT_FALSE(ACCEL_savePath().empty());
  EXPECT_EQ(fs::path(ACCEL_savePath()).parent_path(), temp_);
  EXPECT_EQ(ACCEL_savePath().find("//"), std::string::npos);
  unsetenv("TMP");
  const struct {
    const char *in, *out;
  } cases[] = {{"C:\\TEMP", "C:\\TEMP\\"}, {"C:\\TEMP\\", "C:\\TEMP\\"}, {"", "\\"}};
  for (const auto& c : cases) {
    std::string s = c.in;
    ACCEL_appendBackslash(s);
    EXPECT_EQ(s, c.out);
  }
}

// A short write leaves no file behind and nothing saved.
TEST_F(AccelVideoMemory, ShortFilesLeaveNothingBehind) {
  for (int mode : {0x4111, 0x0111}) {
    EXPECT_EXIT(
        {
          std::signal(SIGXFSZ, SIG_IGN);
          rlimit limit;
          limit.rlim_cur = limit.rlim_max = 100000;
          setrlimit(RLIMIT_FSIZE, &limit);
          ACCEL_saveVideoMemory(mode);
          std::exit(ACCEL_savePath().empty() && FilesInTemp() == 0 ? 0 : 2);
        },
        testing::ExitedWithCode(0), "")
        << mode;
  }
}

// The mode set: -1 in the bytes per line first, the driver's value on success.
TEST_F(AccelVideoMemory, SetMode) {
  int32_t bpl = 0;
  const int crtc = 0;
  EXPECT_TRUE(ACCEL_setMode(0x4101, -1, -1, &bpl, 2, &crtc));
  EXPECT_EQ(bpl, 640);
  EXPECT_EQ(pcvideo::Accelerator().crtcBlocks.back(), &crtc);
  EXPECT_EQ(pcvideo::Accelerator().numBuffers, 2);
  EXPECT_TRUE(ACCEL_setMode(0x4101, 1024, 768, &bpl, 1, nullptr));
  EXPECT_EQ(bpl, 1024);
  bpl = 0;
  EXPECT_FALSE(ACCEL_setMode(0x4105, -1, -1, &bpl, 1, nullptr));  // no such mode
  EXPECT_EQ(bpl, -1);
  EXPECT_FALSE(ACCEL_setMode(0x4101, -1, -1, &bpl, 8, nullptr));  // more buffers than memory
  VBEAF_driverImage* loaded = ACCEL_driver;
  ACCEL_driver = nullptr;
  bpl = 0;
  EXPECT_FALSE(ACCEL_setMode(0x4101, -1, -1, &bpl, 1, nullptr));
  EXPECT_EQ(bpl, -1);
  ACCEL_driver = loaded;
}

// The return to text mode: the saved memory back, the equipment byte for a monochrome screen,
// the accelerator's own text mode, and for a 43- or 50-line screen the 8 x 8 font, with the
// cursor set up again only for 43 lines; then the full screen and the virtual buffer are left.
TEST_F(AccelVideoMemory, RestoreTextMode) {
  const struct {
    uint16_t textMode;
    uint32_t textFont;
    int rowsWith8x8Font;
    bool fontCalls, cursor;
  } cases[] = {{3, 0, 43, false, false}, {7, 0, 43, false, false}, {3, 1, 43, true, true}, {3, 1, 50, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.textMode << " " << c.textFont << " " << c.rowsWith8x8Font);
    pcvideo::PCMachine& m = pcvideo::Machine();
    m.rowsWith8x8Font = c.rowsWith8x8Font;
    m.Conventional()[0x410] = 0x20;
    m.Conventional()[0x487] = 0x60;
    m.int10Log.clear();
    const int exits = m.vfExits, restores = pcvideo::Accelerator().textModeRestores;
    ACCEL_saveVideoMemory(0x4111);
    Scribble();
    ACCEL_displayState state{};
    state.textMode = c.textMode;
    state.textFont = c.textFont;
    auto dc = std::make_unique<GFX_DC>();
    dc->v = &state;
    ACCEL_restoreTextMode(dc.get());
    EXPECT_EQ(m.VideoMemory(), original_);
    EXPECT_TRUE(ACCEL_savePath().empty());
    EXPECT_EQ(m.Conventional()[0x410], c.textMode == 7 ? 0x30 : 0x20);
    EXPECT_EQ(pcvideo::Accelerator().textModeRestores, restores + 1);
    std::vector<uint32_t> calls;
    for (const pcvideo::PMRegisters& r : m.int10Log) calls.push_back(r.ax & 0xFFFF);
    std::vector<uint32_t> want = {0x0003};  // the accelerator's text mode through its callback
    if (c.fontCalls) want.insert(want.end(), {0x1112, 0x1130});
    if (c.cursor) want.push_back(0x0100 | (0x1130 & 0xFF));
    EXPECT_EQ(calls, want);
    EXPECT_EQ(m.Conventional()[0x487], c.cursor ? 0x61 : 0x60);
    if (c.cursor) {
      EXPECT_EQ(m.cursorLines, 0x0607);
    }
    EXPECT_EQ(m.vfExits, exits + 1);
  }
}

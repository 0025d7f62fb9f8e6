/*
 * Checks that video memory survives a trip through a temporary file: a save writes it out, the
 * test overwrites the memory, and a restore must bring back each byte and delete the file. The
 * fixture's Start sets up a simulated 2048 KB card with one 640 x 480 mode, points TEMP at a
 * directory named after the test and fills the memory with a pattern that original_ keeps for
 * comparison. The machine, the environment and the library's current save path are shared by the
 * whole process, so Start comes before a save and TearDown undoes what is left.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/drivers/vbe/vram_save.h"
#include "GFX/render_vector.h"
#include "GFX/windows_support.h"
#include "GFX/winrerado.h"
#include "platform/pcvideo/pc_machine.h"
#include "simulated_card.h"

namespace fs = std::filesystem;

namespace {

class VideoMemorySave : public ::testing::Test {
 protected:
  // May run more than once in a test: it resets the machine, recreates the directory and refills
  // the memory. A linearBase of 0 stands for a card reached through its banked window.
  void Start(uint16_t granularityKB, uint32_t linearBase) {
    gfxtest::AddSimulatedCardEntries(module_);
    gfxtest::UseWinRerado(&module_);
    pcvideo::VBEConfig config;
    config.version = 0x200;
    config.totalMemory64K = 32;  // 2048 KB
    config.windowGranularityKB = granularityKB;
    config.linearBase = linearBase;
    pcvideo::VBEModeConfig m;
    m.number = 0x101;
    m.width = 640;
    m.height = 480;
    m.bytesPerLine = 640;
    config.modes = {m};
    pcvideo::Machine().Reset(config);
    VBE_resetForTests();
    ASSERT_EQ(GFX_loadWinRerado(), 1);
    VBE_init();
    // Cases run in parallel from the same directory: each has its own.
    dir_ = fs::current_path() / (std::string("vram_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    setenv("TEMP", dir_.c_str(), 1);
    unsetenv("TMP");
    Fill();
  }
  // A text screen's worth of distinct bytes over the whole memory.
  void Fill() {
    std::vector<uint8_t>& vram = pcvideo::Machine().VideoMemory();
    // i * 31 alone repeats every 256 bytes, so the 64 KB bank number is added to tell banks apart:
    // offset 0 holds 0, offset 65536 holds 1.
    for (size_t i = 0; i < vram.size(); ++i) vram[i] = uint8_t(i * 31 + (i >> 16));
    original_ = vram;
  }
  size_t FilesInTemp() const { return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }
  // The restore comes first, while the card entries and the directory still exist, to drop a save
  // that a failed assertion left open.
  void TearDown() override {
    LINEAR_restoreVideoMemory();
    VBE_resetForTests();
    gfxtest::UseWinRerado(nullptr);
    unsetenv("TEMP");
    fs::remove_all(dir_);
  }
  pcvideo::WinReradoModule module_;
  fs::path dir_;
  std::vector<uint8_t> original_;
};

}  // namespace

// A backslash already at the end is not doubled, and an empty path still gains one.
TEST(VideoMemorySavePath, AppendBackslash) {
  const struct {
    const char *in, *out;
  } cases[] = {{"C:\\TEMP", "C:\\TEMP\\"}, {"C:\\TEMP\\", "C:\\TEMP\\"}, {"", "\\"}, {"c:", "c:\\"}};
  for (const auto& c : cases) {
    std::string path = c.in;
    LINEAR_appendBackslash(path);
    EXPECT_EQ(path, c.out);
  }
}

TEST_F(VideoMemorySave, RoundTripLinearAndBanked) {
  const struct {
    const char* name;
    uint16_t granularityKB;
    uint32_t linearBase;
    // 0x4111 is mode 0x111 with bit 14 set, which in VBE asks for the linear frame buffer.
    int mode;
  } cases[] = {
      {"linear", 64, 0xE0000000, 0x4111},
      {"banked, 64 KB granularity", 64, 0, 0x111},
      {"banked, 4 KB granularity", 4, 0, 0x111},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.granularityKB, c.linearBase);
    LINEAR_saveVideoMemory(c.mode);
    ASSERT_FALSE(LINEAR_savePath().empty());
    // Copied now because the restore empties LINEAR_savePath, and the second save below is
    // compared with it.
    const fs::path file = LINEAR_savePath();
    EXPECT_EQ(file.parent_path(), dir_);
    ASSERT_EQ(fs::file_size(file), 2048u * 1024);  // 64 pieces of 32 KB when banked
    {
      FILE* f = std::fopen(file.c_str(), "rb");
      std::vector<uint8_t> bytes(2048 * 1024);
      ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
      std::fclose(f);
      EXPECT_TRUE(bytes == original_);
    }
    EXPECT_EQ(pcvideo::Machine().mode, 0x101);  // the raw mode was set without clearing
    EXPECT_TRUE(pcvideo::Machine().VideoMemory() == original_);

    // A graphics mode overwrites the memory; a second save before the restore changes nothing.
    std::fill(pcvideo::Machine().VideoMemory().begin(), pcvideo::Machine().VideoMemory().end(), 0xEE);
    // Had this written the file again, the restore would bring back 0xEE instead of the pattern.
    LINEAR_saveVideoMemory(c.mode);
    EXPECT_EQ(fs::path(LINEAR_savePath()), file);
    LINEAR_restoreVideoMemory();
    EXPECT_TRUE(pcvideo::Machine().VideoMemory() == original_);
    EXPECT_TRUE(LINEAR_savePath().empty());
    EXPECT_EQ(FilesInTemp(), 0u);
  }
}

TEST_F(VideoMemorySave, NothingSavedOrRestored) {
  Start(64, 0xE0000000);
  LINEAR_restoreVideoMemory();  // a restore without a save
  // Still zero, so the empty restore made no counted call.
  EXPECT_EQ(pcvideo::Machine().callCount, 0);

  pcvideo::Machine().safeMode = 0;  // safe mode off: no need to save
  LINEAR_saveVideoMemory(0x4111);
  EXPECT_TRUE(LINEAR_savePath().empty());
  EXPECT_EQ(FilesInTemp(), 0u);

  pcvideo::Machine().safeMode = 1;
  pcvideo::Machine().failNextCall = 2;  // neither its information nor mode 0x101 itself
  LINEAR_saveVideoMemory(0x4111);
  EXPECT_TRUE(LINEAR_savePath().empty());

  setenv("TEMP", (dir_ / "missing").c_str(), 1);  // the file cannot be made
  LINEAR_saveVideoMemory(0x4111);
  EXPECT_TRUE(LINEAR_savePath().empty());
}

TEST_F(VideoMemorySave, TemporaryDirectoryChoice) {
  Start(64, 0xE0000000);
  unsetenv("TEMP");
  setenv("TMP", dir_.c_str(), 1);
  LINEAR_saveVideoMemory(0x4111);
  EXPECT_EQ(fs::path(LINEAR_savePath()).parent_path(), dir_);
  LINEAR_restoreVideoMemory();
  unsetenv("TMP");
  LINEAR_saveVideoMemory(0x4111);
  // With neither variable set the file lands outside dir_, where removing the test's directory
  // would not reach it; the restore has to delete it.
  EXPECT_EQ(fs::path(LINEAR_savePath()).parent_path(), fs::path(P_tmpdir));
  LINEAR_restoreVideoMemory();
  EXPECT_TRUE(LINEAR_savePath().empty());
}

TEST_F(VideoMemorySave, ShortFilesLeaveNothingBehind) {
  // EXPECT_EXIT runs its block in a child process, so the size limit and the ignored signal do not
  // reach the rest of the test. Ignoring SIGXFSZ turns the oversized write into an error instead
  // of ending the process. The limit of 100000 bytes falls inside the fourth 32 KB piece; exit
  // code 2 means a path or a file remained.
  Start(64, 0);
  // A file size limit below the memory size makes the write come up short.
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = 100000;
        setrlimit(RLIMIT_FSIZE, &limit);
        LINEAR_saveVideoMemory(0x111);
        std::exit(LINEAR_savePath().empty() && FilesInTemp() == 0 ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");

  // A file cut short after the save restores nothing and is removed.
  LINEAR_saveVideoMemory(0x111);
  ASSERT_FALSE(LINEAR_savePath().empty());
  fs::resize_file(LINEAR_savePath(), 1000);
  std::fill(pcvideo::Machine().VideoMemory().begin(), pcvideo::Machine().VideoMemory().end(), 0xEE);
  LINEAR_restoreVideoMemory();
  // The pattern has 0 here and 31 at the start of the last KB, so 0xEE in both places shows that
  // not even the 1000 bytes still in the file were copied back.
  EXPECT_EQ(pcvideo::Machine().VideoMemory()[0], 0xEE);
  EXPECT_EQ(pcvideo::Machine().VideoMemory()[2047 * 1024], 0xEE);
  EXPECT_EQ(FilesInTemp(), 0u);
  EXPECT_TRUE(LINEAR_savePath().empty());
}

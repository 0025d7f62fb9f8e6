#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <set>

#include "GFX/drivers/accel/accel_callout.h"
#include "GFX/drivers/accel/vbeaf.h"
#include "vbeaf_test_support.h"

namespace {

using namespace pcvideo::accel_layout;

// A driver whose attribute word marks which copy was loaded.
std::vector<uint8_t> Marked(uint32_t mark) {
  afmake::DriverLayout layout = afmake::FullDriver();
  layout.attributes = mark;
  return afmake::Build(layout);
}

void Set32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

using VbeafLoader = AccelMachine;

}  // namespace

// The three places in order: "c:\", VBEAF_PATH (with or without its backslash), the passed
// directory; the first file found wins.
TEST_F(VbeafLoader, SearchOrder) {
  const struct {
    bool root, env, passed, envBackslash, passNull;
    int32_t status;
    uint32_t mark;
  } cases[] = {
      {true, true, true, false, false, 0, 1},  {false, true, true, false, false, 0, 2},
      {false, true, true, true, false, 0, 2},  {false, false, true, false, false, 0, 3},
      {false, false, false, false, false, 2, 0}, {false, false, false, false, true, 2, 0},
      {false, true, false, true, true, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.root << c.env << c.passed << c.envBackslash << c.passNull);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "c");
    if (c.root) Put("c", Marked(1));
    unsetenv("VBEAF_PATH");
    if (c.env) {
      std::string env = Put("env", Marked(2));
      if (c.envBackslash) env += '\\';
      setenv("VBEAF_PATH", env.c_str(), 1);
    } else {
      std::filesystem::create_directories(dir_ / "env");
    }
    const std::string passed = c.passed ? Put("passed", Marked(3)) : (dir_ / "passed").string();
    VBEAF_driverImage* image = VBEAF_loadDriver(c.passNull ? nullptr : passed.c_str());
    EXPECT_EQ(VBEAF_getLoadStatus(), c.status);
    ASSERT_EQ(image != nullptr, c.status == 0);
    if (image) {
      EXPECT_EQ(image->attributes, c.mark);
    }
    VBEAF_unloadDriver(image);
  }
}

// Only a regular file is a driver: a directory of that name is passed over.
TEST_F(VbeafLoader, DirectoryOfThatNameIsPassedOver) {
  std::filesystem::create_directories(dir_ / "c" / "VBEAF.DRV");
  const std::string passed = Put("passed", Marked(3));
  VBEAF_driverImage* image = VBEAF_loadDriver(passed.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->attributes, 3u);
  VBEAF_unloadDriver(image);
  std::filesystem::create_directories(dir_ / "empty" / "VBEAF.DRV");
  EXPECT_EQ(VBEAF_loadDriver((dir_ / "empty").c_str()), nullptr);
  EXPECT_EQ(VBEAF_getLoadStatus(), 2);
}

// The passed directory may be spelled the DOS way, with backslashes.
TEST_F(VbeafLoader, PassedDirectoryWithBackslashes) {
  Put("sub/drv", Marked(7));
  const std::string dos = std::string(dir_.string()) + "\\sub\\drv";
  VBEAF_driverImage* image = VBEAF_loadDriver(dos.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->attributes, 7u);
  VBEAF_unloadDriver(image);
}

// The signature compares "VBEAF.DRV" and its NUL; what follows the NUL is free.
TEST_F(VbeafLoader, Signature) {
  std::vector<uint8_t> good = Marked(0);
  good[10] = 'x';
  good[11] = 'y';
  VBEAF_driverImage* image = LoadBytes(good);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(VBEAF_getLoadStatus(), 0);
  EXPECT_STREQ(image->signature, "VBEAF.DRV");
  VBEAF_unloadDriver(image);
  for (int i = 0; i < 10; ++i) {
    std::vector<uint8_t> bad = Marked(0);
    bad[i] ^= 0x20;
    EXPECT_EQ(LoadBytes(bad), nullptr) << i;
    EXPECT_EQ(VBEAF_getLoadStatus(), 3) << i;
  }
}

// Below 2.0: selectors, no hardware start. From 2.0: hardware start, no selectors.
TEST_F(VbeafLoader, VersionsDecideSelectorsAndHardwareStart) {
  const struct {
    uint32_t version;
    const char* hardwareStart;
    int32_t status;
    bool selectors;
  } cases[] = {
      {0x1FF, "initHardwareFails", 0, true},
      {0x1FF, "initHardware", 0, true},
      {0x200, "initHardware", 0, false},
      {0x200, "initHardwareFails", 1, false},
      {0x300, "initHardwareFails", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.version << " " << c.hardwareStart);
    VBEAF_resetForTests();
    afmake::DriverLayout layout = afmake::FullDriver();
    layout.version = c.version;
    layout.entries[kInitHardwareOffset] = c.hardwareStart;
    VBEAF_driverImage* image = LoadBytes(afmake::Build(layout));
    EXPECT_EQ(VBEAF_getLoadStatus(), c.status);
    if (c.status != 0) {
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_NE(image, nullptr);
    for (uint32_t s : image->selectors) EXPECT_EQ(s != 0, c.selectors);
    if (c.selectors) {
      // Physical 0 with a 1 MB limit first, then 0x400, 0xA0000, 0xB0000, 0xC0000.
      uint8_t* bios = pcvideo::Machine().SelectorAddress(image->selectors[1], 0x10, 1);
      EXPECT_EQ(bios, pcvideo::Machine().Conventional() + 0x410);
      EXPECT_NE(pcvideo::Machine().SelectorAddress(image->selectors[0], 0xFFFFF, 1), nullptr);
      EXPECT_EQ(pcvideo::Machine().SelectorAddress(image->selectors[4], 0x10000, 1), nullptr);
    }
    EXPECT_EQ(image->int86Callback, &ACCEL_int86Thunk);
    EXPECT_EQ(image->callRealModeCallback, &ACCEL_callRealModeThunk);
    VBEAF_unloadDriver(image);
  }
}

TEST_F(VbeafLoader, DriverStartFailureGivesStatusOne) {
  afmake::DriverLayout layout = afmake::FullDriver();
  layout.entries[kInitDriverOffset] = "initDriverFails";
  EXPECT_EQ(LoadBytes(afmake::Build(layout)), nullptr);
  EXPECT_EQ(VBEAF_getLoadStatus(), 1);
}

// Memory areas: mapped into the machine; none where the base is 0; status 6 where it cannot be.
TEST_F(VbeafLoader, Mappings) {
  const struct {
    uint32_t linearBase, linearSizeKB, ioBase, ioLen;
    int32_t status;
  } cases[] = {
      {0xE0000000, 2048, 0, 0, 0},         // linear buffer and banked window
      {0, 2048, 0, 0, 0},                  // no linear buffer
      {0xE0000000, 2048, 0xA0000, 0x100, 0},  // a register area in conventional memory
      {0xD0000000, 2048, 0, 0, 6},         // no memory answers there
      {0xE0000000, 4096, 0, 0, 6},         // larger than the card's memory
      {0xE0000000, 0, 0, 0, 6},            // a 0 KB buffer has no limit
      {0xE0000000, 2048, 0xF0000000, 0x100, 6},
      {0xE0000000, 2048, 0xA0000, 0, 6},   // a 0-byte area wraps its limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.linearBase << " " << c.linearSizeKB << " " << c.ioBase);
    VBEAF_resetForTests();
    afmake::DriverLayout layout = afmake::FullDriver();
    layout.linearBasePtr = c.linearBase;
    layout.linearSize = c.linearSizeKB;
    layout.ioMemoryBase[0] = c.ioBase;
    layout.ioMemoryLen[0] = c.ioLen;
    VBEAF_driverImage* image = LoadBytes(afmake::Build(layout));
    EXPECT_EQ(VBEAF_getLoadStatus(), c.status);
    if (c.status != 0) {
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->linearMem, c.linearBase ? pcvideo::Machine().LinearMemory().data() : nullptr);
    EXPECT_EQ(image->bankedMem, pcvideo::Machine().Conventional() + 0xA0000);
    EXPECT_EQ(image->ioMemMaps[0], c.ioBase ? pcvideo::Machine().Conventional() + c.ioBase : nullptr);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(image->ioMemMaps[i], nullptr);
    VBEAF_unloadDriver(image);
  }
}

// A second load maps nothing again: a base that could not be mapped is not even tried, and the
// addresses of the first load are written into the new image.
TEST_F(VbeafLoader, SecondLoadReusesMappings) {
  VBEAF_driverImage* first = LoadBytes(Marked(1));
  ASSERT_NE(first, nullptr);
  afmake::DriverLayout layout = afmake::FullDriver();
  layout.linearBasePtr = 0xD0000000;
  layout.bankedBasePtr = 0xF0000000;
  VBEAF_driverImage* second = LoadBytes(afmake::Build(layout));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->linearMem, first->linearMem);
  EXPECT_EQ(second->bankedMem, first->bankedMem);
  EXPECT_NE(second, first);
  VBEAF_unloadDriver(first);
  VBEAF_unloadDriver(second);
}

// The stub: 53 51 8B D0, the routine without its last byte, 59 5B; a routine that cannot fit
// the 100-byte stub, or of length 0, makes the file unusable.
TEST_F(VbeafLoader, BankSwitchStub) {
  const struct {
    size_t length;
    int32_t status;
  } cases[] = {{10, 0}, {1, 0}, {95, 0}, {96, 3}, {1000, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    afmake::DriverLayout layout = afmake::FullDriver();
    layout.bankSwitchCode.resize(c.length);
    for (size_t i = 0; i < c.length; ++i) layout.bankSwitchCode[i] = uint8_t(0x10 + i);
    VBEAF_driverImage* image = LoadBytes(afmake::Build(layout));
    EXPECT_EQ(VBEAF_getLoadStatus(), c.status);
    if (!image) continue;
    int32_t length = 0;
    uint8_t* code = nullptr;
    ASSERT_TRUE(VBEAF_getBankSwitchCode(image, &length, &code));
    EXPECT_EQ(code, VBEAF_bankStub);
    ASSERT_EQ(length, int32_t(c.length + 5));
    std::vector<uint8_t> want = {0x53, 0x51, 0x8B, 0xD0};
    want.insert(want.end(), layout.bankSwitchCode.begin(), layout.bankSwitchCode.end() - 1);
    want.insert(want.end(), {0x59, 0x5B});
    EXPECT_EQ(std::vector<uint8_t>(code, code + length), want);
    VBEAF_unloadDriver(image);
  }
  // Length 0 with code present; and no code at all.
  std::vector<uint8_t> zero = afmake::Build(afmake::FullDriver());
  Set32(zero, kBankSwitchCodeLen, 0);
  EXPECT_EQ(LoadBytes(zero), nullptr);
  EXPECT_EQ(VBEAF_getLoadStatus(), 3);
  afmake::DriverLayout none = afmake::FullDriver();
  none.bankSwitchCode.clear();
  VBEAF_driverImage* image = LoadBytes(afmake::Build(none));
  ASSERT_NE(image, nullptr);
  int32_t length = -1;
  EXPECT_FALSE(VBEAF_getBankSwitchCode(image, &length, nullptr));
  EXPECT_EQ(length, -1);
  VBEAF_unloadDriver(image);
}

// The mode list as the driver's entries will see it.
TEST_F(VbeafLoader, ModeList) {
  VBEAF_driverImage* image = LoadBytes(afmake::Build(afmake::FullDriver({0x101, 0x4103, 0x7FFF})));
  ASSERT_NE(image, nullptr);
  std::vector<uint16_t> modes;
  for (const uint16_t* m = image->availableModes; *m != 0xFFFF; ++m) modes.push_back(*m);
  EXPECT_EQ(modes, (std::vector<uint16_t>{0x101, 0x4103, 0x7FFF}));
  VBEAF_unloadDriver(image);
  // No list: an empty one.
  image = LoadBytes(afmake::Build(afmake::FullDriver({})));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->availableModes[0], 0xFFFF);
  VBEAF_unloadDriver(image);
}

// Entries: present ones resolve to the accelerator's routines, absent ones stay null; a word
// that does not lead to a routine of its own slot makes the file unusable.
TEST_F(VbeafLoader, Entries) {
  afmake::DriverLayout layout = afmake::FullDriver();
  layout.entries.erase(0x2D0);
  layout.entries.erase(0x224);
  VBEAF_driverImage* image = LoadBytes(afmake::Build(layout));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->drawRect, nullptr);
  EXPECT_NE(image->drawScan, nullptr);
  EXPECT_EQ(image->RegisterEntry(0x224), nullptr);
  EXPECT_NE(image->RegisterEntry(0x22C), nullptr);
  EXPECT_EQ(image->RegisterEntry(0x1A0), nullptr);
  EXPECT_NE(image->supplemental, nullptr);
  VBEAF_unloadDriver(image);

  const std::vector<uint8_t> base = afmake::Build(afmake::FullDriver());
  const uint32_t rect = base[0x2D0] | base[0x2D1] << 8;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
  };
  const Case cases[] = {
      {"unknown name", [](auto& b) { afmake::DriverLayout s = afmake::FullDriver(); s.entries[0x2D0] = "paint"; b = afmake::Build(s); }},
      {"another slot's routine", [](auto& b) { afmake::DriverLayout s = afmake::FullDriver(); s.entries[0x2D4] = "drawRect"; b = afmake::Build(s); }},
      {"no driver start", [](auto& b) { afmake::DriverLayout s = afmake::FullDriver(); s.entries.erase(kInitDriverOffset); b = afmake::Build(s); }},
      {"no hardware start at 2.0", [](auto& b) { afmake::DriverLayout s = afmake::FullDriver(); s.entries.erase(kInitHardwareOffset); b = afmake::Build(s); }},
      {"wrong tag", [rect](auto& b) { b[rect] = 'X'; }},
      {"name without its NUL", [rect](auto& b) { std::memset(b.data() + rect + 4, 'a', kEntryRecordNameSize); }},
      {"record in the header", [](auto& b) { Set32(b, 0x2D0, 0x100); }},
      {"record past the end", [](auto& b) { Set32(b, 0x2D0, uint32_t(b.size()) - 8); }},
      {"record far past the end", [](auto& b) { Set32(b, 0x2D0, 0xFFFFFFF0u); }},
      {"mode list past the end", [](auto& b) { Set32(b, kAvailableModes, uint32_t(b.size()) - 1); }},
      {"mode list without its end", [](auto& b) { b.resize(b.size() + 6, 0x11); Set32(b, kAvailableModes, uint32_t(b.size()) - 6); }},
      {"bank code past the end", [](auto& b) { Set32(b, kBankSwitchCode, uint32_t(b.size()) - 4); }},
      {"shorter than the header", [](auto& b) { b.resize(kHeaderSize - 1); }},
      {"empty file", [](auto& b) { b.clear(); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = base;
    c.change(bytes);
    EXPECT_EQ(LoadBytes(bytes), nullptr) << c.what;
    EXPECT_EQ(VBEAF_getLoadStatus(), 3) << c.what;
  }
  // A hand-made context without its start entries is refused too.
  VBEAF_driverImage bare;
  EXPECT_EQ(VBEAF_prepareDriver(&bare), 3);
  EXPECT_EQ(VBEAF_prepareDriver(nullptr), 3);
}

// The loader's steps after the read, on bytes in memory: the checks, the start, the status.
int32_t PrepareBytes(const std::vector<uint8_t>& bytes) {
  auto* image = new VBEAF_driverImage;
  image->image.assign(bytes.begin(), bytes.end());
  image->image.resize(bytes.size() + 16);
  image->fileSize = bytes.size();
  int32_t status = VBEAF_prepareDriver(image);
  if (status == 0 && ACCEL_callInitDriver(image) != 0) status = 1;
  VBEAF_unloadDriver(image);
  return status;
}

// Every truncation of a good file gives status 3; a byte flipped anywhere gives one of the
// loader's statuses and never a read or write outside the image.
TEST_F(VbeafLoader, TruncatedAndFlippedFiles) {
  afmake::DriverLayout layout = afmake::FullDriver({0x101, 0x103});
  layout.ioMemoryBase[1] = 0xA0000;
  layout.ioMemoryLen[1] = 0x1000;
  const std::vector<uint8_t> good = afmake::Build(layout);
  ASSERT_EQ(PrepareBytes(good), 0);
  for (size_t n = 0; n < good.size(); ++n)
    ASSERT_EQ(PrepareBytes(std::vector<uint8_t>(good.begin(), good.begin() + long(n))), 3) << n;
  // The same through the file, at the edges of the header and the file.
  for (size_t n : {size_t(0), size_t(kHeaderSize - 1), size_t(kHeaderSize), good.size() - 1}) {
    EXPECT_EQ(LoadBytes(std::vector<uint8_t>(good.begin(), good.begin() + long(n))), nullptr) << n;
    EXPECT_EQ(VBEAF_getLoadStatus(), 3) << n;
  }
  const std::set<int32_t> statuses = {0, 1, 3, 6};
  for (size_t at = 0; at < good.size(); ++at) {
    for (uint8_t flip : {0x01, 0xA5}) {
      std::vector<uint8_t> bytes = good;
      bytes[at] ^= flip;
      const int32_t status = PrepareBytes(bytes);
      ASSERT_TRUE(statuses.count(status)) << at << " " << status;
    }
  }
}

// A file too large to be a driver is not read into memory.
TEST_F(VbeafLoader, HugeFileIsNoMemory) {
  const std::string d = Put("huge", Marked(0));
  ASSERT_EQ(truncate((d + "/VBEAF.DRV").c_str(), (64L << 20) + 1), 0);
  EXPECT_EQ(VBEAF_loadDriver(d.c_str()), nullptr);
  EXPECT_EQ(VBEAF_getLoadStatus(), 4);
}

// A status stays until the next load.
TEST_F(VbeafLoader, StatusOfTheLastLoad) {
  EXPECT_EQ(VBEAF_loadDriver(nullptr), nullptr);
  EXPECT_EQ(VBEAF_getLoadStatus(), 2);
  VBEAF_driverImage* image = LoadBytes(Marked(0));
  EXPECT_EQ(VBEAF_getLoadStatus(), 0);
  VBEAF_unloadDriver(image);
  VBEAF_unloadDriver(nullptr);
}

#ifdef AFMAKE_PATH
// The writer's command line takes whole hexadecimal numbers in range and refuses the rest with
// a message, writing nothing.
TEST(AfmakeCommandLine, NumbersAreWholeHexInRange) {
  const std::string out = (std::filesystem::current_path() / "afmake_cli.drv").string();
  const struct {
    const char* arguments;
    bool ok;
  } cases[] = {
      {"--mode 101 --version 200 --omit 2D0", true},
      {"--no-linear", true},
      {"--mode zz", false},
      {"--mode 10000", false},
      {"--omit -1", false},
      {"--version 2x0", false},
      {"--mode", false},
      {"--bogus 1", false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(out);
    const std::string command = std::string(AFMAKE_PATH) + " " + out + " " + c.arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status == 0, c.ok) << c.arguments;
    EXPECT_EQ(std::filesystem::exists(out), c.ok) << c.arguments;
  }
  std::filesystem::remove(out);
}
#endif

/*
 * Registers driver records in the slots of the global driver table, lets detection ask them for
 * their modes, and reads the results back through the mode queries. Registration has to come
 * before detection, because detection asks only registered drivers that have a detect entry. The
 * table and the result code outlive a test, so the fixture resets the library before and after
 * each one. The last tests check fixed names, mode ranges and the byte layout of a driver record
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx_test_drivers.h"

using namespace gfxtest;

class DriverTable : public ::testing::Test {
 protected:
  void SetUp() override { ResetLibrary(); }
  void TearDown() override { ResetLibrary(); }
};

TEST_F(DriverTable, RegistrationErrors) {
  GFX_driverRecord badSignature = *MemoryDriver("PACK8.DRV");
  badSignature.signature[0] = 'X';
  GFX_driverRecord unterminated = *MemoryDriver("PACK8.DRV");
  unterminated.signature[17] = '!';  // the signature's zero is part of it
  GFX_driverRecord newer = *MemoryDriver("PACK8.DRV");
  // The header test below expects version 2.0, so this record claims 2.1 and the next one 1.0.
  // Both are refused: the version has to match exactly, not just be recent enough.
  newer.minorVersion = 1;
  GFX_driverRecord older = *MemoryDriver("PACK8.DRV");
  older.majorVersion = 1;
  struct Case {
    const char* name;
    const GFX_driverRecord* record;
    int result;
  } cases[] = {
      {"PACK8.DRV", MemoryDriver("PACK8.DRV"), grOK},
      {"SVGA8.DRV", MemoryDriver("PACK8.DRV"), grInvalidDriver},  // file name differs from the slot
      {"pack8.drv", MemoryDriver("PACK8.DRV"), grInvalidDriverName},  // names compare exactly
      {"NOSUCH.DRV", MemoryDriver("PACK8.DRV"), grInvalidDriverName},
      {"PACK8.DRV", &badSignature, grInvalidDriver},
      {"PACK8.DRV", &unterminated, grInvalidDriver},
      {"PACK8.DRV", &newer, grInvalidVersion},
      {"PACK8.DRV", &older, grInvalidVersion},
      {"PACK8.DRV", nullptr, grFileNotFound},
      {nullptr, MemoryDriver("PACK8.DRV"), grInvalidDriverName},
  };
  for (const Case& c : cases) {
    // The first case fills the PACK8 slot. Without a reset for each case it would still look
    // registered in the cases that must fail.
    GFX_resetDriverTable();
    // A value that no case expects shows that the call sets the result code itself, on success
    // too.
    GFX_resultCode = 12345;
    EXPECT_EQ(GFX_registerDriver(c.name, c.record), c.result) << (c.name ? c.name : "null");
    EXPECT_EQ(GFX_resultCode, c.result);
    bool registered = GFX_driverTable[GFX_slotPack8].registered != 0;
    EXPECT_EQ(registered, c.result == grOK) << (c.name ? c.name : "null");
  }
}

TEST_F(DriverTable, FullTableTakesNoFurtherName) {
  for (const GFX_driverSlot& s : GFX_driverTable) ASSERT_EQ(GFX_registerDriver(s.name, MemoryDriver(s.name)), grOK);
  EXPECT_EQ(GFX_registerDriver("EXTRA.DRV", MemoryDriver("EXTRA.DRV")), grInvalidDriverName);
  for (const GFX_driverSlot& s : GFX_driverTable) {
    EXPECT_NE(s.registered, 0u);
    EXPECT_STREQ(s.record->fileName, s.name);
  }
}

TEST_F(DriverTable, RegisteringTwiceAndReset) {
  const GFX_driverRecord* r = MemoryDriver("PACK24.DRV");
  EXPECT_EQ(GFX_registerDriver("PACK24.DRV", r), grOK);
  EXPECT_EQ(GFX_registerDriver("PACK24.DRV", r), grOK);
  // The slot holds the caller's pointer, not a copy, so a record has to stay alive as long as the
  // table uses it.
  EXPECT_EQ(GFX_driverTable[GFX_slotPack24].record, r);
  GFX_resetDriverTable();
  EXPECT_EQ(GFX_driverTable[GFX_slotPack24].registered, 0u);
  EXPECT_EQ(GFX_driverTable[GFX_slotPack24].record, nullptr);
}

TEST_F(DriverTable, OnlyThePackedMemoryVGALinearAccelFullScreenDIBAndReradoDrawDriversAreCompiledIn) {
  // The return value tells only about the last driver, so an earlier failure would not show here;
  // the loop below checks every slot.
  EXPECT_EQ(GFX_registerPackedDrivers(), grOK);  // the last one, PACK32, is compiled in
  EXPECT_EQ(GFX_registerAllDisplayDrivers(1, 1, 1), grOK);  // the last one, DDRAW32, is compiled in
  for (const GFX_driverSlot& s : GFX_driverTable) {
    const bool packed = &s >= &GFX_driverTable[GFX_slotPack1] && &s <= &GFX_driverTable[GFX_slotPack32];
    const bool dib = std::strncmp(s.name, "FDIB", 4) == 0;
    const bool ddraw = std::strncmp(s.name, "DDRAW", 5) == 0;
    const bool linear = std::strncmp(s.name, "LINEAR", 6) == 0;
    const bool vga = std::strncmp(s.name, "VGA", 3) == 0;
    const bool accel = std::strncmp(s.name, "ACCEL", 5) == 0;
    // The conditional operator binds more loosely than ||, so the whole chain of names picks
    // between 1 and 0.
    EXPECT_EQ(s.registered, packed || dib || ddraw || linear || vga || accel ? 1u : 0u) << s.name;
  }
}

TEST_F(DriverTable, DetectionAsksEveryDetectEntryAndListsModes) {
  // The modes are given out of order on purpose: the list read back below is ascending and ends
  // with 255, which is why four values are copied for three modes.
  Display().modes = {49, 19, 20};
  ASSERT_EQ(GFX_registerDriver("PACK8.DRV", MemoryDriver("PACK8.DRV")), grOK);  // no detect entry
  ASSERT_EQ(GFX_registerDriver("LINEAR8.DRV", DisplayDriver("LINEAR8.DRV")), grOK);
  ASSERT_EQ(GFX_registerDriver("ACCEL8.DRV", DisplayDriver("ACCEL8.DRV")), grOK);
  int id = -1, mode = -1;
  GFX_detectDrivers(&id, &mode);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(mode, 49);
  EXPECT_EQ(Rec().calls, (std::vector<std::string>{"detect 22", "detect 26"}));
  // The later driver overwrote the entries of the earlier one.
  EXPECT_EQ(GFX_modeTable[19].driverSlot, 26);
  EXPECT_EQ(GFX_availablePages(19), 2);
  EXPECT_EQ(GFX_modeFlags(49), 0x400u);
  const uint8_t* list = GFX_availableModes();
  EXPECT_EQ(std::vector<int>(list, list + 4), (std::vector<int>{19, 20, 49, 255}));
  EXPECT_STREQ(GFX_modeDriverName(19), "ACCEL8.DRV");
  EXPECT_STREQ(GFX_modeDriverName(21), "Invalid graphics mode");
}

TEST_F(DriverTable, DetectionKeepsCallersModeAndResetsTable) {
  Display().modes = {19};
  ASSERT_EQ(GFX_registerDriver("LINEAR8.DRV", DisplayDriver("LINEAR8.DRV")), grOK);
  int id = 255, mode = 40;
  GFX_detectDrivers(&id, &mode);
  EXPECT_EQ(mode, 40);
  // Nothing found the next time: the caller's id becomes 0, the mode stays, the table is empty.
  Display().present = false;
  id = -1;
  mode = -1;
  GFX_detectDrivers(&id, &mode);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(mode, -1);
  // The first detection had filled entry 19. Finding it empty shows that each detection starts
  // from a cleared table and does not add to the old one.
  EXPECT_EQ(GFX_modeTable[19].driverSlot, GFX_noDriver);
  EXPECT_EQ(GFX_availableModes()[0], 255);
}

TEST_F(DriverTable, WantedIdBelowTheDriversIsNotServed) {
  Display().modes = {19};
  ASSERT_EQ(GFX_registerDriver("LINEAR8.DRV", DisplayDriver("LINEAR8.DRV")), grOK);
  // The id is read as well as written. The display is present and offers mode 19, so it is the 2
  // asked for that turns the result into 0, the same value as when nothing is found.
  int id = 2, mode = -1;
  GFX_detectDrivers(&id, &mode);
  EXPECT_EQ(id, 0);
}

TEST_F(DriverTable, DriverNameWithoutItsZero) {
  Display().modes = {19};
  GFX_driverRecord r = *DisplayDriver("LINEAR8.DRV");
  // The name field runs from offset 31 to 44, so these 13 letters fill it and leave no room for a
  // zero. The name must still come back without the banner bytes that follow, so the reader has to
  // stop at 13.
  std::memcpy(r.driverName, "ABCDEFGHIJKLM", 13);
  ASSERT_EQ(GFX_registerDriver("LINEAR8.DRV", &r), grOK);
  int id = -1, mode = -1;
  GFX_detectDrivers(&id, &mode);
  EXPECT_STREQ(GFX_modeDriverName(19), "ABCDEFGHIJKLM");
}

TEST_F(DriverTable, OnlyPackedDriversDetectNothing) {
  ASSERT_EQ(GFX_registerDriver("PACK8.DRV", MemoryDriver("PACK8.DRV")), grOK);
  int id = -1, mode = -1;
  GFX_detectDrivers(&id, &mode);
  EXPECT_EQ(id, 0);
}

TEST(ModeNames, NamesResolutionsAndRanges) {
  struct Case {
    int mode;
    const char* name;
    int width, height, bits;
  } cases[] = {
      {0, "320 x 200 VGA 16 color", 320, 200, 4},
      {4, "640 x 480 VGA 16 color", 640, 480, 4},
      {5, "800 x 600 SVGA 16 color", 800, 600, 4},
      {9, "320 x 480 VGAX 256 color", 320, 480, 8},
      {10, "320 x 200 VGA 256 color", 320, 200, 8},
      {19, "640 x 480 SVGA 256 color", 640, 480, 8},
      {25, "1600 x 1200 SVGA 256 color", 1600, 1200, 8},
      {26, "320 x 200 SVGA 32k color", 320, 200, 15},
      {49, "640 x 480 SVGA 64k color", 640, 480, 16},
      {60, "400 x 300 SVGA 16m color", 400, 300, 24},
      {85, "1600 x 1200 SVGA 4G color", 1600, 1200, 32},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(GFX_modeName(c.mode), c.name);
    // Zeroed for each case, so that values left from the one before cannot pass.
    int w = 0, h = 0, b = 0;
    EXPECT_EQ(GFX_modeResolution(c.mode, &w, &h, &b), 1);
    EXPECT_EQ(w, c.width) << c.mode;
    EXPECT_EQ(h, c.height) << c.mode;
    EXPECT_EQ(b, c.bits) << c.mode;
  }
  // Mode 86 is still in range and has an empty name; 87 is the first number refused.
  EXPECT_STREQ(GFX_modeName(86), "");
  EXPECT_STREQ(GFX_modeName(87), "Invalid graphics mode");
  EXPECT_STREQ(GFX_modeName(-1), "Invalid graphics mode");
  int w = 0;
  EXPECT_EQ(GFX_modeResolution(87, &w, nullptr, nullptr), 0);
  EXPECT_EQ(GFX_modeResolution(-1, &w, nullptr, nullptr), 0);
  // Out of range, the page count is -1 but the flags below are 0, so flags of 0 do not prove that
  // a mode exists.
  EXPECT_EQ(GFX_availablePages(-1), -1);
  EXPECT_EQ(GFX_availablePages(87), -1);
  EXPECT_EQ(GFX_modeFlags(87), 0u);
  EXPECT_STREQ(GFX_modeDriverName(87), "Invalid graphics mode");
}

TEST(DriverNames, TableAndUserDrivers) {
  EXPECT_STREQ(GFX_driverName(0), "NONE");
  EXPECT_STREQ(GFX_driverName(6), "Unaccelerated ReradoDraw");
  EXPECT_STREQ(GFX_driverName(11), "GFX hardware OpenGL driver");
  EXPECT_STREQ(GFX_driverName(12), "User graphics driver");
  EXPECT_STREQ(GFX_driverName(-1), "User graphics driver");
}

TEST(DriverHeader, LaidOutAsTheCoreReadsIt) {
  GFX_driverRecord r = GFX_makeDriverHeader("WINDC.DRV", "WINDC.DRV", 0, nullptr, nullptr);
  // The fields follow each other without padding: 18 bytes of signature, 13 of file name, 13 of
  // driver name and 95 of banner give 139, then come two version bytes and the id at 141. Changing
  // a field's size moves all those after it.
  EXPECT_EQ(offsetof(GFX_driverRecord, fileName), 18u);
  EXPECT_EQ(offsetof(GFX_driverRecord, driverName), 31u);
  EXPECT_EQ(offsetof(GFX_driverRecord, banner), 44u);
  EXPECT_EQ(offsetof(GFX_driverRecord, majorVersion), 139u);
  EXPECT_EQ(offsetof(GFX_driverRecord, driverId), 141u);
  EXPECT_EQ(std::memcmp(r.signature, "VuroVozaz Driver:", 18), 0);
  EXPECT_EQ(std::string(r.banner).substr(0, 31), "\r\n\r\nVersion 2.0 - Dec 24 1997\r\n");
  EXPECT_EQ(r.majorVersion, 2);
  EXPECT_EQ(r.minorVersion, 0);
}

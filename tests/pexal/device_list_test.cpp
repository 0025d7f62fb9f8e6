// The device survey over scripted answers of the software ReradoDraw (its configuration and
// one failing call at a time) and stand-in Glide run-times; the ReradoX error texts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pexal/dd_error_text.h"
#include "pexal/device_list.h"
#include "platform/rerado/config.h"
#include "test_support.h"

namespace {

using platform::rerado::ReradoCall;

// Two drivers: the primary display without 3D hardware, then a 3D card with three modes.
platform::rerado::ReradoConfig TwoDrivers() {
  platform::rerado::ReradoConfig c = platform::rerado::DefaultConfig();
  c.devices = {{"display", "Primary display", false}, {"card", "Walker 3D card", true}};
  c.modes = {{640, 480, 8}, {800, 600, 16}, {1024, 768, 32}};
  return c;
}

// Each case in a child process: a Glide run-time once loaded stays loaded for the process.
template <class Body>
void InChild(Body body) {
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    body();
    std::fflush(nullptr);
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's failures are printed above";
}

class DeviceSurvey : public ::testing::Test {
 protected:
  testsupport::TempDir dir_{true};  // no Glide run-time here unless a case puts one
  void SetUp() override {
    DeviceList.clear();
    platform::rerado::ResetConfig();
  }
  void TearDown() override {
    DeviceList.clear();
    platform::rerado::ResetConfig();
  }
};

TEST_F(DeviceSurvey, DriversInOrderWithModesOnlyFor3DHardware) {
  platform::rerado::SetConfig(TwoDrivers());
  char error[256] = "untouched";
  ASSERT_TRUE(Enumerate3DDevices(error));
  EXPECT_STREQ(error, "untouched");
  ASSERT_EQ(DeviceList.size(), 2u);
  const DeviceRecord& primary = DeviceList[0];
  EXPECT_EQ(primary.name, "Primary display");
  EXPECT_FALSE(primary.hasGuid);
  EXPECT_FALSE(primary.is3D);
  EXPECT_TRUE(primary.modes.empty());
  EXPECT_EQ(primary.hardwareCaps.dwSize, sizeof(DDCAPS));
  const DeviceRecord& card = DeviceList[1];
  EXPECT_TRUE(card.hasGuid);
  EXPECT_TRUE(card.is3D);
  EXPECT_TRUE(card.hardwareCaps.dwCaps & DDCAPS_3D);
  ASSERT_EQ(card.modes.size(), 3u);
  EXPECT_EQ(card.modes[1].name, "800x600 16bit color");
  EXPECT_EQ(card.modes[2].bitsPerPixel, 32);
  for (const DeviceRecord& r : DeviceList) {
    EXPECT_EQ(r.reradoDraw, nullptr) << "interfaces live only while a device is examined";
    EXPECT_EQ(r.rerado3D, nullptr);
  }
  EXPECT_EQ(FindDevice("Walker 3D card"), &DeviceList[1]);
  EXPECT_EQ(FindDevice("walker 3d card"), nullptr) << "names compare exactly";
  EXPECT_EQ(DeviceIndexOf("Walker 3D card"), 1);
  EXPECT_EQ(DeviceIndexOf("Unknown"), 0) << "an unknown name is the first record";
  EXPECT_EQ(DeviceIndexOf(nullptr), 0);
}

TEST_F(DeviceSurvey, OnlyDriverWithout3DCaps) {
  platform::rerado::ReradoConfig c = platform::rerado::DefaultConfig();
  c.devices = {{"display", "Primary display", false}};
  platform::rerado::SetConfig(c);
  char error[256] = "";
  ASSERT_TRUE(Enumerate3DDevices(error));
  ASSERT_EQ(DeviceList.size(), 1u);
  EXPECT_FALSE(DeviceList[0].is3D);
  EXPECT_TRUE(DeviceList[0].modes.empty());
}

// The software display serves the Rerado3D devices, so the survey offers it for that path, with
// the 16-bit modes the video panel shows.
TEST_F(DeviceSurvey, TheDefaultDisplayIsOfferedForRerado3D) {
  char error[256] = "";
  ASSERT_TRUE(Enumerate3DDevices(error));
  ASSERT_GE(DeviceList.size(), 1u);
  const DeviceRecord& display = DeviceList[0];
  EXPECT_FALSE(display.hasGuid);
  EXPECT_TRUE(display.is3D);
  bool has640x480x16 = false;
  for (const DisplayMode& m : display.modes) has640x480x16 |= m.name == "640x480 16bit color";
  EXPECT_TRUE(has640x480x16);
}

TEST_F(DeviceSurvey, AFailureAtEachCallStopsWithItsText) {
  struct Case {
    ReradoCall call;
    HRESULT code;
    size_t records;  // records left in the list
    const char* text;
  } cases[] = {
      {ReradoCall::Enumerate, DDERR_GENERIC, 0, "Generic failure."},
      {ReradoCall::Create, DDERR_OUTOFMEMORY, 2, "ReradoDraw does not have enough memory to perform the operation."},
      {ReradoCall::EnumDisplayModes, DDERR_INVALIDPARAMS, 2,
       "One or more of the parameters passed to the function are incorrect."},
      {ReradoCall::QueryInterface, DDERR_NOINTERFACE, 2, "Unrecognized ReradoX error=80004002"},
      {ReradoCall::EnumDevices, D3DERR_BADMAJORVERSION, 2, "D3DERR_BADMAJORVERSION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DeviceList.clear();
    platform::rerado::SetConfig(TwoDrivers());
    platform::rerado::FailNextCall(c.call, c.code);
    char error[256] = "";
    EXPECT_FALSE(Enumerate3DDevices(error));
    EXPECT_STREQ(error, c.text);
    EXPECT_EQ(DeviceList.size(), c.records);
    for (const DeviceRecord& r : DeviceList) {
      EXPECT_EQ(r.reradoDraw, nullptr);
      EXPECT_EQ(r.rerado3D, nullptr);
    }
  }
  // GetCaps' result is not looked at: a failing GetCaps leaves the primary driver without 3D.
  DeviceList.clear();
  platform::rerado::SetConfig(TwoDrivers());
  platform::rerado::FailNextCall(ReradoCall::GetCaps, DDERR_GENERIC);
  char error[256] = "";
  EXPECT_TRUE(Enumerate3DDevices(error));
  EXPECT_EQ(DeviceList.size(), 2u);
}

TEST_F(DeviceSurvey, GlideThreeIsTriedBeforeGlideTwo) {
  struct Case {
    const char* glide3;  // built stand-in put under "glide3x.dll", or null
    const char* glide2;
    const char* entry;  // the Glide record's name, or null for none
  } cases[] = {
      {nullptr, nullptr, nullptr},
      {GLIDE3_STUB, GLIDE2_STUB, "Glide 3.0"},
      {nullptr, GLIDE2_STUB, "Glide 2.0"},
      {GLIDE3_STUB_NO_LAYOUT, GLIDE2_STUB, "Glide 2.0"},  // an incomplete Glide 3 does not count
      {GLIDE3_STUB_NO_LAYOUT, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry ? c.entry : "none");
    InChild([&] {
      testsupport::TempDir here(true);
      if (c.glide3) std::filesystem::copy_file(c.glide3, here.file("glide3x.dll"));
      if (c.glide2) std::filesystem::copy_file(c.glide2, here.file("glide2x.dll"));
      // The card first: the Glide entry copies the first record's modes.
      platform::rerado::ReradoConfig config = TwoDrivers();
      std::swap(config.devices[0], config.devices[1]);
      platform::rerado::SetConfig(config);
      char error[256] = "";
      ASSERT_TRUE(Enumerate3DDevices(error));
      if (!c.entry) {
        EXPECT_EQ(DeviceList.size(), 2u);
        return;
      }
      ASSERT_EQ(DeviceList.size(), 3u);
      const DeviceRecord& glide = DeviceList.back();
      EXPECT_EQ(glide.name, c.entry);
      EXPECT_TRUE(glide.is3D);
      EXPECT_FALSE(glide.hasGuid);
      ASSERT_EQ(glide.modes.size(), DeviceList[0].modes.size());
      EXPECT_EQ(glide.modes[0].name, DeviceList[0].modes[0].name);
    });
  }
}

TEST(DDErrorTextTest, RowsAndUnknownCodes) {
  EXPECT_EQ(DDErrorRowCount(), 118);
  struct Case {
    uint32_t code;
    const char* text;
  } cases[] = {
      {0, "No error."},
      {0x80004001u, "Action not supported."},
      {0x88760005u, "This object is already initialized."},
      {0x88760078u, "ReradoDraw does not support the requested mode."},
      {0x887600AAu, "There is no 3D present."},
      {0x887600B4u,
       "Operation could not be carried out because there is no alpha accleration hardware present or available."},
      {0x8876017Cu, "ReradoDraw does not have enough memory to perform the operation."},
      {0x88760180u, "Can only have ony color key active at one time for overlays."},
      {0x887601C2u,
       "Access to this surface is being refused because the surface memory is gone. The ReradoDrawSurface object "
       "representing this surface should have Restore called on it."},
      {0x8876021Cu,
       "Informs ReradoDraw that the previous Blt which is transfering information to or from this Surface is "
       "incomplete."},
      {0x887602BCu, "D3DERR_BADMAJORVERSION"},
      {0x887602D7u, "D3DERR_TEXTURELOCKED"},
      {0x887602EAu, "D3DERR_ZBUFF_NEEDS_VIDEOMEMORY"},
      {0x887602EEu, "D3DERR_LIGHT_SET_FAILED"},
  };
  for (const Case& c : cases) EXPECT_STREQ(DDErrorText(HRESULT(c.code)), c.text) << std::hex << c.code;
  // Unknown codes: upper-case hexadecimal without leading zeros, in one buffer that the next
  // unknown code overwrites.
  const char* first = DDErrorText(0x1A);
  EXPECT_STREQ(first, "Unrecognized ReradoX error=1A");
  EXPECT_STREQ(DDErrorText(HRESULT(0x8876FFFFu)), "Unrecognized ReradoX error=8876FFFF");
  EXPECT_STREQ(first, "Unrecognized ReradoX error=8876FFFF");
  // Every row's code is distinct, every text non-empty, and each platform failure has a row.
  for (int i = 0; i < DDErrorRowCount(); ++i) {
    EXPECT_GT(std::string(DDErrorRowAt(i).text).size(), 0u);
    for (int j = 0; j < i; ++j) EXPECT_NE(DDErrorRowAt(i).code, DDErrorRowAt(j).code) << i << " " << j;
  }
  for (HRESULT code : {DDERR_OUTOFVIDEOMEMORY, DDERR_SURFACELOST, DDERR_SURFACEBUSY, DDERR_INVALIDMODE,
                       DDERR_NOTFOUND, DDERR_UNSUPPORTED, D3DERR_TEXTURE_LOAD_FAILED})
    EXPECT_EQ(std::string(DDErrorText(code)).find("Unrecognized"), std::string::npos) << std::hex << code;
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "GFX/drivers/accel/accel_callout.h"
#include "GFX/drivers/accel/vbeaf.h"
#include "vbeaf_test_support.h"

namespace {

using namespace pcvideo::accel_layout;

class AccelCallOut : public AccelMachine {
 protected:
  // A driver whose register entries all record what they get.
  VBEAF_driverImage* LoadRecording(uint32_t version = 0x200) {
    afmake::DriverLayout layout = afmake::FullDriver();
    layout.version = version;
    for (uint32_t offset = kFirstRegisterEntry; offset <= kLastRegisterEntry; offset += 4) layout.entries[offset] = "regRecord";
    VBEAF_driverImage* image = LoadBytes(afmake::Build(layout));
    EXPECT_NE(image, nullptr);
    return image;
  }
};

}  // namespace

// Each call-out reaches its own entry with the registers of its row; the result is the entry's
// EAX (the recording routine turns its bits over).
TEST_F(AccelCallOut, RegistersOfEachRow) {
  VBEAF_driverImage* c = LoadRecording();
  ASSERT_NE(c, nullptr);
  const ACCEL_word block[3] = {11, 22, 33};
  const uintptr_t b = reinterpret_cast<uintptr_t>(block);
  struct Row {
    const char* name;
    std::function<uint32_t()> call;
    uint32_t eax, ecx, edx;
    uintptr_t esi, edi;
  };
  const Row rows[] = {
      {"1A0", [&] { return ACCEL_callOut1A0(c, 0xBEEF, 7); }, 0xBEEF, 0, 0, 0, 7},
      {"1A8", [&] { return ACCEL_callOut1A8(c); }, 0, 0, 0, 0, 0},
      {"1AC", [&] { return ACCEL_callOut1AC(c, 5); }, 0, 0, 5, 0, 0},
      {"1B0", [&] { return ACCEL_callOut1B0(c, 1, 2, 3); }, 3, 1, 2, 0, 0},
      {"1B4", [&] { return ACCEL_callOut1B4(c, 9); }, 9, 0, 0, 0, 0},
      {"1B8", [&] { return ACCEL_callOut1B8(c, 4, 5); }, 4, 0, 5, 0, 0},
      {"1BC", [&] { return ACCEL_callOut1BC(c, 1, 2, 3, 4); }, 4, 2, 3, 1, 0},
      {"1C0", [&] { return ACCEL_callOut1C0(c, 1, 2, 3); }, 3, 2, 0, 1, 0},
      {"1C4", [&] { return ACCEL_callOut1C4(c); }, 0, 0, 0, 0, 0},
      {"1D0", [&] { return ACCEL_callOut1D0(c, 6); }, 0, 0, 0, 6, 0},
      {"1D4", [&] { return ACCEL_callOut1D4(c, 6, 7); }, 6, 7, 0, 0, 0},
      {"1D8", [&] { return ACCEL_callOut1D8(c, 0x12, 0x34, 0x56); }, 0x3412, 0x56, 0, 0, 0},
      {"1EC", [&] { return ACCEL_callOut1EC(c, 0xFFFF); }, 0xFFFF, 0, 0, 0, 0},
      {"1F0", [&] { return ACCEL_callOut1F0(c, block); }, 0, 0, 0, b, 0},
      {"1F4", [&] { return ACCEL_callOut1F4(c, 1, 2, 3, 4); }, 2, 3, 4, 1, 0},
      {"1F8", [&] { return ACCEL_callOut1F8(c, 1, 2, 3, 4, 5); }, 3, 4, 5, 1, 2},
      {"1FC", [&] { return ACCEL_callOut1FC(c, 1, 2, 3); }, 1, 2, 3, 0, 0},
      {"200", [&] { return ACCEL_callOut200(c, 1, 2, 3, 4); }, 2, 3, 1, 4, 0},
      {"200b", [&] { return ACCEL_callOut200b(c, 1, 2, 3); }, 1, 2, 0, 3, 0},
      {"208", [&] { return ACCEL_callOut208(c, 1, 2, block); }, 1, 2, 0, b, 0},
      {"218", [&] { return ACCEL_callOut218(c, 1, 2); }, 1, 0, 0, 2, 0},
      {"224", [&] { return ACCEL_callOut224(c, 1, 2, block); }, 1, 2, 0, b, 0},
      {"23C", [&] { return ACCEL_callOut23C(c, block); }, 0, 0, 0, b, 0},
  };
  for (const Row& row : rows) {
    pcvideo::Accelerator().registerCalls.clear();
    EXPECT_EQ(row.call(), ~row.eax) << row.name;
    ASSERT_EQ(pcvideo::Accelerator().registerCalls.size(), 1u) << row.name;
    const pcvideo::AccelRegisters& r = pcvideo::Accelerator().registerCalls[0];
    EXPECT_EQ(r.eax, row.eax) << row.name;
    EXPECT_EQ(r.ecx, row.ecx) << row.name;
    EXPECT_EQ(r.edx, row.edx) << row.name;
    EXPECT_EQ(r.esi, row.esi) << row.name;
    EXPECT_EQ(r.edi, row.edi) << row.name;
  }
  // A block reaches the driver as the caller's own words, in argument order.
  pcvideo::Accelerator().registerCalls.clear();
  ACCEL_callOut22C(c, block);
  const auto* seen = reinterpret_cast<const ACCEL_word*>(pcvideo::Accelerator().registerCalls.at(0).esi);
  EXPECT_EQ(seen, block);
  EXPECT_EQ(seen[1] - seen[0], 11u);
  EXPECT_EQ(seen[2], 33u);
  VBEAF_unloadDriver(c);
}

// 0x1A4 returns the driver's EAX and leaves its final ECX in the word passed by address.
TEST_F(AccelCallOut, EntryReturnsEcxThroughPointer) {
  VBEAF_driverImage* c = LoadRecording();
  ASSERT_NE(c, nullptr);
  uint32_t ecx = 20;
  EXPECT_EQ(ACCEL_callOut1A4(c, 0x4F00, 1, 2, &ecx, 3), ~0x4F00u);
  EXPECT_EQ(ecx, 41u);
  const pcvideo::AccelRegisters& r = pcvideo::Accelerator().registerCalls.at(0);
  EXPECT_EQ(r.ecx, 20u);
  EXPECT_EQ(r.edx, 1u);
  EXPECT_EQ(r.esi, 2u);
  EXPECT_EQ(r.edi, 3u);
  VBEAF_unloadDriver(c);
}

// An entry the driver does not have answers failure and calls nothing.
TEST_F(AccelCallOut, AbsentEntriesFail) {
  VBEAF_driverImage* c = LoadBytes(afmake::Build(afmake::FullDriver()));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(ACCEL_callOut1A8(c), 0xFFFFFFFFu);
  EXPECT_EQ(ACCEL_callOut1A8(nullptr), 0xFFFFFFFFu);
  VBEAF_driverImage bare;
  EXPECT_NE(ACCEL_callInitDriver(&bare), 0);
  EXPECT_NE(ACCEL_callInitHardware(&bare), 0);
  EXPECT_TRUE(pcvideo::Accelerator().registerCalls.empty());
  VBEAF_unloadDriver(c);
}

// The register-block call: the block's EBP stays as it was, every other general register is what
// the driver left.
TEST_F(AccelCallOut, RegisterBlockCall) {
  VBEAF_driverImage* c = LoadRecording();
  ASSERT_NE(c, nullptr);
  VBEAF_regs r;
  r.eax = 0x4F14;
  r.ebx = 0x12;
  r.ecx = 7;
  r.edx = 0x1111;
  r.esi = 100;
  r.edi = 200;
  r.ebp = 0x5555;
  r.es = 0xC000;
  VBEAF_callOemExt(c, &r);
  EXPECT_EQ(ACCEL_callTarget, c->oemExt);
  EXPECT_EQ(r.eax, 0x004Fu);
  EXPECT_EQ(r.ebx, ~0x12u);
  EXPECT_EQ(r.ecx, 8u);
  EXPECT_EQ(r.edx, 0xEEEEu);
  EXPECT_EQ(r.esi, 102u);
  EXPECT_EQ(r.edi, 203u);
  EXPECT_EQ(r.ebp, 0x5555u);
  EXPECT_EQ(r.es, 0xC000);
  ASSERT_EQ(pcvideo::Accelerator().blockCalls.size(), 1u);
  EXPECT_EQ(pcvideo::Accelerator().blockCalls[0].eax, 0x4F14u);
  VBEAF_unloadDriver(c);

  // Below 2.0 nothing happens and the block stays as it was.
  c = LoadRecording(0x1FF);
  ASSERT_NE(c, nullptr);
  VBEAF_regs before = r;
  VBEAF_callOemExt(c, &r);
  VBEAF_callSupplemental(c, &r);
  EXPECT_EQ(std::memcmp(&before, &r, offsetof(VBEAF_regs, ediAddress)), 0);
  VBEAF_unloadDriver(c);
}

// The int86 thunk takes the interrupt from BL and hands the low 16 bits of the registers to
// WinRerado; results come back zero-extended.
TEST_F(AccelCallOut, Int86CallbackThroughItsThunk) {
  VBEAF_driverImage* c = LoadRecording();
  ASSERT_NE(c, nullptr);
  VBEAF_regs r;
  r.eax = 0xABCD0F00;  // get the video mode
  r.ebx = 0x12340000;
  c->int86Callback(0x7710, &r);
  ASSERT_FALSE(pcvideo::Machine().int10Log.empty());
  EXPECT_EQ(pcvideo::Machine().int10Log.back().ax, 0x0F00u);
  EXPECT_EQ(r.eax & 0xFF, 3u);
  EXPECT_EQ(r.eax >> 16, 0u);
  EXPECT_EQ(r.ebx >> 16, 0u);
  // The driver's own text-mode restore goes through the same way.
  const size_t calls = pcvideo::Machine().int10Log.size();
  c->restoreTextMode(c);
  ASSERT_EQ(pcvideo::Machine().int10Log.size(), calls + 1);
  EXPECT_EQ(pcvideo::Machine().int10Log.back().ax, 0x0003u);
  VBEAF_unloadDriver(c);
}

// The real-mode call takes its segment and offset unsigned: 0xC000 is the video BIOS.
TEST_F(AccelCallOut, RealModeCallbackThroughItsThunk) {
  VBEAF_driverImage* c = LoadRecording();
  ASSERT_NE(c, nullptr);
  VBEAF_regs r;
  r.cs = 0xC000;
  r.ip = 0x8004;
  r.eax = 0xFFFF4F05;
  r.es = 0x1234;
  c->callRealModeCallback(&r);
  ASSERT_EQ(pcvideo::Machine().realModeCalls.size(), 1u);
  const auto& call = pcvideo::Machine().realModeCalls[0];
  EXPECT_EQ(call.segment, 0xC000u);
  EXPECT_EQ(call.offset, 0x8004u);
  EXPECT_EQ(call.ax, 0x4F05u);
  EXPECT_EQ(call.es, 0x1234);
  EXPECT_EQ(r.eax, 0x004Fu);
  EXPECT_EQ(r.es, 0x1234);
  VBEAF_unloadDriver(c);
}

// Power management and the display data channel through the supplemental entry; below 2.0 EAX
// keeps its request value, so every wrapper that tests it reports failure.
TEST_F(AccelCallOut, PowerManagementAndDisplayData) {
  pcvideo::AccelSimConfig card = pcvideo::Accelerator().Config();
  for (int i = 0; i < 128; ++i) card.edid[i] = uint8_t(i * 3);
  pcvideo::Accelerator().Reset(card);
  for (uint32_t version : {0x200u, 0x1FFu}) {
    SCOPED_TRACE(version);
    VBEAF_resetForTests();
    afmake::DriverLayout layout = afmake::FullDriver();
    layout.version = version;
    VBEAF_driverImage* c = LoadBytes(afmake::Build(layout));
    ASSERT_NE(c, nullptr);
    const bool on = version >= 0x200;
    uint8_t bh = 0, bl = 0;
    EXPECT_EQ(VBEAF_dpmsGetCapabilities(c, &bh), on ? 0x10 : 0);
    EXPECT_EQ(bh, on ? 0x70 : 0);
    VBEAF_dpmsSetState(c, 4);
    EXPECT_EQ(VBEAF_dpmsGetState(c), on ? 4 : 0);
    bh = 0;
    EXPECT_EQ(VBEAF_ddcCapabilities(c, &bh, &bl), on ? 1 : 0);
    EXPECT_EQ(bh, on ? 2 : 0);
    EXPECT_EQ(bl, on ? 3 : 0);
    uint8_t edid[128] = {};
    EXPECT_EQ(VBEAF_ddcReadBlock(c, 0, edid, 0), on);
    EXPECT_EQ(edid[5], on ? 15 : 0);
    EXPECT_FALSE(VBEAF_ddcReadBlock(c, 1, edid, 0));
    EXPECT_EQ(VBEAF_ddcQuery3(c, 1), on ? 0xA3 : 0);
    EXPECT_EQ(VBEAF_ddcQuery4(c, 1), on ? 0xA4 : 0);
    EXPECT_EQ(VBEAF_ddcTransfer3(c, 0x55, edid, 2), on);
    EXPECT_EQ(VBEAF_ddcTransfer4(c, 0x66, edid, 2), on);
    uint16_t dx = 0;
    bl = 0;
    EXPECT_EQ(VBEAF_ddcSub10(c, &bl, &dx), on ? 2 : 0);
    EXPECT_EQ(dx, on ? 0x1234 : 0);
    EXPECT_EQ(bl, on ? 0x21 : 0);
    VBEAF_ddcSub11(c, 5);
    VBEAF_ddcSub13(c, 6, 3);
    EXPECT_EQ(VBEAF_ddcSub15(c, 6), on ? 1 : 0);
    EXPECT_EQ(VBEAF_ddcSub16(c, 6), on ? 1 : 0);
    VBEAF_ddcSub14(c, 6, 2);
    EXPECT_EQ(VBEAF_ddcSub15(c, 6), 0);
    EXPECT_EQ(VBEAF_ddcSub16(c, 6), on ? 1 : 0);
    VBEAF_ddcSub12(c, 7);
    if (on) {
      EXPECT_EQ(pcvideo::Accelerator().ddcLastUnit, 7u);
      // The set-state request carries the state in BH and 1 in BL.
      EXPECT_EQ(pcvideo::Accelerator().blockCalls.at(1).ebx, 0x0401u);
    } else {
      EXPECT_TRUE(pcvideo::Accelerator().blockCalls.empty());
    }
    pcvideo::Accelerator().blockCalls.clear();
    VBEAF_unloadDriver(c);
  }
}

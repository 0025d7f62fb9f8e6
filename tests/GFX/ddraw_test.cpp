// The ReradoDraw back end against the software ReradoDraw and its counters: the mode list and
// probe, the mode set, the lock-bracketed vector, pages and flips, palettes, the accelerated
// entries, offscreen DCs, lost surfaces and the DDRAW drivers through the framework.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "GFX/blit.h"
#include "GFX/dc.h"
#include "GFX/ddraw.h"
#include "GFX/driver.h"
#include "GFX/ellipse.h"
#include "GFX/gm.h"
#include "GFX/init.h"
#include "GFX/pages.h"
#include "GFX/palette.h"
#include "GFX/polygon.h"
#include "GFX/state.h"
#include "GFX/windows_support.h"
#include "platform/pcvideo/dib.h"
#include "gfx_test_drivers.h"
#include "platform/rerado/config.h"
#include "platform/win32/message.h"

namespace {

namespace rd = platform::rerado;

constexpr char kClass[] = "ReradoDrawTestWindow";

LRESULT AppProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The places of the vector that draw under a lock bracket, as a table of ranges written out
// independently of the library's own.
bool ListedAsWrapped(int i) {
  // Both ends are inclusive. The lengths 2 + 4 + 5 + 90 + 1 + 13 + 12 + 16 + 16 give the 159
  // entries that the lock test counts, so a changed range needs that total changed too.
  const int ranges[][2] = {{9, 10},   {25, 28},   {30, 34},   {45, 134},  {135, 135},
                           {137, 149}, {156, 167}, {187, 202}, {204, 219}};
  for (const auto& r : ranges)
    if (i >= r[0] && i <= r[1]) return true;
  return false;
}

// Calls a routine with zero or null for every argument.
template <class R, class... A>
void CallWithZeros(R (*f)(A...)) {
  // A{} value-initialises each argument, so pointers arrive null. The slot has to be quietened
  // first, or a real drawing routine would be handed those nulls.
  f(A{}...);
}

// Each slot of a render vector with its place, as a do-nothing installer and a caller.
struct SlotOps {
  // Position in the vector counted in pointer-sized slots from its start, the same numbering
  // DDRAW_isWrappedEntry takes.
  int index;
  void (*quieten)(GFX_renderVector& saved);  // puts the do-nothing routine into the saved slot
  void (*call)(GFX_renderVector& r);         // calls the slot with zeros
};

// The place is the group's offset, plus whole rows for an array group, plus the slot's offset in
// its row, divided by the size of a pointer. remove_all_extents lets one formula serve single
// structs and the style array. Both lambdas capture nothing, so they convert to the plain function
// pointers of SlotOps, and the trailing comma lets expansions stand side by side in an initialiser
// list.
#define DDRAW_TEST_SLOT(group, row, name)                                                                 \
  SlotOps{int((offsetof(GFX_renderVector, group) + row * sizeof(std::remove_all_extents_t<decltype(GFX_renderVector::group)>) +      \
               offsetof(std::remove_all_extents_t<decltype(GFX_renderVector::group)>, name)) /            \
              sizeof(void*)),                                                                             \
          [](GFX_renderVector& s) {                                                                       \
            auto& slot = SlotOf<row>(s.group).name;                                                       \
            slot = &GFX_noOpOf<std::remove_reference_t<decltype(slot)>>::fn;                              \
          },                                                                                              \
          [](GFX_renderVector& r) { CallWithZeros(SlotOf<row>(r.group).name); }},

// For a group that is a single struct the row is ignored and the group itself comes back.
template <int Row, class T>
T& SlotOf(T& group) {
  return group;
}
// The more specialised overload, so it wins for an array group such as style and picks the row
// there.
template <int Row, class T, size_t N>
T& SlotOf(T (&rows)[N]) {
  return rows[Row];
}

#define DDRAW_DEV(name, result, args) DDRAW_TEST_SLOT(dev, 0, name)
#define DDRAW_MORE(name, result, args) DDRAW_TEST_SLOT(more, 0, name)
#define DDRAW_Z16(name, result, args) DDRAW_TEST_SLOT(z16, 0, name)
#define DDRAW_Z32(name, result, args) DDRAW_TEST_SLOT(z32, 0, name)
// Builds the list by handing one macro to the library's own slot lists, so a slot added to those
// lists is covered here without an edit.
std::vector<SlotOps> AllSlots() {
  std::vector<SlotOps> all = {GFX_DEVICE_SLOTS(DDRAW_DEV) GFX_FURTHER_SLOTS(DDRAW_MORE) GFX_Z_SLOTS(DDRAW_Z16)
                                  GFX_Z_SLOTS(DDRAW_Z32)};
// The slot lists pass only name, result and arguments, and the row has to be a compile-time
// constant for SlotOf, so each of the nine style rows gets a macro of its own.
#define DDRAW_STYLE0(name, result, args) DDRAW_TEST_SLOT(style, 0, name)
#define DDRAW_STYLE1(name, result, args) DDRAW_TEST_SLOT(style, 1, name)
#define DDRAW_STYLE2(name, result, args) DDRAW_TEST_SLOT(style, 2, name)
#define DDRAW_STYLE3(name, result, args) DDRAW_TEST_SLOT(style, 3, name)
#define DDRAW_STYLE4(name, result, args) DDRAW_TEST_SLOT(style, 4, name)
#define DDRAW_STYLE5(name, result, args) DDRAW_TEST_SLOT(style, 5, name)
#define DDRAW_STYLE6(name, result, args) DDRAW_TEST_SLOT(style, 6, name)
#define DDRAW_STYLE7(name, result, args) DDRAW_TEST_SLOT(style, 7, name)
#define DDRAW_STYLE8(name, result, args) DDRAW_TEST_SLOT(style, 8, name)
  const std::vector<SlotOps> rows = {GFX_STYLE_SLOTS(DDRAW_STYLE0) GFX_STYLE_SLOTS(DDRAW_STYLE1)
                                         GFX_STYLE_SLOTS(DDRAW_STYLE2) GFX_STYLE_SLOTS(DDRAW_STYLE3)
                                             GFX_STYLE_SLOTS(DDRAW_STYLE4) GFX_STYLE_SLOTS(DDRAW_STYLE5)
                                                 GFX_STYLE_SLOTS(DDRAW_STYLE6) GFX_STYLE_SLOTS(DDRAW_STYLE7)
                                                     GFX_STYLE_SLOTS(DDRAW_STYLE8)};
  all.insert(all.end(), rows.begin(), rows.end());
  return all;
}

// The mode number of a resolution, or -1.
int ModeOf(int width, int height, int bits) {
  for (int m = 0; m < GFX_modeCount; ++m) {
    int w, h, b;
    // The three outputs are compared only after the call has succeeded. The depth is the library's
    // own: a 16-bit display mode with a 5-5-5 layout has to be asked for as 15.
    if (GFX_modeResolution(m, &w, &h, &b) && w == width && h == height && b == bits) return m;
  }
  return -1;
}

rd::ReradoConfig Config(std::vector<rd::DisplayModeConfig> modes, uint64_t videoMemory = 16u << 20) {
  // Starts from the defaults so that a test names only what it changes; caps and devices can still
  // be altered on the result before it is passed to Use.
  rd::ReradoConfig c = rd::DefaultConfig();
  c.modes = std::move(modes);
  c.videoMemoryBytes = videoMemory;
  return c;
}

// Gives each test a window and a four-mode software display. A test that needs other modes, memory
// or caps calls Use with its own configuration and then Display, in that order, because Display
// starts the library on whatever configuration is in force.
class ReradoDraw : public ::testing::Test {
 protected:
  HWND window = nullptr;

  void SetUp() override {
    // Library and message queue are cleared before as well as after each test, so state left by
    // another suite in the same process does not reach this one.
    gfxtest::ResetLibrary();
    platform::ResetMessageQueue();
    WNDCLASSA wc;
    wc.lpfnWndProc = AppProc;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
    window = CreateWindowExA(0, kClass, "test", WS_CAPTION | WS_SYSMENU, 10, 20, 320, 200, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window, nullptr);
    GFX_setMainWindow(window);
    Use(Config({{640, 480, 8}, {640, 480, 16}, {640, 480, 32}, {800, 600, 8}}));
  }

  void TearDown() override {
    // The library is shut down while the window still exists, since the display was set up on it;
    // only then are the window and its class removed.
    GFX_exit();
    GFX_setMainWindow(nullptr);
    DestroyWindow(window);
    UnregisterClassA(kClass, nullptr);
    platform::ResetMessageQueue();
    gfxtest::ResetLibrary();
    rd::ResetConfig();
  }

  // A new display object on this configuration, its modes listed afresh.
  static void Use(const rd::ReradoConfig& config) {
    // The old display object and its mode list go before the new configuration is set, so the next
    // probe reads the new modes instead of the remembered ones. The counters are cleared last and
    // start from zero for the caller.
    GFX_releaseReradoDraw();
    GFX_ddForgetModes();
    rd::SetConfig(config);
    rd::ResetCounters();
  }

  // The library started with the ReradoDraw and packed drivers, and a display DC of the mode.
  static GFX_DC* Display(int width, int height, int bits, int pages) {
    // A test may call this once per case, so the driver table is emptied before the drivers are
    // registered again.
    GFX_resetDriverTable();
    GFX_registerDisplayDrivers(0, 1, 0, 0, 0, 0, 0, 0);
    GFX_registerPackedDrivers();
    int id = -1, mode = ModeOf(width, height, bits);
    // A null return covers a failed start as well as a failed DC, so callers assert on the result
    // before using it.
    if (!GFX_init(&id, &mode, "")) return nullptr;
    GFX_DC* dc = GFX_createDisplayDC(-1, -1, pages, 0, -1);
    // Locks and flips made while setting the mode are dropped, so a test counts only its own.
    rd::ResetCounters();
    return dc;
  }

  // The raw byte at (x, y) of a page's memory, read from the surface itself.
  static uint8_t PageByte(IReradoDrawSurface* s, int x, int y) {
    DDSURFACEDESC d;
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void.
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    // Rows are stepped by the pitch the lock reports, not by the width. x counts bytes, so it
    // equals the pixel column only at 8 bits.
    const uint8_t v = static_cast<uint8_t*>(d.lpSurface)[y * d.lPitch + x];
    s->Unlock(nullptr);
    return v;
  }
};

}  // namespace

// Each case offers the display a single mode and reads back the one record the probe makes of it,
// or finds none where the mode is to be skipped.
TEST_F(ReradoDraw, ModeListReadsDepthLayoutAndPitch) {
  struct Case {
    rd::DisplayModeConfig mode;
    int listed;  // 0: skipped
    int bits, formatIndex, bytesPerLine;
  };
  rd::DisplayModeConfig modeX{320, 240, 8};
  modeX.modeX = true;
  auto withMask = [](int bits, DWORD mask) {
    rd::DisplayModeConfig m{640, 480, bits};
    m.redMask = mask;
    return m;
  };
  auto withPitch = [](int bits, int pitch) {
    rd::DisplayModeConfig m{640, 480, bits};
    m.ownPitch = true;
    m.pitch = pitch;
    return m;
  };
  // Red mask 0x7C00 turns a 16-bit mode into a 15-bit one, and at 32 bits the mask's place picks
  // format 4, 5, 6 or 7. For pitch 384 a row needs 1280 bytes: three pitches give 1152, too few,
  // so four are taken and the record says 1536. A pitch of zero or less drops the mode.
  const Case cases[] = {
      {{640, 480, 8}, 1, 8, 2, 640},
      {withMask(16, 0xF800), 1, 16, 1, 1280},
      {withMask(16, 0x7C00), 1, 15, 0, 1280},
      {withMask(32, 0xFF0000), 1, 32, 4, 2560},
      {withMask(32, 0xFF), 1, 32, 5, 2560},
      {withMask(32, 0xFF000000u), 1, 32, 6, 2560},
      {withMask(32, 0xFF00), 1, 32, 7, 2560},
      {modeX, 0, 0, 0, 0},
      {withPitch(16, 0), 0, 0, 0, 0},
      {withPitch(16, -1280), 0, 0, 0, 0},
      {withPitch(16, 384), 1, 16, 1, 1536},  // too short: whole multiples until a row fits
      {withPitch(8, 1024), 1, 8, 2, 1024},
  };
  for (const Case& c : cases) {
    Use(Config({c.mode}));
    int id = 0;
    int8_t recordId = 0;
    // The probe succeeds even when its only mode is skipped; an empty list is not a failed probe.
    ASSERT_EQ(DDRAW_probe(&id, &recordId), 1);
    int count = 0;
    const GFX_ddMode* modes = GFX_ddModes(&count);
    ASSERT_EQ(count, c.listed) << c.mode.bits << " bits, pitch " << c.mode.pitch;
    // With nothing listed there is no first record to look at.
    if (!count) continue;
    EXPECT_EQ(modes[0].bitsPerPixel, c.bits);
    EXPECT_EQ(modes[0].formatIndex, c.formatIndex);
    EXPECT_EQ(modes[0].bytesPerLine, c.bytesPerLine);
  }
  // At most 70 modes are kept.
  std::vector<rd::DisplayModeConfig> many;
  // The widths run from 320 to 912 in steps of 8, so the 75 modes all differ and the five missing
  // ones can only come from the limit.
  for (int i = 0; i < 75; ++i) many.push_back({320 + 8 * i, 200, 8});
  Use(Config(many));
  int id = 0;
  int8_t recordId = 0;
  ASSERT_EQ(DDRAW_probe(&id, &recordId), 1);
  int count = 0;
  GFX_ddModes(&count);
  EXPECT_EQ(count, 70);
}

// A reported amount that holds the largest mode is used as it stands. Otherwise the size of that
// mode counts, rounded up to a power of two once it is over 512 KB. In both cases 8192 bytes are
// taken off.
TEST_F(ReradoDraw, VideoMemoryCoversTheLargestModeLessEightKilobytes) {
  struct Case {
    std::vector<rd::DisplayModeConfig> modes;
    uint64_t reported;
    uint32_t estimate;
  };
  // 1280 x 1024 x 4 is 5242880 bytes, more than the reported 1 MB, so the estimate starts from 8
  // MB. 640 x 400 is 256000 bytes, which is not rounded and leaves 247808.
  const Case cases[] = {
      {{{640, 480, 8}}, 16u << 20, (16u << 20) - 8192},
      {{{640, 480, 8}, {1280, 1024, 32}}, 1u << 20, (8u << 20) - 8192},  // 5 MB rounds up to 8
      {{{600, 500, 16}}, 512u << 10, (1u << 20) - 8192},                  // 600000 bytes: 1 MB
      {{{640, 400, 8}}, 0, 256000 - 8192},                                // 512 KB or less stays
  };
  for (const Case& c : cases) {
    Use(Config(c.modes, c.reported));
    ASSERT_EQ(GFX_loadReradoDraw(), 1);
    EXPECT_EQ(GFX_ddVideoMemory, c.estimate) << c.reported;
  }
}

TEST_F(ReradoDraw, ProbeChoosesTheDriverIdFromTheCaps) {
  struct Case {
    bool device, has3D;
    DWORD caps;
    int result, recordId, driverIdAfter;
  };
  // No device, or a display without hardware support, fails the probe. Otherwise 3D gives 8, blits
  // without 3D give 7, and neither gives 6.
  const Case cases[] = {
      {false, false, DDCAPS_BLT, 0, 0, 3},
      {true, false, DDCAPS_NOHARDWARE | DDCAPS_BLT, 0, 0, 3},
      {true, true, DDCAPS_BLT, 1, 8, 8},
      {true, false, DDCAPS_BLT, 1, 7, 7},
      {true, false, 0, 1, 6, 6},
  };
  for (const Case& c : cases) {
    rd::ReradoConfig config = Config({{640, 480, 8}});
    config.caps = c.caps;
    config.devices = c.device ? std::vector<rd::DisplayDeviceConfig>{{"display", "Primary", c.has3D}}
                              : std::vector<rd::DisplayDeviceConfig>{};
    Use(config);
    // 3 is none of the ids the probe can choose, so it shows whether a failed probe left the
    // caller's value alone.
    int driverId = 3;
    int8_t recordId = 0;
    EXPECT_EQ(DDRAW_probe(&driverId, &recordId), c.result);
    EXPECT_EQ(recordId, c.recordId);
    EXPECT_EQ(driverId, c.driverIdAfter);
    // Starts at -1 so that a count which was never written cannot pass for an empty list.
    int count = -1;
    GFX_ddModes(&count);
    EXPECT_EQ(count, c.result ? 1 : 0);  // a failed probe lists nothing
  }
}

TEST_F(ReradoDraw, ModeEntriesTakePagesFromTheVideoMemory) {
  struct Case {
    uint32_t videoMemory;
    int accelerated;
    DWORD caps;
    int entered, pages;
    uint32_t flags;
  };
  // A page takes 655360 bytes, so 2 MB holds three whole pages, 16 MB would hold 25 and is cut to
  // 8, and 655359 is one byte short of a single page. Without acceleration the mode gets one page
  // whatever the memory.
  const Case cases[] = {
      {2u << 20, 1, DDCAPS_BLT, 1, 3, 0x401},
      {2u << 20, 0, DDCAPS_BLT, 1, 1, 0x800},
      {2u << 20, 1, DDCAPS_BANKSWITCHED, 1, 3, 0},
      {16u << 20, 1, 0, 1, 8, 1},  // never more than 8 pages
      {655359, 1, 0, 0, 0, 0},     // not even one page
  };
  for (const Case& c : cases) {
    rd::ReradoConfig config = Config({{640, 480, 16}});
    config.caps = c.caps;
    Use(config);
    int id = 0;
    int8_t recordId = 0;
    ASSERT_EQ(DDRAW_probe(&id, &recordId), 1);
    // Set after the probe, so that the page count comes from the case's amount and not from the
    // estimate made for the configuration.
    GFX_ddVideoMemory = c.videoMemory;
    GFX_modeEntry table[GFX_modeCount] = {};
    uint32_t pageSize = 0;
    const int mode = ModeOf(640, 480, 16);
    ASSERT_EQ(DDRAW_addMode(table, mode, 9, c.accelerated, &pageSize), c.entered) << c.videoMemory;
    if (!c.entered) continue;
    // 480 x 1280 is 614400 bytes, a little over nine units of 65536, so ten are taken.
    EXPECT_EQ(pageSize, 655360u);  // 480 lines of 1280 bytes in 64 KB units
    EXPECT_EQ(table[mode].driverSlot, 9);
    EXPECT_EQ(table[mode].pages, c.pages);
    EXPECT_EQ(table[mode].flags, c.flags);
  }
  // A mode that is not listed is not entered.
  GFX_modeEntry table[GFX_modeCount] = {};
  // The last configuration holds only 640 x 480 at 16 bits, so 800 x 600 has no record to be
  // entered from.
  EXPECT_EQ(DDRAW_addMode(table, ModeOf(800, 600, 16), 9, 1), 0);
}

// Sets each mode from nothing and checks both sides of the result: the DC's depth, colour range
// and page limit, and the shared GFX_dd record with its surfaces and page addresses.
TEST_F(ReradoDraw, ModeSetMakesTheFlippingChainAndTheDCLayout) {
  struct Case {
    rd::DisplayModeConfig mode;
    int dcBits, pages;
    uint32_t maxColor;
    bool palette;
  };
  rd::DisplayModeConfig m555{640, 480, 16};
  m555.redMask = 0x7C00;
  const Case cases[] = {
      {{640, 480, 8}, 8, 1, 255, true},
      {{640, 480, 8}, 8, 3, 255, true},
      {m555, 15, 2, 0x7FFF, false},
      {{640, 480, 16}, 16, 2, 0xFFFF, false},
  };
  for (const Case& c : cases) {
    // Closes the display of the previous case before its configuration is replaced.
    GFX_exit();
    Use(Config({c.mode}));
    GFX_DC* dc = Display(640, 480, c.dcBits, c.pages);
    ASSERT_NE(dc, nullptr) << c.dcBits << " bits, " << c.pages << " pages";
    EXPECT_EQ(dc->bitsPerPixel, uint32_t(c.dcBits));
    EXPECT_EQ(dc->maxColor, c.maxColor);
    EXPECT_EQ(dc->maxPage, uint32_t(c.pages - 1));
    // The visible page is one of the buffers, so one page means a single buffer and maxPage 0.
    EXPECT_EQ(GFX_dd.bufferCount, c.pages);
    EXPECT_EQ(dc->kind, uint32_t(GFX_dcDisplay));
    EXPECT_EQ(GFX_getPrimarySurface(dc), GFX_dd.primary);
    EXPECT_EQ(GFX_getReradoDrawPalette(dc) != nullptr, c.palette);
    EXPECT_EQ(GFX_fullScreen, 1);
    for (int i = 0; i < c.pages; ++i) EXPECT_NE(GFX_dd.addresses[i], nullptr);
    if (c.dcBits == 15) {
      // Mask 0x7C00 covers bits 10 to 14, so red starts at bit 10.
      EXPECT_EQ(dc->pixelFormat.redPos, 10u);
    }
  }
  GFX_exit();
  EXPECT_EQ(GFX_dd.primary, nullptr);
  EXPECT_EQ(GFX_fullScreen, 0);
}

TEST_F(ReradoDraw, ModeSetRefusals) {
  GFX_DC* dc = Display(640, 480, 8, 2);
  ASSERT_NE(dc, nullptr);
  // The refused calls work on a copy, so whatever they write to the DC does not reach the one the
  // library still owns.
  GFX_DC copy = *dc;
  EXPECT_EQ(GFX_ddSetMode(&copy, -1, -1, 2, 1, -1), 0);  // stereo
  EXPECT_EQ(GFX_ddSetMode(&copy, -1, -1, 0, 0, -1), 0);  // no buffers
  // 800 x 600 at 8 bits is one of the fixture's modes, so this refusal is not for want of the
  // mode.
  EXPECT_EQ(GFX_ddSetMode(&copy, 800, 600, 2, 0, -1), 0);
  // A size the display does not offer fails in the display-mode step and names the error.
  copy.maxX = 1000;
  // maxX and maxY are the last column and row, so this asks for 1001 x 701.
  copy.maxY = 700;
  EXPECT_EQ(GFX_ddSetMode(&copy, -1, -1, 1, 0, -1), 0);
  EXPECT_EQ(GFX_dd.window, nullptr);
  EXPECT_STREQ(GFX_ddErrorName(DDERR_INVALIDMODE), "DDERR_INVALIDMODE");
  EXPECT_STREQ(GFX_ddErrorName(DDERR_SURFACELOST), "DDERR_SURFACELOST");
  EXPECT_STREQ(GFX_ddErrorName(0x12345), "Unknown error code");
}

// Checks each entry's place against the independent table, then calls the wrapped ones one at a
// time and counts the locks.
TEST_F(ReradoDraw, EveryWrappedEntryLocksOnceAndLeavesTheCounterAtMinusOne) {
  rd::ReradoConfig config = Config({{640, 480, 8}});
  config.caps = 0;  // no hardware replacements: the software entries only
  config.colorKeyCaps = 0;
  Use(config);
  GFX_DC* dc = Display(640, 480, 8, 2);
  ASSERT_NE(dc, nullptr);
  const std::vector<SlotOps> slots = AllSlots();
  ASSERT_EQ(slots.size(), size_t(GFX_renderSlotCount - 10 - 17));  // all but the active copies
  int wrapped = 0;
  for (const SlotOps& s : slots) {
    const bool listed = ListedAsWrapped(s.index);
    wrapped += listed ? 1 : 0;
    EXPECT_EQ(DDRAW_isWrappedEntry(s.index), listed ? 1 : 0) << "entry " << s.index;
    if (!listed) continue;
    // The wrapper in dc->r goes on to the routine in the saved vector. With that one doing
    // nothing, the counters show the wrapper's own lock and unlock, and the zero arguments reach
    // no drawing code.
    s.quieten(GFX_savedVector);
    rd::ResetCounters();
    s.call(dc->r);
    EXPECT_EQ(GFX_reradoAccessNest, -1) << "entry " << s.index;
    EXPECT_EQ(rd::Counters().locks, 1) << "entry " << s.index;
    EXPECT_EQ(rd::Counters().unlocks, 1) << "entry " << s.index;
  }
  // Guards the loop itself: if the table or the slot list lost entries, fewer wrappers would be
  // tried and the checks above would still pass.
  EXPECT_EQ(wrapped, 159);
}

TEST_F(ReradoDraw, OneLockForABracketAndReadBackThroughTheWrapper) {
  GFX_DC* dc = Display(640, 480, 8, 2);
  ASSERT_NE(dc, nullptr);
  GFX_makeCurrentDC(dc);
  GFX_setActivePage(dc, 1);
  rd::ResetCounters();
  GFX_currentDC.colorValue = 0x5A;
  GFX_currentDC.r.dev.beginPixel();
  // The nesting counter rests at -1 and reads 0 while one bracket is open. Wrapped calls inside
  // the bracket find the surface locked already and do not lock again.
  EXPECT_EQ(GFX_reradoAccessNest, 0);
  for (int i = 0; i < 10; ++i) GFX_currentDC.r.dev.putPixel(10 + i, 20);
  EXPECT_EQ(GFX_currentDC.r.dev.getPixel(12, 20), 0x5Au);  // inside the bracket
  GFX_currentDC.r.dev.endPixel();
  EXPECT_EQ(rd::Counters().locks, 1);
  EXPECT_EQ(rd::Counters().unlocks, 1);
  EXPECT_EQ(GFX_reradoAccessNest, -1);
  EXPECT_EQ(GFX_currentDC.r.dev.getPixel(19, 20), 0x5Au);  // and alone
  // The ten pixels fill columns 10 to 19, so column 20 is the first one untouched.
  EXPECT_EQ(GFX_currentDC.r.dev.getPixel(20, 20), 0u);
  // One lock for the whole bracket and one for each of the two reads made outside it.
  EXPECT_EQ(rd::Counters().locks, 3);
  EXPECT_EQ(PageByte(GFX_dd.currentPage, 15, 20), 0x5A);
}

// Each case injects a fault, draws one pixel through the wrapper, then clears the fault and reads
// the pixel back. Whatever happens, the nesting counter has to return to -1, or later brackets
// would take the surface for locked.
TEST_F(ReradoDraw, LostAndBusySurfacesAreRetriedABoundedNumberOfTimes) {
  GFX_DC* dc = Display(640, 480, 8, 2);
  ASSERT_NE(dc, nullptr);
  GFX_makeCurrentDC(dc);
  GFX_setActivePage(dc, 1);
  GFX_currentDC.colorValue = 7;
  struct Case {
    bool lose, restoreFails;
    int busy;
    bool drawn;
  };
  const Case cases[] = {
      {true, false, 0, true},   // restored, the lock repeated
      {false, false, 2, true},  // busy twice, then locked
      {true, true, 0, false},   // stays lost: nothing drawn, the failure reported
      {false, false, 50, false},
  };
  int x = 0;
  for (const Case& c : cases) {
    // Each case draws in a column of its own, so a pixel left by an earlier case cannot pass for
    // this one's.
    ++x;
    rd::FailRestores(c.restoreFails);
    rd::FailNextLocks(c.busy);
    if (c.lose) rd::LoseSurfaces();
    GFX_resultCode = grOK;
    rd::ResetCounters();
    GFX_currentDC.r.dev.putPixel(x, 5);
    EXPECT_EQ(GFX_reradoAccessNest, -1);
    // However often the display is re-established on the way, the tries end.
    EXPECT_LE(rd::Counters().locks, 64) << "case " << x;
    // The faults are taken away before the read-back, which needs a working lock itself; a surface
    // that stayed lost is restored by hand for the same reason.
    rd::FailRestores(false);
    rd::FailNextLocks(0);
    if (c.lose) GFX_dd.primary->Restore();
    // The result code stays grOK exactly when the pixel was drawn, so a retry that succeeds
    // reports nothing.
    EXPECT_EQ(GFX_resultCode == grOK, c.drawn) << "case " << x;
    EXPECT_EQ(GFX_currentDC.r.dev.getPixel(x, 5), c.drawn ? 7u : 0u) << "case " << x;
  }
}

TEST_F(ReradoDraw, ActiveAndVisualPages) {
  GFX_DC* dc = Display(640, 480, 8, 3);
  ASSERT_NE(dc, nullptr);
  auto* v = static_cast<GFX_displayState*>(dc->v);
  // Out of range: nothing changes.
  GFX_setActivePage(dc, 1);
  IReradoDrawSurface* before = GFX_dd.currentPage;
  uint8_t* surface = dc->surface;
  // Pages run from 0 to 2, so 3 is the first one past the end.
  for (int page : {-1, 3, 99}) {
    DDRAW_setActivePage(dc, page);
    EXPECT_EQ(GFX_dd.currentPage, before);
    EXPECT_EQ(dc->surface, surface);
    EXPECT_EQ(v->activePage, 1u);
  }
  // The visible page again: no flip.
  rd::ResetCounters();
  // Page 0 is the one shown after the mode set.
  DDRAW_setVisualPage(dc, 0, 0);
  EXPECT_EQ(rd::Counters().flips, 0);
  // Mark each page, then show each in turn: the table keeps every page on its own memory and
  // the front shows that page's mark.
  for (int p = 0; p < 3; ++p) {
    GFX_makeCurrentDC(dc);
    GFX_setActivePage(dc, p);
    GFX_currentDC.colorValue = uint32_t(0x40 + p);
    GFX_currentDC.r.dev.putPixel(1, 1);
  }
  // The order goes forward, wraps round to 0 and then skips a page. No two neighbours are equal,
  // so each step costs exactly one flip.
  for (int page : {1, 2, 0, 2}) {
    rd::ResetCounters();
    GFX_setVisualPage(dc, page, 0);
    EXPECT_EQ(rd::Counters().flips, 1);
    EXPECT_EQ(v->visualPage, uint32_t(page));
    for (int p = 0; p < 3; ++p) {
      DDSURFACEDESC d;
      // Locking a page's surface tells where its memory is now. If the table were not kept in step
      // with the flips, drawing to a page number would land on another page.
      ASSERT_EQ(GFX_dd.pageSurfaces[p]->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
      EXPECT_EQ(d.lpSurface, GFX_dd.addresses[p]) << "page " << p << " after showing " << page;
      GFX_dd.pageSurfaces[p]->Unlock(nullptr);
    }
    EXPECT_EQ(PageByte(GFX_dd.primary, 1, 1), 0x40 + page);
    // Page 2 was the last one made active in the marking loop, and showing other pages must not
    // move it.
    EXPECT_EQ(dc->surface, GFX_dd.addresses[2]);  // the active page stays where it was
  }
}

// A ReradoDraw DC has no Windows device context until one is asked for; then one is made on the
// DIB engine's driver over the DC's surface and kept: a blit from it copies the DC's pixels in
// their colours, and it goes with the DC.
TEST_F(ReradoDraw, WindowsDeviceContextIsMadeOverTheSurfaceOnDemand) {
  for (int bits : {8, 32}) {
    SCOPED_TRACE(bits);
    GFX_DC* dc = Display(640, 480, bits, 1);
    ASSERT_NE(dc, nullptr);
    GFX_makeCurrentDC(dc);
    EXPECT_EQ(GFX_recordOf(dc)->winDC, nullptr);
    if (bits == 8) {
      // The palette entry is set before the device context is asked for, so that index 7 comes out
      // as 0x123456 in the copy. At 32 bits the colour is packed into the pixel itself.
      dc->palette[7] = 0x123456;
      GFX_setColor(7);
    } else {
      GFX_setColor(GFX_packColor(&dc->pixelFormat, 0x12, 0x34, 0x56));
    }
    GFX_pixelCoord(3, 2);
    void* hdc = GFX_getWinDC(dc);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GFX_recordOf(dc)->winDC, hdc);
    GFX_makeCurrentDC(nullptr);        // written back with the rest of the current state
    EXPECT_EQ(GFX_getWinDC(dc), hdc);  // kept, not made again

    pcvideo::BitmapInfo info;
    info.header.biWidth = 4;
    // A negative height makes the bitmap top-down, so the first row in memory is the top one.
    info.header.biHeight = -4;
    info.header.biBitCount = 32;
    void* pixels = nullptr;
    void* dib = pcvideo::CreateDIBSection(info, &pixels);
    ASSERT_NE(dib, nullptr);
    void* memoryDC = pcvideo::CreateCompatibleDC();
    pcvideo::SelectObject(memoryDC, dib);
    // The copy starts at (2, 1) in the source, so the pixel drawn at (3, 2) lands at (1, 1),
    // element 5 of the 4 x 4 bitmap.
    ASSERT_TRUE(pcvideo::BitBlt(memoryDC, 0, 0, 4, 4, hdc, 2, 1, pcvideo::SRCCOPY));
    const auto* got = static_cast<const uint32_t*>(pixels);
    // The top byte is masked off because it carries no colour.
    EXPECT_EQ(got[1 * 4 + 1] & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(got[0] & 0xFFFFFF, 0u);
    pcvideo::DeleteDC(memoryDC);
    pcvideo::DeleteObject(dib);

    GFX_exit();
    EXPECT_FALSE(pcvideo::DeleteDC(hdc));  // already deleted with the DC
  }
  // Only the DIB engine's driver is known, and only with a description and pixels it can use.
  struct Case {
    const char* driver;
    int width;
    // The driver name matches in either case. Another name, a null name, a zero width or missing
    // pixels gives no device context.
    bool pixels, made;
  } cases[] = {{"GFXDIB", 2, true, true},   {"gfxdib", 2, true, true}, {"DISPLAY", 2, true, false},
               {"GFXDIB", 0, true, false},  {"GFXDIB", 2, false, false}, {nullptr, 2, true, false}};
  uint32_t pixels[4] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver ? c.driver : "null") + " " + std::to_string(c.width));
    pcvideo::BitmapInfo info;
    info.header.biWidth = c.width;
    info.header.biHeight = -2;
    info.header.biBitCount = 32;
    // The driver's initial data is the bitmap description followed directly by the pointer to the
    // pixels. Both are copied in with memcpy because a byte array promises no alignment for them.
    uint8_t init[sizeof info + sizeof(void*)];
    void* at = c.pixels ? pixels : nullptr;
    std::memcpy(init, &info, sizeof info);
    std::memcpy(init + sizeof info, &at, sizeof at);
    void* made = pcvideo::CreateDCA(c.driver, nullptr, nullptr, init);
    EXPECT_EQ(made != nullptr, c.made);
    if (made) {
      EXPECT_TRUE(pcvideo::DeleteDC(made));
    }
  }
}

TEST_F(ReradoDraw, PaletteEntriesAndEscapes) {
  GFX_DC* dc = Display(640, 480, 8, 2);
  ASSERT_NE(dc, nullptr);
  int marker = 0;
  dc->winDC = &marker;
  std::vector<uint32_t> colors(256);
  // Gives the three channels different values: entry 16 is 0x102030, so red 0x10, green 0x20 and
  // blue 0x30, and a swapped channel shows.
  for (int i = 0; i < 256; ++i) colors[size_t(i)] = uint32_t(i) * 0x010203u;
  std::vector<PALETTEENTRY> before(256);
  GFX_dd.palette->GetEntries(0, 0, 256, before.data());
  rd::ResetCounters();
  // Start 16 and count 8 change entries 16 to 23. The colours are taken at the same index, so
  // entry 16 gets colors[16] and not colors[0].
  DDRAW_realizePalette(dc, colors.data(), 16, 8, 0);
  std::vector<PALETTEENTRY> after(256);
  GFX_dd.palette->GetEntries(0, 0, 256, after.data());
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& want = i >= 16 && i < 24 ? PALETTEENTRY{uint8_t(colors[size_t(i)] >> 16),
                                                                 uint8_t(colors[size_t(i)] >> 8),
                                                                 uint8_t(colors[size_t(i)]), PC_RESERVED}
                                                  : before[size_t(i)];
    EXPECT_EQ(std::memcmp(&after[size_t(i)], &want, sizeof want), 0) << "entry " << i;
  }
  ASSERT_EQ(rd::Escapes().size(), 1u);
  EXPECT_EQ(rd::Escapes()[0].code, 43);
  // The escape carries all 256 entries of four bytes, though only eight were changed.
  EXPECT_EQ(rd::Escapes()[0].input.size(), 1024u);
  DDRAW_setActivePage(dc, 1);
  ASSERT_EQ(rd::Escapes().size(), 2u);
  EXPECT_EQ(rd::Escapes()[1].code, 42);
  void* address = nullptr;
  // The input of escape 42 begins with the address of the page just made active.
  std::memcpy(&address, rd::Escapes()[1].input.data(), sizeof address);
  EXPECT_EQ(address, dc->surface);
  // Put back to null before TearDown, because a device context is deleted along with its DC and
  // this one is only a local variable.
  dc->winDC = nullptr;
}

TEST_F(ReradoDraw, CapsChooseTheHardwareEntries) {
  struct Case {
    DWORD caps, keyCaps;
    uint32_t flags;
  };
  // The last case has keyed copies without plain blits: the key entries follow their own caps and
  // do not depend on DDCAPS_BLT.
  const Case cases[] = {
      {0, 0, 0},
      {DDCAPS_BLTCOLORFILL, 0, GFX_flagHardwareFill},
      {DDCAPS_BLT, DDCKEYCAPS_SRCBLT, GFX_flagHardwareBlt | GFX_flagHardwareSrcKey},
      {0, DDCKEYCAPS_DESTBLT | DDCKEYCAPS_SRCBLT, GFX_flagHardwareSrcKey | GFX_flagHardwareDstKey},
  };
  for (const Case& c : cases) {
    GFX_exit();
    rd::ReradoConfig config = Config({{640, 480, 8}});
    config.caps = c.caps;
    config.colorKeyCaps = c.keyCaps;
    Use(config);
    GFX_DC* dc = Display(640, 480, 8, 1);
    ASSERT_NE(dc, nullptr);
    // Only these four flags are compared, as the DC's flags may hold others.
    const uint32_t hw = GFX_flagHardwareFill | GFX_flagHardwareBlt | GFX_flagHardwareSrcKey | GFX_flagHardwareDstKey;
    EXPECT_EQ(dc->flags & hw, c.flags) << std::hex << c.caps << " " << c.keyCaps;
    const bool fill = c.flags & GFX_flagHardwareFill, blt = c.flags & GFX_flagHardwareBlt;
    EXPECT_EQ(dc->r.style[GFX_rowSolid].fillRect == DDRAW_fillRect, fill);
    EXPECT_EQ(dc->r.style[GFX_rowWideSolidOp].fillRect == DDRAW_fillRectOp, fill);
    EXPECT_EQ(dc->r.more.bitBltDC == DDRAW_bitBltDC, blt);
    // Without blits entry 143 is the wrapped software copy and 150 the packed one.
    if (!blt) {
      EXPECT_NE(dc->r.more.bitBltDC, GFX_savedVector.more.bitBltDC);
      EXPECT_EQ(dc->r.more.bitBltOffscreen, GFX_savedVector.more.bitBltOffscreen);
    }
    EXPECT_EQ(dc->r.more.transBltOffscreen1 == DDRAW_srcKeyBltOffscreen, bool(c.flags & GFX_flagHardwareSrcKey));
    EXPECT_EQ(dc->r.more.transBltOffscreen2 == DDRAW_dstKeyBltOffscreen, bool(c.flags & GFX_flagHardwareDstKey));
    GFX_resultCode = grOK;
    GFX_DC* off = GFX_createOffscreenDC();
    // An offscreen DC is made only where the hardware can blit from it.
    EXPECT_EQ(off != nullptr, blt);
    if (!blt) {
      EXPECT_EQ(GFX_resultCode, grNoHardwareBlt);
    }
  }
}

// The layer's estimate and the display's real memory may disagree, so the height is found by
// trying: each refused surface is asked for again with fewer lines.
TEST_F(ReradoDraw, OffscreenDCsShrinkToTheVideoMemoryAndThereIsOnlyOne) {
  struct Case {
    uint32_t extraMemory;  // added to what the layer believes the display has
    int failedCreates;
    int height;  // 0: none made
  };
  // 400000 bytes of video memory: the 640 x 480 page takes 307200 and leaves 145 whole lines.
  // The layer believes in 400000 - 8192 bytes, 612 lines, and asks for 612 - 480 = 132.
  const Case cases[] = {{0, 0, 132}, {0, 5, 127}, {64000, 0, 145}, {0, 1000, 0}};
  for (const Case& c : cases) {
    GFX_exit();
    Use(Config({{640, 480, 8}}, 400000));
    GFX_DC* dc = Display(640, 480, 8, 1);
    ASSERT_NE(dc, nullptr);
    GFX_ddVideoMemory += c.extraMemory;
    rd::FailNextCreates(c.failedCreates);
    GFX_resultCode = grOK;
    GFX_DC* off = GFX_createOffscreenDC();
    // Refusals not used up are cleared, so they do not reach later surfaces.
    rd::FailNextCreates(0);
    if (!c.height) {
      EXPECT_EQ(off, nullptr);
      EXPECT_EQ(GFX_resultCode, grNoOffscreenMem);
      continue;
    }
    ASSERT_NE(off, nullptr) << c.extraMemory << " " << c.failedCreates;
    EXPECT_EQ(off->kind, uint32_t(GFX_dcOffscreen));
    EXPECT_EQ(off->maxX, 639);
    EXPECT_EQ(off->maxY, c.height - 1);
    EXPECT_EQ(off->maxPage, 0u);
    EXPECT_EQ(GFX_getOffscreenSurface(dc), GFX_dd.offscreen);
    GFX_resultCode = grOK;
    EXPECT_EQ(GFX_createOffscreenDC(), nullptr);
    EXPECT_EQ(GFX_resultCode, grNoOffscreenMem);
    // Its surface goes with it, and another can be made.
    GFX_destroyDC(off);
    EXPECT_EQ(GFX_dd.offscreen, nullptr);
    EXPECT_NE(GFX_createOffscreenDC(), nullptr);
  }
}

TEST_F(ReradoDraw, HardwareEntriesMatchTheSoftwareOnes) {
  GFX_DC* dc = Display(640, 480, 8, 2);
  ASSERT_NE(dc, nullptr);
  GFX_DC* off = GFX_createOffscreenDC();
  ASSERT_NE(off, nullptr);
  GFX_DC* mem = GFX_createMemoryDC(640, 480, 8, nullptr);
  // As high as the offscreen DC, so both sources hold the same picture.
  GFX_DC* memOff = GFX_createMemoryDC(640, off->maxY + 1, 8, nullptr);
  ASSERT_NE(mem, nullptr);
  // The same drawing on the display (hardware fills and copies), the offscreen DC, and two
  // memory DCs (the packed routines).
  auto scene = [](GFX_DC* target, GFX_DC* source) {
    // The source is drawn first, since the last copy of the scene reads from it.
    GFX_makeCurrentDC(source);
    GFX_setColor(9);
    GFX_clearDevice();
    GFX_setColor(0x33);
    GFX_fillRectClipped(5, 5, 60, 40);
    GFX_makeCurrentDC(target);
    GFX_setActivePage(target, 1);
    GFX_setColor(0);
    GFX_clearDevice();
    GFX_setColor(0xF0);
    GFX_fillRectClipped(10, 10, 200, 100);
    // Modes 1, 2 and 3 are AND, OR and XOR. Their rectangles start at x 90, 130 and 170 and are 70
    // wide, so neighbours overlap and the modes also act on each other's results.
    for (uint32_t mode : {1u, 2u, 3u}) {
      GFX_setWriteMode(mode);
      GFX_setColor(0x3C);
      GFX_fillRectClipped(50 + 40 * int(mode), 20, 120 + 40 * int(mode), 150);
    }
    GFX_setWriteMode(0);
    GFX_bitBlt(target, target, 10, 10, 110, 60, 300, 200, 0);
    // Shifted by 20 both ways from the copy before, so the XOR meets drawn pixels as well as empty
    // ones.
    GFX_bitBlt(target, target, 10, 10, 110, 60, 320, 220, 3);
    GFX_bitBlt(target, source, 0, 0, 80, 50, 400, 300, 0);
  };
  scene(dc, off);
  // The memory pair draws the same, the offscreen copy done as a copy between memory DCs.
  GFX_makeCurrentDC(mem);
  scene(mem, memOff);
  std::vector<uint8_t> shown(640 * 480);
  DDSURFACEDESC d;
  ASSERT_EQ(GFX_dd.currentPage->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  // Copied row by row because the surface's pitch may be larger than 640.
  for (int y = 0; y < 480; ++y) std::memcpy(&shown[size_t(y) * 640], static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch, 640);
  GFX_dd.currentPage->Unlock(nullptr);
  GFX_DC* m = GFX_recordOf(mem);
  int differences = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) differences += shown[size_t(y) * 640 + size_t(x)] != m->surface[y * m->bytesPerLine + x];
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(shown[size_t(25) * 640 + 95], uint8_t(0xF0 & 0x3C));  // AND
  // Column 175 lies in the second and third rectangles but not the first: 0xF0 OR 0x3C is 0xFC,
  // and XOR 0x3C leaves 0xC0.
  EXPECT_EQ(shown[size_t(25) * 640 + 175], uint8_t((0xF0 | 0x3C) ^ 0x3C));  // OR, then XOR
}

TEST_F(ReradoDraw, ColourKeyedCopiesFromTheOffscreenSurface) {
  GFX_DC* dc = Display(640, 480, 8, 2);
  ASSERT_NE(dc, nullptr);
  GFX_DC* off = GFX_createOffscreenDC();
  ASSERT_NE(off, nullptr);
  GFX_makeCurrentDC(dc);
  GFX_setActivePage(dc, 1);
  // Source: 0, 1, 2, 3 repeating; destination: 0, 5 alternating. The key is 0.
  auto sourceAt = [](int x) { return uint8_t(x % 4); };
  auto destAt = [](int x) { return uint8_t(x % 2 ? 5 : 0); };
  struct Case {
    int kind;  // 0 source key, 1 destination key
  };
  for (const Case c : {Case{0}, Case{1}}) {
    DDSURFACEDESC d;
    // Both rows are written afresh for each kind, because the copy before has changed the page.
    for (IReradoDrawSurface* s : {GFX_dd.offscreen, GFX_dd.currentPage}) {
      ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
      for (int x = 0; x < 64; ++x)
        static_cast<uint8_t*>(d.lpSurface)[x] = s == GFX_dd.offscreen ? sourceAt(x) : destAt(x);
      s->Unlock(nullptr);
    }
    auto blt = c.kind == 0 ? dc->r.more.transBltOffscreen1 : dc->r.more.transBltOffscreen2;
    blt(dc, off, 0, 0, 64, 1, 0, 0, 0, 0);
    for (int x = 0; x < 64; ++x) {
      // With the destination key only pixels that are 0 on the page are replaced, so the row 0, 5,
      // 0, 5 under the source 0, 1, 2, 3 becomes 0, 5, 2, 5.
      const uint8_t want = c.kind == 0 ? (sourceAt(x) == 0 ? destAt(x) : sourceAt(x))
                                       : (destAt(x) == 0 ? sourceAt(x) : destAt(x));
      EXPECT_EQ(PageByte(GFX_dd.currentPage, x, 0), want) << "kind " << c.kind << " x " << x;
    }
  }
}

// Runs one scene of fills, lines, ellipses, a polygon and pixels through both drivers. The memory
// DC needs no surface lock and serves as the reference.
TEST_F(ReradoDraw, SceneThroughDDRAW8EqualsTheSceneOnAPackedMemoryDC) {
  GFX_DC* dc = Display(640, 480, 8, 2);
  ASSERT_NE(dc, nullptr);
  GFX_DC* mem = GFX_createMemoryDC(640, 480, 8, nullptr);
  ASSERT_NE(mem, nullptr);
  auto scene = [](GFX_DC* target) {
    GFX_makeCurrentDC(target);
    GFX_setActivePage(target, 1);
    GFX_setColor(1);
    GFX_clearDevice();
    for (int i = 0; i < 16; ++i) {
      GFX_setColor(uint32_t(16 + i));
      GFX_fillRectClipped(i * 40, 0, i * 40 + 40, 100);
    }
    GFX_setColor(14);
    for (int i = 0; i <= 16; ++i) GFX_lineCoord(320, 470, i * 40, 360);
    GFX_setColor(12);
    GFX_fillEllipse(100, 150, 260, 300);
    GFX_setColor(13);
    GFX_ellipse(300, 150, 460, 280);
    const int32_t triangle[] = {500, 120, 630, 330, 470, 300};
    GFX_setColor(10);
    GFX_fillPolygon(3, triangle, 0, 0);
    for (int i = 0; i < 50; ++i) {
      GFX_setColor(uint32_t(i * 5));
      GFX_pixelCoord(20 + i, 400);
    }
    GFX_setColor(11);
    GFX_setWriteMode(3);
    GFX_lineCoord(0, 0, 639, 479);
    // Set back to plain writing, so the second run of the scene starts in the same mode as the
    // first.
    GFX_setWriteMode(0);
  };
  scene(dc);
  const int lockedOnce = rd::Counters().locks;
  // Shows that the drawing really went through the lock brackets of the display driver.
  EXPECT_GT(lockedOnce, 0);
  EXPECT_EQ(GFX_reradoAccessNest, -1);
  scene(mem);
  DDSURFACEDESC d;
  ASSERT_EQ(GFX_dd.currentPage->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  const GFX_DC* m = GFX_recordOf(mem);
  int differences = 0;
  for (int y = 0; y < 480; ++y)
    differences += std::memcmp(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch, m->surface + y * m->bytesPerLine, 640) != 0;
  GFX_dd.currentPage->Unlock(nullptr);
  EXPECT_EQ(differences, 0);
  // The picture reaches the front with the flip.
  GFX_setVisualPage(dc, 1, 0);
  // Column 45 is in the second bar, which spans 40 to 80 and has colour 16 + 1.
  EXPECT_EQ(PageByte(GFX_dd.primary, 45, 50), 17);
}

TEST_F(ReradoDraw, LostSurfacesComeBackWithTheDisplay) {
  GFX_DC* dc = Display(640, 480, 8, 2);
  ASSERT_NE(dc, nullptr);
  ASSERT_NE(GFX_createOffscreenDC(), nullptr);
  rd::LoseSurfaces();
  EXPECT_EQ(GFX_dd.primary->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(GFX_dd.offscreen->IsLost(), DDERR_SURFACELOST);
  // One call brings back the display pages and the offscreen surface together.
  GFX_surfaceLost();
  EXPECT_EQ(GFX_dd.primary->IsLost(), DD_OK);
  EXPECT_EQ(GFX_dd.offscreen->IsLost(), DD_OK);
  EXPECT_EQ(GFX_reradoAccessNest, -1);
}

TEST_F(ReradoDraw, SharedStateStaysUntilTheLastDC) {
  GFX_DC* first = Display(640, 480, 8, 1);
  ASSERT_NE(first, nullptr);
  GFX_DC* second = GFX_createDisplayDC(-1, -1, 1, 0, -1);
  ASSERT_NE(second, nullptr);
  // Both DCs point at the same device state, and its count decides when the surfaces are released:
  // destroying the second DC leaves the primary in place, destroying the first one ends it.
  GFX_deviceState* state = first->v;
  EXPECT_EQ(state->refCount, 2u);
  EXPECT_EQ(GFX_destroyDC(second), 1);
  EXPECT_EQ(state->refCount, 1u);
  EXPECT_NE(GFX_dd.primary, nullptr);
  EXPECT_EQ(GFX_destroyDC(first), 1);
  EXPECT_EQ(GFX_dd.primary, nullptr);
}

TEST_F(ReradoDraw, FrontEndDriverOptionsFindA640x480x8Mode) {
  GM_driverOptions frontEnd = {{0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 15}};
  GM_setDriverOptions(&frontEnd);
  // The driver options have to be set before this call, as the modes found below come from the
  // drivers they switch on.
  ASSERT_NE(GM_init("test"), nullptr);
  GM_modeEntry e;
  ASSERT_EQ(GM_findMode(&e, 640, 480, 8), 1);
  EXPECT_STREQ(e.name, "DDRAW8.DRV");
  ASSERT_EQ(GM_setMode(&e, 0, 2, 1), 1);
  EXPECT_NE(GFX_dd.primary, nullptr);
  EXPECT_EQ(GFX_getFullScreenWindow(), static_cast<HWND>(GFX_mainWindow()));  // the framework's window
  // The logic function asks the loop to end, so GM_mainLoop returns instead of waiting for input.
  GM_setGameLogicFunc(GM_exitMainLoop);
  GM_mainLoop();
  // Removed again so that a later main loop in the same process does not end at once.
  GM_setGameLogicFunc(nullptr);
}

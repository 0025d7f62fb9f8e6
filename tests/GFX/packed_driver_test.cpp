/*
 * Checks how the packed drivers start and end a context: which pixel formats init takes, what it
 * writes into the record, and how the state shared by a driver's contexts is created, counted and
 * released. Some tests build a bare record over their own pixels and call the driver directly,
 * while others go through the core, which calls init and destroy itself. The state pointers and
 * the memory functions are global, so a test that replaces the allocator puts the default back
 * before it ends.
 */
#include <memory>

#include "GFX/memory.h"
#include "GFX/render_defaults.h"
#include "packed_test_support.h"

using namespace packedtest;

namespace {

class PackedDriver : public Packed {};

// The state is held as a pointer to the driver's global pointer, because that global changes from
// null to set and back after these tables are built.
struct Init {
  int (*init)(GFX_DC*);
  void (*destroy)(GFX_DC*);
  PACK_driverState** state;
};
const Init kPack32{PACK32_init, PACK32_destroyDC, &PACK32_state};
const Init kPack24{PACK24_init, PACK24_destroyDC, &PACK24_state};
const Init kPack16{PACK16_init, PACK16_destroyDC, &PACK16_state};
const Init kPack8{PACK8_init, PACK8_destroyDC, &PACK8_state};

// A context record over caller-owned pixels, as the core hands it to init.
std::unique_ptr<GFX_DC> Record(int bits, GFX_pixelFormat format, uint8_t* pixels) {
  auto dc = std::make_unique<GFX_DC>();
  dc->maxX = 9;
  dc->maxY = 3;
  dc->bitsPerPixel = uint32_t(bits);
  dc->pixelFormat = format;
  dc->surface = pixels;
  // Ten pixels need at most 40 bytes, so 77 matches no row length that init would work out itself,
  // and a recomputed value shows up. Four such rows take 308 bytes, within the 1024 the tests
  // supply.
  dc->bytesPerLine = 77;
  // Fills the vectors with no-ops, which is how a refused init can later be seen to have installed
  // nothing.
  GFX_drvResetVectors(dc.get());
  return dc;
}

GFX_pixelFormat Positions(uint32_t red, uint32_t green, uint32_t blue) {
  GFX_pixelFormat f{};
  f.redPos = red;
  f.greenPos = green;
  f.bluePos = blue;
  return f;
}

TEST_F(PackedDriver, PixelFormatChecks) {
  // Byte alignment alone is not enough at 32 bits: 16, 0, 8 is refused although each channel
  // starts on a byte. At 24 bits red at 24 would lie outside the pixel. Depths 15 and 16 share a
  // driver, yet each refuses the other's layout.
  struct Case {
    const Init* driver;
    int bits;
    GFX_pixelFormat format;
    bool accepted;
  } cases[] = {
      {&kPack32, 32, Positions(16, 8, 0), true},    {&kPack32, 32, Positions(0, 8, 16), true},
      {&kPack32, 32, Positions(24, 16, 8), true},   {&kPack32, 32, Positions(8, 16, 24), true},
      {&kPack32, 32, Positions(16, 0, 8), false},   {&kPack32, 32, Positions(11, 5, 0), false},
      {&kPack24, 24, Positions(16, 8, 0), true},    {&kPack24, 24, Positions(0, 8, 16), true},
      {&kPack24, 24, Positions(24, 16, 8), false},  {&kPack16, 15, Positions(10, 5, 0), true},
      {&kPack16, 15, Positions(11, 5, 0), false},   {&kPack16, 16, Positions(11, 5, 0), true},
      {&kPack16, 16, Positions(10, 5, 0), false},   {&kPack16, 12, Positions(1, 2, 3), true},  // unchecked
      {&kPack8, 8, Positions(1, 2, 3), true},       {&kPack8, 8, Positions(0, 0, 0), true},
  };
  std::vector<uint8_t> pixels(1024);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, red at " << c.format.redPos);
    auto dc = Record(c.bits, c.format, pixels.data());
    // An earlier refused case leaves its error code behind, so without this reset the check below
    // could pass on a stale value.
    GFX_resultCode = grOK;
    ASSERT_EQ(c.driver->init(dc.get()), c.accepted ? 1 : 0);
    if (!c.accepted) {
      EXPECT_EQ(GFX_resultCode, grInvalidPixelFormat);
      EXPECT_EQ(dc->v, nullptr);
      EXPECT_TRUE(GFX_isNoOp(dc->r.dev.setColor));  // nothing of the record changed
      EXPECT_EQ(*c.driver->state, nullptr);
      // A refused init has taken no reference to the state, so there is nothing to destroy.
      continue;
    }
    EXPECT_EQ(dc->v, *c.driver->state);
    EXPECT_EQ(dc->kind, uint32_t(GFX_dcMemory));
    EXPECT_EQ(dc->bytesPerLine, 77);  // the caller's pixels keep the caller's row length
    EXPECT_EQ(dc->surface, pixels.data());
    c.driver->destroy(dc.get());
    EXPECT_EQ(*c.driver->state, nullptr);
  }
}

TEST_F(PackedDriver, ModeWordsByDepth) {
  struct Case {
    int bits, format;
    uint32_t maxColor;
    // Rows are padded to a multiple of four bytes: ten 24-bit pixels take 30 bytes and get 32, ten
    // 8-bit pixels take 10 and get 12.
    int bytesPerLine;  // of a 10-pixel-wide context that init gives pixels
  } cases[] = {
      {32, kARGB, 0xFFFFFFFFu, 40}, {24, kRGB, 0xFFFFFFu, 32}, {16, k565, 0xFFFFu, 20},
      {15, k555, 0x7FFFu, 20},      {8, -1, 255u, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    GFX_DC* dc = Make(10, 3, c.bits, c.format);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->maxColor, c.maxColor);
    EXPECT_EQ(dc->bytesPerLine, c.bytesPerLine);
    EXPECT_EQ(dc->numPlanes, 1u);
    EXPECT_EQ(dc->maxPage, 0u);
    EXPECT_EQ(dc->aspectRatio, 1000u);
    EXPECT_EQ(dc->hasWinDC, 1u);
    EXPECT_NE(dc->surface, nullptr);
    EXPECT_EQ(dc->flags & GFX_flagLinear, GFX_flagLinear);
    EXPECT_EQ(dc->ellipseFixup, 1u);
    if (c.bits == 8) {
      const uint32_t sizes[8] = {8, 16, 8, 8, 8, 0, 0, 0};
      for (int i = 0; i < 8; ++i) EXPECT_EQ(dc->channelSizes[i], sizes[i]);
      EXPECT_EQ(dc->r.dev.realizePalette, &GFX_drvRealizePalette8);
    } else {
      EXPECT_TRUE(GFX_isNoOp(dc->r.dev.realizePalette));
    }
    EXPECT_EQ(dc->r.dev.getWinDC(dc), dc->winDC);
    EXPECT_EQ(dc->r.dev.getDefaultPalette(dc), nullptr);
    // Make leaves its context current, so it is deselected before its record goes away.
    GFX_makeCurrentDC(nullptr);
    EXPECT_EQ(GFX_destroyDC(dc), 1);
  }
}

TEST_F(PackedDriver, SharedStateIsCountedAndFreedWithTheLastContext) {
  GFX_DC* a = GFX_createMemoryDC(4, 4, 8, nullptr);
  GFX_DC* b = GFX_createMemoryDC(6, 2, 8, nullptr);
  ASSERT_TRUE(a && b);
  ASSERT_NE(PACK8_state, nullptr);
  EXPECT_EQ(a->v, PACK8_state);
  EXPECT_EQ(b->v, PACK8_state);
  EXPECT_EQ(PACK8_state->refCount, 2u);
  EXPECT_EQ(PACK8_state->destroy, &PACK8_destroyDC);
  // The count drops from 2 to 1 and the state must survive, as b still points to it. Destroying b
  // takes the count to 0, which frees the state and clears the global pointer.
  GFX_destroyDC(a);
  ASSERT_NE(PACK8_state, nullptr);
  EXPECT_EQ(PACK8_state->refCount, 1u);
  GFX_destroyDC(b);
  EXPECT_EQ(PACK8_state, nullptr);
  // The next context makes the state again.
  GFX_DC* c = GFX_createMemoryDC(4, 4, 8, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(PACK8_state->refCount, 1u);
}

// The free hook is a lambda without captures, so it reaches the watched block and its counter
// through globals.
void* g_watched = nullptr;
int g_watchedFrees = 0;

TEST_F(PackedDriver, DestroyFreesAnOwnZBufferButNotABorrowedOne) {
  GFX_DC* owner = GFX_createMemoryDC(4, 4, 8, nullptr);
  GFX_DC* borrower = GFX_createMemoryDC(4, 4, 8, nullptr);
  ASSERT_TRUE(owner && borrower);
  // Allocated before the hooks are installed but released through std::free, so the default
  // allocator has to be compatible with malloc.
  g_watched = GFX_calloc(16, 2);
  g_watchedFrees = 0;
  GFX_setMemoryFuncs(std::malloc, [](void* block) {
    if (block == g_watched) ++g_watchedFrees;
    std::free(block);
  });
  // Both contexts hold the same block and only the flag tells them apart. The borrower goes first,
  // so a wrong free is seen as a count of 1 while the owner still needs the block.
  owner->zBuffer = borrower->zBuffer = g_watched;
  borrower->flags |= GFX_flagZBorrowed;
  GFX_destroyDC(borrower);
  EXPECT_EQ(g_watchedFrees, 0);
  GFX_destroyDC(owner);
  EXPECT_EQ(g_watchedFrees, 1);
  GFX_resetMemoryFuncs();
}

TEST_F(PackedDriver, NoMemoryForTheSharedStateFailsInit) {
  // Only allocations through the library fail here; the record and the pixels come from the C++
  // allocator and are unaffected.
  GFX_setMemoryFuncs([](size_t) -> void* { return nullptr; }, std::free);
  std::vector<uint8_t> pixels(1024);
  auto dc = Record(8, {}, pixels.data());
  EXPECT_EQ(PACK8_init(dc.get()), 0);
  EXPECT_EQ(GFX_resultCode, grNoMem);
  EXPECT_EQ(dc->v, nullptr);
  GFX_resetMemoryFuncs();
}

TEST_F(PackedDriver, AStateThatIsNotTheDriversOwnStopsTheProgram) {
  // Runs in the child process of the death test, so neither the exit nor the context left behind
  // reaches the other tests.
  auto destroyStranger = [] {
    GFX_DC* dc = GFX_createMemoryDC(4, 4, 8, nullptr);
    // Carries the driver's own destroy function and a plausible count of 1, so only its address
    // tells it from the real state.
    PACK_driverState stranger{PACK8_destroyDC, 1};
    dc->v = &stranger;
    PACK8_destroyDC(dc);
  };
  EXPECT_EXIT(destroyStranger(), testing::ExitedWithCode(1), "Internal error: dc->v != g_state!");
}

TEST_F(PackedDriver, RecordsCarryTheSignatureVersionAndNames) {
  struct Case {
    const GFX_driverRecord* record;
    const char* name;
  } cases[] = {{&PACK32_driver, "PACK32.DRV"}, {&PACK24_driver, "PACK24.DRV"},
               {&PACK16_driver, "PACK16.DRV"}, {&PACK8_driver, "PACK8.DRV"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(c.record->signature, "VuroVozaz Driver:");
    EXPECT_STREQ(c.record->fileName, c.name);
    EXPECT_STREQ(c.record->driverName, c.name);
    EXPECT_EQ(c.record->majorVersion, 2);
    EXPECT_EQ(c.record->minorVersion, 0);
    EXPECT_EQ(c.record->driverId, 0);
    EXPECT_EQ(c.record->detect, nullptr);
    // With a start position of 0, rfind can match only at the beginning, so this tests a prefix
    // and leaves the rest of the banner open.
    EXPECT_EQ(std::string(c.record->banner).rfind("\r\n\r\nVersion 2.0 - Dec 24 1997\r\n", 0), 0u);
  }
}

}  // namespace

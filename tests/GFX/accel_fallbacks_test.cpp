// The software fallbacks of the accelerated drivers: which slots get one, that each passes on
// every argument of its slot and the routine's result, and how the two kinds bring the
// accelerator into a state where the processor may touch video memory (waiting for idle on every
// call, or enabling direct access once per outermost bracket).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GFX/ddraw.h"
#include "GFX/drivers/accel/accel_fallbacks.h"
#include "GFX/drivers/accel/accel_ops.h"
#include "GFX/drivers/accel/vbeaf.h"
#include "GFX/render_defaults.h"

namespace {

// The accelerator's three entries the fallbacks use, counted.
struct Counts {
  int idle = 0, enable = 0, disable = 0;
  int nestAtEnable = 99;
};
Counts g_counts;

int32_t WaitIdle(VBEAF_driverImage*) {
  ++g_counts.idle;
  return 0;
}
int32_t Enable(VBEAF_driverImage*) {
  ++g_counts.enable;
  g_counts.nestAtEnable = GFX_reradoAccessNest;
  return 0;
}
int32_t Disable(VBEAF_driverImage*) {
  ++g_counts.disable;
  return 0;
}

// The arguments the saved routine received.
std::vector<intptr_t> g_args;

template <class... A>
void Record(A... args) {
  g_args = {intptr_t(args)...};
}

class AccelFallbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    g_counts = {};
    g_args.clear();
    driver_.waitIdle = WaitIdle;
    driver_.enableDirectAccess = Enable;
    driver_.disableDirectAccess = Disable;
    ACCEL_driver = &driver_;
    saved_ = GFX_savedVector;
    GFX_reradoAccessNest = -1;
    std::memset(&r_, 0, sizeof r_);
  }
  void TearDown() override {
    ACCEL_driver = nullptr;
    GFX_savedVector = saved_;
    GFX_reradoAccessNest = -1;
  }

  VBEAF_driverImage driver_;
  GFX_renderVector saved_;
  GFX_renderVector r_;
};

TEST_F(AccelFallbacks, TheSameSlotsAsTheReradoDrawBrackets) {
  // The two hardware layers guard exactly the slots whose routines touch the frame buffer.
  EXPECT_EQ(ACCEL_fallbackSlotCount(), 159);
  for (int i = -1; i <= GFX_renderSlotCount; ++i)
    EXPECT_EQ(ACCEL_hasFallback(i), DDRAW_isWrappedEntry(i) != 0) << "slot " << i;
}

TEST_F(AccelFallbacks, SlotsWithoutFallbackKeepTheirRoutine) {
  for (auto kind : {ACCEL_idleKind, ACCEL_accessKind}) {
    GFX_renderVector r{};
    ACCEL_installFallbacks(r, kind);
    // State setters, scanline transfers, the active copies, zBegin and the z clears stay null.
    EXPECT_EQ(r.dev.setColor, nullptr);
    EXPECT_EQ(r.dev.setClipRect, nullptr);
    EXPECT_EQ(r.dev.putScanLine, nullptr);
    EXPECT_EQ(r.dev.saveRectSize, nullptr);
    EXPECT_EQ(r.active.scanLine, nullptr);
    EXPECT_EQ(r.more.getArcCoords, nullptr);
    EXPECT_EQ(r.more.bitBltLin, nullptr);
    EXPECT_EQ(r.more.zBegin, nullptr);
    EXPECT_EQ(r.z.zTriangle, nullptr);
    EXPECT_EQ(r.z16.zClear, nullptr);
    EXPECT_EQ(r.z32.zClear, nullptr);
    // And the guarded ones hold a fallback of the asked kind.
    EXPECT_EQ(r.dev.getPixel, kind == ACCEL_accessKind ? ACCEL_accessGetPixel : ACCEL_idleGetPixel);
    for (int i = 0; i < GFX_renderSlotCount; ++i) EXPECT_EQ(ACCEL_isFallback(r, i), ACCEL_hasFallback(i)) << i;
  }
}

TEST_F(AccelFallbacks, EachFallbackPassesEveryArgumentOfItsSlot) {
  // Slots with the longest argument lists: each argument must arrive in order.
  GFX_savedVector.z16.zTriangle = [](const void* a, const void* b, const void* c, GFX_fixed x, GFX_fixed y,
                                     GFX_fixed z) { Record(a, b, c, x, y, z); };
  GFX_savedVector.z32.zQuad = [](const void* a, const void* b, const void* c, const void* d, GFX_fixed x,
                                 GFX_fixed y, GFX_fixed z) { Record(a, b, c, d, x, y, z); };
  GFX_savedVector.dev.putImage = [](GFX_DC* dc, int l, int t, int r, int b, int x, int y, int op, const void* src,
                                    int pitch) { Record(dc, l, t, r, b, x, y, op, src, pitch); };
  GFX_savedVector.more.translateImage = [](GFX_DC* dc, int l, int t, int r, int b, int x, int y, int op,
                                           const void* src, int pitch, int bits, const uint32_t* pal,
                                           const GFX_pixelFormat* f) {
    Record(dc, l, t, r, b, x, y, op, src, pitch, bits, pal, f);
  };
  GFX_savedVector.z16.rgbzLine = [](GFX_fixed a, GFX_fixed b, GFX_fixed c, GFX_fixed d, GFX_fixed e, GFX_fixed f,
                                    GFX_fixed g, GFX_fixed h, GFX_fixed i, GFX_fixed j, GFX_fixed k,
                                    GFX_fixed l) { Record(a, b, c, d, e, f, g, h, i, j, k, l); };
  auto* p = reinterpret_cast<const void*>(intptr_t(0x1000));
  auto* dc = reinterpret_cast<GFX_DC*>(intptr_t(0x2000));
  for (auto kind : {ACCEL_idleKind, ACCEL_accessKind}) {
    ACCEL_installFallbacks(r_, kind);
    r_.z16.zTriangle(p, p, p, 4, 5, 6);
    EXPECT_EQ(g_args, (std::vector<intptr_t>{0x1000, 0x1000, 0x1000, 4, 5, 6}));
    r_.z32.zQuad(p, p, p, p, 5, 6, 7);
    EXPECT_EQ(g_args, (std::vector<intptr_t>{0x1000, 0x1000, 0x1000, 0x1000, 5, 6, 7}));
    r_.dev.putImage(dc, 2, 3, 4, 5, 6, 7, 8, p, 10);
    EXPECT_EQ(g_args, (std::vector<intptr_t>{0x2000, 2, 3, 4, 5, 6, 7, 8, 0x1000, 10}));
    r_.more.translateImage(dc, 2, 3, 4, 5, 6, 7, 8, p, 10, 11, reinterpret_cast<const uint32_t*>(p),
                           reinterpret_cast<const GFX_pixelFormat*>(dc));
    EXPECT_EQ(g_args, (std::vector<intptr_t>{0x2000, 2, 3, 4, 5, 6, 7, 8, 0x1000, 10, 11, 0x1000, 0x2000}));
    r_.z16.rgbzLine(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -12);
    EXPECT_EQ(g_args, (std::vector<intptr_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -12}));
  }
}

TEST_F(AccelFallbacks, IdleKindWaitsOnEveryCallAndReturnsTheResult) {
  GFX_savedVector.dev.getPixel = [](int x, int y) { return uint32_t(x * 1000 + y); };
  ACCEL_installFallbacks(r_, ACCEL_idleKind);
  EXPECT_EQ(r_.dev.getPixel(12, 34), 12034u);
  EXPECT_EQ(r_.dev.getPixel(5, 6), 5006u);
  EXPECT_EQ(g_counts.idle, 2);
  EXPECT_EQ(g_counts.enable + g_counts.disable, 0);
  EXPECT_EQ(GFX_reradoAccessNest, -1);
}

TEST_F(AccelFallbacks, AccessKindEnablesOncePerOutermostBracket) {
  GFX_savedVector.dev.getPixel = [](int x, int y) { return uint32_t(x + y); };
  ACCEL_installFallbacks(r_, ACCEL_accessKind);

  // Outside any bracket: enable, read, disable.
  EXPECT_EQ(r_.dev.getPixel(40, 2), 42u);
  EXPECT_EQ(g_counts.enable, 1);
  EXPECT_EQ(g_counts.disable, 1);
  EXPECT_EQ(g_counts.nestAtEnable, 0);
  EXPECT_EQ(GFX_reradoAccessNest, -1);

  // Inside an open bracket: neither.
  g_counts = {};
  ACCEL_enableAccess();
  EXPECT_EQ(g_counts.enable, 1);
  EXPECT_EQ(r_.dev.getPixel(1, 2), 3u);
  EXPECT_EQ(r_.dev.getPixel(3, 4), 7u);
  EXPECT_EQ(g_counts.enable, 1);
  EXPECT_EQ(g_counts.disable, 0);
  ACCEL_disableAccess();
  EXPECT_EQ(g_counts.disable, 1);
  EXPECT_EQ(g_counts.idle, 0);
  EXPECT_EQ(GFX_reradoAccessNest, -1);
}

// A saved routine that calls another fallback through the vector, as the generic shapes do.
GFX_renderVector* g_vector = nullptr;

TEST_F(AccelFallbacks, NestedFallbacksEnableOnceAndDisableOnce) {
  g_vector = &r_;
  GFX_savedVector.dev.putPixel = [](int, int) {};
  GFX_savedVector.style[GFX_rowSolid].scanLine = [](int y, int x1, int x2) {
    for (int x = x1; x < x2; ++x) g_vector->dev.putPixel(x, y);
  };
  ACCEL_installFallbacks(r_, ACCEL_accessKind);
  r_.style[GFX_rowSolid].scanLine(0, 0, 5);
  EXPECT_EQ(g_counts.enable, 1);
  EXPECT_EQ(g_counts.disable, 1);
  EXPECT_EQ(GFX_reradoAccessNest, -1);
  g_vector = nullptr;
}

TEST_F(AccelFallbacks, AccessWithoutDisableEntryStillCounts) {
  // An accelerator may offer enable without disable: the count still returns to rest.
  driver_.disableDirectAccess = nullptr;
  GFX_savedVector.dev.putPixel = [](int, int) {};
  ACCEL_installFallbacks(r_, ACCEL_accessKind);
  r_.dev.putPixel(1, 1);
  r_.dev.putPixel(2, 2);
  EXPECT_EQ(g_counts.enable, 2);
  EXPECT_EQ(GFX_reradoAccessNest, -1);
}

}  // namespace

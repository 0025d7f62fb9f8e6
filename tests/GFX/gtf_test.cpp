#include <gtest/gtest.h>

#include <cmath>

#include "GFX/drivers/vbe/gtf.h"

namespace {

// Restores the process-wide parameters after a test that changes them.
struct ParamsGuard {
  GTF_params saved;
  ParamsGuard() { GTF_getParams(&saved); }
  ~ParamsGuard() { GTF_setParams(&saved); }
};

struct Golden {
  const char* name;
  double h, v, freq;
  int type, interlace;
  int hTotal, hDisp, hSyncStart, hSyncEnd, hFrontPorch, hSyncWidth, hBackPorch;
  int vTotal, vDisp, vSyncStart, vSyncEnd, vFrontPorch, vSyncWidth, vBackPorch;
  double vFreq, hFreq, dotClock, tolerance;
};

}  // namespace

TEST(GeneralizedTiming, DefaultConstants) {
  ParamsGuard guard;
  GTF_constants c;
  GTF_getInternalConstants(&c);
  EXPECT_DOUBLE_EQ(c.m, 300);
  EXPECT_DOUBLE_EQ(c.c, 30);
  EXPECT_DOUBLE_EQ(c.k, 128);
  EXPECT_DOUBLE_EQ(c.cellGran, 8);

  // Counts are rounded half up; k = 0 stands for 0.001 in the scaled gradient and offset.
  GTF_params p = guard.saved;
  p.cellGran = 7.5;
  p.vSyncRqd = 2.49;
  p.k = 0;
  GTF_setParams(&p);
  GTF_getInternalConstants(&c);
  EXPECT_DOUBLE_EQ(c.cellGran, 8);
  EXPECT_DOUBLE_EQ(c.vSyncRqd, 2);
  EXPECT_DOUBLE_EQ(c.k, 0.001);
  EXPECT_DOUBLE_EQ(c.m, 600 * 0.001 / 256);
  EXPECT_DOUBLE_EQ(c.c, 20 * 0.001 / 256 + 20);
  EXPECT_DOUBLE_EQ(GTF_round(2.5), 3);
  EXPECT_DOUBLE_EQ(GTF_round(-2.5), -2);
}

TEST(GeneralizedTiming, GoldenTimings) {
  const Golden cases[] = {
      {"640x480 pixel clock 25.175", 640, 480, 25.175, GTF_lockPF, 0, 800, 640, 656, 720, 16, 64, 80, 498, 480, 481,
       484, 1, 3, 14, 63.19, 31.46875, 25.175, 0.005},
      {"640x480 at 60 Hz", 640, 480, 60, GTF_lockVF, 0, 800, 640, 656, 720, 16, 64, 80, 497, 480, 481, 484, 1, 3, 13,
       60.0, 29.82, 23.856, 0.001},
      {"640x480 at 75 Hz", 640, 480, 75, GTF_lockVF, 0, 816, 640, 664, 728, 24, 64, 88, 502, 480, 481, 484, 1, 3, 18,
       75.0, 37.65, 30.7224, 0.001},
      // a width off the cell grid is rounded to the nearest cell first
      {"636 wide rounds to 640", 636, 480, 60, GTF_lockVF, 0, 800, 640, 656, 720, 16, 64, 80, 497, 480, 481, 484, 1, 3,
       13, 60.0, 29.82, 23.856, 0.001},
  };
  for (const Golden& g : cases) {
    SCOPED_TRACE(g.name);
    GTF_timings t;
    GTF_calcTimings(g.h, g.v, g.freq, g.type, 0, g.interlace, &t);
    EXPECT_EQ(t.hTotal, g.hTotal);
    EXPECT_EQ(t.hDisp, g.hDisp);
    EXPECT_EQ(t.hSyncStart, g.hSyncStart);
    EXPECT_EQ(t.hSyncEnd, g.hSyncEnd);
    EXPECT_EQ(t.hFrontPorch, g.hFrontPorch);
    EXPECT_EQ(t.hSyncWidth, g.hSyncWidth);
    EXPECT_EQ(t.hBackPorch, g.hBackPorch);
    EXPECT_EQ(t.vTotal, g.vTotal);
    EXPECT_EQ(t.vDisp, g.vDisp);
    EXPECT_EQ(t.vSyncStart, g.vSyncStart);
    EXPECT_EQ(t.vSyncEnd, g.vSyncEnd);
    EXPECT_EQ(t.vFrontPorch, g.vFrontPorch);
    EXPECT_EQ(t.vSyncWidth, g.vSyncWidth);
    EXPECT_EQ(t.vBackPorch, g.vBackPorch);
    EXPECT_NEAR(t.vFreq, g.vFreq, g.tolerance * g.vFreq);
    EXPECT_NEAR(t.hFreq, g.hFreq, g.tolerance * g.hFreq);
    EXPECT_NEAR(t.dotClock, g.dotClock, g.tolerance * g.dotClock);
    EXPECT_EQ(t.hSyncPol, '-');
    EXPECT_EQ(t.vSyncPol, '+');
    EXPECT_EQ(t.interlace, 'N');
  }
}

TEST(GeneralizedTiming, TypesAgreeWithEachOther) {
  // The horizontal frequency and the pixel clock of a 60 Hz result, fed back in, give the same frame.
  GTF_timings byRefresh, byLine, byClock;
  GTF_calcTimings(800, 600, 60, GTF_lockVF, 0, 0, &byRefresh);
  GTF_calcTimings(800, 600, byRefresh.hFreq, GTF_lockHF, 0, 0, &byLine);
  GTF_calcTimings(800, 600, byRefresh.dotClock, GTF_lockPF, 0, 0, &byClock);
  for (const GTF_timings* t : {&byLine, &byClock}) {
    EXPECT_EQ(t->hTotal, byRefresh.hTotal);
    EXPECT_EQ(t->vTotal, byRefresh.vTotal);
    EXPECT_EQ(t->vSyncStart, byRefresh.vSyncStart);
    EXPECT_NEAR(t->vFreq, 60, 0.5);
  }
}

TEST(GeneralizedTiming, InterlaceAndMargins) {
  GTF_timings plain, laced;
  GTF_calcTimings(1024, 768, 60, GTF_lockVF, 0, 0, &plain);
  GTF_calcTimings(1024, 768, 60, GTF_lockVF, 0, 1, &laced);
  EXPECT_EQ(laced.vDisp, 384);
  EXPECT_EQ(laced.interlace, 'I');
  EXPECT_NEAR(laced.vFreq, 60, 1e-9);  // the field rate is doubled, the reported frame rate halved
  EXPECT_NEAR(laced.hFreq, plain.hFreq, 0.05 * plain.hFreq);

  GTF_timings odd;
  GTF_calcTimings(1024, 767, 60, GTF_lockVF, 0, 1, &odd);
  EXPECT_EQ(odd.vDisp, 384);  // 383.5 rounds up

  GTF_timings margined;
  GTF_calcTimings(640, 480, 60, GTF_lockVF, 1, 0, &margined);
  // 1.8 % of 640 is 11.52 -> one cell of 8 on each side; of 480 lines, 9 lines top and bottom
  EXPECT_EQ(margined.hDisp, 656);
  EXPECT_EQ(margined.vDisp, 480);
  EXPECT_NEAR(margined.vFreq, 60, 1e-9);
  // 480 + 9 + 9 lines of margin + 17 lines of sync and back porch (550 us at the longer line) + 1
  EXPECT_EQ(margined.vTotal, 516);
}

TEST(GeneralizedTiming, UndividableInputsGiveZeroedTimings) {
  ParamsGuard guard;
  const struct {
    const char* name;
    double freq;
    int type;
  } badFreq[] = {
      {"zero line frequency", 0, GTF_lockHF}, {"negative line frequency", -31, GTF_lockHF},
      {"zero pixel clock", 0, GTF_lockPF},    {"negative pixel clock", -25, GTF_lockPF},
      {"zero refresh", 0, GTF_lockVF},        {"undefined type", 60, 4},
  };
  for (const auto& b : badFreq) {
    SCOPED_TRACE(b.name);
    GTF_timings t;
    t.hTotal = 1234;
    GTF_calcTimings(640, 480, b.freq, b.type, 0, 0, &t);
    EXPECT_EQ(t.hTotal, 0);
    EXPECT_EQ(t.vTotal, 0);
    EXPECT_EQ(t.dotClock, 0);
  }

  // m' = 0 (gradient 0) and a duty cycle of exactly 100 % (offset 100, no gradient in type 2).
  GTF_params p = guard.saved;
  p.m = 0;
  GTF_setParams(&p);
  GTF_timings t;
  GTF_calcTimings(640, 480, 25.175, GTF_lockPF, 0, 0, &t);
  EXPECT_EQ(t.hTotal, 0);
  p = guard.saved;
  p.m = 0.0000001;
  p.c = 100;
  p.j = 100;
  GTF_setParams(&p);
  GTF_calcTimings(640, 480, 1e300, GTF_lockHF, 0, 0, &t);
  EXPECT_EQ(t.hTotal, 0);
  EXPECT_TRUE(std::isfinite(t.vFreq));
}

/*
 * Works out refresh rates and CRTC timings by running the GTF formula on a device context's mode
 * size. Both the highest-rate query and the CRTC search take their line count from one helper, so
 * a double-scanned mode is timed at twice its visible height. The search runs the formula twice
 * per candidate: from rate to ideal clock, then, once the callback has named a clock the card
 * makes, from that clock back to the real rate. No state is kept between calls.
 */
#include "GFX/drivers/vbe/linear_refresh.h"

#include <cmath>

#include "GFX/drivers/vbe/gtf.h"

namespace {

constexpr uint8_t kDoubleScan = 0x01, kInterlace = 0x02, kHSyncNegative = 0x04, kVSyncNegative = 0x08;

// Lines the timings are computed for: doubled when the mode is double-scanned.
int TimedLines(const GFX_DC* dc, int refresh) {
  const int lines = dc->maxY + 1;
  return LINEAR_useDoubleScan(dc, refresh) ? lines * 2 : lines;
}

}  // namespace

bool LINEAR_useDoubleScan(const GFX_DC* dc, int refresh) {
  if (!(dc->modeFlags & 0x08) || dc->maxX >= 639 || dc->maxY > 383) return false;
  return !(dc->maxX == 511 && dc->maxY == 383 && refresh > 80);
}

int LINEAR_maxRefreshRate(const GFX_DC* dc, double pixelClock, int interlace) {
  GTF_timings t;
  // A refresh of -1 is never above 80, so a flagged 512 x 384 mode counts as double-scanned here.
  GTF_calcTimings(dc->maxX + 1, TimedLines(dc, -1), pixelClock * 1e-6, GTF_lockPF, 0, interlace, &t);
  return int(t.vFreq);
}

bool LINEAR_computeCRTC(const GFX_DC* dc, int mode, int refresh, int interlace, VBE_CRTCInfo* crtc,
                        LINEAR_closestClockFunc closestClock) {
  const bool doubleScan = LINEAR_useDoubleScan(dc, refresh);
  const int width = dc->maxX + 1;
  const int lines = TimedLines(dc, refresh);
  GTF_timings best{};
  int32_t bestClock = -1;
  float bestRate = 0.0f;
  // Candidates from 1 Hz below to 5 Hz above the request in steps of 0.1 Hz.
  for (float f = float(refresh - 1); f < float(refresh + 5); f = f + 0.1f) {
    GTF_timings t;
    GTF_calcTimings(width, lines, f, GTF_lockVF, 0, interlace, &t);
    if (t.dotClock <= 0) continue;  // no timings for this candidate
    const int32_t clock = closestClock(mode, uint32_t(t.dotClock * 1e6));
    if (clock <= 0) continue;
    GTF_calcTimings(width, lines, clock / 1e6, GTF_lockPF, 0, interlace, &t);
    if (t.hTotal == 0) continue;
    // Starting from a best rate of 0, a request for 60 Hz accepts only rates below 120; on a tie
    // the earlier candidate stays.
    if (std::fabs(t.vFreq - refresh) < std::fabs(double(bestRate) - refresh)) {
      best = t;
      bestClock = clock;
      bestRate = float(t.vFreq);
    }
  }
  if (bestClock == -1) return false;

  uint8_t flags = 0;
  if (doubleScan) flags |= kDoubleScan;
  if (interlace) flags |= kInterlace;
  // The test uses the timed lines: 320 x 200 double-scanned gives 400 and takes a fixed polarity
  // below, while 320 x 240 gives 480 and follows the formula.
  if (width > 640 || lines > 400) {
    if (best.hSyncPol == '-') flags |= kHSyncNegative;
    if (best.vSyncPol == '-') flags |= kVSyncNegative;
  } else if (lines == 350) {
    flags |= kVSyncNegative;
  } else if (lines == 200 || lines == 384 || lines == 400) {
    flags |= kHSyncNegative;
  } else {
    flags |= kHSyncNegative | kVSyncNegative;
  }
  crtc->HorizontalTotal = uint16_t(best.hTotal);
  crtc->HorizontalSyncStart = uint16_t(best.hSyncStart);
  crtc->HorizontalSyncEnd = uint16_t(best.hSyncEnd);
  crtc->VerticalTotal = uint16_t(best.vTotal);
  crtc->VerticalSyncStart = uint16_t(best.vSyncStart);
  crtc->VerticalSyncEnd = uint16_t(best.vSyncEnd);
  crtc->Flags = flags;
  crtc->PixelClock = uint32_t(bestClock);
  crtc->RefreshRate = uint16_t(best.vFreq * 100);
  return true;
}

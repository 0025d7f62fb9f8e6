/*
 * Derives CRT timings from a visible size and one locked frequency. GTF_calcTimings rounds the
 * parameters into working constants, settles the vertical totals, then the horizontal blanking,
 * and last the two frequencies that were not given. The parameters are shared by the whole process
 * without locking, so a change by GTF_setParams affects later calculations. The result is zeroed
 * first and filled only at the end, so each early return leaves zeros and not a partial set.
 */
#include "GFX/drivers/vbe/gtf.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// With these defaults the scaled constants become m' = 600 * 128 / 256 = 300 and c' = (40 - 20) *
// 128 / 256 + 20 = 30.
GTF_params params = {1.8, 8, 1, 3, 8, 550, 600, 40, 128, 20};

// A double that converts to a 32-bit integer without overflow (the conversion truncates).
bool fitsInt(double x) {
  // The open bounds also turn away NaN and infinity, for which a cast to int32_t is undefined.
  return std::isfinite(x) && x > -2147483648.0 && x < 2147483648.0;
}

}  // namespace

// Halves go up, also for negative values: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
double GTF_round(double x) { return std::floor(x + 0.5); }

void GTF_getParams(GTF_params* out) { *out = params; }

void GTF_setParams(const GTF_params* in) { params = *in; }

void GTF_getInternalConstants(GTF_constants* c) {
  c->margin = params.margin;
  c->cellGran = GTF_round(params.cellGran);
  c->minPorch = GTF_round(params.minPorch);
  c->vSyncRqd = GTF_round(params.vSyncRqd);
  c->hSync = params.hSync;
  c->minVSyncBP = params.minVSyncBP;
  // A scaling factor of zero would make m' zero, and the calculation divides by m' when the pixel
  // clock is locked.
  c->k = params.k == 0 ? 0.001 : params.k;
  c->m = params.m * c->k / 256;
  c->c = (params.c - params.j) * c->k / 256 + params.j;
  c->j = params.j;
}

// The frequency is in Hz for GTF_lockVF, kHz for GTF_lockHF and MHz for GTF_lockPF. For example,
// 640 x 480 at 60 Hz without margins gives 800 x 497 in total, horizontal sync from 656 to 720,
// vertical sync from 481 to 484 and a clock of about 23.86 MHz.
void GTF_calcTimings(double hPixels, double vLines, double freq, int type, int margins, int interlace,
                     GTF_timings* t) {
  std::memset(t, 0, sizeof(*t));
  // Only the three defined types, with a frequency that can divide; m' and the cell size divide too.
  if (type < GTF_lockVF || type > GTF_lockPF || !(freq > 0)) return;
  GTF_constants c;
  GTF_getInternalConstants(&c);
  if (c.m == 0 || c.cellGran == 0) return;

  const double hPixelsRnd = GTF_round(hPixels / c.cellGran) * c.cellGran;
  double vLinesRnd, vFieldRateRqd, interlaceLines;
  // An interlaced frame is computed as one field: half the lines, twice the rate and half a line
  // extra. vDisp therefore reports field lines, while the rate is halved again at the end to give
  // frames.
  if (interlace) {
    vLinesRnd = GTF_round(vLines / 2);
    vFieldRateRqd = 2 * freq;
    interlaceLines = 0.5;
  } else {
    vLinesRnd = vLines;
    vFieldRateRqd = freq;
    interlaceLines = 0;
  }
  const double topMargin = margins ? GTF_round(vLinesRnd * c.margin / 100) : 0;
  const double botMargin = topMargin;

  double vSyncBP = 0, vBackPorch = 0, vTotalLines = 0, vFieldRate = 0, hPeriod = 0;
  // With a locked pixel clock the line rate is unknown until the horizontal total exists, so that
  // type gets its vertical figures further down.
  if (type == GTF_lockVF || type == GTF_lockHF) {
    double hPeriodEst = 0;
    if (type == GTF_lockVF) {
      hPeriodEst = (1 / vFieldRateRqd - c.minVSyncBP / 1000000) /
                   (vLinesRnd + 2 * topMargin + c.minPorch + interlaceLines) * 1000000;
      vSyncBP = GTF_round(c.minVSyncBP / hPeriodEst);
    } else {
      vSyncBP = GTF_round(c.minVSyncBP * freq / 1000);
    }
    vBackPorch = vSyncBP - c.vSyncRqd;
    vTotalLines = vLinesRnd + topMargin + botMargin + vSyncBP + interlaceLines + c.minPorch;
    if (type == GTF_lockVF) {
      // The first period was estimated before the sync lines were rounded. Scaling it by estimated
      // over required rate makes hPeriod * vTotalLines match the requested field rate: 33.506 us
      // becomes 33.535 us for 497 lines at 60 Hz.
      const double vFieldRateEst = 1000000 / (hPeriodEst * vTotalLines);
      hPeriod = hPeriodEst * vFieldRateEst / vFieldRateRqd;
      vFieldRate = 1000000 / (hPeriod * vTotalLines);
    } else {
      vFieldRate = freq / vTotalLines * 1000;
    }
  }

  const double leftMargin = margins ? GTF_round(hPixelsRnd * c.margin / 100 / c.cellGran) * c.cellGran : 0;
  const double rightMargin = leftMargin;
  const double totalActivePixels = hPixelsRnd + leftMargin + rightMargin;

  double dutyCycle;
  if (type == GTF_lockVF) {
    dutyCycle = c.c - c.m * hPeriod / 1000;
  } else if (type == GTF_lockHF) {
    dutyCycle = c.c - c.m / freq;
  } else {
    // The margins count twice under the root, as the published formula has it.
    const double idealHPeriod =
        ((c.c - 100) + std::sqrt((100 - c.c) * (100 - c.c) +
                                 0.4 * c.m * (totalActivePixels + rightMargin + leftMargin) / freq)) /
        2 / c.m * 1000;
    dutyCycle = c.c - c.m * idealHPeriod / 1000;
  }
  // The blanking formula divides by 100 - dutyCycle.
  if (dutyCycle == 100) return;

  // Blanking is rounded to an even number of cells, so that each half is a whole number of cells:
  // 9.96 pairs of 8-pixel cells become 10, or 160 pixels.
  const double hBlankPixels =
      GTF_round(totalActivePixels * dutyCycle / (100 - dutyCycle) / (2 * c.cellGran)) * 2 * c.cellGran;
  const double hTotalPixels = totalActivePixels + hBlankPixels;
  const double halfBlank = GTF_round(hBlankPixels / 2 / c.cellGran) * c.cellGran;
  const double hSyncPixels = GTF_round(c.hSync / 100 * hTotalPixels / c.cellGran) * c.cellGran;

  double hFreq, dotClock;
  if (type == GTF_lockPF) {
    hFreq = freq / hTotalPixels * 1000;
    vSyncBP = GTF_round(c.minVSyncBP * hFreq / 1000);
    vBackPorch = vSyncBP - c.vSyncRqd;
    vTotalLines = vLinesRnd + topMargin + botMargin + vSyncBP + interlaceLines + c.minPorch;
    vFieldRate = hFreq / vTotalLines * 1000;
    dotClock = freq;
  } else if (type == GTF_lockVF) {
    hFreq = 1000 / hPeriod;
    dotClock = hTotalPixels / hPeriod;
  } else {
    hFreq = freq;
    dotClock = hTotalPixels / (1000 / freq);
  }
  const double frameRate = interlace ? vFieldRate / 2 : vFieldRate;

  // Parameters that make any figure infinite or out of range give no timings at all.
  for (double x : {hTotalPixels, totalActivePixels, halfBlank, hSyncPixels, vTotalLines, vLinesRnd, vSyncBP,
                   vBackPorch, c.vSyncRqd}) {
    if (!fitsInt(x)) return;
  }
  if (!std::isfinite(frameRate) || !std::isfinite(hFreq) || !std::isfinite(dotClock)) return;

  t->hTotal = static_cast<int32_t>(hTotalPixels);
  t->hDisp = static_cast<int32_t>(totalActivePixels);
  // Sync ends half the blanking before the end of the line, which makes the back porch equal to
  // that half: 800 - 80 = 720, and 64 pixels of sync start at 656.
  t->hSyncStart = t->hTotal - static_cast<int32_t>(halfBlank + hSyncPixels);
  t->hSyncEnd = t->hTotal - static_cast<int32_t>(halfBlank);
  t->hFrontPorch = t->hSyncStart - t->hDisp;
  t->hSyncWidth = static_cast<int32_t>(hSyncPixels);
  t->hBackPorch = static_cast<int32_t>(halfBlank);
  t->vTotal = static_cast<int32_t>(vTotalLines);
  t->vDisp = static_cast<int32_t>(vLinesRnd);
  t->vSyncStart = t->vTotal - static_cast<int32_t>(vSyncBP);
  t->vSyncEnd = t->vTotal - static_cast<int32_t>(vBackPorch);
  t->vFrontPorch = t->vSyncStart - t->vDisp;
  t->vSyncWidth = static_cast<int32_t>(c.vSyncRqd);
  t->vBackPorch = static_cast<int32_t>(vBackPorch);
  t->hSyncPol = '-';
  t->vSyncPol = '+';
  t->interlace = interlace ? 'I' : 'N';
  t->vFreq = frameRate;
  t->hFreq = hFreq;
  t->dotClock = dotClock;
}

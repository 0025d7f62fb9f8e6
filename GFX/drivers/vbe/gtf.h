// CRT timings for a display resolution by the generalized timing formula: from the visible size
// and one frequency (vertical refresh, horizontal frequency or pixel clock) it derives totals,
// sync positions and widths, porches and the three frequencies. The formula's parameters are
// process-wide and can be read and replaced.
#pragma once
#include <cstdint>

// The formula's ten parameters, in this order.
struct GTF_params {
  double margin;      // margin size in percent of the active size
  double cellGran;    // character cell granularity in pixels
  double minPorch;    // minimum front porch in lines (also the lines added to the vertical total)
  double vSyncRqd;    // width of the vertical sync in lines
  double hSync;       // width of the horizontal sync in percent of the line time
  double minVSyncBP;  // minimum vertical sync plus back porch in microseconds
  double m;           // blanking formula gradient, %/kHz
  double c;           // blanking formula offset, %
  double k;           // blanking formula scaling factor
  double j;           // blanking formula scaling factor weighting
};
static_assert(sizeof(GTF_params) == 10 * sizeof(double));

// The working constants of one calculation: the parameters with the counts rounded and the
// blanking gradient and offset scaled (m' and c').
struct GTF_constants {
  double margin, cellGran, minPorch, vSyncRqd, hSync, minVSyncBP, m, c, k, j;
};
static_assert(sizeof(GTF_constants) == 10 * sizeof(double));

// Pixels and lines, the sync polarities and interlace flag, then the three frequencies.
struct GTF_timings {
  int32_t hTotal, hDisp, hSyncStart, hSyncEnd, hFrontPorch, hSyncWidth, hBackPorch;
  int32_t vTotal, vDisp, vSyncStart, vSyncEnd, vFrontPorch, vSyncWidth, vBackPorch;
  char hSyncPol;   // always '-'
  char vSyncPol;   // always '+'
  char interlace;  // 'I' or 'N'
  double vFreq;    // frame rate, Hz
  double hFreq;    // kHz
  double dotClock; // MHz
};

// What the frequency given to GTF_calcTimings is.
enum GTF_freqType { GTF_lockVF = 1, GTF_lockHF = 2, GTF_lockPF = 3 };

// Fills result for a hPixels x vLines display at freq of the given type; margins and interlace
// are flags. A frequency, parameter set or type that would divide by zero (or give no finite
// timings) leaves a zeroed result.
void GTF_calcTimings(double hPixels, double vLines, double freq, int type, int margins, int interlace,
                     GTF_timings* result);
void GTF_getParams(GTF_params* params);
void GTF_setParams(const GTF_params* params);
void GTF_getInternalConstants(GTF_constants* constants);
// floor (x + 0.5): the formula's rounding.
double GTF_round(double x);

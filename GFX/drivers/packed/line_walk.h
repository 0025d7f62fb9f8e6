// The scan conversion shared by the packed drivers' lines: 16.16 end points, a start pixel
// at the rounded first end, and a decision value corrected for where the end points lie inside
// their pixels.
#pragma once
#include <cstdint>

#include "GFX/fixed.h"

struct PACK_lineWalk {
  // How the sub-pixel correction products are cut: rounded (the styled and shaded lines) or
  // shifted down (the 8-bit solid line).
  enum Products { rounded, truncated };

  int x, y;        // current pixel
  int count;       // pixels to draw
  int32_t major;   // length along the major axis, 16.16
  bool xMajor;
  int yStep;       // +1 down, -1 up
  bool stepOnTie;  // the minor axis also steps when the decision value is 0

  int64_t decision, incMinor, incStraight;

  // x1 <= x2 is the caller's order.
  PACK_lineWalk(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Products products, bool tieSteps) {
    const int64_t dx = int64_t(x2) - x1;
    const int64_t dyAbs = y2 < y1 ? int64_t(y1) - y2 : int64_t(y2) - y1;
    yStep = y2 < y1 ? -1 : 1;
    xMajor = dyAbs <= dx;
    stepOnTie = tieSteps;
    x = GFX_fixRound(x1);
    y = GFX_fixRound(y1);
    const int64_t xo = int64_t(x) * 65536 - x1;
    const int64_t yo = int64_t(y) * 65536 - y1;
    // p = 2 dy xo and q = 2 dx yo, signed by the row direction.
    int64_t p, q;
    if (products == rounded) {
      p = (2 * dyAbs * xo + 0x8000) >> 16;
      q = (2 * dx * yo * yStep + 0x8000) >> 16;
    } else {
      p = (2 * dyAbs * xo) >> 16;
      q = yStep * ((2 * dx * yo) >> 16);
    }
    const int64_t M = xMajor ? dx : dyAbs, m = xMajor ? dyAbs : dx;
    decision = 2 * m - M + (xMajor ? p - q : q - p);
    incMinor = 2 * m - 2 * M;
    incStraight = 2 * m;
    major = int32_t(M);
    count = int((M >> 16) + 1);
  }

  // Moves to the next pixel.
  void step() {
    const bool minor = decision > 0 || (stepOnTie && decision == 0);
    decision += minor ? incMinor : incStraight;
    if (xMajor) {
      ++x;
      if (minor) y += yStep;
    } else {
      y += yStep;
      if (minor) ++x;
    }
  }
};

// Single pixels and ellipses: the device-independent midpoint scan converter, the span-list
// builders the drivers' ellipse routines draw from, and the clipped entries that call them.
#pragma once
#include <cstdint>

// Pixels in viewport coordinates; with clipping on, points outside the clip rectangle are
// ignored (a clipped read gives -1). The plain forms bracket with the begin- and end-pixel
// vectors, the Fast forms leave that to the caller.
void GFX_pixelCoord(int x, int y);
int32_t GFX_getPixelCoord(int x, int y);
void GFX_pixelCoordFast(int x, int y);
int32_t GFX_getPixelCoordFast(int x, int y);

using GFX_ellipseSetupProc = void (*)(int topY, int bottomY, int leftX, int rightX);
using GFX_ellipseStepProc = void (*)(int movedX, int movedY, int firstRegion);
using GFX_ellipseFinishProc = void (*)();

// Walks one quadrant of the ellipse in the box left, top, width + 1 by height + 1 pixels from the
// top pole outwards; see the span builders for how the steps are read.
void GFX_ellipseEngine(int left, int top, int width, int height, GFX_ellipseSetupProc setup,
                       GFX_ellipseStepProc step, GFX_ellipseFinishProc finish);
// The same on a bounding rectangle (right and bottom exclusive); nothing for a rectangle one
// pixel wide or high, or an empty one.
void GFX_ellipseEngineRect(int left, int top, int right, int bottom, GFX_ellipseSetupProc setup,
                           GFX_ellipseStepProc step, GFX_ellipseFinishProc finish);

// Outline with the current pen and filled ellipse in a rectangle (viewport coordinates).
void GFX_ellipse(int left, int top, int right, int bottom);
void GFX_ellipseCoord(int x, int y, int xRadius, int yRadius);
void GFX_fillEllipse(int left, int top, int right, int bottom);
void GFX_fillEllipseCoord(int x, int y, int xRadius, int yRadius);

// A span list of the top half of an ellipse: lines from firstY down, in the scratch buffer or,
// when it does not fit there, in a block the record frees.
struct GFX_ellipseSpans {
  int32_t lines = 0;
  int32_t firstY = 0;
  int16_t* spans = nullptr;  // outline: 4 values a line, fill: 2 (ends exclusive)
  GFX_ellipseSpans() = default;
  GFX_ellipseSpans(const GFX_ellipseSpans&) = delete;
  GFX_ellipseSpans& operator=(const GFX_ellipseSpans&) = delete;
  ~GFX_ellipseSpans();

  int16_t* own = nullptr;
};

// Outline spans for a pen of (penWidthM1 + 1) x (penHeightM1 + 1): per line the left span's
// start and end and the right span's start and end. 1, or 0 with grNoMem.
int GFX_ellipseOutlineSpans(GFX_ellipseSpans* list, int left, int top, int width, int height, int penWidthM1,
                            int penHeightM1);
// Fill spans: per line start and end. 1, or 0 with grNoMem.
int GFX_ellipseFillSpans(GFX_ellipseSpans* list, int left, int top, int width, int height);

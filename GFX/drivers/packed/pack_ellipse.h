// Ellipses, elliptical arcs and wedges for every packed depth: the one-pixel and wide-pen
// outlines, the filled ellipse, the arc outline and the filled wedge, the arc entry points that
// test and clip the rectangle, and the end points of the last arc drawn. All of them walk the
// core's ellipse engine and serve the four quadrants by symmetry.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// The last arc's centre, start and end (viewport coordinates), as PACK_getArcCoords hands out.
struct PACK_arcResult {
  int x, y, startX, startY, endX, endY;
};
static_assert(sizeof(PACK_arcResult) == 6 * sizeof(int));

// Any whole number of degrees brought to 0..359.
int PACK_normalizeAngle(int degrees);
// The outline point of an angle (0..359) of the ellipse width x height with the doubled centre
// (cx2, cy2), and its quadrant 1..4.
void PACK_anglePoint(int width, int height, int cx2, int cy2, int angle, int* x, int* y, int* quadrant);

// The arc outline from start to end degrees (counter-clockwise), pixel by pixel through plot;
// the result gets the centre and the drawn start and end pixels (device coordinates).
void PACK_arcPoints(int left, int top, int width, int height, int start, int end, PACK_arcResult* result,
                    void (*plot)(int x, int y));
// The same on a rectangle (right and bottom exclusive) that passes the arc entries' size test;
// nothing for one that does not.
void PACK_arcPointsSized(int left, int top, int right, int bottom, int start, int end, PACK_arcResult* result,
                         void (*plot)(int x, int y));

// Style slots: device coordinates; clip non-zero clips each pixel or span.
void PACK_ellipse(int left, int top, int width, int height, int clip);
void PACK_ellipseWide(int left, int top, int width, int height, int clip);
void PACK_fillEllipse(int left, int top, int width, int height, int clip);
void PACK_ellipseArc(int left, int top, int width, int height, int start, int end, int clip);
void PACK_ellipseArcWide(int left, int top, int width, int height, int start, int end, int clip);
void PACK_fillEllipseArc(int left, int top, int width, int height, int start, int end, int clip);

// The getArcCoords slot: centre, start and end of the last arc, six integers.
void PACK_getArcCoords(int* coords);

// Arc entries in viewport coordinates: rectangles below 7 x 7 pixels or more elongated than
// 5 : 1 draw nothing.
void PACK_ellipseArcRect(int left, int top, int right, int bottom, int start, int end);
void PACK_ellipseArcCoord(int x, int y, int xRadius, int yRadius, int start, int end);
void PACK_fillEllipseArcRect(int left, int top, int right, int bottom, int start, int end);
void PACK_fillEllipseArcCoord(int x, int y, int xRadius, int yRadius, int start, int end);

// Installs the ellipse and arc routines in the style rows and the getArcCoords slot.
void PACK_installEllipses(GFX_DC* dc);

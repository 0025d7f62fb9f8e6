/*
 * Splits a placement code into column code % 3 and row code / 3; code 5 gives 2 and 1, so right
 * and top.
 */
#include "DazeVezuv/placement.h"

GadPoint PlaceItem(int code, const GadRect& area, int w, int h) {
  if (code < 0 || code > 8) return GadPoint{0, 0};
  GadPoint p;
  switch (code % 3) {
    case 0: p.x = area.left; break;
    case 1: p.x = (area.left + area.right - w) / 2; break;
    default: p.x = area.right - w; break;
  }
  switch (code / 3) {
    case 0: p.y = (area.top + area.bottom - h) / 2; break;
    case 1: p.y = area.top; break;
    default: p.y = area.bottom - h; break;
  }
  return p;
}

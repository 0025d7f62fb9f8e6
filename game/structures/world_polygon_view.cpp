/*
 * Turns a polygon's flags into a corner count; with several shape bits set, the smallest count
 * wins.
 */
#include "game/structures/world_polygon_view.h"

int32_t PolygonCornerCount(int32_t flags) {
  if (flags & kPolyTriangle) return 3;
  if (flags & kPolyQuad) return 4;
  if (flags & kPolyOctagon) return 8;
  return 3;
}

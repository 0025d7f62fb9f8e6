/*
 * Scatters the stars once in InitStars, then projects them in each DrawStars and sends those that
 * land on the view as a single batch of points.
 */
#include "obj3d/star_field.h"

#include <cmath>

#include "inc/math/matrix4.h"
#include "inc/math/random.h"
#include "inc/render_globals.h"
#include "obj3d/render_backend.h"
#include "obj3d/render_view.h"

namespace {
Star stars[kStarCount];
D3DTLVERTEX points[kStarCount];
}  // namespace

void InitStars() {
  for (Star& s : stars) {
    Matrix4 m;
    const int32_t a = quarn::rand() % 4096, b = quarn::rand() % 4096, c = quarn::rand() % 4096;
    m.SetRotation(a, b, c);
    Vec3 d;
    d.RotateBy(Vec3{8388608.0f, 0, 0}, m);
    // Folds the lower half of the sphere upwards: y ends at -60000 or beyond, whichever way the
    // rotation pointed.
    d.y = -std::fabs(d.y) - 60000;
    s.direction = d;
    const uint32_t grey = 30 + uint32_t(quarn::rand() % 128);
    s.colour = 0xFF000000u | grey << 16 | grey << 8 | grey;
  }
}

void DrawStars() {
  if (UseGlide) return;
  int n = 0;
  for (const Star& s : stars) {
    float x, y;
    if (!ProjectPoint(s.direction, &x, &y)) continue;
    // Advances only for projected stars, so the batch has no gaps.
    D3DTLVERTEX& p = points[n++];
    p = D3DTLVERTEX{x, y, 0, 1, s.colour, 0, 0, 0};
  }
  if (n == 0) return;
  RenderBackend& b = ActiveRenderBackend();
  b.DepthMode(0);
  b.DrawPoints(n, points);
  b.DepthMode(1);
}

const Star* Stars() { return stars; }

// 200 fixed stars on the sky, each a direction far above the ground and a grey level.
#pragma once
#include <cstdint>

#include "inc/math/vec3.h"

struct Star {
  Vec3 direction;
  uint32_t colour = 0;
};
constexpr int kStarCount = 200;

void InitStars();
// Rerado3D only: the stars that project are drawn as points under the current object matrix.
void DrawStars();
const Star* Stars();

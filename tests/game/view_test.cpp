/*
 * Checks the view's two movers: a shake that hands out five random offsets for a set number of
 * ticks, and a camera that circles a point in fixed steps of angle. The shake reads the global
 * GameClock, so its test moves the clock by hand and restores it.
 */
#include <gtest/gtest.h>

#include "game/view/orbit_camera.h"
#include "game/view/view_shake.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/startup/game_clock.h"

namespace {

TEST(ViewShake, OffsetsStayWithinTheAmplitudesForTheDuration) {
  const int saved = GameClock;
  GameClock = 100;
  quarn::srand(7);
  StartShake(12, 10, 4);
  StartShake(500, 1000, 1000);  // ignored while one runs
  int32_t o[5];
  for (int tick = 0; tick < 12; ++tick, ++GameClock) {
    ShakeOffsets(&o[0], &o[1], &o[2], &o[3], &o[4]);
    // An amplitude of 10 allows ten whole values, -5 to 4; an amplitude of 4 allows -2 to 1.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(o[i] >= -5 && o[i] <= 4) << o[i];
    for (int i = 3; i < 5; ++i) EXPECT_TRUE(o[i] >= -2 && o[i] <= 1) << o[i];
  }
  ShakeOffsets(&o[0], &o[1], &o[2], &o[3], &o[4]);
  for (int32_t v : o) EXPECT_EQ(v, 0);
  EXPECT_FALSE(ShakeRunning());
  // An amplitude of 0 shakes nothing (no division by it).
  StartShake(5, 0, 0);
  ShakeOffsets(&o[0], &o[1], &o[2], &o[3], &o[4]);
  for (int32_t v : o) EXPECT_EQ(v, 0);
  GameClock += 5;
  ShakeOffsets(nullptr, nullptr, nullptr, nullptr, nullptr);
  GameClock = saved;
}

TEST(OrbitCamera, CirclesTheCentre) {
  InitSinCosTables();
  OrbitCamera camera;
  camera.Set(1000, 2000, 3000, 500, 100.0f, 7.9f);
  int32_t x, y, z, heading, pitch;
  camera.Get(&x, &y, &z, &heading, &pitch);
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(z, 3100);
  EXPECT_EQ(y, 1500);
  EXPECT_EQ(heading, 0);
  EXPECT_EQ(pitch, 7);
  for (int i = 0; i < 205; ++i) camera.Advance();
  // 205 steps of 20 make 4100, which wraps at 4096 to 4.
  EXPECT_EQ(camera.angle(), (205 * 20) & 0xFFF);
  // A quarter turn on: the camera stands at +x of the centre.
  OrbitCamera quarter;
  quarter.Set(0, 0, 0, 0, 1000.0f, 0.0f);
  while (quarter.angle() != 1020) quarter.Advance();
  quarter.Get(&x, &y, &z, &heading, &pitch);
  EXPECT_NEAR(x, 1000, 1);
  // 1020 is four units short of the quarter turn, 1024, so z is about 6, not 0.
  EXPECT_NEAR(z, 4, 2);
}

}  // namespace

// The base defences' jointed models as the mission program loads them: the list joins the
// turret, the barrel on the turret's top and the muzzle at the barrel's end.
#include "tools/meshgen/defence_parts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "inc/math/angles.h"
#include "inc/math/transform.h"
#include "obj3d/hier_object.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"

namespace defence_parts_test {

TEST(DefenceParts, TheListJoinsTurretBarrelAndMuzzle) {
  testsupport::TempDir dir(true);
  ASSERT_TRUE(meshgen::MakeDefence(".", "gun", 300, 250, 8, 0x807060, 500));
  QPKAPI::Init(4, 1);
  QPKAPI::LogCurrentDir();
  HierObject model;
  ASSERT_EQ(model.Load("gun", 1, false), 3);
  EXPECT_EQ(model.parts[0].parent, 0);
  EXPECT_EQ(model.parts[1].parent, 1);
  EXPECT_EQ(model.parts[2].parent, 2);
  const float rootOffset[3] = {0, -250, 0}, muzzleOffset[3] = {0, 0, 500};
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(model.parts[1].offset[k], rootOffset[k]) << k;
    EXPECT_FLOAT_EQ(model.parts[2].offset[k], muzzleOffset[k]) << k;
  }
  // Raised by a quarter turn, the barrel points up (y grows downward): the muzzle stands the
  // barrel's length above its root.
  InitSinCosTables();
  Transform at;
  at.Reset();
  at.SetPosition(0, 0, 0);
  at.world = at.copy;
  model.SetPartAngles(1, 1024, 0, 0);
  model.SetPartAngles(2, 1024, 0, 0);
  model.UpdateTransforms(at);
  const Matrix4& muzzle = model.parts[2].world.world;
  EXPECT_NEAR(muzzle.at(0, 3), 0, 1);
  EXPECT_NEAR(std::abs(muzzle.at(1, 3) + 250), 500, 1);
  EXPECT_NEAR(muzzle.at(2, 3), 0, 1);
  for (int i = 0; i < QPKAPI::m_MaxLoggedDirs; ++i) QPKAPI::UnlogDir(i);
  FreeSinCosTables();
}

}  // namespace defence_parts_test

// The fixture of the ground tests: the builder's model installed as the world's ground.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/ai/ground_grid.h"
#include "ground_model_builder.h"

// A test whose builder's model is installed as the world's ground (by `Install`) and taken
// down again after the test.
class InstalledGroundTest : public ::testing::Test {
 protected:
  void Install() {
    MeshModel& model = builder_.Build();
    GroundBuckets g;
    std::string error;
    ASSERT_TRUE(BuildGroundBuckets(model, &g, &error)) << error;
    BuildGroundHash(&model);
    InstallGround(&model, std::move(g));
  }
  void TearDown() override {
    GroundReset();
    GroundHashFree();
    GroundGridResetRange();
  }
  GroundModelBuilder builder_;
};

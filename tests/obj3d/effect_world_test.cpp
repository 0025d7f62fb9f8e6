// The effects' world: what the smoke rings, the glows and the glow editor ask of the world that
// keeps the game's objects goes to the installed EffectWorldInterface, and nowhere without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inc/config/preferences.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/vec3i.h"
#include "obj3d/beams.h"
#include "obj3d/effect_world_interface.h"
#include "obj3d/glows.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_settings.h"
#include "obj3d/render_view.h"
#include "obj3d/smoke_puff.h"
#include "glow_scene.h"
#include "recording_backend.h"

namespace effect_world_test {

struct Spawn {
  int32_t kind, x, y, z, lifetime;
};

// Records what the effects ask; the ground hides every point beyond hiddenBeyondZ.
class RecordingWorld final : public EffectWorldInterface {
 public:
  void SpawnSmoke(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t lifetime) override {
    spawns.push_back(Spawn{kind, x, y, z, lifetime});
  }
  bool GroundSegmentClear(const Vec3i&, const Vec3i& b) override {
    ++traces;
    return b.z <= hiddenBeyondZ;
  }
  void DisplayMessage(const char* text) override { messages.emplace_back(text); }

  std::vector<Spawn> spawns;
  std::vector<std::string> messages;
  int traces = 0;
  int32_t hiddenBeyondZ = 1 << 30;
};

class EffectWorldTest : public GlowSceneTest {
 protected:
  void SetUp() override {
    GlowSceneTest::SetUp();
    InitSmokeTables();
    SetEffectWorld(&world);
  }
  void TearDown() override {
    SetEffectWorld(previous);  // the world this program had (the game's, when linked)
    GlowSceneTest::TearDown();
  }
  EffectWorldInterface* previous = &EffectWorld();
  RecordingWorld world;
};

TEST_F(EffectWorldTest, SmokeRingSendsItsBlackPuffsIntoTheWorld) {
  SmokePuff ring;
  ring.Start(E_WHITESMOKERING, 100, -1000, 300, 1000, 1000);
  ASSERT_TRUE(ring.Tick());
  ASSERT_EQ(world.spawns.size(), 2u);  // a white ring's first burst: two puffs
  for (const Spawn& s : world.spawns) {
    EXPECT_EQ(s.kind, E_BLACKSMOKE);
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, -1160);  // 160 above the ring
    EXPECT_EQ(s.z, 300);
    EXPECT_EQ(s.lifetime, 0);  // the kind's own
  }
  // Drifting puffs send nothing.
  SmokePuff exhaust;
  exhaust.Start(E_EXHAUST1, 0, 0, 0, 90, 1000);
  for (int i = 0; i < 10; ++i) exhaust.Tick();
  EXPECT_EQ(world.spawns.size(), 2u);
}

TEST_F(EffectWorldTest, TheWorldsGroundHidesGlowsAndTheEditorWritesToItsPanel) {
  world.hiddenBeyondZ = 2500;
  GlowNode* closer = AddGlow(Vec3i{0, 0, 2000}, 0, ColorRGBA{}, 1, kPermanentGlow);
  GlowNode* farther = AddGlow(Vec3i{0, 0, 3000}, 0, ColorRGBA{}, 1, kPermanentGlow);
  ASSERT_NE(closer, nullptr);
  ASSERT_NE(farther, nullptr);
  UpdateGlowVisibility(camera);
  EXPECT_EQ(world.traces, 2);  // both new: traced at once
  EXPECT_EQ(closer->visible, 1);
  EXPECT_EQ(farther->visible, 0);

  for (int i = 0; i < 100; ++i) GlowEditKey('-', camera);  // the step down to its floor, 1
  world.messages.clear();
  ASSERT_TRUE(GlowEditKey('+', camera));
  EXPECT_EQ(world.messages, (std::vector<std::string>{"Scale: 2"}));
}

TEST_F(EffectWorldTest, WithoutAWorldNothingIsSpawnedAndTheGroundHidesNothing) {
  SetEffectWorld(nullptr);
  SmokePuff ring;
  ring.Start(E_BLACKSMOKERING, 0, -1000, 0, 1000, 1000);
  EXPECT_TRUE(ring.Tick());
  GlowNode* g = AddGlow(Vec3i{0, 0, 3000}, 0, ColorRGBA{}, 1, kPermanentGlow);
  ASSERT_NE(g, nullptr);
  UpdateGlowVisibility(camera);
  EXPECT_EQ(g->visible, 1);
  EXPECT_TRUE(GlowEditKey('+', camera));  // its message goes nowhere
  EXPECT_TRUE(world.spawns.empty());
  EXPECT_TRUE(world.messages.empty());
  EXPECT_EQ(world.traces, 0);
}

}  // namespace effect_world_test

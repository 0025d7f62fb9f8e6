// The game's world for the unit AI: the game clock and the area query over the pooled world
// objects reach the AI once mission load has installed it, and nothing does after unload.
#include <gtest/gtest.h>

#include <vector>

#include "game/ai/ai_core.h"
#include "game/ai/awareness.h"
#include "game/ai/search_flags.h"
#include "game/world/game_ai_world.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/game_clock.h"
#include "world_test_support.h"

namespace {

class WorldAiWorldTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    InstallGameAiWorld();
  }
  void TearDown() override {
    RemoveGameAiWorld();
    GameClock = 0;
    WorldTest::TearDown();
  }

  // The ids that answered the AI's range query, in the order they answered.
  std::vector<int32_t> Found(int32_t range, uint32_t flags, int32_t skipId) {
    probe_.got.clear();
    QueryObjectsInRange(probeHandle_, Vec3i{0, -1000, 0}, range, flags, skipId);
    std::vector<int32_t> ids;
    for (const ObjectMessage& m : probe_.got) {
      EXPECT_EQ(m.code, MSG_INRANGE);
      ids.push_back(reinterpret_cast<GameObject*>(m.arg(1))->id);
    }
    return ids;
  }
};

TEST_F(WorldAiWorldTest, TheGameClockReachesTheAi) {
  GameClock = 98765;
  EXPECT_EQ(TheAiWorld().GameTick(), 98765);
  // A core records the tick of the script command it was given.
  auto core = AICORE::Create(E_MODULE, 0, 5, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(core);
  core->HandleMessage(MSG_SCRIPTEVENT, 999, 1, 2, 3);
  EXPECT_EQ(core->lastScriptCommand().tick, 98765);
}

TEST_F(WorldAiWorldTest, RangeQueryReportsThePooledObjectsWithinRange) {
  const int32_t tower = Make(E_TOWER, 0, 0, Vec3i{0, -1000, 1000});
  const int32_t farTower = Make(E_TOWER, 0, 0, Vec3i{90000, -1000, 0});
  const int32_t highTower = Make(E_TOWER, 0, 0, Vec3i{0, -4000, 0});  // 3000 above the point
  const int32_t mine = Make(E_MINE1, 0, 0, Vec3i{1000, -1000, 0});
  const int32_t module = Make(E_MODULE, 0, 0, Vec3i{0, -1000, 0});
  ById(tower)->SetIdentity(tower, E_TOWER, 0, 7);
  ById(farTower)->SetIdentity(farTower, E_TOWER, 0, 7);
  ById(highTower)->SetIdentity(highTower, E_TOWER, 0, 7);
  ById(mine)->SetIdentity(mine, E_MINE1, 0, 8);
  ById(module)->SetIdentity(module, E_MODULE, 0, 7);

  struct Case {
    const char* what;
    int32_t range;
    uint32_t flags;
    int32_t skipId;
    std::vector<int32_t> found;
  };
  const Case cases[] = {
      {"families in range", 5000, S_TOWER | S_MINE | S_MODULE, -1,
       {tower, highTower, mine, module}},
      {"one family", 5000, S_MINE, -1, {mine}},
      {"team bits pass on", 5000, S_TOWER | S_MINE | S_MODULE | S_TEAM1A, -1,
       {tower, highTower, module}},
      {"the asker's own id is left out", 5000, S_TOWER | S_MODULE, tower, {highTower, module}},
      {"walker bit asks no pooled family", 5000, S_QUARNPOD, -1, {}},
      {"edge of the range counts", 1000, S_TOWER, -1, {tower}},
      {"just outside the box", 999, S_TOWER, -1, {}},
      {"height counts in the distance", 2999, S_TOWER, -1, {tower}},
      {"range 0 finds every match", 0, S_TOWER, -1, {tower, farTower, highTower}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Found(c.range, c.flags, c.skipId), c.found) << c.what;
  }
}

TEST_F(WorldAiWorldTest, InstalledAtLoadAndRemovedAtUnload) {
  const int32_t tower = Make(E_TOWER, 0, 0, Vec3i{0, -1000, 0});
  ASSERT_GE(tower, 0);
  GameClock = 600;
  EXPECT_EQ(TheAiWorld().GameTick(), 600);
  EXPECT_EQ(Found(5000, S_TOWER, -1).size(), 1u);

  RemoveGameAiWorld();
  EXPECT_EQ(TheAiWorld().GameTick(), 0);  // the default world again
  EXPECT_TRUE(Found(5000, S_TOWER, -1).empty());
  RemoveGameAiWorld();  // a second unload changes nothing
  EXPECT_EQ(TheAiWorld().GameTick(), 0);

  // Unload leaves a world that someone else installed in place.
  InstallGameAiWorld();
  AiWorld standIn;
  SetAiWorld(&standIn);
  RemoveGameAiWorld();
  EXPECT_EQ(&TheAiWorld(), &standIn);
  SetAiWorld(nullptr);
}

}  // namespace

// The passes over the armed pooled units: every hovertank and base defence is visited, and the
// console's fire-control pass gives their fire controls the game values as they now stand.
#include <gtest/gtest.h>

#include <vector>

#include "game/ai/ai_core.h"
#include "game/ai/fire_control.h"
#include "game/world/armed_unit_pass.h"
#include "game/world/armed_units.h"
#include "tests/game/pods_test_support.h"

namespace world_armed_pass_test {

std::vector<int32_t> visited;
void Visit(PooledObject& unit, AICORE*) { visited.push_back(unit.id); }

TEST_F(PodTest, EveryArmedUnitIsVisitedAndTheFireControlPassReachesIt) {
  const int32_t tankId = Make(E_HTANK, 0, 0, Vec3i{0, -1000, 0});
  const int32_t defenceId = Make(E_DUALD, 0, 0, Vec3i{4000, -1000, 0});
  Make(E_TOWER, 0, 0, Vec3i{8000, -1000, 0});  // not armed in this sense: left out
  ASSERT_GT(tankId, 0);
  ASSERT_GT(defenceId, 0);
  visited.clear();
  ForEachArmedUnit(Visit);
  EXPECT_EQ(visited, (std::vector<int32_t>{tankId, defenceId}));

  auto* tank = static_cast<HoverTank*>(ById(tankId));
  auto* defence = static_cast<BaseDefence*>(ById(defenceId));
  ASSERT_TRUE(tank->ai && tank->ai->primary());
  ASSERT_TRUE(defence->ai && defence->ai->primary());
  Values.mass_v = tank->ai->primary()->projectileSpeed() + 77;
  Values.gauss_v = defence->ai->primary()->projectileSpeed() + 55;
  EXPECT_NE(tank->ai->primary()->projectileSpeed(), Values.mass_v) << "read once, when the weapon was set";
  RobotFireControlPass();
  EXPECT_EQ(tank->ai->primary()->projectileSpeed(), Values.mass_v);
  EXPECT_EQ(defence->ai->primary()->projectileSpeed(), Values.gauss_v);
  EXPECT_EQ(tank->ai->primary()->weaponKind(), E_MASS);
}

}  // namespace world_armed_pass_test

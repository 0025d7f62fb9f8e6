// The collision grid: cells and their edges, which volumes block which movers, the near band,
// support, platforms that carry, and the fixed node pool.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/world/collision_grid.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "tests/game/world_fake_ground.h"

namespace {

// Exercises the collision grid against bare game objects, mostly without a ground or a running
// world. Objects that act as obstacles are given a node in the grid; movers are usually only
// looked up against it, so movers do not meet each other. The lookups report through the mover's
// own fields (support, nearness, platform) as well as through their return value. Up is negative y
// throughout: a volume's top is a height above its owner, so its world height is the owner's y
// minus that top.
class WorldGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSinCosTables();
    CreateHandleTable();
    CreateIdMap();
    RegisterGameObjectHandler();
    CreateCollisionGrid();
  }
  // Undoes SetUp in reverse. The objects in objects_ outlive this, since the fixture's members are
  // destroyed only after TearDown has run.
  void TearDown() override {
    FreeCollisionGrid();
    FreeIdMap();
    FreeHandleTable();
  }

  // An object with a 1000-high collision box at a point, listed in the grid.
  GameObject& Solid(int32_t kind, const Vec3i& at, int32_t radius = 1600) {
    auto o = std::make_unique<GameObject>();
    o->kind = kind;
    o->id = nextId_++;
    o->position = at;
    o->previousPosition = at;
    o->modelMin = Vec3i{-800, -1000, -800};
    o->modelMax = Vec3i{800, 0, 800};
    // Box, position and id must be in place before the node is added, because its volume and cell
    // are worked out from them at that moment.
    o->hasCollisionModel = true;
    o->gridEntry = AddCollisionNode(*o);
    // The radius is replaced after the add so that a test can state its distances in round
    // numbers; the node is null when the pool is spent.
    if (o->gridEntry) o->gridEntry->radius = radius;
    objects_.push_back(std::move(o));
    return *objects_.back();
  }

  // Has no node, so it can look for volumes but is never one itself. The returned reference stays
  // good while objects_ grows, because only the owning pointers move.
  GameObject& Mover(int32_t kind, const Vec3i& at) {
    auto o = std::make_unique<GameObject>();
    o->kind = kind;
    o->id = nextId_++;
    o->position = at;
    o->previousPosition = at;
    objects_.push_back(std::move(o));
    return *objects_.back();
  }

  // Starts well above 0, which the lookups take as "ignore nobody" and the result fields use for
  // "nothing found".
  int32_t nextId_ = 500;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

TEST_F(WorldGridTest, PointsOutsideTheGridFallInItsEdgeCells) {
  struct Case {
    int32_t x, z;
    int32_t column, row;
  };
  // Cells are 2048 wide and the grid starts at -131072. So x = -129025 is 2047 from the edge and
  // falls in column 0, while -129024 is 2048 from it and opens column 1.
  const Case cases[] = {
      {-131072, 0, 0, 64},   {131071, 0, 127, 64},     {200000, 0, 127, 64},
      {-200000, 0, 0, 64},   {-129025, -131072, 0, 0}, {-129024, 131071, 1, 127},
      {0, -200000, 64, 0},   {0, 2000000000, 64, 127}, {-2000000000, 2047 - 131072, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CollisionCellOf(c.x, c.z), c.column + 128 * c.row) << c.x << ", " << c.z;
  }
}

// Positions far outside the world (a script or the network may put an object anywhere) are
// looked up in the edge cells and their neighbourhood without overflowing.
TEST_F(WorldGridTest, MoversAtTheLimitsOfTheCoordinatesMeetTheEdgeCells) {
  constexpr int32_t kMax = 0x7FFFFFFF;
  constexpr int32_t kMin = -kMax - 1;
  struct Case {
    Vec3i solid, mover;
  };
  // Solid and mover lie 500 apart on both axes, about 707 in all and inside the radius of 1600.
  // The mover's y of -600 is halfway up the volume, which spans -1100 to -100.
  const Case cases[] = {
      {{kMax - 500, -100, kMin + 500}, {kMax, -600, kMin}},
      {{kMin + 500, -100, kMax - 500}, {kMin, -600, kMax}},
      {{kMax - 500, -100, kMax - 500}, {kMax, -600, kMax}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mover.x << ", " << c.mover.z);
    GameObject& solid = Solid(E_TOWER, c.solid);
    GameObject& mover = Mover(E_RAVEN, c.mover);
    EXPECT_TRUE(CollidesWithAny(mover, 0));
    EXPECT_EQ(mover.supportId, solid.id);
    const CollisionNode* found = nullptr;
    EXPECT_TRUE(FindSupport(mover, &found, 0));
    EXPECT_EQ(found, solid.gridEntry);
    // The node goes back to the pool while the object lives on, so its pointer is cleared; the
    // next case then meets only its own solid.
    RemoveCollisionNode(solid.gridEntry);
    solid.gridEntry = nullptr;
  }
}

TEST_F(WorldGridTest, NodeTakesTheVolumeOfItsCollisionBox) {
  GameObject& tower = Solid(E_TOWER, Vec3i{0, -100, 0});
  GameObject& raven = Mover(E_RAVEN, Vec3i{0, -5000, 0});
  raven.modelMin = Vec3i{-400, -600, -300};
  raven.modelMax = Vec3i{400, 0, 300};
  CollisionNode* flying = AddCollisionNode(raven);
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(tower.gridEntry->top, 1000);
  EXPECT_EQ(tower.gridEntry->bottom, 0);
  EXPECT_EQ(flying->top, 300);  // a span centred on the flying object's position
  EXPECT_EQ(flying->bottom, -300);
  const Vec3i lo{-400, 0, -300};
  // The box measures 800 by 600 seen from above, a diagonal of 1000, and the radius is a quarter
  // of that, about 250.
  EXPECT_EQ(flying->radius, lo.DistanceXZ(Vec3i{400, 0, 300}) / 4);
  EXPECT_EQ(flying->cell, CollisionCellOf(0, 0));
  RemoveCollisionNode(flying);
}

TEST_F(WorldGridTest, WhichVolumesBlockWhichMovers) {
  struct Case {
    int32_t mover, obstacle;
    bool blocked;
  };
  const Case cases[] = {
      {E_QUARNPOD, E_TOWER, false},   {E_HTANK, E_TOWER, false},   {E_QUARNPOD, E_ELEVATOR, true},
      {E_HTANK, E_ELEVATOR, true},    {E_RAVEN, E_TOWER, true},    {E_RAVEN, E_MINE1, false},
      {E_BASED, E_MODULE, false},     {E_MODULE, E_MINE2, true},   {E_MINE1, E_MODULE, true},
      {E_MODULE, E_TOWER, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << KindToName(c.mover) << " against " << KindToName(c.obstacle));
    GameObject& obstacle = Solid(c.obstacle, Vec3i{0, -100, 0});
    // 300 to the side and at mid-height, the mover is inside the volume in every case, so the two
    // kinds alone decide the result.
    GameObject& mover = Mover(c.mover, Vec3i{300, -600, 0});
    EXPECT_EQ(CollidesWithAny(mover, 0), c.blocked);
    EXPECT_FALSE(CollidesWithAny(mover, obstacle.id));  // the ignored id passes through
    RemoveCollisionNode(obstacle.gridEntry);
    obstacle.gridEntry = nullptr;
  }
}

TEST_F(WorldGridTest, MoverWithinHalfAReachBeyondTheVolumeIsNearIt) {
  GameObject& tower = Solid(E_TOWER, Vec3i{0, -100, 0}, 1600);
  struct Case {
    int32_t distance;
    bool blocked, near;
  };
  // The radius of 1600 itself still blocks; the near band ends before 1.5 * 1600 = 2400. Both 2240
  // and 2400 fall in the column next to the tower's, so it is distance, not the cell search, that
  // separates them.
  const Case cases[] = {{1600, true, false}, {2240, false, true}, {2400, false, false}};
  for (const Case& c : cases) {
    GameObject& mover = Mover(E_RAVEN, Vec3i{c.distance, -600, 0});
    EXPECT_EQ(CollidesWithAny(mover, 0), c.blocked) << c.distance;
    EXPECT_EQ(mover.nearSupport != 0, c.near) << c.distance;
    EXPECT_EQ(mover.supportId, c.blocked || c.near ? tower.id : 0) << c.distance;
    if (c.blocked || c.near) {
      EXPECT_EQ(mover.supportHeight, -1100);
    }
  }
  // Above or below the volume nothing is touched at all.
  GameObject& above = Mover(E_RAVEN, Vec3i{0, -1200, 0});
  EXPECT_FALSE(CollidesWithAny(above, 0));
  EXPECT_EQ(above.nearSupport, 0);
}

TEST_F(WorldGridTest, OnlyTheNeighbourCellsAndTheFixedListAreExamined) {
  // 300 apart across a cell border: the neighbour cell is examined.
  Solid(E_TOWER, Vec3i{-200, -100, 0});
  GameObject& mover = Mover(E_RAVEN, Vec3i{100, -600, 0});
  ASSERT_NE(CollisionCellOf(-200, 0), CollisionCellOf(100, 0));
  EXPECT_TRUE(CollidesWithAny(mover, 0));

  // Two cells away a volume is not seen, however wide it is.
  GameObject& far = Mover(E_RAVEN, Vec3i{100, -600, 20000});
  // z 20000 is in row 73 and 15904 in row 71, so the volume is missed although its radius of 30000
  // reaches far past the mover.
  Solid(E_TOWER, Vec3i{100, -100, 20000 - 4096}, 30000);
  EXPECT_FALSE(CollidesWithAny(far, 0));

  // A pinned platform sits in the fixed list and is seen from anywhere it reaches.
  GameObject& lift = Solid(E_ELEVATOR, Vec3i{100, -100, 20000 - 4096}, 30000);
  // Pinning widens the span by 100 at each end, from 0..1000 to -100..1100. A second pin that did
  // so again would give 1200.
  PinCollisionNode(lift.gridEntry, 1);
  EXPECT_EQ(lift.gridEntry->cell, kFixedListCell);
  EXPECT_EQ(lift.gridEntry->top, 1100);
  EXPECT_EQ(lift.gridEntry->bottom, -100);
  PinCollisionNode(lift.gridEntry, 1);  // only once
  EXPECT_EQ(lift.gridEntry->top, 1100);
  EXPECT_FALSE(CollidesWithAny(far, 0));  // a platform never blocks...
  EXPECT_EQ(far.platformId, lift.id);     // ...it carries
  EXPECT_EQ(far.platformHeight, -1200);
}

TEST_F(WorldGridTest, NodeFollowsItsOwnerAcrossCells) {
  GameObject& tank = Solid(E_TOWER, Vec3i{0, -100, 0});
  tank.position = Vec3i{50000, -100, -50000};
  // The node does not watch its owner: after a change of position this call is what files it under
  // the new cell.
  MoveCollisionNode(tank.gridEntry);
  EXPECT_EQ(tank.gridEntry->cell, CollisionCellOf(50000, -50000));
  GameObject& there = Mover(E_RAVEN, Vec3i{50300, -600, -50000});
  GameObject& here = Mover(E_RAVEN, Vec3i{300, -600, 0});
  EXPECT_TRUE(CollidesWithAny(there, 0));
  EXPECT_FALSE(CollidesWithAny(here, 0));
}

TEST_F(WorldGridTest, MoverStandsOnAVolumeTop) {
  GameObject& tower = Solid(E_TOWER, Vec3i{0, -100, 0});
  GameObject& onTop = Mover(E_MODULE, Vec3i{1000, -1100, 0});
  const CollisionNode* found = nullptr;
  EXPECT_TRUE(FindSupport(onTop, &found, 0));
  EXPECT_EQ(found, tower.gridEntry);
  EXPECT_EQ(onTop.supportId, tower.id);
  EXPECT_EQ(onTop.supportHeight, -1100);
  EXPECT_FALSE(FindSupport(onTop, &found, tower.id));
  // At 1720 the mover is still in the tower's cell, so the miss comes from the limit of 1600 + 100
  // = 1700.
  GameObject& beside = Mover(E_MODULE, Vec3i{1720, -1100, 0});  // beyond radius + 100
  EXPECT_FALSE(FindSupport(beside, &found, 0));
  // The first lookup left the tower's node here, so a failed lookup has to clear the result.
  EXPECT_EQ(found, nullptr);
}

TEST_F(WorldGridTest, RisingPlatformCarriesTheObjectStandingOnIt) {
  FakeGround ground(-100.0f, 0.0f, 0.0f);
  GameObject& lift = Solid(E_ELEVATOR, Vec3i{0, -1000, 0});
  lift.handle = AllocHandle(MSG_PHYSICS, static_cast<void*>(&lift));
  lift.id = RegisterId(0, lift.handle);
  // The node holds its own copy of the id, taken when it was added, and must follow the change to
  // the registered id, through which the rider's platformId is resolved.
  lift.gridEntry->objectId = lift.id;
  PinCollisionNode(lift.gridEntry, 1);
  // Pinned, the top is 1100, so the rider starts at -1000 - 1100 = -2100, far above the floor at
  // -100 and held up only by the lift.
  const int32_t top = -1000 - lift.gridEntry->top;

  GameObject& rider = Mover(E_QUARNPOD, Vec3i{200, top, 0});
  rider.isLocalPlayer = 1;
  rider.SetIdentity(rider.id, E_QUARNPOD, 0, 7);
  rider.Init(0, MF_STEERED | MF_FALL, 15, 6);
  // The first step finds the platform and records its id; the steps in the loop rely on that.
  rider.MoveStep();
  ASSERT_EQ(rider.platformId, lift.id);
  for (int tick = 0; tick < 10; ++tick) {
    // The old position is stored before the lift moves, so the difference shows this tick's rise
    // of 50. After ten ticks the lift is at -1500 and the rider at -2600.
    lift.previousPosition = lift.position;
    lift.position.y -= 50;
    rider.MoveStep();
    ASSERT_EQ(rider.position.y, lift.position.y - lift.gridEntry->top) << "tick " << tick;
    EXPECT_TRUE(rider.onGround);
  }
  EXPECT_EQ(rider.position.x, 200);

  // Once the platform is gone its id reaches nothing and the rider is not moved by it.
  UnregisterId(lift.id);
  FreeHandle(lift.handle);
  RemoveCollisionNode(lift.gridEntry);
  lift.gridEntry = nullptr;
  const Vec3i before = rider.position;
  lift.previousPosition = lift.position;
  lift.position.y -= 50;
  rider.MoveStep();
  // A greater y is lower, so this rules out any lift from the platform's last move.
  EXPECT_GE(rider.position.y, before.y);  // not lifted: it starts to fall
  EXPECT_FALSE(rider.onGround);
}

TEST_F(WorldGridTest, ExhaustedNodePoolGivesNoVolume) {
  std::vector<CollisionNode*> nodes;
  // One object may own many nodes. They are kept in the vector because the object's gridEntry is
  // not set here.
  GameObject& o = Mover(E_TOWER, Vec3i{0, -100, 0});
  for (int32_t i = 0; i < kCollisionNodeCount; ++i) {
    CollisionNode* n = AddCollisionNode(o);
    ASSERT_NE(n, nullptr) << i;
    nodes.push_back(n);
  }
  EXPECT_EQ(FreeCollisionNodeCount(), 0);
  EXPECT_EQ(AddCollisionNode(o), nullptr);  // the 1001st
  RemoveCollisionNode(nodes.back());
  nodes.pop_back();
  EXPECT_EQ(FreeCollisionNodeCount(), 1);
  EXPECT_NE(AddCollisionNode(o), nullptr);
}

}  // namespace

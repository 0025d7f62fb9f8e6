// Destructible structures on an in-memory world mesh: which material ids make groups, the
// in-game mesh objects, destroying a group, the hand of god's strike intervals by standing
// spires, and an unknown group.
#include "game/structures/structure_manager.h"

#include <vector>

#include "game/structures/mesh_object_command.h"
#include "game/world/structure.h"
#include "inc/kinds/kind_names.h"
#include "obj3d/anim_texture.h"
#include "obj3d/mesh.h"
#include "obj3d/mesh_model.h"
#include "obj3d/world_polygon_view.h"
#include "tests/game/world_test_support.h"

namespace {

// Builds a four-cornered polygon 100.4 wide and 50.6 tall, reaching from y up to y - 50.6, with
// its second pair of corners 10 further along z. The fractional sizes are there for the rounding
// checks: a box computed from these corners has edges that are not whole numbers, so the expected
// integer boxes depend on how each edge is rounded.
WorldPolygon Quad(int32_t material, float x, float y, float z) {
  WorldPolygon p;
  p.material = material;
  p.flags = kPolyQuad;
  p.corners[0] = Vec3{x, y, z};
  p.corners[1] = Vec3{x + 100.4f, y, z};
  p.corners[2] = Vec3{x + 100.4f, y - 50.6f, z + 10};
  p.corners[3] = Vec3{x, y - 50.6f, z + 10};
  return p;
}

class StructureTest : public WorldTest {
 protected:
  // Runs before the fixture's members are destroyed, so both managers go while mesh_ still exists.
  // The global polygon pointer is cleared as well, because mesh_ belongs to this one test's
  // fixture and the pointer would otherwise outlive it. The base class tears down the world last.
  void TearDown() override {
    manager_.reset();
    FreeStructureManager();
    SetWorldMeshPolygons(nullptr);
    WorldTest::TearDown();
  }
  // The mission's manager, which the in-game mesh objects and the script commands reach.
  StructureManager& BuildMissionManager() {
    // The view is registered first because BuildStructureManager is given no mesh. Fill mesh_
    // before calling this.
    SetWorldMeshPolygons(&mesh_);
    BuildStructureManager(nullptr);
    return *TheStructureManager();
  }
  // A manager owned by the fixture and separate from the mission's, for tests that call its
  // methods directly. Fill mesh_.polygons first, since the groups are made from what it holds at
  // this moment. The reference stays good until the next Build or TearDown.
  StructureManager& Build() {
    manager_ = std::make_unique<StructureManager>();
    manager_->Build(&mesh_);
    return *manager_;
  }
  WorldPolygonView mesh_;
  std::unique_ptr<StructureManager> manager_;
};

TEST(StructureGroupTest, MaterialIdsMapToGroups) {
  // Two ranges lead to groups: 1000 to 1511 subtract 1000, and 2001 to 2255 subtract 1744, so 2001
  // gives 257 and 2255 gives 511. The cases sit on both sides of each edge. 1744 itself gives -1,
  // although the second subtraction would make it 0.
  const std::pair<int32_t, int32_t> cases[] = {
      {999, -1}, {1000, 0}, {1001, 1}, {1511, 511}, {1512, -1}, {1744, -1}, {2000, -1},
      {2001, 257}, {2100, 356}, {2255, 511}, {2256, -1}, {0, -1}, {-5, -1},
  };
  for (const auto& [material, group] : cases) EXPECT_EQ(StructureGroupOfMaterial(material), group) << material;
}

TEST_F(StructureTest, BuildMakesOneMeshObjectPerGroupAtTheCentreOfItsBox) {
  // Three groups come out of seven polygons: 0 from the first two, 511 from 1511 and 2255, and 257
  // from 2001. Materials 1700 and 12 belong to none.
  mesh_.polygons = {Quad(1000, 0, -100, 0), Quad(1000, 1000, -100, 0), Quad(1511, 0, 0, 0),
                    Quad(1700, 0, 0, 0), Quad(2001, 5000, 0, 0), Quad(2255, 0, 0, 9000), Quad(12, 0, 0, 0)};
  StructureManager& m = Build();
  EXPECT_EQ(m.groups[0].weight, 160) << "two quads, 20 per vertex";
  // The top edge is -100 - 50.6 = -150.6 and is expected as -151, where cutting off the fraction
  // would give -150. The right edge, 1000 + 100.4, becomes 1100.
  EXPECT_EQ(m.groups[0].min, (Vec3i{0, -151, 0}));
  EXPECT_EQ(m.groups[0].max, (Vec3i{1100, -100, 10}));
  EXPECT_EQ(m.groups[257].weight, 80);
  EXPECT_EQ(m.groups[511].weight, 160) << "1511 and 2255 are both group 511";
  EXPECT_EQ(mesh_.polygons[3].flags, kPolyQuad) << "1700 belongs to no group";
  EXPECT_EQ(mesh_.polygons[6].flags, kPolyQuad);
  // The group number goes in the bits from 16 up, beside the flags the polygon already had.
  EXPECT_EQ(mesh_.polygons[4].flags, kPolyQuad | (257 << 16) | kPolyStructure);
  EXPECT_EQ(P().structures.count, 3);
  int32_t objectId = 0;
  ASSERT_TRUE(m.groupMap.GetValue(0, &objectId));
  const GameObject* o = ById(objectId);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->kind, E_XMESH);
  // The centre of the rounded box: (0 + 1100) / 2 = 550, and (-151 - 100) / 2 = -125.5, which must
  // come out as -126; integer division toward zero would give -125.
  EXPECT_EQ(o->position, (Vec3i{550, -126, 5}));
}

TEST_F(StructureTest, DestroyingAGroupMarksItsPolygonsAndTellsEveryone) {
  mesh_.polygons = {Quad(1004, 0, 0, 0), Quad(1005, 0, 0, 0), Quad(1004, 200, 0, 0)};
  StructureManager& m = Build();
  m.DestroyGroup(4);
  EXPECT_TRUE(mesh_.polygons[0].flags & kPolyDestroyed);
  EXPECT_TRUE(mesh_.polygons[2].flags & kPolyDestroyed);
  EXPECT_FALSE(mesh_.polygons[1].flags & kPolyDestroyed);
  // One message for the group, not one for each of its two polygons.
  EXPECT_EQ(probe_.Count(MSG_XMESHGONE), 1);
  // A group the map no longer (or never) knew does nothing.
  for (int32_t unknown : {4, 7, 600, -1}) m.DestroyGroup(unknown);
  // The list above includes 4 again, so the first destruction must have taken the group out of the
  // map; otherwise a second message would be counted here.
  EXPECT_EQ(probe_.Count(MSG_XMESHGONE), 1);
  EXPECT_FALSE(mesh_.polygons[1].flags & kPolyDestroyed);
}

TEST_F(StructureTest, HandOfGodStrikesByStandingSpires) {
  // Materials 1001 to 1003 become groups 1 to 3, the spires, and 1009 becomes group 9, the hand of
  // god. Command takes the kind and then the group number.
  mesh_.polygons = {Quad(1001, 0, 0, 0), Quad(1002, 0, 0, 0), Quad(1003, 0, 0, 0), Quad(1009, 0, 0, 0)};
  StructureManager& m = Build();
  m.points.Allocate(4);
  for (int32_t i = 0; i < 4; ++i) m.points.Set(i, Vec3i{i * 1000, -5000, 0});
  m.Command(E_SPIRE1, 1);
  m.Command(E_SPIRE2, 2);
  m.Command(E_SPIRE3, 3);
  m.Command(E_HANDOFGOD, 9);
  ASSERT_NE(m.zapper, nullptr);
  EXPECT_EQ(m.mode, 2);
  // The strike ticks while the zapper steps once a tick.
  auto strikeTicks = [&m](int32_t from, int32_t to) {
    // A strike shows only as a change in the zapper's counter, so it is read before and after each
    // Draw. The range leaves out its end, which lets consecutive calls continue at the next tick
    // without drawing one twice. The pointer is tested each time because the zapper can be gone.
    std::vector<int32_t> ticks;
    for (int32_t now = from; now < to; ++now) {
      const int32_t before = m.zapper ? m.zapper->strikes : 0;
      m.Draw(now, 1.0f);
      if (m.zapper && m.zapper->strikes != before) ticks.push_back(now);
    }
    return ticks;
  };
  // With three spires standing a strike comes every 240 ticks.
  EXPECT_EQ(strikeTicks(1, 1000), (std::vector<int32_t>{240, 480, 720, 960}));
  m.DestroyGroup(2);
  m.DestroyGroup(3);
  EXPECT_EQ(m.zapper->StandingSpires(), 1);
  // One spire doubles the interval to 480: the last strike was at 960, so the next are at 1440,
  // 1920 and 2400.
  EXPECT_EQ(strikeTicks(1000, 2500), (std::vector<int32_t>{1440, 1920, 2400}));
  m.DestroyGroup(1);
  // 2500 ticks is more than five of the longest interval seen above, so a strike that was merely
  // late would still show.
  EXPECT_TRUE(strikeTicks(2500, 5000).empty()) << "no spire stands";
  m.DestroyGroup(9);
  EXPECT_EQ(m.zapper, nullptr) << "the hand of god's group is gone";
}

TEST_F(StructureTest, AShieldBarrierGlowsAndSelectsTheShieldMode) {
  mesh_.polygons = {Quad(1020, 0, 0, 0), Quad(1021, 0, 0, 0)};
  StructureManager& m = Build();
  m.Command(E_SHIELDBARRIER, 20);
  EXPECT_EQ(m.mode, 1);
  EXPECT_EQ(mesh_.polygons[0].flags & kPolyGlow, kPolyGlow);
  // Group 21 is a neighbour that got no command, so the glow must stay with the commanded group.
  EXPECT_EQ(mesh_.polygons[1].flags & kPolyGlow, 0);
}

// A drawn world mesh of quads standing side by side along x, each with its auxiliary word.
class DrawnMesh {
 public:
  explicit DrawnMesh(const std::vector<int32_t>& tags) {
    // All three arrays get their full size before any address is taken. The corner table points
    // into vertices and each polygon points into the corner table, so growing either one later
    // would leave those pointers dangling.
    model_.vertices.resize(tags.size() * 4);
    model_.cornerVertices.resize(tags.size() * 4);
    model_.polygons.resize(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
      const float x = float(i) * 1000;
      const float corners[4][3] = {{x, 0, 0}, {x + 500, 0, 0}, {x + 500, -800, 0}, {x, -800, 0}};
      for (size_t k = 0; k < 4; ++k) {
        MeshVertex& v = model_.vertices[i * 4 + k];
        v.x = corners[k][0], v.y = corners[k][1], v.z = corners[k][2];
        model_.cornerVertices[i * 4 + k] = &v;
      }
      MeshPolygon& p = model_.polygons[i];
      p.flags = kPolyFour;
      p.tag = tags[i];
      p.corners = &model_.cornerVertices[i * 4];
    }
    model_.polygonCount = int32_t(tags.size());
    mesh_.lods[0] = &model_;
  }
  // model_ is a member, so mesh_ only borrows it. The destructor body runs before the members are
  // destroyed, which means mesh_ no longer points at the model when its own destructor runs.
  ~DrawnMesh() { mesh_.lods[0] = nullptr; }
  Mesh& mesh() { return mesh_; }
  MeshPolygon& polygon(size_t i) { return model_.polygons[i]; }

 private:
  MeshModel model_;
  Mesh mesh_;
};

TEST_F(StructureTest, AViewOfTheDrawnWorldMeshDestroysItsPolygons) {
  DrawnMesh drawn({1000, 0, 1000, 1003});
  ViewOfMesh(&drawn.mesh(), &mesh_);
  ASSERT_EQ(mesh_.polygons.size(), 4u);
  EXPECT_EQ(mesh_.polygons[3].material, 1003) << "the material id is the auxiliary word";
  // Polygon 2 starts at x = 2 * 1000, and its third corner lies 500 further and 800 up.
  EXPECT_EQ(mesh_.polygons[2].corners[2], (Vec3{2500, -800, 0}));
  StructureManager& m = BuildMissionManager();
  // For group 0 the shifted number adds no bits, so kPolyStructure alone tells its polygons from
  // those of no group, such as polygon 1 with tag 0.
  EXPECT_EQ(drawn.polygon(0).flags, kPolyFour | kPolyStructure) << "group 0's mark reaches the drawn polygon";
  EXPECT_EQ(drawn.polygon(3).flags, kPolyFour | (3 << 16) | kPolyStructure);
  EXPECT_EQ(drawn.polygon(1).flags, kPolyFour);
  int32_t objectId = 0;
  ASSERT_TRUE(m.groupMap.GetValue(0, &objectId));
  // The destruction goes through the mesh object's message handler, which is why this test builds
  // the mission's manager and not a private one.
  SendToId(objectId, MSG_DESTROY, objectId);
  // Destroyed polygons are hidden: the world-mesh draw skips them.
  EXPECT_TRUE(drawn.polygon(0).flags & kPolyHidden);
  EXPECT_TRUE(drawn.polygon(2).flags & kPolyHidden);
  EXPECT_FALSE(drawn.polygon(1).flags & kPolyHidden);
  EXPECT_FALSE(drawn.polygon(3).flags & kPolyHidden);
  // No mesh, or a mesh without a first level, gives an empty view.
  Mesh empty;
  // mesh_ still holds four polygons from the first view, so an empty result also shows that the
  // old contents are replaced.
  ViewOfMesh(&empty, &mesh_);
  EXPECT_TRUE(mesh_.polygons.empty());
  ViewOfMesh(nullptr, &mesh_);
  EXPECT_TRUE(mesh_.polygons.empty());
}

TEST_F(StructureTest, TheShieldRunsItsFramesOnTheDrawnMeshByFrameTime) {
  DrawnMesh drawn({1020});
  ViewOfMesh(&drawn.mesh(), &mesh_);
  StructureManager& m = Build();
  m.Command(E_SHIELDBARRIER, 20);
  EXPECT_EQ(drawn.mesh().animSlots[0], &ShieldTexture()) << "the glowing polygons show the shield";
  EXPECT_EQ(drawn.polygon(0).flags & kPolyGlow, kPolyGlow);
  // Frame = the offset advanced by the frame time, wrapping after the 16 frames.
  const struct {
    float frameTime;
    float offset;
  } steps[] = {{1, 1}, {2.5f, 3.5f}, {0, 3.5f}, {12, 15.5f}, {1, 0.5f}, {40, 8.5f}};
  for (const auto& step : steps) {
    // The tick stays at 100 throughout, so only the frame time can move the offset. 15.5 + 1 =
    // 16.5 wraps to 0.5, and 0.5 + 40 = 40.5 needs two wraps to reach 8.5; taking 16 off once
    // would leave 24.5.
    m.Draw(100, step.frameTime);
    EXPECT_FLOAT_EQ(m.shieldOffset, step.offset) << step.frameTime;
  }
}

TEST_F(StructureTest, ScriptCommandsReachMeshObjectsByMeshId) {
  mesh_.polygons = {Quad(1000, 0, 0, 0), Quad(1006, 0, 0, 0), Quad(1007, 0, 0, 0)};
  StructureManager& m = BuildMissionManager();
  int32_t group6 = 0, group7 = 0;
  ASSERT_TRUE(m.groupMap.GetValue(6, &group6));
  ASSERT_TRUE(m.groupMap.GetValue(7, &group7));
  // A kind that converts nothing only answers the object's id; unknown mesh ids answer 0.
  EXPECT_EQ(MeshObjectCommand(0, 0, 0, 6, 0), group6);
  EXPECT_EQ(MeshObjectCommand(0, E_XMESH, 0, 7, 0), group7);
  // 1 and 511 are valid group numbers for which this mesh has no polygon; -1 and 100000 lie
  // outside the range altogether.
  for (int32_t unknown : {1, 511, -1, 100000}) EXPECT_EQ(MeshObjectCommand(0, 0, 0, unknown, 0), 0) << unknown;
  EXPECT_EQ(m.mode, 0);
  // A conversion turns the object into the kind and the manager hears it for the group.
  EXPECT_EQ(MeshObjectCommand(1, E_SHIELDBARRIER, 3, 6, group7), group6);
  const GameObject* converted = ById(group6);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->kind, E_SHIELDBARRIER);
  // The sub kind and the owner are the third and last arguments of the call. The object keeps its
  // id, so ById still finds it under group6.
  EXPECT_EQ(converted->subKind, 3);
  EXPECT_EQ(converted->ownerId, group7);
  EXPECT_EQ(m.mode, 1);
  EXPECT_EQ(mesh_.polygons[1].flags & kPolyGlow, kPolyGlow);
  EXPECT_EQ(MeshObjectCommand(0, E_SPIRE2, 0, 7, 0), group7);
  // The spire table counts from 0, so E_SPIRE2 fills entry 1, and the entry holds the group
  // number, not the object's id.
  EXPECT_EQ(m.spireGroup[1], 7);
  // A converted object is no longer an in-game mesh object.
  EXPECT_EQ(MeshObjectCommand(0, 0, 0, 6, 0), 0);
}

}  // namespace

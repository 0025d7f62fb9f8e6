// Jointed models from part lists, frame tracks, the animator, the walker draw rules and the
// polygon utilities.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "demo_archives.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/pods/pod_model.h"
#include "game/pods/timed_motion.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/math/vec3.h"
#include "model_fixture.h"
#include "obj3d/anim_texture.h"
#include "obj3d/collision_poly.h"
#include "obj3d/frame_track.h"
#include "obj3d/hier_object.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_view.h"

using modeltest::ModelBuilder;
using modeltest::ModelDirTest;

namespace {

// Builds small models and part lists on disk, loads them as jointed objects and checks how parts
// are joined, placed, animated, drawn and broken up. Triangles with marker codes carry the joints:
// a socket on one part meets the pivot whose code is 20 higher on another, and codes from 150 up
// name mount slots. The tests write the files, call Relog, then Load, and call UpdateTransforms
// before reading placements or drawing. Tests on the demo models log their archives instead and
// unlog them at the end. Part indexes count from 0, while parent and child links count from 1 with
// 0 for none.
class HierTest : public ModelDirTest {
 protected:
  // A 100-wide square at (x, 0, z) with the given markers as triangles at their points.
  static void Part(const std::string& name, const std::vector<std::pair<int32_t, Float3>>& markers) {
    ModelBuilder b;
    b.Square(0, 0, 0, 100);
    for (const auto& [code, at] : markers) b.Triangle(at.x, at.y, at.z, 5, code);
    b.Write(name);
  }
};

}  // namespace

TEST_F(HierTest, SocketAndPivotJoinParts) {
  Part("base", {});
  // Socket 105 here meets pivot 125 on the hand. Marker 152 appears on both parts, to show which
  // of the two mount slot 2 takes.
  Part("arm", {{105, {30, -40, 10}}, {152, {0, 0, 0}}});
  // Two pivots are present; the smaller code, 125, becomes the hand's origin, and 130 is a decoy.
  Part("hand", {{125, {7, 8, 9}}, {130, {50, 50, 50}}, {152, {60, 0, 0}}});
  // The blank line and the words after "arm" must not count as parts: the first word of each line
  // that has one names a part, so the list gives three.
  testsupport::WriteFile("rig.LST", "base\r\n\r\narm extra tokens\r\nhand\r\n");
  Relog();
  HierObject rig;
  ASSERT_EQ(rig.Load("rig", 1, false), 3);
  // Links are 1-based: parent 2 is parts[1], the arm, and child 3 is parts[2], the hand.
  EXPECT_EQ(rig.parts[2].parent, 2);
  EXPECT_EQ(rig.parts[1].child, 3);
  EXPECT_EQ(rig.parts[0].parent, 0);
  // The hand is re-centred on its pivot's corner 0, so the offset is the socket itself.
  const float expected[3] = {30, -40, 10};
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(rig.parts[2].offset[i], expected[i]);
  // The square's first corner is at x = -50, and moving the pivot's x of 7 to the origin takes it
  // to -57.
  EXPECT_FLOAT_EQ(rig.parts[2].mesh->lods[0]->vertices[0].x, -50 - 7);
  // Mount slot 2: the first part in list order with marker 152 (the arm's, centroid (5/3, 0, 5/3)).
  ASSERT_TRUE(rig.mounts[2].found);
  // This index is 0-based, unlike the parent and child links, so 1 is the arm.
  EXPECT_EQ(rig.mounts[2].part, 1);
  EXPECT_NEAR(rig.mounts[2].position[0], 5.0f / 3, 1e-5);
  EXPECT_FALSE(rig.mounts[3].found);
  float out[3];
  // Asking for a slot without a marker is not fatal: this call reports false and MountPosition
  // gives null.
  EXPECT_FALSE(rig.GetMountPoint(3, out));
  EXPECT_EQ(rig.MountPosition(31), nullptr);
}

TEST_F(HierTest, SmallestPivotBecomesTheOrigin) {
  ModelBuilder b;
  b.Square(0, 0, 0, 100);
  b.Triangle(40, 5, 6, 5, 130);
  // Code 121 is added after 130, so choosing the first pivot in the file instead of the smallest
  // code would fail here.
  b.Triangle(-10, 20, 30, 5, 121);
  b.Write("pivots");
  Relog();
  Mesh mesh;
  mesh.Load("pivots", 1, false);
  MeshModel& m = *mesh.lods[0];
  // Every vertex moves by minus the chosen pivot's corner 0, (-10, 20, 30), so x grows by 10 and y
  // falls by 20. The box and the plane offsets have to move along with the vertices.
  RecentreOnPivot(m);
  // Polygon 0 is the square and 1 the marker 130, so polygon 2 is the chosen pivot.
  EXPECT_FLOAT_EQ(m.polygons[2].corners[0]->x, 0);
  EXPECT_FLOAT_EQ(m.polygons[2].corners[0]->y, 0);
  EXPECT_FLOAT_EQ(m.vertices[0].x, -50 + 10);
  EXPECT_FLOAT_EQ(m.boxf[1], -20);  // min y 0 moved by -20
  const MeshPolygon& p = m.polygons[0];
  // A plane satisfies normal * point + offset = 0. The square is level, so the y term alone
  // remains; an offset left from before the move would no longer match the corner at y = -20.
  EXPECT_FLOAT_EQ(p.planeOffset, -(p.plane->ny * p.corners[0]->y));
}

TEST_F(HierTest, ListsLongerThan32PartsIgnoreTheRest) {
  Part("piece", {});
  std::string list;
  for (int i = 0; i < 40; ++i) list += "piece\n";
  testsupport::WriteFile("long.LST", list);
  Relog();
  HierObject h;
  // All 40 lines name a part that loads, so the result stops at the limit of 32 and not at a
  // missing model.
  EXPECT_EQ(h.Load("long", 1, false), HierObject::kMaxParts);
}

TEST_F(HierTest, EmptyListAndBadPartIndexAreFatal) {
  testsupport::WriteFile("empty.LST", "\n\n");
  Relog();
  // The load ends the process, so it runs in a child process; the test goes on and checks the exit
  // code and the text on stderr.
  EXPECT_EXIT(
      {
        HierObject h;
        h.Load("empty", 1, false);
      },
      ::testing::ExitedWithCode(1), "SHUTDOWN: No members of hierchial list found.");
  Part("piece", {});
  testsupport::WriteFile("one.LST", "piece\n");
  Relog();
  HierObject h;
  h.Load("one", 1, false);
  EXPECT_NE(h.GetPartMesh(0), nullptr);
  // With one part the valid index is 0, so index 1 is just past the end. Asking for a mesh there
  // is fatal, while the setters and GetPartState below let bad indexes pass.
  EXPECT_EXIT(h.GetPartMesh(1), ::testing::ExitedWithCode(1),
              "Requested hierachy report 1 and couldn't find it out of 1 available.");
  // Other out-of-range indexes are ignored.
  h.SetPartOffset(5, 1, 2, 3);
  h.SetPartAngles(-1, 1, 2, 3);
  int32_t a, b, at[3];
  EXPECT_EQ(h.GetPartState(9, &a, &b, at), nullptr);
}

TEST_F(HierTest, ChildFollowsItsParentsPlacement) {
  // Socket 100 sits 50 above the base's origin, as up is negative y, and meets pivot 120 at the
  // top part's own origin.
  Part("base", {{100, {0, -50, 0}}});
  Part("top", {{120, {0, 0, 0}}});
  testsupport::WriteFile("stack.LST", "base\ntop\n");
  Relog();
  HierObject h;
  h.Load("stack", 1, false);
  Transform object;
  object.Reset();
  object.SetPosition(1000, 0, 0);
  // The object has no parent, so its own matrix serves as its world matrix; UpdateTransforms
  // places the parts from there.
  object.world = object.copy;
  h.SetPartOffset(0, 0, -10, 0);  // the base lifts by 10
  h.UpdateTransforms(object);
  int32_t a, b, at[3];
  h.GetPartState(1, &a, &b, at);
  EXPECT_EQ(at[0], 1000);
  // The base's lift of -10 and the socket's -50 add up to -60, which shows that the child takes
  // its parent's offset as well as the joint.
  EXPECT_EQ(at[1], -60);
}

// The last three numbers of a line are a position: 1 2 3 becomes 4 12 8, four times as large with
// the second and third swapped. The first three are angles measured from the first frame, so frame
// 0 comes out as 0 and the changes 1, 0, 2 of the next frame come out as 8, -24, 0.
TEST(FrameTrackFile, FrameLinesBecomePositionsAndAngles) {
  struct Case {
    const char* text;
    int32_t frames;
    std::vector<std::array<float, 6>> expect;  // position, angles per frame
  } cases[] = {
      {"Frames: 2\n10 20 30 1 2 3\n11 20 32 0 0 0\n", 2,
       {{4, 12, 8, 0, 0, 0}, {0, 0, 0, 8, -24, 0}}},
      {"frames: 0\n10 20 30 1 2 3\n", 0, {}},
      // Lines before the count and beyond it have no place in the track.
      {"1 1 1 1 1 1\nFrames: 1\n10 20 30 1 2 3\n9 9 9 9 9 9\n", 1, {{4, 12, 8, 0, 0, 0}}},
      {"Frames: 3\n10 20 30 1 2 3\nnot a frame\n", 3, {{4, 12, 8, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      {"Frames: -4\n", 0, {}},
  };
  for (const Case& c : cases) {
    FrameTrack t;
    t.LoadText(c.text);
    // The count comes from the "Frames:" line and not from the lines found. Three frames with one
    // readable line still give 3, the rest staying zero, and a negative count gives 0.
    ASSERT_EQ(t.FrameCount(), c.frames) << c.text;
    for (size_t i = 0; i < c.expect.size(); ++i) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(t.Position(int32_t(i))[k], c.expect[i][size_t(k)]) << c.text << i;
        EXPECT_FLOAT_EQ(t.Angles(int32_t(i))[k], c.expect[i][size_t(k) + 3]) << c.text << i;
      }
    }
  }
}

TEST_F(HierTest, AnimatorAppliesTracksCopiesAndPlainEntries) {
  Part("piece", {});
  testsupport::WriteFile("three.LST", "piece\npiece\npiece\n");
  testsupport::WriteFile("swing.dat", "Frames: 2\n10 20 30 1 2 3\n11 20 32 0 0 0\n");
  Relog();
  HierObject h;
  h.Load("three", 1, false);
  Animator anim;
  // A track that cannot be loaded leaves no entry behind, so the indexes of later entries do not
  // shift.
  EXPECT_FALSE(anim.AddSequence("missing.dat", 0, 0));
  EXPECT_TRUE(anim.Entries().empty());
  ASSERT_TRUE(anim.AddSequence("swing.dat", 0, 0));
  // The copy for part 1 uses entry 0's track; copying from entry 7, which does not exist, is
  // refused.
  EXPECT_TRUE(anim.AddCopy(0, 1));
  EXPECT_FALSE(anim.AddCopy(7, 2));
  // An entry without a track: its state goes to the part directly as angles, without the scale, so
  // the 7 arrives as 7.
  anim.AddEntry(2);
  anim.SetState(2, 5, 6, 7);
  anim.SetState(0, 100, 0, 0);  // the origin of part 0's track
  // Frame 1 of the track has angles 8 and -24 and position 0. Scaled by 2 they give 16 and -48,
  // and the position is added to the origin of 100 set above.
  anim.Apply(h, 1, 2.0f);
  EXPECT_EQ(h.parts[0].angles[0], 16);
  EXPECT_EQ(h.parts[0].angles[1], -48);
  EXPECT_FLOAT_EQ(h.parts[0].offset[0], 100);
  EXPECT_EQ(h.parts[1].angles[0], 16);  // the shared track
  // The track is shared but the origin is not: entry 1 had none set, so its part stays at 0.
  EXPECT_FLOAT_EQ(h.parts[1].offset[0], 0);
  EXPECT_EQ(h.parts[2].angles[2], 7);
  EXPECT_EQ(anim.Entries()[0].track, anim.Entries()[1].track);
  // A frame outside the track changes nothing.
  anim.Apply(h, 2, 1.0f);
  EXPECT_EQ(h.parts[0].angles[0], 16);
}

TEST(WalkerModel, PartsShownByFlags) {
  struct Case {
    int32_t flags;
    bool shield;
    std::vector<int32_t> parts;
  } cases[] = {
      {0, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 18, 20, 21}},
      {0x40 | 0x100 | 0x200 | 0x800, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 18, 20, 21}},
      {0x1000, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 17, 18, 20, 21}},
      {0x400, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 19, 20, 21}},
  };
  // Without flags the walker shows parts 0 to 9, 18, 20 and 21. 0x1000 adds 13 and 14, the shield
  // adds 17, and 0x400 takes away 9 and 18 while adding 16 and 19.
  for (const Case& c : cases) EXPECT_EQ(PodModel::PartsToDraw(22, c.flags, c.shield), c.parts) << c.flags;
}

TEST(WalkerModel, DemoListsAndTracksLoadAsWritten) {
  ASSERT_TRUE(testsupport::LogDemoModelArchives()) << "the demo models are not built";
  for (const char* list : {"spod", "pod", "hpod", "gpod"}) {
    HierObject h;
    ASSERT_EQ(h.Load(list, 1, false), 22) << list;
    // Parent of each part (1-based, 0 = root) as the walker maker joins them.
    const int32_t parents[22] = {0, 1, 1, 3, 4, 1, 6, 7, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    for (int n = 0; n < 22; ++n) EXPECT_EQ(h.parts[n].parent, parents[n]) << list << " part " << n;
    for (int slot = 0; slot < HierObject::kMountSlots; ++slot) {
      // Slots 0 to 16 and slot 20 must have markers and the others none, so a stray marker fails
      // as well as a missing one.
      EXPECT_EQ(h.mounts[slot].found, slot <= 16 || slot == 20) << list << slot;
    }
  }
  for (const char* prefix : {"", "s_"}) {
    for (const char* name : {"pod.dat", "body.dat", "leg_upper_left.dat", "leg_lower_left.dat",
                             "leg_lower_right.dat", "foot_left.dat", "leg_upper_right.dat", "foot_right.dat"}) {
      FrameTrack t;
      ASSERT_TRUE(t.Load((std::string(prefix) + name).c_str())) << prefix << name;
      // The tracks without a prefix have 31 frames and those with "s_" 16; each set must agree in
      // length, as its parts move together.
      EXPECT_EQ(t.FrameCount(), *prefix ? 16 : 31) << prefix << name;
    }
  }
  QPKAPI::UnlogAllLibs();
}

TEST_F(HierTest, PolygonUtilities) {
  ModelBuilder b;
  b.Add({{0, 0, 0}, {300, 0, 0}, {300, -40, 0}, {0, -40, 0}});  // 40 tall, 300 wide in x
  b.Add({{0, 0, 0}, {0, 0, 500}, {0, -200, 500}});               // tall, deep in z
  b.Add({{0, 0, 0}, {100, 0, 0}, {100, -200, 0}});               // tall, wide in x
  b.Square(0, 0, 0, 100);                                        // flat: shares no vertex record
  auto model = BuildMeshModel(b.m);
  const MeshPolygon* p = model->polygons.data();
  // Height is looked at first: a polygon only 40 tall gives 1 although it is 300 wide. The tall
  // ones give 0 when they run along z and 2 when they run along x.
  EXPECT_EQ(CollisionPoly::ComputeExtent(p[0]), 1);
  EXPECT_EQ(CollisionPoly::ComputeExtent(p[1]), 0);
  EXPECT_EQ(CollisionPoly::ComputeExtent(p[2]), 2);
  // A segment through the square along y hits it; one parallel to it does not.
  const MeshPolygon& square = p[3];
  Vec3 hit;
  const Vec3 above{10, -100, 10}, below{10, 100, 10};
  // The caller passes the start point's signed distance from the plane. The square lies at y = 0
  // and its plane offset is 0, so the calls further down pass ny * -5 alone.
  const float s = square.plane->ny * above.y + square.planeOffset;
  EXPECT_TRUE(CollisionPoly::IntersectSegment(square, above, below, s, &hit, 1));
  EXPECT_FLOAT_EQ(hit.y, 0);
  // (-40, 40) lies in the second fan triangle (0, 2, 3).
  EXPECT_TRUE(CollisionPoly::IntersectSegment(square, Vec3{-40, -5, 40}, Vec3{-40, 5, 40},
                                              square.plane->ny * -5, &hit, 1));
  // This segment does cross the plane, but at x = 500, outside the square's reach of 50, so the
  // hit on the plane has to be rejected by the corner test.
  EXPECT_FALSE(CollisionPoly::IntersectSegment(square, Vec3{500, -5, 0}, Vec3{500, 5, 0}, square.plane->ny * -5,
                                               &hit, 1));
  EXPECT_FALSE(CollisionPoly::IntersectSegment(square, Vec3{0, -10, 0}, Vec3{50, -10, 0}, 10, &hit, 1));
  EXPECT_TRUE(CollisionPoly::SharesEdge(p[0], p[0]));
  EXPECT_FALSE(CollisionPoly::SharesEdge(p[0], p[3]));
  // The test asks for different answers on the two sides and leaves open which side counts as
  // behind, as that depends on the winding.
  EXPECT_NE(CollisionPoly::PointBehindPlane(square, above), CollisionPoly::PointBehindPlane(square, below));

  PointGroup g;
  const float a[3] = {0, 0, 0}, c[3] = {4, 8, 12};
  g.Start(7, a, 1);
  EXPECT_TRUE(g.Add(7, c, 2));
  // A point with another key is turned away even though there is room.
  EXPECT_FALSE(g.Add(8, c, 3));
  // Two values are already in, so starting at 2 fills the group to exactly 32.
  for (int i = 2; i < PointGroup::kMaxValues; ++i) EXPECT_TRUE(g.Add(7, a, i + 1));
  EXPECT_FALSE(g.Add(7, a, 99));  // full
  g.Finish();
  // Finish turns the sum into a mean: one point has z = 12 and the other 31 have 0, so the result
  // is 12 / 32 = 0.375. The two refused points must not have been added in.
  EXPECT_FLOAT_EQ(g.sum[2], 12.0f / 32);
  EXPECT_EQ(g.values.size(), 32u);
}

TEST(WalkerModel, BreakUpMakesTheHeadAndSevenMoreFragments) {
  ASSERT_TRUE(testsupport::LogDemoModelArchives()) << "the demo models are not built";
  InitSinCosTables();
  // The tables, the grid and the pools are global and must exist before Explode makes entities.
  // They are freed in the opposite order at the end.
  CreateHandleTable();
  CreateIdMap();
  CreateCollisionGrid();
  CreateEntityPools();
  HierObject pod;
  ASSERT_EQ(pod.Load("pod", 1, false), 22);
  Transform at;
  at.Reset();
  at.SetPosition(0, -2000, 0);
  at.world = at.copy;
  pod.UpdateTransforms(at);
  // The break-up draws on random numbers, so several fixed seeds check the rules over different
  // choices and still repeat exactly.
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    quarn::srand(seed);
    const int32_t before = Entities()->fragments.count;
    PodModel::Explode(pod, 77);
    std::vector<int32_t> kinds;
    std::set<const Mesh*> meshes;
    int32_t n = 0;
    for (Fragment* f = Entities()->fragments.head; f; f = ObjectList<Fragment>::Next(f)) {
      // Skips the fragments that were in the list before this explosion. New ones are expected at
      // the tail, so the first kind collected is that of the first fragment made.
      if (n++ < before) continue;
      kinds.push_back(f->kind);
      meshes.insert(f->mesh);
    }
    // Eight is the least: one head and exactly seven plain fragments. Entities of other kinds may
    // come on top of these.
    ASSERT_GE(kinds.size(), 8u) << seed;
    EXPECT_EQ(kinds[0], E_HEADFRAGMENT) << seed;
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), E_FRAGMENT), 7) << seed;
    EXPECT_EQ(meshes.count(pod.parts[8].mesh.get()), 0u) << seed;   // never the cockpit glass
    EXPECT_EQ(meshes.count(pod.parts[17].mesh.get()), 0u) << seed;  // nor the shield
    ClearEntities();
  }
  FreeEntityPools();
  FreeCollisionGrid();
  FreeIdMap();
  FreeHandleTable();
  QPKAPI::UnlogAllLibs();
}

// The walker draw on a model of 22 plain parts: which parts go to the pipeline, with which
// draw mode and texture offset, and how the glass and the shield are prepared.
TEST_F(HierTest, WalkerDrawTintsPartsAndPreparesGlassAndShield) {
  std::string list;
  for (int n = 0; n < 22; ++n) {
    const std::string name = "w" + std::to_string(n);
    // Each part gets a model of its own name, so the parts have separate polygon arrays and a
    // submitted polygon can be traced back to its part.
    Part(name, {});
    list += name + "\r\n";
  }
  testsupport::WriteFile("walker.LST", list);
  Relog();
  HierObject walker;
  ASSERT_EQ(walker.Load("walker", 1, false), 22);
  walker.UpdateTransforms(Transform{});
  AnimTexture sky, shield;
  // The sky starts at texture 100 and has 4 frames, so animation time 6 wraps to frame 2 and must
  // select texture 102.
  sky.Setup(100, 64, 64, 64, 64, 0, 4, 1, 0xff909090);
  shield.Setup(200, 128, 128, 128, 128, 0, 4, 1, 0xff303030);
  walker.parts[8].mesh->SetAnimTexture(&sky);
  walker.parts[17].mesh->SetAnimTexture(&shield);
  // Finds the part by checking whose polygon array the pointer falls into. -1 means it belongs to
  // none of the 22 parts, which the loop below treats as a failure.
  auto partOf = [&](const MeshPolygon* p) {
    for (int n = 0; n < 22; ++n) {
      const auto& polys = walker.parts[n].mesh->lods[0]->polygons;
      if (p >= polys.data() && p < polys.data() + polys.size()) return n;
    }
    return -1;
  };
  Matrix4 view;
  // Moves the model 5000 along z, ahead of the viewer.
  view.at(2, 3) = 5000;
  struct Case {
    const char* what;
    int32_t flags, team, kind, shieldTicks;
    int32_t offset;       // of every part but the glass
    int32_t mode;         // of every part
    uint32_t shieldColour;  // 0: the shield is not drawn
  } cases[] = {
      {"red walker", 0, 1, E_POD_MK2, 0, 1, 0, 0},
      {"blue walker hit", 0, 3, E_POD_MK1, 5, 3, 0, 0xFF0A0A50},
      {"blue walker hit in the air", 4, 3, E_POD_MK1, 5, 3, 0, 0xFF505050},
      {"cloaked green walker", 0x80, 2, E_POD_MK3, 0, 2, 2, 0},
      {"heavy walker keeps its textures", 0, 2, E_POD_MK4, 0, 0, 0, 0},
      {"observer", 0, 4, E_POD_MK2, 0, 0, 0, 0},
  };
  // Recording is a global switch, turned off again after the cases.
  RecordSubmissions(true);
  for (const Case& c : cases) {
    TimedMotion hit;
    hit.remaining = c.shieldTicks;
    hit.phaseSum[0] = 512;
    // 77 is none of the expected offsets, so it shows both that Draw sets its own value for the
    // parts and that it restores the caller's.
    View.textureOffset = 77;
    Submissions().clear();
    PodModel::Draw(walker, view, c.flags, c.team, &hit, c.kind, 6);
    EXPECT_EQ(View.textureOffset, 77) << c.what;  // put back after the draw
    for (const SubmittedPolygon& s : Submissions()) {
      const int n = partOf(s.polygon);
      ASSERT_GE(n, 0) << c.what;
      // The glass does not follow the walker's offset and mode; its offset has its own check
      // below.
      if (n == 8) continue;
      EXPECT_EQ(s.textureOffset, c.offset) << c.what << " part " << n;
      // The mode follows teams 1 to 3, while team 4 and the MK4 get 0. The offset is 2 for the
      // cloak flag 0x80 and 0 otherwise.
      EXPECT_EQ(s.mode, c.mode) << c.what << " part " << n;
    }
    const std::vector<int32_t> shown = PodModel::PartsToDraw(22, c.flags, c.shieldTicks != 0);
    std::set<int> seen;
    for (const SubmittedPolygon& s : Submissions()) seen.insert(partOf(s.polygon));
    // Comparing whole sets catches both a part that should show but was not submitted and a hidden
    // part that was.
    EXPECT_EQ(seen, std::set<int>(shown.begin(), shown.end())) << c.what;
    // The glass never takes the tint; its sky runs with the animation time (frame 6 of 4: 2).
    for (const SubmittedPolygon& s : Submissions()) {
      if (partOf(s.polygon) == 8) {
        EXPECT_EQ(s.textureOffset, 0) << c.what;
      }
    }
    EXPECT_EQ(sky.currentTextureId, 102) << c.what;
    if (c.shieldColour) {
      EXPECT_EQ(shield.colors[0].packed, c.shieldColour) << c.what;
    }
  }
  RecordSubmissions(false);
  View.textureOffset = 0;
}

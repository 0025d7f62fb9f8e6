// Walkers on their real models (the demo part lists of the built archives): mission load of
// the models and animators, the collision box, eye and muzzle points from the parts and
// mounts, what a draw submits and the break-up at death.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

#include "game/projectiles/projectile.h"
#include "obj3d/frame_track.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_view.h"
#include "tests/game/pods_test_support.h"

namespace {

// The part of the walker's model whose mesh holds the polygon; -1 for none.
int32_t PartOf(const PodObject& pod, const MeshPolygon* polygon) {
  for (int32_t n = 0; n < pod.model.partCount; ++n) {
    for (const MeshModel* lod : pod.model.parts[n].mesh->lods) {
      if (!lod || lod->polygons.empty()) continue;
      if (polygon >= lod->polygons.data() && polygon < lod->polygons.data() + lod->polygons.size()) return n;
    }
  }
  return -1;
}

// The position the model was last placed for (it hangs 510 above it): the tick moves the
// walker after placing its model.
Vec3i Placed(const PodObject& pod) {
  const int32_t* p = pod.renderTransform.lastPosition;
  return Vec3i{p[0], p[1] + 510, p[2]};
}

std::set<int32_t> DrawnParts(const PodObject& pod) {
  RecordSubmissions(true);
  DrawAllPods();
  std::set<int32_t> parts;
  for (const SubmittedPolygon& s : Submissions()) parts.insert(PartOf(pod, s.polygon));
  RecordSubmissions(false);
  return parts;
}

TEST_F(PodTest, MissionLoadReadsTheFourListsAndBothAnimatorsOnce) {
  // A second mission load starts over instead of adding parts and sequences.
  PodSystemInit();
  for (int32_t kind : {E_POD_MK1, E_POD_MK2, E_POD_MK3, E_POD_MK4}) {
    const HierObject& model = PodModelFor(kind);
    EXPECT_EQ(model.partCount, 22) << kind;
    // Cockpit glass and shield are recoloured on every list.
    for (int32_t part : {8, 17}) {
      for (const MeshPolygon& p : model.parts[part].mesh->lods[0]->polygons) {
        EXPECT_EQ(p.flags & 20, 20) << kind << " part " << part;
      }
    }
  }
  EXPECT_NE(PodModelFor(E_POD_MK1).parts[0].mesh, PodModelFor(E_POD_MK2).parts[0].mesh);
  // Eight tracks, nine copies and the empty entry, in each set.
  EXPECT_EQ(PodAnimator(false).Entries().size(), 18u);
  EXPECT_EQ(PodAnimator(true).Entries().size(), 18u);
  EXPECT_EQ(PodAnimator(false).Entries()[0].track->FrameCount(), 31);
  EXPECT_EQ(PodAnimator(true).Entries()[0].track->FrameCount(), 16);
  EXPECT_EQ(GetSharedPodMesh(), PodModelFor(E_POD_MK4).parts[17].mesh.get());
  PodSystemShutdown();
  EXPECT_EQ(GetSharedPodMesh(), nullptr);
  EXPECT_TRUE(PodAnimator(false).Entries().empty());
  PodSystemInit();  // for the fixture's tear-down
}

TEST_F(PodTest, CollisionBoxIsTheModelBoxRaisedByTheRenderOffset) {
  for (int32_t kind : {E_POD_MK1, E_POD_MK2, E_POD_MK3, E_POD_MK4}) {
    PodObject* pod = MakeRobot(2, "box", kind);
    HierObject model;
    PodModelFor(kind).CopyTo(model);
    model.ComputeBox();
    const int32_t* box = model.GetBox();
    EXPECT_EQ(pod->modelMin, (Vec3i{box[0], box[1] - 510, box[2]})) << kind;
    EXPECT_EQ(pod->modelMax, (Vec3i{box[3], box[4] - 510, box[5]})) << kind;
    // A real box: bottom below top, legs and head included.
    EXPECT_LT(pod->modelMin.y, pod->modelMax.y) << kind;
    EXPECT_LT(pod->modelMax.y - pod->modelMin.y, 1000) << kind;
    EXPECT_GT(pod->modelMax.y - pod->modelMin.y, 300) << kind;
  }
}

TEST_F(PodTest, EyePointFromTheModelParts) {
  // Demo models: "pod" (size 100) carries its sensor head 160 above the hips; "hpod" (size
  // 120) its upper eye 192 above and 24 ahead. The hips stand 510 above the position.
  struct {
    int32_t kind;
    Vec3i want;  // relative to the position
  } cases[] = {{E_POD_MK2, {0, -510 - 160 + 300, 100}}, {E_POD_MK3, {0, -510 - 192 + 100, 24}}};
  for (const auto& c : cases) {
    PodObject* pod = MakeRobot(2, "eye", c.kind);
    const Vec3i eye = pod->EyePoint();
    EXPECT_EQ(eye.x - pod->position.x, c.want.x) << c.kind;
    EXPECT_EQ(eye.y - pod->position.y, c.want.y) << c.kind;
    EXPECT_EQ(eye.z - pod->position.z, c.want.z) << c.kind;
  }
}

TEST_F(PodTest, MuzzlePointsAreTheModelMounts) {
  PodObject* pod = MakeRobot(2, "gun", E_POD_MK2);
  pod->ai.reset();  // driven by hand here: its Motion would stand it still and turn it
  pod->Tick();
  ASSERT_TRUE(pod->visible);
  Vec3i at = Placed(*pod);
  // Mount 1 of "pod" sits on the body 80 right, 100 up and 20 ahead of its pivot (give or take
  // the marker's centre), the body 20 above the hips.
  const Vec3i gun = pod->MuzzlePoint(true, false);
  EXPECT_NEAR(gun.x - at.x, 80, 1);
  EXPECT_NEAR(gun.y - at.y, -510 - 20 - 100, 1);
  EXPECT_NEAR(gun.z - at.z, 20, 1);
  PodObject* heavy = MakeRobot(2, "heavy", E_POD_MK3);
  heavy->Tick();
  struct {
    const char* name;
    PodObject* pod;
    int32_t projectile;
    bool fire, alternate;
    int32_t slot;  // -1: the model has no such mount, the position is used
  } shots[] = {
      {"gun", pod, E_BULLET, true, false, 1},
      {"rocket 1", pod, E_ROCKEYE, true, false, 4},
      {"rocket 2", pod, E_TROCKET, true, false, 5},
      {"rocket 3", pod, E_ROCKEYE, true, false, 6},
      {"aim", pod, E_BULLET, false, false, 1},
      {"aim alternate", pod, E_BULLET, false, true, 16},
      {"alternate barrel fires from the gun", pod, E_BULLET, true, true, 1},
      {"lobbed 1", pod, 116, true, false, 14},
      {"lobbed 2", pod, 131, true, false, 15},
      {"lobbed 3", pod, 124, true, false, 13},
      {"heavy alternate barrel", heavy, E_BULLET, true, true, 20},
      {"gun without its mount", pod, E_BULLET, true, false, -1},
  };
  pod->rocketMount = 0;
  pod->lobMount = 0;
  for (const auto& s : shots) {
    s.pod->projectileKind = s.projectile;
    if (s.slot < 0) {
      // A model without the mount: the walker's position.
      s.pod->model.mounts[1].found = 0;
      EXPECT_EQ(s.pod->MuzzlePoint(s.fire, s.alternate), s.pod->position) << s.name;
      continue;
    }
    const Vec3i got = s.pod->MuzzlePoint(s.fire, s.alternate);
    float want[3];
    ASSERT_TRUE(s.pod->model.GetMountPoint(s.slot, want)) << s.name;
    EXPECT_EQ(got, (Vec3i{int32_t(want[0]), int32_t(want[1]), int32_t(want[2])})) << s.name;
  }
  pod->model.mounts[1].found = 1;
  // Rockets cycle through the eight launchers 4 .. 11.
  pod->projectileKind = E_ROCKEYE;
  pod->rocketMount = 0;
  std::set<std::tuple<int32_t, int32_t, int32_t>> launchers;
  for (int i = 0; i < 16; ++i) {
    const Vec3i p = pod->MuzzlePoint(true, false);
    launchers.insert({p.x, p.y, p.z});
  }
  EXPECT_EQ(launchers.size(), 8u);
  // A quarter turn swings the mount round the vertical: its height and its distance from the
  // position stay.
  pod->heading = 1024;
  pod->projectileKind = E_BULLET;
  pod->Tick();
  ASSERT_EQ(pod->renderTransform.lastAngles[2], 1024);
  at = Placed(*pod);
  const Vec3i turned = pod->MuzzlePoint(true, false);
  EXPECT_NEAR(turned.y - at.y, -630, 1);
  EXPECT_NEAR(std::hypot(turned.x - at.x, turned.z - at.z), std::hypot(80, 20), 2);
  EXPECT_GT(std::abs(turned.x - at.x - 80), 50);
}

TEST_F(PodTest, DrawSubmitsThePartsTheStatusPicks) {
  PodObject* pod = MakeRobot(2, "seen", E_POD_MK2);
  pod->position = Vec3i{0, 0, 6000};  // straight ahead of the view
  const std::set<int32_t> plain = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 18, 20, 21};
  struct {
    const char* name;
    int32_t status;
    bool flash;
    std::set<int32_t> parts;
  } cases[] = {
      {"plain", 0, false, plain},
      {"sensor pods and the shield while hit", 0x1000, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 17, 18, 20, 21}},
      {"alternate guns", PS_GUN_ALT, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 19, 20, 21}},
  };
  for (const auto& c : cases) {
    pod->Tick();
    pod->statusFlags = c.status;
    if (c.flash) pod->hitFlash.Start(false);
    else pod->hitFlash.Clear();
    EXPECT_EQ(DrawnParts(*pod), c.parts) << c.name;
  }
  pod->hitFlash.Clear();
  pod->statusFlags = 0;
  RecordSubmissions(true);
  DrawAllPods(pod->id, false);  // skipped by id
  EXPECT_TRUE(Submissions().empty());
  pod->visible = 0;
  DrawAllPods();  // not seen this frame
  EXPECT_TRUE(Submissions().empty());
  RecordSubmissions(false);
}

TEST_F(PodTest, VisibleWalkerBreaksIntoItsOwnParts) {
  PodObject* player = MakePlayer();
  PodObject* robot = MakeRobot();
  robot->Tick();
  ASSERT_TRUE(robot->visible);
  int32_t a = 0, b = 0, hips[3];
  ASSERT_NE(robot->model.GetPartState(0, &a, &b, hips), nullptr);
  // The hips hang 510 above the position the model was placed for.
  const Vec3i at = Placed(*robot);
  EXPECT_EQ(hips[0], at.x);
  EXPECT_EQ(hips[1], at.y - 510);
  EXPECT_EQ(hips[2], at.z);
  EXPECT_LT(std::abs(at.x - 5000) + std::abs(at.z - 5000), 200);  // where the robot entered
  const int32_t before = Entities()->fragments.count;
  SendToId(robot->id, MSG_DESTROY, player->id);
  int32_t heads = 0, pieces = 0, n = 0;
  for (Fragment* f = Entities()->fragments.head; f; f = ObjectList<Fragment>::Next(f)) {
    if (n++ < before) continue;
    if (f->kind == E_HEADFRAGMENT) {
      ++heads;
      EXPECT_EQ(f->mesh, robot->model.parts[0].mesh.get());
      EXPECT_EQ(f->position, (Vec3i{hips[0], hips[1], hips[2]}));
    }
    pieces += f->kind == E_FRAGMENT;
  }
  EXPECT_EQ(heads, 1);
  EXPECT_EQ(pieces, 7);
  // An unseen walker leaves no debris of its model.
  PodObject* hidden = MakeRobot();
  hidden->visible = 0;
  const int32_t count = Entities()->fragments.count;
  SendToId(hidden->id, MSG_DESTROY, player->id);
  EXPECT_EQ(Entities()->fragments.count, count);
}

}  // namespace

// Walkers: entry, motion and animation rules, load, damage, death and respawn, modules,
// the waypoint and the input record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "game/ai/ai_core.h"
#include "game/ai/awareness.h"
#include "game/messages/player_target.h"
#include "game/object/id_map.h"
#include "game/perf/perf_counters.h"
#include "game/projectiles/projectile.h"
#include "game/world/collision_grid.h"
#include "game/world/game_ai_world.h"
#include "inc/math/vec3.h"
#include "tests/game/pods_test_support.h"
#include "tests/game/recording_hud.h"

namespace {

TEST_F(PodTest, TurretStaysWithin796OfAhead) {
  PodObject* pod = MakeRobot();
  struct {
    int32_t angle, want;
  } cases[] = {{800, 796}, {3296, 3300}, {796, 796}, {-800, -796}, {0, 0}, {2048, 3300}};
  for (const auto& c : cases) {
    pod->turretAngle = c.angle;
    pod->SetTurretRate(0);
    pod->UpdateTurret();
    EXPECT_EQ(pod->turretAngle, c.want) << c.angle;
  }
  pod->turretAngle = 790;
  pod->SetTurretRate(100);  // the speed builds up; the limit holds and stops it
  pod->UpdateTurret();
  EXPECT_EQ(pod->turretAngle, 793);
  pod->UpdateTurret();
  EXPECT_EQ(pod->turretAngle, 796);
  EXPECT_EQ(pod->turretSpeed, 0);
}

TEST_F(PodTest, TurretSlewBuildsUpSpeedWithinItsLimits) {
  PodObject* pod = MakeRobot();
  // A rate: the turret speed grows by 3 a tick, the pitch speed by 4, up to 30.
  pod->turretAngle = 0;
  pod->pitch = 0;
  pod->SetTurretRate(100);
  pod->SetPitchRate(-100);
  std::vector<int32_t> turretSpeeds, pitchSpeeds;
  for (int i = 0; i < 12; ++i) {
    TurretSlew(*pod);
    turretSpeeds.push_back(pod->turretSpeed);
    pitchSpeeds.push_back(pod->pitchSpeed);
  }
  EXPECT_EQ(turretSpeeds, (std::vector<int32_t>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 30, 30}));
  EXPECT_EQ(pitchSpeeds, (std::vector<int32_t>{-4, -8, -12, -16, -20, -24, -28, -30, -30, -30, -30, -30}));
  // Reversing takes 8 steps a tick.
  pod->SetTurretRate(-100);
  TurretSlew(*pod);
  EXPECT_EQ(pod->turretSpeed, 22);

  // Target mode: the move that would cross the target ends exactly on it and leaves the mode.
  pod->turretAngle = 0;
  pod->turretSpeed = 0;
  pod->AimTurretAt(40);
  int32_t ticks = 0;
  while (pod->turretTargetMode && ticks < 50) {
    TurretSlew(*pod);
    ++ticks;
    EXPECT_LE(pod->turretAngle, 40);
  }
  EXPECT_EQ(pod->turretAngle, 40);
  EXPECT_EQ(pod->turretSpeed, 0);
  EXPECT_EQ(pod->turretRate, 0);
  EXPECT_LT(ticks, 50);

  // Pitch keeps within the same sweep: 796 below or above ahead.
  pod->pitch = 780;
  pod->pitchSpeed = 30;
  pod->SetPitchRate(30);
  TurretSlew(*pod);
  EXPECT_EQ(pod->pitch, 796);
  EXPECT_EQ(pod->pitchSpeed, 0);
}

TEST_F(PodTest, WalkStepTable) {
  PodObject* pod = MakeRobot();
  struct {
    int32_t step, phaseStep;
    float rate;
  } cases[] = {{2, 4, 1.4f}, {15, 10, 3.0f}, {1, 4, 1.2f}, {-3, -4, 1.6f}, {-15, -10, 3.0f}, {7, 7, 2.4f}};
  for (const auto& c : cases) {
    pod->SetWalkStep(0);
    pod->SetWalkStep(c.step);
    EXPECT_EQ(pod->phaseStep, c.phaseStep) << c.step;
    EXPECT_FLOAT_EQ(pod->walkRate, c.rate) << c.step;
  }
  pod->SetWalkStep(0);
  EXPECT_EQ(pod->phaseStep, 0);
  // Crouched: the counter rises to 15 and nothing else changes; standing up it falls first.
  pod->statusFlags |= PS_CROUCHED;
  for (int i = 0; i < 20; ++i) pod->SetWalkStep(5);
  EXPECT_EQ(pod->crouchCounter, 15);
  EXPECT_EQ(pod->phaseStep, 0);
  pod->statusFlags &= ~static_cast<int32_t>(PS_CROUCHED);
  pod->SetWalkStep(5);
  EXPECT_EQ(pod->crouchCounter, 14);
  EXPECT_EQ(pod->phaseStep, 0);
}

TEST_F(PodTest, EyePointByModel) {
  for (int32_t model : {E_POD_MK1, E_POD_MK2, E_POD_MK3, E_POD_MK4}) {
    PodObject* pod = MakeRobot(2, "eye", model);
    const Vec3i eye = pod->EyePoint();
    const bool heavy = model == E_POD_MK3;
    int32_t a = 0, b = 0, part[3];
    ASSERT_NE(pod->model.GetPartState(heavy ? 21 : 13, &a, &b, part), nullptr);
    EXPECT_EQ(eye.x, part[0]) << model;
    EXPECT_EQ(eye.y, part[1] + (heavy ? 100 : 300)) << model;
    EXPECT_EQ(eye.z, part[2] + (heavy ? 0 : 100)) << model;
  }
}

TEST_F(PodTest, JumpSoundAtMostEvery240Ticks) {
  PodObject* pod = MakeRobot();
  struct {
    int32_t tick;
    bool sounds;
  } jumps[] = {{1000, true}, {1100, false}, {1240, false}, {1241, true}, {1300, false}};
  for (const auto& j : jumps) {
    GameClock = j.tick;
    const int32_t before = pod->lastJumpSoundTick;
    pod->StartJump(-240);
    EXPECT_EQ(pod->lastJumpSoundTick != before, j.sounds) << j.tick;
    EXPECT_EQ(pod->jumpTimer, 30);
    EXPECT_EQ(pod->speed, 120);
  }
}

TEST_F(PodTest, LoadSlowsTheWalker) {
  Values.maxspeed = 99;
  PodObject* pod = MakeRobot();
  pod->power.jumpEnergy = 200;
  struct {
    int32_t weight, factor, maxSpeed, jumpCost;
  } cases[] = {{0, 256, 99, 200},   {199, 256, 99, 200}, {200, 256, 99, 200},
               {400, 192, 83, 400}, {599, 129, 67, 599}, {600, 128, 66, 600}};
  for (const auto& c : cases) {
    pod->ClearBays();
    pod->bays[0].kind = M_GAUSS;
    pod->bays[0].weight = c.weight;
    pod->RecomputeLoad();
    EXPECT_EQ(pod->speedFactor, c.factor) << c.weight;
    EXPECT_EQ(pod->maxSpeed, c.maxSpeed) << c.weight;
    EXPECT_EQ(pod->jumpCost, c.jumpCost) << c.weight;
  }
}

TEST_F(PodTest, WalkerEntryAndLookup) {
  PodObject* player = MakePlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->modelKind, E_POD_MK2);
  EXPECT_TRUE(player->isLocalPlayer);
  EXPECT_EQ(FindPod(-1), player);
  EXPECT_EQ(FindPod(player->id), player);
  EXPECT_EQ(FindPod(123456), nullptr);
  PodObject* unnamed = MakeRobot(2, "");
  EXPECT_EQ(unnamed->podName, "noname");
  EXPECT_STREQ(unnamed->name, "noname");
  const std::string longName(400, 'x');
  EXPECT_EQ(MakeRobot(2, longName.c_str())->podName.size(), 255u);
  // The local walker is never removed.
  const int32_t before = ThePodList()->count;
  RemovePod(player);
  EXPECT_EQ(ThePodList()->count, before);
  RemovePod(unnamed);
  EXPECT_EQ(ThePodList()->count, before - 1);
  EXPECT_EQ(PhysicsOfId(player->id), player);
}

TEST_F(PodTest, TeamListHoldsAtMostSixteen) {
  MakePlayer();
  for (int i = 0; i < 20; ++i) MakeRobot(LocalTeamIndex);
  MakeRobot(LocalTeamIndex + 1);
  TeamPodRecord records[kMaxTeamPods];
  EXPECT_EQ(ListTeamPods(records), 16);
  for (const TeamPodRecord& r : records) EXPECT_NE(r.walker, GetPlayerPod());
}

TEST_F(PodTest, WaypointReachedWithin3999) {
  PodObject* pod = MakePlayer();
  pod->position = Vec3i{0, 0, 0};
  EXPECT_FALSE(CheckWaypointReached(pod));  // none set
  struct {
    int32_t x;
    bool reached;
  } cases[] = {{3999, true}, {4000, false}, {4015, false}, {-4000, false}};
  for (const auto& c : cases) {
    SetWaypoint(c.x, 0, 0, 3);
    EXPECT_EQ(CheckWaypointReached(pod), c.reached) << c.x;
  }
  SetWaypoint(0, 0, 0, -1);
  Vec3i at;
  EXPECT_FALSE(GetActiveWaypoint(&at));
}

TEST_F(PodTest, DestroyedRobotRulesAndRespawn) {
  PodObject* player = MakePlayer();
  struct {
    const char* name;
    int training;
  } cases[] = {{"removed on the next tick", 0}, {"stays a wreck", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Values.training = c.training;
    PodObject* robot = MakeRobot();
    const int32_t id = robot->id;
    const int32_t kills = player->pilot[PILOT_KILLS];
    SendToId(id, MSG_DESTROY, player->id);
    EXPECT_EQ(player->pilot[PILOT_KILLS], kills + 1);
    UpdateAllPods();
    UpdateAllPods();
    if (c.training) {
      ASSERT_EQ(FindPodById(id), robot);
      EXPECT_TRUE(robot->wreck);
      EXPECT_EQ(SendToId(id, MSG_QUERY, 50), 0);  // a wreck ignores messages
    } else {
      EXPECT_EQ(FindPodById(id), nullptr);
    }
  }
  // The local walker killed in single-player never comes back.
  SendToId(player->id, MSG_DESTROY, player->id);
  EXPECT_EQ(player->respawnCountdown, -1);
  for (int i = 0; i < 700; ++i) UpdateAllPods();
  EXPECT_EQ(GetPlayerPod(), player);
  EXPECT_EQ(player->respawnCountdown, -1);
}

// A walker stands in the collision grid from its entry: a shot flying at it hits it; a
// destroyed walker (a wreck here) lets shots pass; leaving gives its volume back.
TEST_F(PodTest, AWalkerStandsInTheCollisionGridUntilItDies) {
  Values.training = 1;
  const int32_t freeBefore = FreeCollisionNodeCount();
  PodObject* robot = MakeRobot();
  ASSERT_NE(robot->gridEntry, nullptr);
  EXPECT_EQ(FreeCollisionNodeCount(), freeBefore - 1);
  // A bullet from 5000 south of the walker, at the middle of its model, flying north.
  auto shootAt = [&](const PodObject& target) {
    Projectile* p = P().projectiles.Alloc();
    EXPECT_NE(p, nullptr);
    EXPECT_TRUE(p->Launch(E_BULLET, -1, target.position.x, target.position.y + target.SizeValue(),
                          target.position.z - 5000, 0, 0, 512, 40, -1, E_B1FLASH, 0, 1));
    while (p->Tick()) {
    }
    const int32_t hit = p->lastHitId;
    p->Remove();
    P().projectiles.Free(p);
    return hit;
  };
  EXPECT_EQ(shootAt(*robot), robot->id);
  SendToId(robot->id, MSG_DESTROY, -1);
  UpdateAllPods();
  ASSERT_TRUE(robot->wreck);
  EXPECT_EQ(shootAt(*robot), -1) << "a dead walker's volume is off";
  RemovePod(robot);
  EXPECT_EQ(FreeCollisionNodeCount(), freeBefore);
}

TEST_F(PodTest, DamageBreaksTheHullAndCreditsTheAttacker) {
  PodObject* player = MakePlayer();
  PodObject* robot = MakeRobot();
  Values.gauss_damage = 2000;
  const int32_t hull = robot->power.hull[2];
  SendToId(robot->id, MSG_DAMAGE, player->id, 129, 2000, 2, 0);
  EXPECT_EQ(robot->power.hull[2], hull - 2000);
  EXPECT_EQ(robot->power.shield[2], robot->power.shieldMax);
  EXPECT_EQ(robot->attackers.entries[0].attackerId, player->id);
  EXPECT_EQ(SendToId(robot->id, MSG_QUERY, 49), hull - 2000);
  // No quadrant: no damage.
  SendToId(robot->id, MSG_DAMAGE, player->id, 129, 2000, 9, 0);
  EXPECT_EQ(robot->power.hull[2], hull - 2000);
  const int32_t kills = player->pilot[PILOT_KILLS];
  SendToId(robot->id, MSG_DAMAGE, player->id, 129, 5000, 2, 0);
  EXPECT_EQ(player->pilot[PILOT_KILLS], kills + 1);
  // A dying robot takes nothing more.
  const int32_t after = robot->power.hull[2];
  SendToId(robot->id, MSG_DAMAGE, player->id, 129, 5000, 2, 0);
  EXPECT_EQ(robot->power.hull[2], after);
}

TEST_F(PodTest, NetworkPositionWhileAirborneOnlyWhenStale) {
  PodObject* robot = MakeRobot();
  const int32_t legs[4] = {};
  robot->airborne = 1;
  robot->lastServerUpdateTick = 1000;
  struct {
    int32_t tick;
    bool taken;
  } cases[] = {{1600, false}, {1601, true}};
  for (const auto& c : cases) {
    GameClock = c.tick;
    ReceivePodState(robot->id, Vec3i{c.tick, 0, 0}, 0, 0, 0, 0, 0, legs);
    EXPECT_EQ(robot->position.x == c.tick, c.taken) << c.tick;
  }
  robot->airborne = 0;
  ReceivePodState(robot->id, Vec3i{7, 0, 0}, 0, 0, 0, 0, 0, legs);
  EXPECT_EQ(robot->position.x, 7);
  ReceivePodState(987654, Vec3i{7, 0, 0}, 0, 0, 0, 0, 0, legs);  // unknown: ignored
}

TEST_F(PodTest, ModuleRefusals) {
  PodObject* pod = MakeRobot();
  struct {
    const char* name;
    int32_t kind;
    bool accepted;
  } cases[] = {{"rapid fire is never added", M_RAPIDFIRE, false},
               {"M_NONE", M_NONE, false},
               {"past the module kinds", M_LASTMODULE, false},
               {"a walker kind", E_QUARNPOD, false},
               {"first PHAY", M_PHAY, true},
               {"second PHAY", M_PHAY, false},
               {"a container may repeat", M_CONTAINER, true},
               {"a second container", M_CONTAINER, true},
               {"combo attack", M_COMBOATTACK, true},
               {"long shot counts as carried with combo attack", M_LONGSHOT, false}};
  for (const auto& c : cases) EXPECT_EQ(pod->AddModule(c.kind, 0, -1, 0), c.accepted) << c.name;
  EXPECT_TRUE(pod->statusFlags & PS_PHAY);  // switched on at once
  // The model's bay count bounds the bays.
  Values.bays_mk2 = 2;
  PodObject* small = MakeRobot();
  EXPECT_TRUE(small->AddModule(M_GAUSS, 0, -1, 0));
  EXPECT_TRUE(small->AddModule(M_PLASMA, 0, -1, 0));
  EXPECT_FALSE(small->AddModule(M_PROTON, 0, -1, 0));
  // A bay from the network is range-checked.
  Multiplayer = 1;
  EXPECT_FALSE(small->AddModule(M_PROTON, 0, 10, 0));
  EXPECT_FALSE(small->AddModule(M_PROTON, 0, -5, 0));
  EXPECT_TRUE(small->AddModule(M_PROTON, 0, 9, 0));
  Multiplayer = 0;
}

TEST_F(PodTest, RandomLoadoutsNeverRepeatAKind) {
  PodObject* pod = MakeRobot();
  for (int round = 0; round < 30; ++round) {
    pod->RandomLoadout();
    std::set<int32_t> kinds;
    int used = 0;
    for (const ModuleInfo& bay : pod->bays) {
      if (bay.kind == NULLTYPE) continue;
      ++used;
      EXPECT_NE(bay.kind, M_RAPIDFIRE);
      EXPECT_TRUE(kinds.insert(bay.kind).second) << "kind " << bay.kind << " twice";
    }
    EXPECT_LE(used, 9);  // the first of the ten attempts is always refused
    EXPECT_GE(used, 1);
  }
}

TEST_F(PodTest, WeaponSelectionAndCharges) {
  PodObject* pod = MakeRobot(2);
  ASSERT_TRUE(pod->AddModule(M_PLASMA, 0, -1, 0));
  ASSERT_TRUE(pod->AddModule(M_GRENADES, 0, -1, 0));
  pod->UseModule(0);
  EXPECT_EQ(pod->projectileKind, 127);
  pod->UseModule(1);
  EXPECT_EQ(pod->projectileKind, 117 + 2);  // plus the team index
  EXPECT_EQ(pod->previousBay, 0);
  pod->UseModule(1);  // again: deselected
  EXPECT_EQ(pod->projectileKind, E_BULLET);
  pod->UseModule(0);
  pod->UseModule(1);
  pod->bays[1].count = 1;
  pod->UseCharge(1);  // the last charge: back to the previous weapon
  EXPECT_EQ(pod->bays[1].kind, NULLTYPE);
  EXPECT_EQ(pod->projectileKind, 127);
  EXPECT_EQ(pod->FindBayOfKind(M_PLASMA), 1);
  EXPECT_EQ(pod->FindBayOfKind(M_GAUSS), 0);
}

TEST_F(PodTest, AChargeIsTakenOnlyFromABayThatHasCharges) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t count;  // the bay's charges before
    int uses;
    int32_t kindAfter, countAfter;
  } cases[] = {
      {"a cannon without charges stays", M_GAUSS, 0, 5, M_GAUSS, 0},
      {"a laser without charges stays", M_PULSE, 0, 1, M_PULSE, 0},
      {"three charges, one used", M_GRENADES, 3, 1, M_GRENADES, 2},
      {"three charges, three used", M_GRENADES, 3, 3, NULLTYPE, 0},
      {"the last charge clears the bay", M_ROCKEYE, 1, 1, NULLTYPE, 0},
      {"a negative count is no charge", M_PLASMA, -1, 2, M_PLASMA, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PodObject* pod = MakeRobot();
    ASSERT_TRUE(pod->AddModule(c.kind, 0, -1, 0));
    pod->UseModule(0);
    pod->bays[0].count = c.count;
    for (int i = 0; i < c.uses; ++i) pod->UseCharge(0);
    EXPECT_EQ(pod->bays[0].kind, c.kindAfter);
    EXPECT_EQ(pod->bays[0].count, c.countAfter);
    // A cleared weapon bay leaves the blaster selected; a kept one stays selected.
    EXPECT_EQ(pod->selectedBay, c.kindAfter == NULLTYPE ? -1 : 0);
    RemovePod(pod);
  }
}

// The module list shows the local walker's weapon selection and its charges as they are spent
// (a mortar reads 3, 2, 1), not only when the last one clears the bay.
TEST_F(PodTest, EachChargeAndSelectionOfTheLocalWalkerReachesTheModuleList) {
  RecordingHud hud;
  PodObject* player = MakePlayer();
  PodObject* robot = MakeRobot();
  for (PodObject* pod : {player, robot}) {
    ASSERT_TRUE(pod->AddModule(M_MORTAR, 0, -1, 0));
    pod->bays[0].count = 3;
  }
  auto notices = [&hud] {
    const long n = std::count(hud.calls.begin(), hud.calls.end(), "notice walker");
    hud.calls.clear();
    return n;
  };
  notices();
  player->UseModule(0);
  EXPECT_EQ(player->selectedBay, 0);
  EXPECT_EQ(notices(), 1) << "the selection";
  for (int left : {2, 1}) {
    player->UseCharge(0);
    EXPECT_EQ(player->bays[0].count, left);
    EXPECT_EQ(notices(), 1) << left << " left";
  }
  player->UseCharge(0);
  EXPECT_EQ(player->bays[0].kind, NULLTYPE);
  EXPECT_GE(notices(), 1) << "the cleared bay";
  robot->UseModule(0);
  robot->UseCharge(0);
  EXPECT_EQ(notices(), 0) << "another walker's bays are not the list's";
}

TEST_F(PodTest, InputRecordTable) {
  PodObject* pod = MakePlayer();
  pod->onGround = 1;
  struct Case {
    const char* name;
    int joymode, ztwist, turnrev;
    PodInputRecord rec;
    int32_t speed;  // the walker's speed before
    int32_t drive, turn, turretRate, pitchRate;
    bool crouched;
  } cases[] = {
      {"keys: turret and pitch buttons", 0, 0, 0, {10, -30, 0, 0, 0x800 | 0x200}, 0, 30, 10, 20, -20, false},
      {"keys: the other way", 0, 0, 0, {0, 0, 0, 0, 0x400 | 0x100}, 0, 0, 0, -20, 20, false},
      {"joystick pitch", 1, 0, 0, {0, 50, 0, 0, 0}, 0, 0, 0, 0, 10, false},
      {"joystick pitch reversed", 2, 0, 0, {0, 50, 0, 0, 0}, 0, 0, 0, 0, -10, false},
      {"twist as turret rate", 0, 1, 0, {0, 0, 17, 0, 0}, 0, 0, 0, 17, 0, false},
      {"dead zone: 49 is nothing", 1, 0, 0, {0, 0, 0, 49, 0}, 0, 0, 0, 0, 0, false},
      {"dead zone: 50 is nothing", 1, 0, 0, {0, 0, 0, -50, 0}, 0, 0, 0, 0, 0, false},
      {"dead zone: 80 is 30", 1, 0, 0, {0, 0, 0, 80, 0}, 0, 30, 0, 0, 0, false},
      {"dead zone: -80 is -30", 2, 0, 0, {0, 0, 0, -80, 0}, 0, -30, 0, 0, 0, false},
      {"turn reversed when driving back", 0, 0, 1, {25, 40, 0, 0, 0}, 0, -40, -25, 0, 0, false},
      {"turn kept driving forward", 0, 0, 1, {25, -40, 0, 0, 0}, 0, 40, 25, 0, 0, false},
      {"turn reversed moving backward", 0, 0, 2, {25, -40, 0, 0, 0}, -5, 40, -25, 0, 0, false},
      {"crouch standing still", 0, 0, 0, {40, -60, 0, 0, 8}, 0, 0, 0, 20, 30, true},
      {"no crouch while moving", 0, 0, 0, {40, -60, 0, 0, 8}, 10, 0, 40, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs.joymode = c.joymode;
    Prefs.joy_ztwist = c.ztwist;
    Prefs.joy_turnrev = c.turnrev;
    pod->statusFlags &= ~static_cast<int32_t>(PS_CROUCHED);
    pod->crouchCounter = 0;
    pod->viewReset = 0;
    pod->airborne = 0;
    pod->speed = c.speed;
    ApplyPodInput(pod->id, 0, c.rec);
    EXPECT_EQ(pod->drive, c.drive);
    EXPECT_EQ(pod->turn, c.turn);
    EXPECT_EQ(pod->turretRate, c.turretRate);
    EXPECT_EQ(pod->pitchRate, c.pitchRate);
    EXPECT_EQ((pod->statusFlags & PS_CROUCHED) != 0, c.crouched);
  }
  // Twist as a turret target angle.
  Prefs.joymode = 0;
  Prefs.joy_ztwist = 2;
  ApplyPodInput(pod->id, 0, PodInputRecord{0, 0, 100, 0, 0});
  EXPECT_TRUE(pod->turretTargetMode);
  EXPECT_EQ(pod->turretTarget, 400);
  // Fire held sets the status flag; the centre button asks for a view reset.
  Prefs.joy_ztwist = 0;
  ApplyPodInput(pod->id, 0, PodInputRecord{0, 0, 0, 0, 1 | 4});
  EXPECT_TRUE(pod->statusFlags & PS_FIREHELD);
  EXPECT_TRUE(pod->viewReset);
  EXPECT_TRUE(pod->autoLevel);
  EXPECT_EQ(pod->inputFlags & 5, 5);
  ApplyPodInput(987654, 0, PodInputRecord{});  // unknown walker: nothing
}

TEST_F(PodTest, WalkersStepOnTheGround) {
  PodObject* pod = MakeRobot();
  pod->ai.reset();  // driven by hand here: its Motion would stand it still and turn it
  pod->position = Vec3i{0, -2000, 0};
  for (int i = 0; i < 200; ++i) {
    ++GameClock;
    UpdateAllPods();
  }
  EXPECT_TRUE(pod->onGround);
  EXPECT_GE(pod->activeTicks, 200);
  pod->SetDriveValue(256);
  for (int i = 0; i < 100; ++i) {
    ++GameClock;
    UpdateAllPods();
  }
  EXPECT_EQ(pod->speed, 100);
  EXPECT_NE(pod->position.z, 0);
}

}  // namespace

namespace {

TEST_F(PodTest, ValueLinesOnlyFromTheServer) {
  PodObject* player = MakePlayer();
  PodObject* other = MakeRobot(2, "other");
  LoadGameValues(false);  // the value store that value lines go to
  struct {
    const char* name;
    int multiplayer;
    int32_t sender;
    int wantGod;
  } cases[] = {
      {"server in network play", 1, -1, 5},
      {"another player", 1, -2, 0},
      {"an unknown sender", 1, 424242, 0},
      {"the local player", 1, -3, 0},
      {"server in single-player", 0, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Values.god = 0;
    Multiplayer = c.multiplayer;
    const int32_t sender = c.sender == -2 ? other->id : c.sender == -3 ? player->id : c.sender;
    ShowIncomingText(sender, "/god 5");
    EXPECT_EQ(Values.god, c.wantGod);
  }
  Multiplayer = 0;
  ShowIncomingText(-1, nullptr);
}

TEST_F(PodTest, InventoryBlockMessageIgnoresItsArguments) {
  PodObject* robot = MakeRobot(2, "Sarge");
  // Outside an inventory file write there is nowhere to write: a number in the argument is
  // never taken as a file.
  EXPECT_EQ(SendToId(robot->id, MSG_INVFILE, 12345), 1);
  EXPECT_EQ(SendToId(robot->id, MSG_RQUARNPOD), reinterpret_cast<intptr_t>(robot));
  EXPECT_EQ(SendToId(robot->id, MSG_SCRIPTEVENT, 51, M_GAUSS), 0);
  EXPECT_EQ(SendToId(robot->id, MSG_ADDMOD, M_GAUSS), 1);
  EXPECT_EQ(SendToId(robot->id, MSG_SCRIPTEVENT, 51, M_GAUSS), 1);
  EXPECT_EQ(SendToId(robot->id, MSG_ADDMOD, 5000), 0);  // a script's bad kind is refused
  EXPECT_EQ(SendToId(robot->id, MSG_DELMOD, M_GAUSS), 1);
  EXPECT_EQ(robot->FindBayOfKind(M_GAUSS), 0);
}

}  // namespace

namespace {

TEST_F(PodTest, DeadRobotThrowsItsModulesOut) {
  PodObject* player = MakePlayer();
  PodObject* robot = MakeRobot();
  ASSERT_TRUE(robot->AddModule(M_GAUSS, 0, -1, 0));
  ASSERT_TRUE(robot->AddModule(M_PLASMA, 0, -1, 0));
  const int32_t before = Entities()->modules.count;
  SendToId(robot->id, MSG_DESTROY, player->id);
  EXPECT_EQ(Entities()->modules.count, before + 2);
  EXPECT_EQ(robot->FindBayOfKind(M_GAUSS), 0);
  EXPECT_EQ(robot->deaths, 1);
}

TEST_F(PodTest, UnpilotedTeamWalkersLeaveWhenThePlayerIsPiloted) {
  PodObject* player = MakePlayer();
  PodObject* piloted = MakeRobot(LocalTeamIndex, "a");
  piloted->pilotFlag = 1;
  const int32_t unpiloted = MakeRobot(LocalTeamIndex, "b")->id;
  const int32_t enemy = MakeRobot(LocalTeamIndex + 1, "c")->id;
  RemoveUnpilotedTeamPods();  // the first walker has no pilot: nothing happens
  EXPECT_NE(FindPodById(unpiloted), nullptr);
  player->pilotFlag = 1;
  RemoveUnpilotedTeamPods();
  EXPECT_EQ(FindPodById(unpiloted), nullptr);
  EXPECT_NE(FindPodById(enemy), nullptr);
  EXPECT_EQ(FindPodById(piloted->id), piloted);
}

// The local walker's death: its view circles the wreck, 8000 out and 8000 up, looking back at
// it, 20 angle steps a tick while it is dead; the drop-in (a reset) gives the walker's eye back.
TEST_F(PodTest, TheDeadLocalWalkersViewCirclesTheWreckUntilItsDropIn) {
  PodObject* player = MakePlayer();
  ASSERT_NE(player, nullptr);
  Multiplayer = 1;  // a walker that drops in again
  const Vec3i wreck = player->position;
  PodCameraTarget alive;
  ASSERT_TRUE(GetPodCameraTarget(-1, nullptr, &alive));
  player->Destroyed(-1, 0);
  PodCameraTarget view;
  ASSERT_TRUE(GetPodCameraTarget(-1, nullptr, &view));
  EXPECT_EQ(view.eye, (Vec3i{wreck.x, wreck.y - 8000 + 500, wreck.z + 8000}));
  EXPECT_EQ((view.heading + view.turret) & 4095, 2048) << "looking back along -z at the wreck";
  EXPECT_EQ(view.pitch, -512);
  for (int i = 0; i < 10; ++i) player->Tick();
  ASSERT_TRUE(GetPodCameraTarget(-1, nullptr, &view));
  EXPECT_EQ(view.heading, 200);
  const double out = std::hypot(double(view.eye.x - wreck.x), double(view.eye.z - wreck.z));
  EXPECT_NEAR(out, 8000.0, 2.0);
  EXPECT_EQ(view.eye.y, wreck.y - 8000 + 500);
  const Vec3i dropIn{wreck.x + 3000, wreck.y, wreck.z};
  player->Reset(&dropIn);
  ASSERT_TRUE(GetPodCameraTarget(-1, nullptr, &view));
  EXPECT_EQ(view.heading, player->heading);
  EXPECT_LT(std::abs(view.eye.x - player->position.x), 1000) << "the walker's own eye again";
  // Other walkers' deaths move no camera.
  PodObject* robot = MakeRobot(2, "Rob");
  robot->Destroyed(-1, 0);
  EXPECT_FALSE(robot->deathOrbitOn);
}

TEST_F(PodTest, StatusViewCameraTargetAndLabel) {
  PodObject* player = MakePlayer();
  PodObject* robot = MakeRobot(2, "Rob");
  robot->power.hull[1] = 1;
  robot->power.hull[2] = robot->power.hullMax / 2;
  PodStatusView view;
  ASSERT_TRUE(view.Read(robot->id, true));
  EXPECT_EQ(view.hullPercent[1], 2);  // a living walker shows at least 2
  EXPECT_EQ(view.hullPercent[2], 50);
  EXPECT_STREQ(view.name, "Rob");
  EXPECT_FALSE(view.Read(55555, true));
  PodCameraTarget target;
  int32_t cycle = 1;
  ASSERT_TRUE(GetPodCameraTarget(0, &cycle, &target));
  EXPECT_EQ(target.position, robot->position);
  cycle = 7;  // past the end: back to 0 and the local walker
  ASSERT_TRUE(GetPodCameraTarget(0, &cycle, &target));
  EXPECT_EQ(cycle, 0);
  EXPECT_EQ(target.position, player->position);
  char label[300];
  EXPECT_EQ(robot->GetLabelAndTeam(label, sizeof label), 2);
  EXPECT_STREQ(label, "Rob");
  Multiplayer = 1;
  robot->score = 12;
  EXPECT_EQ(robot->GetLabelAndTeam(label, sizeof label), 2);
  EXPECT_STREQ(label, "Rob : 12");
  Multiplayer = 0;
  robot->team = 4;
  EXPECT_EQ(robot->GetLabelAndTeam(label, sizeof label), -1);
}

TEST_F(PodTest, StandingWalkerTurningStepsInPlace) {
  PodObject* pod = MakeRobot();
  pod->ai.reset();  // driven by hand here: its Motion would stand it still and turn it
  pod->speed = 0;
  pod->heading = 0;
  pod->Tick();
  EXPECT_EQ(pod->walkStep, 0);
  pod->heading = 45;  // more than 44 from the remembered heading
  pod->Tick();
  EXPECT_EQ(pod->walkStep, 3);
  GameClock += 31;
  pod->Tick();
  EXPECT_EQ(pod->walkStep, 0);
}

TEST_F(PodTest, AreaForceDamagesObjectsInRange) {
  InstallGameAiWorld();
  RegisterEForceHandler();
  Values.mortar_damage = 1000;
  Values.blast_radius = 20000;
  Values.mine_health = 1000000;
  const int32_t nearId = Make(E_MINE1, 0, 0, Vec3i{0, -1000, 2800});
  const int32_t farId = Make(E_MINE1, 0, 0, Vec3i{70000, -1000, 0});
  GameObject* nearMine = PhysicsOfId(nearId);
  GameObject* farMine = PhysicsOfId(farId);
  ASSERT_NE(nearMine, nullptr);
  ASSERT_NE(farMine, nullptr);
  int32_t q = 0;
  const int32_t expected = SplashDamage(116, nearMine->heading, Vec3i{0, -1000, 0}, nearMine->position, &q);
  ASSERT_GT(expected, 0);
  { EForce force(116, -1, 0, -1000, 0, 0); }
  EXPECT_EQ(nearMine->damage, expected);
  EXPECT_EQ(farMine->damage, 0);
  RemoveGameAiWorld();
}

}  // namespace

namespace {

TEST_F(PodTest, DroppedModulesArePickedUpPreferringForeignOnes) {
  InstallGameAiWorld();
  PodObject* pod = MakeRobot();
  pod->position = Vec3i{0, 0, 0};
  ASSERT_TRUE(pod->AddModule(M_GAUSS, 0, -1, 0));
  const int32_t before = Entities()->modules.count;
  pod->DropModule(0);
  EXPECT_EQ(Entities()->modules.count, before + 1);
  EXPECT_EQ(pod->FindBayOfKind(M_GAUSS), 0);
  const int32_t foreign = Make(E_MODULE, M_PLASMA, 0, Vec3i{500, -100, 0});
  ASSERT_GT(foreign, 0);
  const int32_t faraway = Make(E_MODULE, M_PROTON, 0, Vec3i{9000, -100, 0});
  ASSERT_GT(faraway, 0);
  EXPECT_TRUE(PodPickupModule(pod->id));
  EXPECT_EQ(pod->FindBayOfKind(M_PLASMA), 1);
  EXPECT_EQ(pod->FindBayOfKind(M_PROTON), 0);
  EXPECT_TRUE(PodPickupModule(pod->id));  // then its own drop
  EXPECT_NE(pod->FindBayOfKind(M_GAUSS), 0);
  EXPECT_FALSE(PodPickupModule(pod->id));  // nothing left in reach
  RemoveGameAiWorld();
}

}  // namespace

namespace {

TEST_F(PodTest, WeaponSelectByProjectileAndGoneTarget) {
  PodObject* player = MakePlayer();
  ASSERT_TRUE(player->AddModule(M_ROLLERS, 0, -1, 0));
  ASSERT_TRUE(player->AddModule(M_GAUSS, 0, -1, 0));
  EXPECT_EQ(SendToId(player->id, MSG_WEAPONSELECT, 129), 1);
  EXPECT_EQ(player->projectileKind, 129);
  EXPECT_EQ(SendToId(player->id, MSG_WEAPONSELECT, 129), 1);  // already selected: kept
  EXPECT_EQ(player->projectileKind, 129);
  EXPECT_EQ(SendToId(player->id, MSG_WEAPONSELECT, 121 + LocalTeamIndex), 1);
  EXPECT_EQ(player->projectileKind, 121 + LocalTeamIndex);
  EXPECT_EQ(SendToId(player->id, MSG_WEAPONSELECT, 127), 0);  // no plasma carried
  PlayerTargetId = 4242;
  SendToId(player->id, MSG_OBJECTGONE, 77);
  EXPECT_EQ(PlayerTargetId, 4242);
  SendToId(player->id, MSG_OBJECTGONE, 4242);
  EXPECT_EQ(PlayerTargetId, -1);
}

TEST_F(PodTest, ARemovedWalkerIsForgottenByTheAwarenessThatSawIt) {
  PodObject* seer = MakeRobot(1, "seer");
  PodObject* seen = MakeRobot(2, "seen");
  ASSERT_TRUE(seer->ai && seer->ai->awareness());
  Awareness& awareness = *seer->ai->awareness();
  awareness.ReportContact(kReportSeen, seen, 100, 0);
  const int32_t id = seen->id;
  ASSERT_NE(awareness.FindContact(id), nullptr);
  RemovePod(seen);
  // The contact held the walker's address: it must not outlive the walker.
  EXPECT_EQ(awareness.FindContact(id), nullptr);
}

}  // namespace

namespace {

// The player's walker holds fire with the Gauss Cannon at a standing robot of the other team
// 6000 ahead that it has chosen as its target: the guns follow the target, so the shots of both
// barrels (a walker's width apart, wider than the robot's volume) hit it, take its hull down
// and count for the player, until it is destroyed.
TEST_F(PodTest, ThePlayersShotsFollowTheTargetHitAndDestroyIt) {
  InstallGameAiWorld();
  ResetPerfCounters();
  Values.gauss_time = 75;  // the demo's values: a shot flies 75 steps and does 1300
  Values.gauss_damage = 1300;
  PodObject* player = MakePlayer();
  ASSERT_NE(player, nullptr);
  player->position = Vec3i{0, 0, 0};
  player->heading = 0;
  ASSERT_TRUE(player->AddModule(M_GAUSS, 0, -1, 0));
  player->UseModule(0);
  const int32_t robotId = AddRobot(Vec3i{0, 0, 6000}, "target", LocalTeamIndex == 1 ? 2 : 1, E_POD_MK2);
  PodObject* robot = FindPodById(robotId);
  ASSERT_NE(robot, nullptr);
  robot->ai.reset();  // it stands and does not shoot back
  bool targeted = false;
  for (int tick = 0; tick < 2400 && FindPodById(robotId); ++tick) {
    ++GameClock;
    if (!targeted && tick > 40) {
      // The player sees the robot and marks it as the target.
      ASSERT_TRUE(player->ai && player->ai->awareness());
      player->ai->awareness()->ReportContact(kReportSeen, robot, 6000, 0);
      SetPlayerTarget(robotId);
      targeted = true;
    }
    ApplyPodInput(-1, 0, PodInputRecord{0, 0, 0, 0, targeted ? 1 : 0});  // fire held once targeted
    UpdateAllPods();
    UpdateEntities();
  }
  EXPECT_GT(Perf.shotsPlayer, 0);
  EXPECT_GT(Perf.damageInflictedPlayer, 0);
  EXPECT_EQ(FindPodById(robotId), nullptr) << "the robot still stands";
  EXPECT_EQ(Perf.destroyedPodsPlayer, 1);
  RemoveGameAiWorld();
}

TEST_F(PodTest, AWalkerKeepsItsTurretsAimErrorToTheFireControl) {
  PodObject* robot = MakeRobot();
  ASSERT_NE(robot, nullptr);
  ASSERT_NE(robot->ai, nullptr);
  ASSERT_NE(robot->ai->primary(), nullptr);
  int32_t aimHeading = 0, aimPitch = 0;
  ASSERT_TRUE(robot->ai->GetAim(&aimHeading, &aimPitch));
  robot->heading = (aimHeading + 4000) & 0xFFF;  // across the wrap from the aim
  robot->turretAngle = 0;
  robot->SetPitch((aimPitch + 30) & 0xFFF);
  EXPECT_EQ(robot->ai->UpdateAimError(), -30);
  EXPECT_EQ(robot->aimErrorHeading, 96);
  EXPECT_EQ(robot->aimErrorPitch, -30);
}

}  // namespace

namespace {

// The player's walker holds fire with the Gauss Cannon without a marked target, level, along its
// heading, for 600 ticks; a standing robot that the walker sees, of the other team or of its own,
// stands `ahead` along the heading and `beside` it. Returns the damage the player's shots did.
int32_t UnaimedFireDamage(int32_t ahead, int32_t beside, bool enemy) {
  ResetPerfCounters();
  PodObject* player = GetPlayerPod();
  player->position = Vec3i{0, 0, 0};
  player->heading = 0;
  const int32_t team = enemy ? (LocalTeamIndex == 1 ? 2 : 1) : LocalTeamIndex;
  const int32_t robotId = AddRobot(Vec3i{beside, 0, ahead}, "target", team, E_POD_MK2);
  PodObject* robot = FindPodById(robotId);
  robot->ai.reset();  // it stands and does not shoot back
  player->ai->awareness()->ReportContact(kReportSeen, robot, ahead, 0);
  for (int tick = 0; tick < 600 && FindPodById(robotId); ++tick) {
    ++GameClock;
    ApplyPodInput(-1, 0, PodInputRecord{0, 0, 0, 0, 1});
    UpdateAllPods();
    UpdateEntities();
  }
  if (FindPodById(robotId)) RemovePod(robot);
  UpdateEntities();
  return Perf.damageInflictedPlayer;
}

// A player aims with the reticule, along the walker's heading: without a marked target the
// shots of both barrels (a walker's width apart, wider than a walker's volume, and level at the
// guns' height) still hit an enemy walker standing dead ahead, near or far within the cannon's
// reach, and only one standing there; they are not turned in on a friend.
TEST_F(PodTest, ThePlayersUnaimedShotsHitAWalkerDeadAhead) {
  InstallGameAiWorld();
  Values.gauss_time = 75;  // the demo's values: a shot flies 75 steps and does 1300
  Values.gauss_damage = 1300;
  PodObject* player = MakePlayer();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->AddModule(M_GAUSS, 0, -1, 0));
  player->UseModule(0);
  ASSERT_TRUE(player->ai && player->ai->awareness() && player->ai->primary());
  const int32_t reach = player->ai->primary()->projectileSpeed() * Values.gauss_time;
  ASSERT_GT(reach, 12000);
  struct {
    int32_t ahead, beside;
    bool enemy, hit;
  } cases[] = {{1500, 0, true, true},    {6000, 0, true, true},   {12000, 0, true, true},
               {6000, 40, true, true},   {6000, 600, true, false}, {-6000, 0, true, false},
               {6000, 0, false, false}};
  for (const auto& c : cases) {
    const int32_t damage = UnaimedFireDamage(c.ahead, c.beside, c.enemy);
    const char* who = c.enemy ? " (enemy)" : " (friend)";
    if (c.hit) EXPECT_GT(damage, 0) << c.ahead << " ahead, " << c.beside << " beside" << who;
    else EXPECT_EQ(damage, 0) << c.ahead << " ahead, " << c.beside << " beside" << who;
  }
  RemoveGameAiWorld();
}

}  // namespace

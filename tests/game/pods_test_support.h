// A mission world with the walker list, on a flat fake ground, for the walker tests. The walker
// models and frame tracks come from the built demo archives that the world test logs.
#pragma once
#include "game/config/game_values.h"
#include "game/damage/damage_rules.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/pods/pod_warnings.h"
#include "inc/config/preferences.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/vis_entry.h"
#include "inc/startup/game_clock.h"
#include "inc/startup/mission_state.h"
#include "obj3d/texture_table.h"
#include "tests/game/world_fake_ground.h"
#include "tests/game/world_test_support.h"

class PodTest : public WorldTest {
 protected:
  void SetUp() override {
    // Walkers bind their label boxes' textures: the table starts afresh, so that no entry keeps
    // the stream of an archive an earlier test closed.
    CloseTextureDatabases();
    ResetTextureDatabase();
    // Their label entities take visibility entries: a full list of its own for each test, as
    // mission load makes it (an earlier test may have left a small one).
    CreateVisList(kVisEntryCount);
    WorldTest::SetUp();
    savedValues_ = Values;
    savedPrefs_ = Prefs;
    Multiplayer = 0;
    GameClock = 1000;
    Values.pod_health = 5000;
    Values.shield_health = 3000;
    Values.MaxSpeed_MKII = 100;
    Values.MaxRevSpeed_MKII = 50;
    Values.MaxTurnRate_MKII = 60;
    Values.AccelFwd_MKII = 4;
    Values.AccelRev_MKII = 4;
    Values.BreakRate_MKII = 8;
    Values.MassFactor_MKII = 1;
    PodSystemInit();
    LocalPlayerId = -1;
    LocalTeamIndex = 1;
  }
  void TearDown() override {
    PodSystemShutdown();
    Values = savedValues_;
    Prefs = savedPrefs_;
    Multiplayer = 0;
    LocalPlayerId = -1;
    WorldTest::TearDown();
  }
  // The single-player local walker, as mission load makes it.
  PodObject* MakePlayer() {
    SetPlayerId(-1);
    return GetPlayerPod();
  }
  PodObject* MakeRobot(int32_t team = 2, const char* name = "bot", int32_t model = E_POD_MK2) {
    return FindPodById(AddRobot(Vec3i{5000, 0, 5000}, name, team, model));
  }

  FakeGround ground_{0.0f, 0.0f, 0.0f};
  GameValues savedValues_;
  Preferences savedPrefs_;
};

// The game object's base message handler, identity, teams and priorities.
#include <climits>

#include "game/ai/ai_object.h"
#include "game/ai/search_flags.h"
#include "game/config/game_values.h"
#include "game/script/script_handle.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/mission_state.h"
#include "obj3d/world_polygon_view.h"
#include "tests/game/world_test_support.h"

namespace {

class WorldObjectTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    savedScript_ = ScriptHandle;
    ScriptHandle = probeHandle_;
    // Hulls come from the game values, whose mine hull defaults to 0.
    savedMineHealth_ = ::Values.mine_health;
    ::Values.mine_health = 100;
  }
  void TearDown() override {
    ScriptHandle = savedScript_;
    ::Values.mine_health = savedMineHealth_;
    Multiplayer = 0;
    RegisterMessageHandler(MSG_MINE, &GameObjectMessageHandler);
    WorldTest::TearDown();
  }

  // A plain object reached through a handle of type MSG_PHYSICS and an id.
  GameObject& Plain(int32_t kind) {
    plain_.SetIdentity(0, kind, 0, 7);
    plain_.position = Vec3i{0, -1000, 0};
    plain_.Init(0, 0, 15, 6);
    plain_.handle = AllocHandle(MSG_PHYSICS, static_cast<void*>(&plain_));
    plain_.id = RegisterId(0, plain_.handle);
    return plain_;
  }

  int savedScript_ = -1;

  int savedMineHealth_ = 0;
  GameObject plain_;
};

int g_destroysSeen = 0;
intptr_t CountDestroys(void* object, const ObjectMessage& m) {
  if (m.code == MSG_DESTROY) ++g_destroysSeen;
  return GameObjectMessageHandler(object, m);
}

std::vector<intptr_t> g_queriesSeen;
intptr_t RecordQueries(void* object, const ObjectMessage& m) {
  if (m.code == MSG_QUERY) g_queriesSeen.push_back(m.arg(1));
  return GameObjectMessageHandler(object, m);
}

TEST_F(WorldObjectTest, DamageDestroysOnceAtTheHull) {
  const int32_t id = Make(E_MINE1);
  GameObject* mine = ById(id);
  ASSERT_NE(mine, nullptr);
  const int32_t hull = mine->hull;
  ASSERT_GT(hull, 1);
  g_destroysSeen = 0;
  RegisterMessageHandler(MSG_MINE, &CountDestroys);
  SendToId(id, MSG_DAMAGE, 55, 1, hull - 1);
  EXPECT_EQ(g_destroysSeen, 0);
  EXPECT_TRUE(mine->alive);
  SendToId(id, MSG_EDAMAGE, 56, 1, 1);
  EXPECT_EQ(g_destroysSeen, 1);
  EXPECT_FALSE(mine->alive);
  EXPECT_EQ(mine->hull, kLargestInt);
  SendToId(id, MSG_DAMAGE, 57, 1, 5000);
  EXPECT_EQ(g_destroysSeen, 1);  // a second blow after the hull sends nothing more
  EXPECT_EQ(SendToId(id, MSG_WHOHURT), 57);
}

// Damage adds up within the int32 range: a huge blow or a script's value never wraps a
// destroyed object back to little or negative damage.
TEST_F(WorldObjectTest, DamageSaturatesAtTheInt32Limits) {
  struct Case {
    int32_t start, amount, expected;
  } cases[] = {
      {0, INT32_MAX, INT32_MAX},
      {INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MAX - 5, 100, INT32_MAX},
      {2000000000, 2000000000, INT32_MAX},
      {INT32_MIN + 5, -100, INT32_MIN},
      {-1, INT32_MIN, INT32_MIN},
      {INT32_MAX, INT32_MIN, -1},
      {100, -30, 70},
  };
  GameObject& o = Plain(E_OUTPOST);
  for (const Case& c : cases) {
    SendToId(o.id, MSG_SCRIPTEVENT, 32, c.start);  // a script sets the damage
    ASSERT_EQ(o.damage, c.start);
    SendToId(o.id, MSG_DAMAGE, 9, 1, c.amount);
    EXPECT_EQ(o.damage, c.expected) << c.start << " + " << c.amount;
  }
  EXPECT_FALSE(o.alive);
}

TEST_F(WorldObjectTest, NetworkPlayLeavesDamageToTheServer) {
  const int32_t id = Make(E_MINE1);
  Multiplayer = 1;
  SendToId(id, MSG_DAMAGE, 55, 1, 100000);
  EXPECT_EQ(ById(id)->damage, 0);
  EXPECT_TRUE(ById(id)->alive);
  EXPECT_EQ(SendToId(id, MSG_WHOHURT), 0);
}

TEST_F(WorldObjectTest, WalkerIsNeitherDamagedNorKilledByTheBaseHandler) {
  GameObject& pod = Plain(E_QUARNPOD);
  SendToId(pod.id, MSG_DAMAGE, 9, 1, 100000);
  EXPECT_EQ(pod.damage, 0);
  EXPECT_EQ(pod.lastAttackerId, 9);
  SendToId(pod.id, MSG_DESTROY, 9);
  EXPECT_TRUE(pod.alive);
  EXPECT_EQ(SendToId(pod.id, MSG_QUERY, 49), 0);  // no hull answer for walkers
}

TEST_F(WorldObjectTest, ScriptHearsOfDamageAndDestructionWhenAsked) {
  GameObject& o = Plain(E_OUTPOST);
  SendToId(o.id, MSG_DAMAGE, 9, 1, 10);
  EXPECT_TRUE(probe_.got.empty());
  SendToId(o.id, MSG_SCRIPTEVENT, 39, 3);
  SendToId(o.id, MSG_SCRIPTEVENT, 39, 2);
  SendToId(o.id, MSG_DAMAGE, 9, 1, 10);
  ASSERT_EQ(probe_.Count(MSG_DAMAGE), 1);
  EXPECT_EQ(probe_.got.back().arg(1), o.id);
  EXPECT_EQ(probe_.got.back().arg(2), 9);
  EXPECT_EQ(probe_.got.back().arg(3), 10);
  SendToId(o.id, MSG_DESTROY, 4);
  SendToId(o.id, MSG_DESTROY, 4);
  EXPECT_EQ(probe_.Count(MSG_DESTROY), 1);  // the notice is given once
  EXPECT_FALSE(o.alive);
}

// Arguments that carry a pointer: 0 and the unused-argument value are "none" and are never
// followed, whether the message leaves the argument out or a script fills it.
TEST_F(WorldObjectTest, PointerArgumentsOfNoneAreNeverFollowed) {
  GameObject& o = Plain(E_OUTPOST);
  const intptr_t name = reinterpret_cast<intptr_t>(o.name);
  struct Case {
    const char* what;
    int32_t code;
    intptr_t a1, a2, a3;
    intptr_t answer;
  };
  for (intptr_t none : {intptr_t{0}, kNoArg}) {
    const Case cases[] = {
        {"within range of no point", MSG_QUERY, 40, none, 1000000, 0},
        {"within range, range left out", MSG_QUERY, 40, none, kNoArg, 0},
        {"team name without a team slot", MSG_TEAMNAME, none, kNoArg, kNoArg, name},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(SendToId(o.id, c.code, c.a1, c.a2, c.a3), c.answer) << c.what << ", none = " << none;
    }
  }
  EXPECT_EQ(o.team, 7);
}

TEST_F(WorldObjectTest, QueriesUpdatesAndScriptEvents) {
  GameObject& o = Plain(E_OUTPOST);
  const Vec3i near{1000, -1000, 0};
  EXPECT_EQ(SendToId(o.id, MSG_QUERY, 40, reinterpret_cast<intptr_t>(&near), 1100), 1);
  EXPECT_EQ(SendToId(o.id, MSG_QUERY, 40, reinterpret_cast<intptr_t>(&near), 990), 0);  // distances step by 16
  EXPECT_EQ(SendToId(o.id, MSG_QUERY, 45), 1);
  EXPECT_EQ(SendToId(o.id, MSG_QUERY, 49), o.hull);
  EXPECT_EQ(SendToId(o.id, MSG_QUERY, 99), 0);
  EXPECT_EQ(SendToId(o.id, MSG_RPHYSICS), reinterpret_cast<intptr_t>(&o));
  EXPECT_EQ(SendToId(o.id, MSG_TEAMREPORT), 7);
  int32_t team = 0;
  EXPECT_NE(SendToId(o.id, MSG_TEAMNAME, reinterpret_cast<intptr_t>(&team)), 0);
  EXPECT_EQ(team, 7);

  // Asking another object whether this one is within a range of it.
  const int32_t tower = Make(E_TOWER, 0, 0, Vec3i{0, -1000, 3000});
  EXPECT_EQ(SendToId(o.id, MSG_QUERY, 41, tower, 3100), 1);
  EXPECT_EQ(SendToId(o.id, MSG_QUERY, 41, tower, 2900), 0);

  SendToId(o.id, MSG_UPDATE, 1, -2, 3, 40, 50, 60, 70);
  EXPECT_EQ(o.position, (Vec3i{1, -2, 3}));
  EXPECT_EQ(o.speed, 40);
  EXPECT_EQ(o.heading, 50);
  EXPECT_EQ(o.pitch, 60);
  EXPECT_EQ(o.extraValue, 70);

  SendToId(o.id, MSG_SCRIPTEVENT, 21, 7, -8, 9);
  EXPECT_EQ(o.position, (Vec3i{7, -8, 9}));
  EXPECT_EQ(o.previousPosition, (Vec3i{7, -8, 9}));
  SendToId(o.id, MSG_SCRIPTEVENT, 28, 1234);
  EXPECT_EQ(o.heading, 1234);
  SendToId(o.id, MSG_SCRIPTEVENT, 32, 17);
  EXPECT_EQ(o.damage, 17);
}

TEST_F(WorldObjectTest, ObjectRestingOnAGoneMeshLosesItsSupport) {
  GameObject& o = Plain(E_OUTPOST);
  o.moving = 0;
  o.lastCollision = (12 << 16) | 5 | kPolyStructure;
  SendToId(o.id, MSG_XMESHGONE, 11);
  EXPECT_TRUE(o.alive);
  SendToId(o.id, MSG_XMESHGONE, 12);
  EXPECT_FALSE(o.alive);
}

// Plain ground (no structure flag, so no group in its high half) belongs to no mesh object:
// blowing up structure group 0 leaves what rests on the ground standing.
TEST_F(WorldObjectTest, ObjectOnPlainGroundOutlivesStructureGroupZero) {
  for (int32_t record : {0, 1, 5}) {
    SCOPED_TRACE(record);
    GameObject& o = Plain(E_OUTPOST);
    o.moving = 0;
    o.lastCollision = record;
    SendToId(o.id, MSG_XMESHGONE, 0);
    EXPECT_TRUE(o.alive);
  }
  GameObject& onGroupZero = Plain(E_OUTPOST);
  onGroupZero.moving = 0;
  onGroupZero.lastCollision = kPolyStructure;
  SendToId(onGroupZero.id, MSG_XMESHGONE, 0);
  EXPECT_FALSE(onGroupZero.alive);
}

TEST_F(WorldObjectTest, FollowRecordEndsWhenItsTargetGoes) {
  GameObject& o = Plain(E_OUTPOST);
  const int32_t tower = Make(E_TOWER);
  ASSERT_TRUE(o.FollowId(tower));
  EXPECT_FALSE(o.FollowId(999999));  // no such object: the record stays as it was
  EXPECT_TRUE(o.follow.active);
  SendToId(tower, MSG_DESTROY, 1);
  UpdateEntities();  // the tower is removed and its going broadcast
  EXPECT_FALSE(o.follow.active);
}

TEST_F(WorldObjectTest, TeamsColoursAndGodMode) {
  struct Case {
    int32_t team, index;
    uint32_t colour;
  };
  const Case cases[] = {{7, 0, 0xFFFF00FF}, {8, 1, 0xFFFF0000}, {9, 2, 0xFF00FF00},
                        {10, 3, 0xFF0000FF}, {2, 2, 0xFF00FF00}, {5, 5, 0xFFFFFFFF},
                        {11, 11, 0xFFFFFFFF}, {-1, -1, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    GameObject o;
    o.team = c.team;
    EXPECT_EQ(o.TeamIndex(), c.index) << c.team;
    EXPECT_EQ(o.TeamColour(), c.colour) << c.team;
  }
  GameObject observer;
  observer.isLocalPlayer = 1;
  GodModeFlag = 0;
  observer.SetIdentity(3, E_QUARNPOD, 0, 4);
  EXPECT_TRUE(observer.godFlag);
  EXPECT_EQ(observer.statusFlags & 0x10, 0x10);
  EXPECT_TRUE(observer.HasGodMode());
  EXPECT_EQ(GodModeFlag, 1);
  observer.SetIdentity(3, E_QUARNPOD, 0, 8);
  EXPECT_FALSE(observer.godFlag);
  EXPECT_EQ(observer.statusFlags & 0x10, 0);
  EXPECT_FALSE(observer.HasGodMode());
  GodModeFlag = 0;
}

TEST_F(WorldObjectTest, AwarenessPriorityBySearchFlagsAndTeam) {
  struct Case {
    int32_t kind, team;
    int32_t priority;
    const char* name;
  };
  const Case cases[] = {
      {E_QUARNPOD, 7, P_FRIENDLY_QUARNPOD, "P_FRIENDLY_QUARNPOD"},
      {E_QUARNPOD, 8, P_ENEMY_QUARNPOD, "P_ENEMY_QUARNPOD"},
      {E_MODULE, 8, P_MODULE, "P_MODULE"},
      {E_MINE1, 8, P_ENEMY_MINE, "P_ENEMY_MINE"},
      {E_HTANK, 7, P_FRIENDLY_HTANK, "P_FRIENDLY_HTANK"},
      {E_BASED, 9, P_ENEMY_BASED, "P_ENEMY_BASED"},
      {E_TOWER, 7, P_FRIENDLY_TOWER, "P_FRIENDLY_TOWER"},
      {E_RAVEN, 10, P_ENEMY_RAVEN, "P_ENEMY_RAVEN"},
      {E_OUTPOST, 7, P_FRIENDLY_STATICO, "P_FRIENDLY_STATICO"},
      {E_BULLET, 7, P_UNKNOWN, "UNKNOWN?"},
  };
  GameObject me;
  me.SetIdentity(1, E_QUARNPOD, 0, 7);
  for (const Case& c : cases) {
    GameObject other;
    other.SetIdentity(2, c.kind, 0, c.team);
    EXPECT_EQ(me.PriorityOf(other), c.priority) << KindToName(c.kind);
    EXPECT_STREQ(PriorityName(me.PriorityOf(other)), c.name);
  }
  EXPECT_STREQ(PriorityName(-1), "UNKNOWN?");
  // Team 7 is the first team's partner: its bit is S_TEAM1A.
  EXPECT_TRUE(me.MatchesSearchFlags(S_QUARNPOD | S_TEAM1 | S_TEAM1A));
  EXPECT_FALSE(me.MatchesSearchFlags(S_QUARNPOD | S_TEAM1));  // the partner's bit only
  EXPECT_FALSE(me.MatchesSearchFlags(S_QUARNPOD | S_TEAM2 | S_TEAM2A));  // other team
  EXPECT_FALSE(me.MatchesSearchFlags(S_MODULE | S_TEAM1 | S_TEAM1A));    // other kind
  EXPECT_EQ(me.WithTeamFlag(S_TOWER), static_cast<int32_t>(S_TOWER | S_TEAM1A));
}

TEST_F(WorldObjectTest, SpeedAndTurnSteps) {
  GameObject o;
  o.maxSpeed = 200;
  o.acceleration = 30;
  o.turnRate = 50;
  o.SetSpeed(500);
  EXPECT_EQ(o.wantedSpeed, 200);
  o.SetSpeed(-500);
  EXPECT_EQ(o.wantedSpeed, -200);
  o.SetSpeed(70);
  for (int32_t want : {30, 60, 70, 70}) {
    o.Accelerate();
    EXPECT_EQ(o.speed, want);
  }
  o.Brake(50);
  EXPECT_EQ(o.speed, 20);
  o.Brake(50);
  EXPECT_EQ(o.speed, 0);

  o.heading = 0;
  EXPECT_FALSE(o.TurnTo(400));
  EXPECT_EQ(o.heading, 50);
  for (int i = 0; i < 5; ++i) o.TurnTo(400);
  EXPECT_EQ(o.heading, 300);
  EXPECT_TRUE(o.TurnTo(400));  // within twice the turn rate
  o.pitch = 0;
  EXPECT_FALSE(o.PitchTo(60));
  EXPECT_TRUE(o.PitchTo(60));
}

}  // namespace

// The unit AI reads world objects through AiObject: identity, flags and aim must come from the
// object's own fields, and the aim includes the turret.
TEST_F(WorldObjectTest, GameObjectServesTheUnitAi) {
  GameObject& me = Plain(E_QUARNPOD);
  me.statusFlags = 0x20;
  me.isLocalPlayer = 1;
  const AiObject& ai = me;
  EXPECT_EQ(ai.Kind(), E_QUARNPOD);
  EXPECT_EQ(ai.Team(), 7);
  EXPECT_EQ(ai.ObjectId(), me.id);
  EXPECT_EQ(ai.Handle(), me.handle);
  EXPECT_EQ(ai.Position(), me.position);
  EXPECT_EQ(ai.StatusFlags(), kStatusScriptControlled);
  EXPECT_TRUE(ai.IsLocalPlayer());
  EXPECT_TRUE(MatchesSearchFlags(ai, S_QUARNPOD | S_TEAM1A));
  EXPECT_FALSE(MatchesSearchFlags(ai, S_QUARNPOD | S_TEAM2A));

  GameObject target;
  target.SetIdentity(2, E_TOWER, 0, 8);
  target.position = Vec3i{me.position.x + 3000, me.position.y, me.position.z};
  const int32_t bearing = HeadingTo(me.position, target.position);
  struct Case {
    int32_t heading, turret, wantYaw;
    bool aimed;
  };
  const Case cases[] = {
      {bearing, 0, 0, true},
      {bearing - 300, 300, 0, true},  // the turret makes up the hull's heading
      {bearing, 300, AngleDelta(bearing + 300, bearing), false},
      {bearing + 20, 0, AngleDelta(bearing + 20, bearing), true},
  };
  for (const Case& c : cases) {
    me.heading = c.heading;
    me.turretAngle = c.turret;
    int32_t pitch = 99;
    EXPECT_EQ(ai.RelativeAngleTo(target, &pitch), c.wantYaw) << c.heading << " " << c.turret;
    EXPECT_EQ(pitch, 0);  // level target, level aim
    EXPECT_EQ(ai.IsAimedAt(target, 40), c.aimed) << c.heading << " " << c.turret;
  }
}

// A walker's debug report shows what the walker answers for its hull (query 49) and its
// maximum hull (query 48); other objects report their own damage and hull fields.
TEST_F(WorldObjectTest, ReportAsksAWalkerForItsHull) {
  RegisterMessageHandler(MSG_MINE, &RecordQueries);
  for (int32_t kind : {E_QUARNPOD, E_TOWER}) {
    g_queriesSeen.clear();
    GameObject o;
    o.SetIdentity(0, kind, 0, 7);
    o.handle = AllocHandle(MSG_MINE, static_cast<void*>(&o));
    SendToObject(o.handle, MSG_TAKEADUMP);
    const std::vector<intptr_t> want =
        kind == E_QUARNPOD ? std::vector<intptr_t>{49, 48} : std::vector<intptr_t>{};
    EXPECT_EQ(g_queriesSeen, want) << KindToName(kind);
    FreeHandle(o.handle);
  }
}

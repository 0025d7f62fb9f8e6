// The mission's script object over recording game services: what each request does to the
// game, how objects are created and remembered, how object messages become events, the range
// search, the report names, the globals line and the demo patrol mission.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "game/inventory/inventory.h"
#include "game/object/handle_table.h"
#include "game/object/message_dispatch.h"
#include "game/script/mission_script.h"
#include "game/script/script_codes.h"
#include "game/script/script_names.h"
#include "inc/kinds/kind_names.h"
#include "script_recording_services.h"
#include "tools/vkxasm/vkxasm.h"

using namespace script;

namespace {

using Calls = std::vector<std::string>;

class MissionScriptTest : public ::testing::Test {
 protected:
  RecordingServices services;
  MissionScript script{services};

  void SetUp() override { services.script = &script; }

  // Assembles and loads a program, then forgets the calls of loading.
  void Load(const std::string& source) {
    vkxasm::Assembly a = vkxasm::Assemble(source);
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(script.LoadImage("test.vkx", a.bytes.data(), a.bytes.size())) << script.GetError();
    services.calls.clear();
  }
  // Object 5 is known to the game under handle 50 and registered with the script.
  void KnowObjectFive() {
    services.idMap[5] = 50;
    script.HandleMessage(MSG_ADDBUDDY, 5, kKindQuarnPod, kNoArg);
    services.calls.clear();
  }
  static intptr_t P(const void* p) { return reinterpret_cast<intptr_t>(p); }
};

TEST_F(MissionScriptTest, LoadTakesTheScriptHandleAndStartReturnsIt) {
  Load(".stack 8\n.memory 64\n  end\n");
  EXPECT_EQ(script.Handle(), 77);
  EXPECT_EQ(ScriptHandle, 77);
  EXPECT_EQ(CurrentMissionScript(), &script);
  EXPECT_EQ(script.Start(), 77);
  EXPECT_TRUE(script.IsActive());
}

TEST_F(MissionScriptTest, RequestTable) {
  Load(".stack 8\n.memory 64\n  end\n");
  KnowObjectFive();
  services.answers[MSG_QUERY] = 42;
  services.answers[MSG_SCRIPTEVENT] = 3;
  const int32_t position[3] = {10, 20, 30};
  const ScriptPath path{{1, 2, 3}, {4, 5, 6}};
  const std::string pos = std::to_string(P(position));
  int32_t timer = -1;
  struct Case {
    int32_t code;
    intptr_t a[6];
    Calls calls;
    int32_t result;
  } cases[] = {
      {ET_CLOCK, {7, -1, -1, -1, -1, -1}, {"SetTimeOfDay(25200)"}, 0},
      {ET_TIMERSTART, {INT32_MAX, -1, -1, -1, -1, -1}, {"AddTimedEvent(2147483647,77,0,0)"}, 600},
      {ET_SOUND, {P("intro"), -1, -1, -1, -1, -1}, {"PlayMultimediaSound(intro,1,127)"}, 0},
      {ET_ADDMOD, {5, int32_t(0x80000042u), 3, -1, -1, -1}, {"Send(50,23,66,3,1)"}, 0},
      {ET_ADDMOD, {5, 0x42, 3, -1, -1, -1}, {"Send(50,23,66,3,0)"}, 0},
      {ET_DELMOD, {5, 66, 2, -1, -1, -1}, {"Send(50,24,66,2,255)"}, 0},
      {ET_MESSAGE, {0, P("Hello"), -1, -1, -1, -1}, {"DisplayMessage(Hello)"}, 0},
      {ET_MESSAGE, {0, 0, -1, -1, -1, -1}, {}, 0},
      {ET_BEHAVE, {5, 2, 9, -1, -1, -1}, {"Send(50,32,18,2,9)"}, 3},
      {ET_FOCUS, {5, -1, -1, -1, -1, -1}, {"Send(50,32,19)"}, 3},
      {ET_SETPOS, {5, 1, 2, 3, -1, -1}, {"Send(50,32,21,1,2,3)"}, 3},
      {ET_LAY_REQUEST, {5, 1, 2, P(position), -1, -1}, {"Send(50,32,36,1,2," + pos + ")"}, 3},
      {ET_REQUEST51, {5, 4, -1, -1, -1, -1}, {"Send(50,32,51,4)"}, 3},
      {ET_CONFIG, {P("create_quarnpod"), -1, -1, -1, -1, -1}, {"RegisterPlayerWithScript()"}, 0},
      {ET_CONFIG, {P("inv RAPIDFIRE,1"), -1, -1, -1, -1, -1}, {"AddInvFileLine(RAPIDFIRE,1)"}, 0},
      {ET_CONFIG, {P("itm RAPIDFIRE,2"), -1, -1, -1, -1, -1}, {"AddModuleLineByName(RAPIDFIRE,2)"}, 0},
      {ET_CONFIG, {P("inv "), -1, -1, -1, -1, -1}, {"ConsoleCommand(inv )"}, 1},
      {ET_CONFIG, {P("fog 1"), -1, -1, -1, -1, -1}, {"ConsoleCommand(fog 1)"}, 1},
      {ET_SETPATH, {5, P(&path), -1, -1, -1, -1}, {"Send(50,9,points(1:2:3 4:5:6),-1,255)"}, 0},
      {ET_TIMERSTART, {3, P(&timer), -1, -1, -1, -1}, {"AddTimedEvent(360,77,0,0)"}, 601},
      {ET_TIMERSTOP, {600, -1, -1, -1, -1, -1}, {"CancelTimedEvent(600)"}, 1},
      {ET_RADIOMSG, {5, P("Help"), -1, -1, -1, -1}, {"ShowIncomingText(5,Help)"}, 0},
      {ET_EXPLODE_OBJ, {8, -1, -1, -1, -1, -1}, {"SendToId(8,10,8,0)"}, 0},
      {ET_REMOVE_OBJ, {8, -1, -1, -1, -1, -1}, {"SendToId(8,10,-1,0)"}, 0},
      {ET_IGNORED, {5, 1, -1, -1, -1, -1}, {}, 0},
      {ET_MESH_OBJECT, {1, 2, 3, 4, 5, -1}, {"MeshObjectCommand(1,2,3,4,5)"}, 200},
      {ET_ADDINVENTORY, {1, 2, 3, 4, -1, -1}, {"InventoryAddItem(2,1,4,3,0)"}, 0},
      {QT_NEARPOS, {5, P(position), 100, -1, -1, -1}, {"Send(50,11,40," + pos + ",100)"}, 42},
      {QT_RANGEOBJ, {5, 6, 100, -1, -1, -1}, {"Send(50,11,41,6,100)"}, 42},
      {QT_LOS, {5, 6, -1, -1, -1, -1}, {"Send(50,11,42,6)"}, 42},
      {QT_EXISTS, {5, -1, -1, -1, -1, -1}, {"Send(50,11,45)"}, 42},
      {QT_GET_POWER, {5, -1, -1, -1, -1, -1}, {"Send(50,11,50)"}, 42},
      {ET_ADDMENUITEM, {P("Attack"), 3, -1, -1, -1, -1}, {"AddScriptMenuItem(Attack,3)"}, 1062},
      {ET_REMOVEMENUITEM, {1062, -1, -1, -1, -1, -1}, {"RemoveScriptMenuItem(1062)"}, 0},
      {12, {5, -1, -1, -1, -1, -1}, {}, 0},
      {54, {5, -1, -1, -1, -1, -1}, {}, 0},
  };
  for (const Case& c : cases) {
    services.calls.clear();
    const int32_t result = script.Query(c.code, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5]);
    EXPECT_EQ(services.calls, c.calls) << "request " << c.code;
    EXPECT_EQ(result, c.result) << "request " << c.code;
  }
  EXPECT_EQ(timer, 601);  // the timer id is written through the out argument
  EXPECT_EQ(services.log, Calls{});
}

// Requests for an object the script never learnt reach nothing and give 0, with the log text.
TEST_F(MissionScriptTest, ObjectsNeverLearntGiveZero) {
  Load(".stack 8\n.memory 64\n  end\n");
  services.idMap[9] = 90;  // known to the game, but never told to the script
  services.answers[MSG_QUERY] = 1;
  EXPECT_EQ(script.Query(ET_BEHAVE, 9, 1, 2), 0);
  EXPECT_EQ(script.Query(ET_ADDMOD, 9, 40, 1), 0);
  EXPECT_EQ(script.Query(QT_EXISTS, 9), 0);
  EXPECT_EQ(script.Query(QT_FINDNEAROBJ, 0, kKindQuarnPod, 0, 500, 9), 0);
  EXPECT_EQ(script.DestroyObject(9), 0);
  EXPECT_TRUE(services.calls.empty());
  EXPECT_EQ(services.log, (Calls{"Attempted to send event to objectid 9 that I don't recall.",
                                 "Attempted to send event to objectid 9 that I don't recall.",
                                 "Attempted to query objectid 9 that I don't recall.",
                                 "Attempted to query objectid 9 that I don't recall.",
                                 "Attempted to destroy objectID 9, I don't recall."}));
  // Once the game reports it gone, a learnt object is forgotten again.
  KnowObjectFive();
  EXPECT_EQ(script.DestroyObject(5), 0);
  EXPECT_EQ(services.calls, (Calls{"Send(50,10)"}));
  script.HandleMessage(MSG_OBJECTGONE, 5, 0, 0);
  ObjectHandle h = 0;
  EXPECT_FALSE(script.Recall(5, &h));
}

TEST_F(MissionScriptTest, CreateObjectKindTable) {
  Load(".stack 8\n.memory 64\n  end\n");
  struct Case {
    int32_t kind, team;
    const char* call;
  } cases[] = {
      {E_QUARNPOD, 2, "AddRobot(100,1000,300,Pilot,2,193)"},
      {3, 1, "CreateEntityByKind(3,0,-1,100,600,300,0,0,0,-1,1,1)"},
      {37, 1, "CreateEntityByKind(1,37,-1,100,600,300,0,0,0,-1,1,1)"},
      {103, 2, "CreateEntityByKind(1,103,-1,100,600,300,0,0,0,-1,2,2)"},
      {104, 2, "CreateEntityByKind(104,0,-1,100,600,300,0,0,0,-1,2,2)"},
      {20, 3, "CreateEntityByKind(20,0,-1,100,600,300,0,0,0,-1,3,3)"},
      {21, 3, "CreateEntityByKind(20,0,-1,100,600,300,0,0,0,-1,1073741827,3)"},
      {22, 3, "CreateEntityByKind(20,0,-1,100,600,300,0,0,0,-1,-2147483645,3)"},
      {23, int32_t(0xC0000001u), "CreateEntityByKind(20,0,-1,100,600,300,0,0,0,-1,-1073741823,-1073741823)"},
  };
  for (const Case& c : cases) {
    services.calls.clear();
    const int32_t expected = services.nextId;
    services.idMap[expected] = 1000 + expected;
    EXPECT_EQ(script.CreateObject(c.kind, 0, 100, 1000, 300, "Pilot", c.team), expected);
    EXPECT_EQ(services.calls, (Calls{c.call})) << "kind " << c.kind;
    ObjectHandle h = 0;
    EXPECT_TRUE(script.Recall(expected, &h));
    EXPECT_EQ(h, 1000 + expected);
  }
  // Far-off coordinates wrap rather than overflow.
  services.calls.clear();
  script.CreateObject(3, 0, 0, INT32_MIN, 0, nullptr, 0);
  EXPECT_EQ(services.calls, (Calls{"CreateEntityByKind(3,0,-1,0,2147483248,0,0,0,0,-1,0,0)"}));
  // A new object the id map does not know is not remembered.
  const int32_t id = script.CreateObject(3, 0, 0, 0, 0, nullptr, 0);
  ObjectHandle h = 0;
  EXPECT_FALSE(script.Recall(id, &h));
}

// Each object message sets the event it stands for (seen in the event state's low bits).
TEST_F(MissionScriptTest, MessageTable) {
  Load(".stack 8\n.memory 64\n  end\n");
  struct Case {
    int32_t message;
    intptr_t a1, a2, a3;
    uint32_t bits;
  } cases[] = {
      {MSG_REACHED, 5, 0, -1, EB_PATH},          {MSG_COMPLETE, 5, -1, -1, EB_PATH},
      {MSG_DESTROY, 5, 6, -1, EB_DESTROY},       {MSG_DAMAGE, 5, 6, 7, EB_DAMAGE},
      {MSG_DEBUG, -1, -1, -1, EB_DEBUGKEY},      {MSG_TEVENT, 600, 35, -1, EB_SOUND},
      {MSG_TEVENT, 600, 0, -1, EB_TIMEDEVENT},   {MSG_DROPMOD, 5, 40, -1, EB_DROPMOD},
      {MSG_PICKUPMOD, 5, 40, -1, EB_PICKUPMOD},  {MSG_ACTIVATEMOD, 5, 40, -1, EB_ACTIVATEMOD},
      {MSG_INRANGE, 0, 0, -1, EB_START},         {MSG_UPDATE, 1, 2, 3, EB_START},
  };
  for (const Case& c : cases) {
    script.Event(ET_START);  // the event state holds only the start bit
    EXPECT_EQ(script.HandleMessage(c.message, c.a1, c.a2, c.a3), 0);
    EXPECT_EQ(script.EventState() & VKLScript::kEventBitsMask, c.bits) << "message " << c.message;
  }
  EXPECT_TRUE(services.calls.empty());
  EXPECT_TRUE(script.IsActive());
}

TEST_F(MissionScriptTest, LeaveMissionTimedEventEndsTheTicks) {
  Load(".stack 8\n.memory 64\n  end\n");
  script.Start();
  script.Tick();
  EXPECT_EQ(script.GetSlot(VKLScript::TickSlot), 1);
  script.HandleMessage(MSG_TEVENT, 600, 39, 5);
  EXPECT_FALSE(script.IsActive());
  EXPECT_EQ(services.calls, (Calls{"GameOverMessage(9,0,null)"}));
  script.Tick();
  EXPECT_EQ(script.TickCount(), 1);
  EXPECT_EQ(script.GetSlot(VKLScript::TickSlot), 1);
}

TEST_F(MissionScriptTest, OwnIdAndRegisteredObjects) {
  std::string program = R"(
    .stack 16
    push 2
    newpath -1
    push 100
    push 0
    push 200
    pathpoint
    push 300
    push 0
    push 400
    pathpoint
    drop
    setspawnpath
    end
  )";
  // Room for exactly two registered objects after the image.
  const size_t image = vkxasm::Assemble(program).image.size();
  Load(".memory " + std::to_string(image + 2) + program);
  script.Event(ET_START);
  ASSERT_FALSE(script.IsStopped()) << script.GetError();
  services.idMap = {{1, 10}, {2, 20}, {3, 30}, {4, 40}};
  const uint32_t first = script.InitialWords();
  // The player's own id: remembered, noted and placed on the first spawn point.
  script.HandleMessage(MSG_MYID, 1, -1, -1);
  EXPECT_EQ(script.GetSlot(VKLScript::LastObjectSlot), 1);
  // A pod and a hovertank take the next words and join their groups; the spawn path has one
  // point left.
  script.HandleMessage(MSG_ADDBUDDY, 2, kKindQuarnPod, -1);
  script.HandleMessage(MSG_ADDBUDDY, 3, kKindHoverTank, -1);
  EXPECT_EQ(script.Memory(first), 2);
  EXPECT_EQ(script.Memory(first + 1), 3);
  EXPECT_EQ(script.GroupMembers(0), (std::vector<int32_t>{int32_t(first)}));
  EXPECT_EQ(script.GroupMembers(1), (std::vector<int32_t>{int32_t(first + 1)}));
  EXPECT_EQ(services.calls, (Calls{"Send(10,32,21,100,0,200)", "Send(20,32,21,300,0,400)"}));
  ObjectHandle h = 0;
  EXPECT_TRUE(script.Recall(1, &h) && h == 10);
  EXPECT_TRUE(script.Recall(3, &h) && h == 30);
  // Memory is full now: the next object is refused and logged, yet remembered.
  ASSERT_EQ(script.MemoryWords(), first + 2);
  script.HandleMessage(MSG_ADDBUDDY, 4, kKindQuarnPod, -1);
  EXPECT_EQ(services.log, (Calls{"Script memory full: objectid 4 not registered."}));
  EXPECT_EQ(script.GroupMembers(0).size(), 1u);
  EXPECT_TRUE(script.Recall(4, &h));
  EXPECT_EQ(h, 40);
}

TEST_F(MissionScriptTest, RangeSearchCounting) {
  Load(".stack 8\n.memory 64\n  end\n");
  KnowObjectFive();
  services.positions[50] = Vec3i{7, 8, 9};
  services.inRange = {{kKindQuarnPod, 1, 0}, {kKindQuarnPod, 2, 0}, {3, 1, 0}, {kKindQuarnPod, 1, 55}};
  const int32_t at[3] = {1, 2, 3};
  struct Case {
    int32_t team, kind, key;
    int32_t result;
  } cases[] = {
      {1, kKindQuarnPod, 0, 1},   // two match
      {1, kKindQuarnPod, 55, 1},  // only the keyed one
      {1, kKindQuarnPod, 54, 0},
      {0, kKindQuarnPod, 0, 0},
      {1, 3, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(script.Query(QT_FINDNEARPOS, c.team, c.kind, c.key, P(at), 900), c.result)
        << c.team << " " << c.kind << " " << c.key;
  services.calls.clear();
  EXPECT_EQ(script.Query(QT_FINDNEAROBJ, 1, kKindQuarnPod, 0, 900, 5), 1);
  EXPECT_EQ(services.calls, (Calls{"QueryObjectsInRange(77,7,8,9,900,258)"}));
  // A kind and a team that are never searched for ask nothing.
  services.calls.clear();
  EXPECT_EQ(script.Query(QT_FINDNEARPOS, 5, 0, 0, P(at), 900), 0);
  EXPECT_TRUE(services.calls.empty());
  // A report outside a search counts nothing: the next search starts from 0 again.
  services.inRange.clear();
  const RecordingServices::Reported stray{kKindQuarnPod, 1, 0};
  script.HandleMessage(MSG_INRANGE, P(&stray), 0, -1);
  EXPECT_EQ(script.Query(QT_FINDNEARPOS, 1, kKindQuarnPod, 0, P(at), 900), 0);
}

TEST(ScriptNames, RequestNameTable) {
  struct Case {
    int32_t code;
    const char* name;
  } cases[] = {{0, "ET_START"},        {3, "ET_DAMAGE"},          {4, "UNKNOWN EVENT TYPE"},
               {6, "ET_DROPMOD"},      {7, " ET_PATHPOINT"},      {11, "UNKNOWN EVENT TYPE"},
               {12, " ET_DEBUGKEY"},   {24, " ET_CONFIG"},        {35, "UNKNOWN EVENT TYPE"},
               {39, " ET_NOTIFYWHEN"}, {40, ""},                  {41, " QT_RANGEOBJ"},
               {43, ""},               {44, ""},                  {45, " QT_EXISTS"},
               {46, ""},               {47, ""},                  {50, " QT_GET_POWER"},
               {51, "UNKNOWN EVENT TYPE"}, {-1, "UNKNOWN EVENT TYPE"}, {1000, "UNKNOWN EVENT TYPE"}};
  for (const Case& c : cases) EXPECT_STREQ(ScriptRequestName(c.code), c.name) << c.code;
}

TEST_F(MissionScriptTest, GlobalLinesAreReadAndWrittenBack) {
  struct Case {
    const char* line;
    bool taken;
  } cases[] = {
      {"script global alpha 12", true},  {"  script\tglobal\tbeta 0x10", true},
      {"script global gamma 010", true}, {"script global delta -5", true},
      {"script global", false},          {"script global eps", false},
      {"script globalx a 1", false},     {"scripts global a 1", false},
      {"script global zeta x1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(script.ScriptConfigLine(c.line), c.taken) << c.line;
  EXPECT_EQ(script.GetGlobal("never"), 0);
  FILE* f = std::tmpfile();
  ASSERT_TRUE(f);
  ASSERT_TRUE(script.WriteGlobals(f));
  std::rewind(f);
  char buffer[256] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buffer, n),
            "script global alpha 12\nscript global beta 16\nscript global delta -5\n"
            "script global gamma 8\n");
  // Read back into a new script, the lines give the same globals.
  MissionScript other{services};
  std::istringstream in{std::string(buffer, n)};
  for (std::string line; std::getline(in, line);) EXPECT_TRUE(other.ScriptConfigLine(line.c_str()));
  EXPECT_EQ(other.GetGlobal("beta"), 16);
  EXPECT_EQ(other.GetGlobal("delta"), -5);
}

TEST_F(MissionScriptTest, HeaderGivesTeamAndMapType) {
  struct Case {
    const char* header;
    std::optional<int> team, map;
  } cases[] = {
      {".team 2\n.maptype 7", 2, 7},
      {".team 3\n.maptype 23", 3, 23},
      {".team 4\n.maptype 24", std::nullopt, std::nullopt},
      {".values -1 0 0", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Load(std::string(c.header) + "\n.stack 8\n  end\n");
    EXPECT_EQ(script.Team(), c.team) << c.header;
    EXPECT_EQ(script.MapType(), c.map) << c.header;
  }
}

// The end of the mission hands the script's results to the results file and stops its ticks.
TEST_F(MissionScriptTest, EndMissionPublishesTheResults) {
  Load(".stack 8\n  push 1\n  push 3\n  secondary\n  victory\n  end\n");
  script.Start();
  EXPECT_EQ(services.calls, (Calls{"GameOverMessage(7,0,Victory)"}));
  ScriptEndMission();
  EXPECT_FALSE(script.IsActive());
  EXPECT_TRUE(HaveScriptEndGame);
  EXPECT_EQ(ScriptPrimaryEndGame, 1);
  EXPECT_EQ(ScriptSecondaryEndGame, 4u);
  HaveScriptEndGame = false;
  ScriptPrimaryEndGame = 0;
  ScriptSecondaryEndGame = 0;
}

TEST_F(MissionScriptTest, MenuItemsBecomeEvents) {
  Load(".stack 8\n.memory 64\n  end\n");
  ScriptSendEvent(1063);
  EXPECT_EQ(script.EventState() & VKLScript::kEventBitsMask, EB_MENUITEM);
}

// The demo's patrol fight: its objects, the squad's patrol path and the player's waypoints; the
// guard and the west street's walker and hovertank turn on the player's walker when it comes
// near, and the squad's advance on the near tower waits for the player: until the guard is down
// or the player's walker comes near that tower (at the latest until the sixtieth second); on to
// the far tower once the near one is gone; the blast at the fifth second. Victory once nothing
// of the west street's enemy answers, defeat when the player's walker is destroyed, else after
// three minutes.
class PatrolMissionTest : public MissionScriptTest {
 protected:
  enum End { kEnemyHolds, kEnemyFalls, kPlayerLost };
  static constexpr int32_t kPlayer = 100;
  // The created objects' ids, in the order the script creates them.
  enum Id : int32_t { kWingman = 200, kRaider, kGuard, kEscort1, kEscort2, kTank, kRaven, kTower1, kTower2, kDepot };

  // From the second playerComes on the player's walker is near (every range query answers yes),
  // from guardFalls on the guard answers nothing (0: never).
  void Run(End end, int playerComes, int guardFalls = 0) {
    const char* source = std::getenv("QUARN_SOURCE_DIR");
    ASSERT_TRUE(source);
    std::ifstream in(std::string(source) + "/content/missions/PATROL.vks");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    // The ids the game gives the created objects are known to it; every one answers a query.
    for (int32_t id = kWingman; id <= kDepot; ++id) services.idMap[id] = id;
    services.idMap[kPlayer] = kPlayer;
    services.playerId = kPlayer;
    services.answers[MSG_QUERY] = 1;
    services.requestAnswers[{MSG_QUERY, QT_RANGEOBJ}] = 0;
    // Without the messages to the units (paths, behaviours, queries), checked on their own.
    auto shown = [this] {
      Calls out;
      for (const std::string& c : services.calls) {
        if (c.rfind("Send(", 0) != 0) out.push_back(c);
      }
      return out;
    };
    auto sent = [this](const std::string& prefix) {
      int n = 0;
      for (const std::string& c : services.calls) n += c.find(prefix) != std::string::npos;
      return n;
    };
    const auto attack = [](int32_t target) { return ",32,18,3," + std::to_string(target) + ")"; };
    services.nextId = kWingman;
    Load(text.str());
    EXPECT_EQ(script.Team(), 0);
    EXPECT_EQ(script.MapType(), 7);
    script.Start();
    ASSERT_FALSE(script.IsStopped()) << script.GetError();
    EXPECT_EQ(shown(), (Calls{"DisplayMessage(Patrol: clear the west street.)",
                              "DisplayMessage(The waypoints lead there (w, W).)",
                              "RegisterPlayerWithScript()",
                              "AddRobot(-24000,0,-30000,Wingman,0,193)",
                              "AddRobot(-24000,0,-8000,Raider,1,193)",
                              "AddRobot(0,0,12000,Guard,1,193)",
                              "CreateEntityByKind(3,0,-1,-25000,-400,-33000,0,0,0,-1,0,0)",
                              "CreateEntityByKind(3,0,-1,-23000,-400,-33000,0,0,0,-1,0,0)",
                              "CreateEntityByKind(3,0,-1,-25500,-400,-4000,0,0,0,-1,1,1)",
                              "CreateEntityByKind(2,0,-1,3000,-400,-3000,0,0,0,-1,0,0)",
                              "CreateEntityByKind(20,0,-1,-23000,-400,-2000,0,0,0,-1,1,1)",
                              "CreateEntityByKind(20,0,-1,-24000,-400,24000,0,0,0,-1,1,1)"}));
    // The walker and the two hovertanks of team 0 get the patrol path, the player the waypoints;
    // the guard stands (BT_STAND).
    EXPECT_EQ(sent(",9,points(-24000:0:-30000 -24000:0:-18000 -24000:0:-26000),-1,255)"), 3);
    EXPECT_EQ(sent("Send(100,9,points(0:0:12000 -24000:0:12000 -24000:0:0),-1,255)"), 1);
    EXPECT_EQ(sent("Send(202,32,18,1)"), 1);
    int advance = 60;
    for (int second : {playerComes, guardFalls})
      if (second) advance = std::min(advance, second);
    const int nearDown = advance + 4;
    const int last = end == kEnemyFalls ? nearDown + 6 : end == kPlayerLost ? 10 : 179;
    for (int second = 1; second <= last; ++second) {
      services.calls.clear();
      if (second == playerComes) services.requestAnswers[{MSG_QUERY, QT_RANGEOBJ}] = 1;
      if (second == nearDown) services.gone.insert(kTower1);
      if (second == guardFalls) services.gone.insert(kGuard);
      script.Tick();
      Calls expected{"DisplayMessage(Patrol: " + std::to_string(second) + " s)"};
      if (second == 5) {
        // The city's mesh object of group 0 is looked up by its mesh id and blown up, once.
        expected.insert(expected.end(), {"DisplayMessage(Patrol: the depot is blown up.)",
                                         "MeshObjectCommand(0,0,0,0,0)", "SendToId(209,10,209,0)"});
      }
      int attacks = 0;
      if (second == playerComes) {
        // BT_ATTACK on the player for the guard, then for the west street's walker and hovertank.
        expected.push_back("DisplayMessage(Patrol: the guard comes for you.)");
        expected.push_back("DisplayMessage(Patrol: the raider comes for you.)");
        EXPECT_EQ(sent("Send(202" + attack(kPlayer)), 1);
        EXPECT_EQ(sent("Send(201" + attack(kPlayer)), 1);
        EXPECT_EQ(sent("Send(205" + attack(kPlayer)), 1);
        attacks += 3;
      }
      if (second == advance) {
        expected.push_back("DisplayMessage(Patrol: advance on the near tower.)");
        // BT_ATTACK on the near tower for the three units of team 0.
        EXPECT_EQ(sent(attack(kTower1)), 3);
        attacks += 3;
      }
      if (second == nearDown) {
        expected.push_back("DisplayMessage(Patrol: advance to the north end.)");
        EXPECT_EQ(sent(attack(kTower2)), 3);
        attacks += 3;
      }
      EXPECT_EQ(sent(",32,18,3,"), attacks) << second;
      EXPECT_EQ(shown(), expected) << second;
    }
    services.calls.clear();
    if (end == kPlayerLost) {
      script.HandleMessage(MSG_DESTROY, kPlayer, kGuard, 0);  // the guard wins
      EXPECT_EQ(shown(), (Calls{"DisplayMessage(Your walker is lost.)", "GameOverMessage(7,0,Defeat)"}));
      EXPECT_EQ(script.GetPrimaryResult(), 0);
      return;
    }
    if (end == kEnemyFalls) services.answers[MSG_QUERY] = 0;  // nothing of the enemy answers any more
    script.Tick();
    const std::string now = "DisplayMessage(Patrol: " + std::to_string(last + 1) + " s)";
    if (end == kEnemyFalls) {
      EXPECT_EQ(shown(), (Calls{now, "DisplayMessage(The west street is clear.)", "GameOverMessage(7,0,Victory)"}));
      EXPECT_EQ(script.GetPrimaryResult(), 1);
    } else {
      EXPECT_EQ(shown(), (Calls{now, "DisplayMessage(The enemy holds the street.)", "GameOverMessage(7,0,Defeat)"}));
      EXPECT_EQ(script.GetPrimaryResult(), 0);
    }
  }
};

// The player never comes: the squad advances at the sixtieth second and the enemy holds.
TEST_F(PatrolMissionTest, TheEnemyHoldsForThreeMinutes) { Run(kEnemyHolds, 0); }
TEST_F(PatrolMissionTest, ThePlayerComesAndTheEnemyFalls) { Run(kEnemyFalls, 20); }
TEST_F(PatrolMissionTest, TheSquadGoesAloneAndTheEnemyFalls) { Run(kEnemyFalls, 0); }
TEST_F(PatrolMissionTest, TheGuardFallsAndTheSquadAdvances) { Run(kEnemyFalls, 0, 15); }
TEST_F(PatrolMissionTest, ThePlayersWalkerIsLost) { Run(kPlayerLost, 0); }

}  // namespace

namespace {

// Object messages reach the script through the game's dispatch once the script's handler type
// is registered.
TEST(MissionScriptDispatch, MessagesToTheScriptHandleBecomeEvents) {
  const bool ownTable = TheHandleTable() == nullptr;
  if (ownTable) CreateHandleTable();
  RecordingServices services;
  MissionScript script{services};
  vkxasm::Assembly a = vkxasm::Assemble(".stack 8\n  end\n");
  ASSERT_TRUE(script.LoadImage("test.vkx", a.bytes.data(), a.bytes.size()));
  MessageHandler previous = nullptr;
  RegisterMessageHandler(MSG_SCRIPT, nullptr, &previous);
  RegisterMissionScriptHandler();
  const ObjectHandle handle = AllocHandle(MSG_SCRIPT, &script);
  EXPECT_EQ(SendToObject(handle, MSG_DEBUG), 0);
  EXPECT_EQ(script.EventState() & VKLScript::kEventBitsMask, EB_DEBUGKEY);
  SendToObject(handle, MSG_DESTROY, 5, 6);
  EXPECT_EQ(script.EventState() & VKLScript::kEventBitsMask, EB_DESTROY);
  FreeHandle(handle);
  RegisterMessageHandler(MSG_SCRIPT, previous);
  if (ownTable) FreeHandleTable();
}

}  // namespace

// The inventory manager and the mission files: a single-player round from a generated start
// file to the result file and an inventory file, both checked byte for byte; the performance
// counters and the voice warnings.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/ai/ai_core.h"
#include "game/inventory/inventory.h"
#include "game/perf/perf_counters.h"
#include "game/world/game_ai_world.h"
#include "inc/kinds/kind_names.h"
#include "tests/game/config_test_support.h"
#include "tests/game/pods_test_support.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Written files are found through the archive lookup's listing of the directory.
void WriteFile(const char* path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  configtest::LogCurrentDirectory();
}

bool FileExists(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// The front end's reading of a result file: complete only when the 12 bytes that start 18
// bytes before the end are "END_GAMESOUT"; the PERF block as key and value; the salvage lines.
struct ResultFile {
  bool complete = false;
  bool crlfOnly = true;
  std::map<std::string, std::string> perf;
  std::vector<std::string> salvage;
  std::string primary;

  explicit ResultFile(const std::string& bytes) {
    complete = bytes.size() >= 18 && bytes.compare(bytes.size() - 18, 12, "END_GAMESOUT") == 0;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
      size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(start, end - start);
      if (line.empty() || line.back() != '\r') crlfOnly = false;
      else line.pop_back();
      lines.push_back(line);
      start = end + 1;
    }
    int state = 0;
    for (const std::string& line : lines) {
      if (line.rfind("PRIMARY_END_GAME=", 0) == 0) primary = line.substr(17);
      if (line == "PERF_START") state = 1;
      else if (line == "PERF_END") state = 0;
      else if (line == "ADD_SALVAGE_BEGIN") state = 2;
      else if (line == "ADD_SALVAGE_END") state = 0;
      else if (state == 1) perf[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
      else if (state == 2) salvage.push_back(line);
    }
  }
};

// Each test writes its start, result and inventory files in a directory of its own: the test
// cases run side by side and use the same file names.
class InventoryTest : public PodTest {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<testsupport::TempDir>(true);
    PodTest::SetUp();
    InstallGameAiWorld();
    CreateInventory();
    ResetPerfCounters();
    ClearInvFileLines();
    HaveScriptEndGame = false;
  }
  void TearDown() override {
    FreeInventory();
    RemoveGameAiWorld();
    ResetPerfCounters();
    ClearInvFileLines();
    HaveScriptEndGame = false;
    PodTest::TearDown();
    dir_.reset();
  }
  std::unique_ptr<testsupport::TempDir> dir_;
};

constexpr char kStartFile[] =
    "# a generated mission start file\n"
    "RAVENS=2\r\n"
    "TANKS=1\n"
    "POD_SLOT_BEGIN\n"
    "MUST_HAVE\n"
    "PILOT=Ace,500,10,20,3,40,5,60,0\n"
    "UNIQUE=0\n"
    "MODEL=3\n"
    "M_GAUSS,0\n"
    "M_PLASMA,0,7\n"           // three tokens: ignored
    "M_NOSUCHTHING,0\n"        // unknown kind: ignored
    "POD_SLOT_END\n"
    "POD_SLOT_BEGIN\n"
    "PILOT=Wing,100,1,2,3,4,5\n"  // too few numbers: no walker
    "M_PROTON,0\n"
    "PILOT=Wing,100,1,2,3,4,5,6,0\n"
    "UNIQUE=1\n"
    "MODEL=9\n"                // not a model: ignored
    "M_REPAIR,0\n"
    "POD_SLOT_END\n"
    "RAVEN_BEGIN\n"
    "M_MINES,3,1\n"
    "M_PROTON,2\n"             // two tokens: skipped
    "E_HTANK,1,0\n"
    "RAVEN_END";               // no line end on the last line

TEST_F(InventoryTest, SinglePlayerRoundWritesTheResultFile) {
  PodObject* player = MakePlayer();
  PodObject* wing = MakeRobot(LocalTeamIndex, "random");
  PodObject* enemy = MakeRobot(3, "enemy");
  const int32_t enemyId = enemy->id;
  WriteFile("mission.CFG", kStartFile);
  ASSERT_TRUE(TheInventory()->ReadStartFile("mission"));

  EXPECT_EQ(player->podName, "Ace");
  EXPECT_EQ(player->modelKind, E_POD_MK3);
  EXPECT_EQ(player->pilot[PILOT_PRICE], 500);
  EXPECT_EQ(player->pilot[PILOT_BRAVERY], 10);
  EXPECT_EQ(player->pilot[PILOT_WAGES], 60);
  EXPECT_TRUE(player->pilotFlag);
  EXPECT_EQ(player->FindBayOfKind(M_GAUSS), 1);
  EXPECT_EQ(player->FindBayOfKind(M_PLASMA), 0);
  EXPECT_EQ(player->FindBayOfKind(M_PROTON), 0);  // no walker for the short PILOT= line
  EXPECT_EQ(wing->podName, "Wing");
  EXPECT_TRUE(wing->unique);
  EXPECT_EQ(wing->modelKind, E_POD_MK2);
  EXPECT_EQ(wing->FindBayOfKind(M_REPAIR), 1);
  ASSERT_NE(TheInventory()->Find(M_MINES, LocalTeamIndex, 0), nullptr);
  EXPECT_EQ(TheInventory()->Find(M_MINES, LocalTeamIndex, 0)->quantity, 3);
  EXPECT_EQ(TheInventory()->Find(M_MINES, LocalTeamIndex, 0)->flag, 1);
  EXPECT_EQ(TheInventory()->Find(M_PROTON, LocalTeamIndex, 0), nullptr);

  // The round: walkers step, the player shoots once and kills the enemy.
  for (int i = 0; i < 20; ++i) {
    ++GameClock;
    UpdateAllPods();
  }
  Values.gauss_damage = 6000;
  CountShot(player->id, player->team);
  DamageById(enemyId, player->id, 129, 6000, 2, 0, 0);
  UpdateAllPods();
  UpdateAllPods();
  EXPECT_EQ(FindPodById(enemyId), nullptr);

  HaveScriptEndGame = true;
  ScriptPrimaryEndGame = 1;
  ScriptSecondaryEndGame = 0xFFFFFFFFu;
  ASSERT_TRUE(TheInventory()->WriteResults("mission"));
  EXPECT_FALSE(FileExists("mission.CFG"));  // the start file is gone

  const std::string want =
      "PRIMARY_END_GAME=1\r\n"
      "SECONDARY_END_GAME=4294967295\r\n"
      "PERF_START\r\n"
      "no_destroyed_quarnpods_player 1\r\n"
      "no_destroyed_tanks_player 0\r\n"
      "no_destroyed_base_defences_player 0\r\n"
      "no_destroyed_towers_player 0\r\n"
      "no_destroyed_quarnpods_squad 0\r\n"
      "no_destroyed_tanks_squad 0\r\n"
      "no_destroyed_base_defences_squad 0\r\n"
      "no_destroyed_towers_squad 0\r\n"
      "shots_fired_by_player 1\r\n"
      "shots_fired_by_squad 0\r\n"
      "pct_hit_by_player 100\r\n"
      "pct_hit_by_squad 0\r\n"
      "no_of_towers_dropped_by_player 0\r\n"
      "no_of_towers_dropped_by_squad 0\r\n"
      "damage_inflicted_by_player 6000\r\n"
      "damage_inflicted_by_squad 0\r\n"
      "damage_taken_by_player 0\r\n"
      "damage_taken_by_squad 0\r\n"
      "PERF_END\r\n"
      "ADD_PILOT_TO_SALVAGE=Ace,500,10,20,3,40,5,60,0\r\n"
      "ADD_SALVAGE_BEGIN\r\n"
      "E_HTANK,1\r\n"
      "M_REPAIR,1\r\n"
      "M_MINES,3\r\n"
      "M_GAUSS,1\r\n"
      "E_POD_MK3,1\r\n"
      "ADD_SALVAGE_END\r\n"
      "END_GAMESOUT.CFG\r\n";
  const std::string got = ReadFile("GamesOut.cfg");
  EXPECT_EQ(got, want);
  const ResultFile reader(got);
  EXPECT_TRUE(reader.complete);
  EXPECT_TRUE(reader.crlfOnly);
  EXPECT_EQ(reader.primary, "1");
  EXPECT_EQ(reader.perf.size(), 18u);
  EXPECT_EQ(reader.perf.at("damage_inflicted_by_player"), "6000");
  EXPECT_EQ(reader.salvage.size(), 5u);
  // A cut file is not accepted.
  EXPECT_FALSE(ResultFile(got.substr(0, got.size() - 2)).complete);

  // The program's unload writes the results of a mission that did not end; after the game's end
  // it leaves the file as it is: the salvage is not counted twice.
  WriteMissionResults("mission");
  EXPECT_EQ(ReadFile("GamesOut.cfg"), want);
}

TEST_F(InventoryTest, MultiplayerResultHasNoPerfBlock) {
  MakePlayer();
  Multiplayer = 1;
  CountShot(PlayerPodId(), LocalTeamIndex);
  EXPECT_EQ(Perf.shotsPlayer, 0);
  ASSERT_TRUE(TheInventory()->WriteResults("nothing"));
  const std::string got = ReadFile("GamesOut.cfg");
  EXPECT_EQ(got.find("PERF_START"), std::string::npos);
  EXPECT_TRUE(ResultFile(got).complete);
}

TEST_F(InventoryTest, InventoryFileByteExact) {
  PodObject* player = MakePlayer();
  PodObject* locked = MakeRobot(LocalTeamIndex, "Sarge");
  MakeRobot(LocalTeamIndex, "FULL");
  MakeRobot(3, "enemy");
  ASSERT_TRUE(player->AddModule(M_GAUSS, 0, -1, 1));   // a set bay
  ASSERT_TRUE(player->AddModule(M_PLASMA, 0, -1, 0));
  locked->pilot[PILOT_BRAVERY] = 9;
  locked->ai.reset();  // keeps the values above
  TheInventory()->AddItem(M_MINES, LocalTeamIndex, 2, 0, 0);
  TheInventory()->AddItem(M_PROTON, 3, 5, 0, 0);  // another team: not listed
  AddInvFileLine("EXTRA=1");
  AddInvFileLine("");
  AddModuleLineByName("m_gauss,4,5");
  AddModuleLineByName("nothing,1");
  ASSERT_TRUE(TheInventory()->WriteInvFile("clan07"));
  const std::string want =
      "EVENTSFILE=clanbr7.txt\n"
      "SCRIPTFILE=clan07.vkx\n"
      "EXTRA=1\n"
      "M_GAUSS,4,5\n"
      "POD_SLOT_BEGIN\nMUST_HAVE\nPILOT=PLAYER\nUNIQUE=0\nMODEL=1\nSET\nM_GAUSS,0\nUSER\nM_PLASMA,0\n"
      "POD_SLOT_END\n\n"
      "POD_SLOT_BEGIN\nLOCKED\nPILOT=Sarge,9,0,0,0,0,0,0,1\nUNIQUE=0\nMODEL=1\nSET\nUSER\nPOD_SLOT_END\n\n"
      "POD_SLOT_BEGIN\nFULL\nUNIQUE=0\nMODEL=1\nSET\nUSER\nPOD_SLOT_END\n\n"
      "RAVEN_BEGIN\nUSER\nM_MINES,2\nRAVEN_END\n\n"
      "RAVENS=0\nTANKS=0\n";
  EXPECT_EQ(ReadFile("clan07.inv"), want);
}

TEST_F(InventoryTest, BadInventoryFileNamesWriteNothing) {
  MakePlayer();
  for (const char* name : {"clan", "clan0", "", "../clan5", "sub/clan5", "sub\\clan5"}) {
    EXPECT_FALSE(TheInventory()->WriteInvFile(name)) << name;
  }
  EXPECT_FALSE(FileExists("clan.inv"));
  EXPECT_FALSE(FileExists("clan0.inv"));
}

TEST_F(InventoryTest, ItemsAndStartFileEdges) {
  Inventory& inv = *TheInventory();
  EXPECT_EQ(inv.AddItem(M_TSHIELD, 1, 2, 0, 0), 2);
  EXPECT_NE(inv.Find(E_SHIELDTOWER, 1, 0), nullptr);  // single-player keeps the tower kind
  EXPECT_EQ(inv.AddItem(E_SHIELDTOWER, 1, 3, 0, 0), 5);
  inv.Remove(E_SHIELDTOWER, 1, 5, 0);
  EXPECT_EQ(inv.Find(E_SHIELDTOWER, 1, 0), nullptr);
  EXPECT_EQ(Inventory::Key(3, 2, 1), 3u | 1u << 10 | 2u << 20);
  // A missing start file reads as empty and succeeds.
  EXPECT_TRUE(inv.ReadStartFile("no_such_mission"));
  // MODEL= takes '1'..'4' only; a pod-slot line before any PILOT= has no walker.
  PodObject* player = MakePlayer();
  WriteFile("models.CFG", "POD_SLOT_BEGIN\nM_GAUSS,0\nPILOT=Me,1,2,3,4,5,6,7,8\nMODEL=4\nMODEL=0\nMODEL=\nPOD_SLOT_END\nMODEL=1\n");
  inv.firstLine = 1;
  inv.ReadStartFile("models");
  EXPECT_EQ(player->modelKind, E_POD_MK4);
  EXPECT_EQ(player->FindBayOfKind(M_GAUSS), 0);
}

// The front end writes pilot names as it draws them ("Garek Q.", a name, a blank, an initial):
// blanks stay inside tokens; ',', ';', '[' and ']' separate (the line reader drops tabs).
TEST_F(InventoryTest, StartFileTokensKeepTheirBlanks) {
  PodObject* player = MakePlayer();
  PodObject* wing = MakeRobot(LocalTeamIndex, "random");
  WriteFile("blanks.CFG",
            "POD_SLOT_BEGIN\nPILOT=Mira Sol,500,10,20,3,40,5,60,0\nMODEL=3\nM_GAUSS,0\nPOD_SLOT_END\n"
            "POD_SLOT_BEGIN\nPILOT=Garek Q.;600;1;2;3;4;5;6;0\nMODEL=2\nM_REPAIR 0\n[M_PULSE]0\nM_REPAIR;0\n"
            "POD_SLOT_END\n"
            "RAVEN_BEGIN\n[M_CLOAK] 1 0\nM_MINES[3]1\nM_PROTON 2 0\nRAVEN_END\n");
  ASSERT_TRUE(TheInventory()->ReadStartFile("blanks"));
  EXPECT_EQ(player->podName, "Mira Sol");
  EXPECT_EQ(player->modelKind, E_POD_MK3);
  EXPECT_EQ(player->pilot[PILOT_PRICE], 500);
  EXPECT_EQ(player->pilot[PILOT_WAGES], 60);
  EXPECT_EQ(player->FindBayOfKind(M_GAUSS), 1);
  EXPECT_EQ(wing->podName, "Garek Q.");
  EXPECT_EQ(wing->modelKind, E_POD_MK2);
  EXPECT_EQ(wing->pilot[PILOT_PRICE], 600);
  // "M_REPAIR 0" is one token, no module line: the pulse comes first.
  EXPECT_EQ(wing->FindBayOfKind(M_PULSE), 1);
  EXPECT_EQ(wing->FindBayOfKind(M_REPAIR), 2);
  // "[M_CLOAK] 1 0" is two tokens ("M_CLOAK", " 1 0"): not a transport line.
  EXPECT_EQ(TheInventory()->Find(M_CLOAK, LocalTeamIndex, 0), nullptr);
  EXPECT_EQ(TheInventory()->Find(M_PROTON, LocalTeamIndex, 0), nullptr);
  ASSERT_NE(TheInventory()->Find(M_MINES, LocalTeamIndex, 0), nullptr);
  EXPECT_EQ(TheInventory()->Find(M_MINES, LocalTeamIndex, 0)->quantity, 3);
}

// Counts from a start file or the console sum without wrapping.
TEST_F(InventoryTest, QuantitiesStopAtTheInt32Limits) {
  Inventory& inv = *TheInventory();
  struct Case {
    int32_t first, added, want;
  };
  const Case adds[] = {{2000000000, 2000000000, INT32_MAX},
                       {INT32_MAX, 1, INT32_MAX},
                       {-2000000000, -2000000000, INT32_MIN},
                       {5, -3, 2}};
  for (const Case& c : adds) {
    inv.entries.clear();
    inv.AddItem(M_MINES, 1, c.first, 0, 0);
    EXPECT_EQ(inv.AddItem(M_MINES, 1, c.added, 0, 0), c.want) << c.first << " + " << c.added;
  }
  inv.entries.clear();
  inv.AddItem(M_MINES, 1, 5, 0, 0);
  inv.Remove(M_MINES, 1, INT32_MIN, 0);  // a negative removal adds, and stops at the limit
  ASSERT_NE(inv.Find(M_MINES, 1, 0), nullptr);
  EXPECT_EQ(inv.Find(M_MINES, 1, 0)->quantity, INT32_MAX);
  WriteFile("many.CFG", "RAVEN_BEGIN\nM_MINES,2147483647,0\nM_MINES,99999999999,0\nRAVEN_END\n");
  inv.entries.clear();
  inv.ReadStartFile("many");
  ASSERT_NE(inv.Find(M_MINES, LocalTeamIndex, 0), nullptr);
  EXPECT_EQ(inv.Find(M_MINES, LocalTeamIndex, 0)->quantity, INT32_MAX);
}

// A click on the front end's window: moved there, pressed and released.
std::string Click(int ms, int x, int y) {
  const std::string at = " " + std::to_string(x) + " " + std::to_string(y);
  return std::to_string(ms) + "ms move" + at + " 0\n" + std::to_string(ms + 100) + "ms down" + at + " 1\n" +
         std::to_string(ms + 200) + "ms up" + at + " 1\n";
}

// One pod-slot block of the start file: the pilot's name and numbers, the model digit and the
// module kinds in their order.
struct Slot {
  std::string pilot;
  std::vector<int32_t> numbers;
  char model = 0;
  std::vector<std::string> modules;
};

std::vector<Slot> SlotsOf(const std::string& file) {
  std::vector<Slot> slots;
  bool inSlot = false;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find('\n', start);
    if (end == std::string::npos) end = file.size();
    std::string line = file.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "POD_SLOT_BEGIN") {
      slots.emplace_back();
      inSlot = true;
    } else if (line == "POD_SLOT_END") {
      inSlot = false;
    } else if (inSlot && line.rfind("PILOT=", 0) == 0) {
      std::string rest = line.substr(6) + ",";
      slots.back().pilot = rest.substr(0, rest.find(','));
      for (size_t at = rest.find(',') + 1; at < rest.size(); at = rest.find(',', at) + 1)
        slots.back().numbers.push_back(std::atoi(rest.c_str() + at));
    } else if (inSlot && line.rfind("MODEL=", 0) == 0) {
      slots.back().model = line.size() > 6 ? line[6] : 0;
    } else if (inSlot && line.find(',') != std::string::npos && line.rfind("UNIQUE=", 0) != 0) {
      slots.back().modules.push_back(line.substr(0, line.find(',')));
    }
  }
  return slots;
}

// Runs the front end: both movies skipped, Campaign, Launch Mission 1; Esc once it is back.
// Answers the start file the stand-in mission program kept, or "" with a test failure.
std::string FrontEndStartFile(const testsupport::TempDir& dir) {
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  if (!gameDir) {
    ADD_FAILURE() << "QUARN_GAME_DIR is not set";
    return "";
  }
  testsupport::CopyGameFiles(gameDir, dir.path(), "quarn2.fun");
  fs::copy_file(STANDIN_PATH, dir.path() / "quarn2.fun");
  fs::permissions(dir.path() / "quarn2.fun", fs::perms::owner_all, fs::perm_options::add);
  testsupport::WriteFile(dir.file("game.cfg"), "FULLSCREEN 0\n");
  testsupport::WriteFile(dir.file("game.plan"), "result=result.cfg\n");
  testsupport::WriteFile(dir.file("result.cfg"), "PRIMARY_END_GAME=0\r\nEND_GAMESOUT.CFG\r\n");
  testsupport::WriteFile(dir.file("input.txt"), "800ms key 32\n1600ms key 32\n" + Click(3000, 400, 300) +
                                                    Click(4500, 440, 90) + "9000ms key 27\n");
  const std::string line = "cd '" + dir.path().string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                           "QUARN_STANDIN_DIR='" + dir.path().string() + "' QUARN_INPUT=input.txt " +
                           "timeout -s KILL 240 ./pexal.fun /WINDOW 2>stderr.txt";
  const int status = std::system(line.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testsupport::ReadFile(dir.file("stderr.txt"));
  return testsupport::ReadFile(dir.file("start.seen"));
}

// The mission start file as the front end writes it, read by this reader. The installed front
// end runs headless in a copy of the game directory with the stand-in mission program, which
// keeps the start file the hub's launch wrote for the demo clan's first mission (its wingman's
// pilot is drawn from the names file: a name, a blank and an initial). That file is then read in
// a world with the player's walker and a walker waiting for the script's second pilot.
TEST_F(InventoryTest, TheFrontEndsStartFileReachesTheWalkersWithBlanksInTheNames) {
  std::string file;
  {
    testsupport::TempDir run;
    file = FrontEndStartFile(run);
  }
  // The player's own pilot first, then the wingman's, drawn from the names file.
  const std::vector<Slot> slots = SlotsOf(file);
  ASSERT_EQ(slots.size(), 2u) << file;
  ASSERT_NE(slots[1].pilot.find(' '), std::string::npos) << "a drawn pilot name holds a blank: " << file;
  for (const Slot& s : slots) {
    ASSERT_EQ(s.numbers.size(), 8u) << file;
    ASSERT_TRUE(s.model >= '1' && s.model <= '4') << file;
  }

  WriteFile("terall50.CFG", file);
  PodObject* player = MakePlayer();
  PodObject* wing = MakeRobot(LocalTeamIndex, "full", E_POD_MK1);
  ASSERT_TRUE(TheInventory()->ReadStartFile("terall50"));

  const PodObject* const walkers[2] = {player, wing};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(slots[i].pilot);
    const PodObject* pod = walkers[i];
    EXPECT_EQ(pod->podName, slots[i].pilot);
    EXPECT_TRUE(pod->pilotFlag);
    EXPECT_EQ(pod->pilot[PILOT_PRICE], slots[i].numbers[0]);
    EXPECT_EQ(pod->pilot[PILOT_BRAVERY], slots[i].numbers[1]);
    EXPECT_EQ(pod->modelKind, slots[i].model + 143);
    ASSERT_FALSE(slots[i].modules.empty());
    for (size_t m = 0; m < slots[i].modules.size(); ++m)
      EXPECT_EQ(pod->bays[m].kind, NameToKind(slots[i].modules[m].c_str())) << slots[i].modules[m];
  }
}

TEST_F(InventoryTest, PerformanceCounterRules) {
  PodObject* player = MakePlayer();
  PodObject* squad = MakeRobot(LocalTeamIndex);
  PodObject* enemy = MakeRobot(3);
  const int32_t ownTower = Make(E_TOWER, 0, 0, Vec3i{0, -1000, 0});
  PhysicsOfId(ownTower)->team = LocalTeamIndex;
  CountDamage(enemy->id, player->id, 100);
  EXPECT_EQ(Perf.damageInflictedPlayer, 100);
  EXPECT_EQ(Perf.hitsPlayer, 0);
  CountDamage(enemy->id, player->id, 101);
  EXPECT_EQ(Perf.hitsPlayer, 1);
  CountDamage(enemy->id, player->id, 0);
  EXPECT_EQ(Perf.damageInflictedPlayer, 201);
  CountDamage(player->id, enemy->id, 30);
  CountDamage(squad->id, enemy->id, 40);
  EXPECT_EQ(Perf.damageTakenPlayer, 30);
  EXPECT_EQ(Perf.damageTakenSquad, 40);
  CountKill(ownTower, player->id);
  EXPECT_EQ(Perf.destroyedTowersPlayer, 0);  // an own tower counts nothing
  CountKill(enemy->id, squad->id);
  EXPECT_EQ(Perf.destroyedPodsSquad, 1);
  CountKill(enemy->id, ownTower);  // not a walker
  EXPECT_EQ(Perf.destroyedPodsSquad, 1);
  ResetPerfCounters();
  for (int i = 0; i < 4; ++i) CountShot(player->id, player->team);
  for (int i = 0; i < 3; ++i) CountDamage(enemy->id, player->id, 500);
  CountShot(squad->id, squad->team);
  CountShot(enemy->id, enemy->team);
  CountTowerDropped(player->id);
  CountTowerDropped(squad->id);
  CountTowerDropped(enemy->id);
  const std::string block = PerfBlockText();
  EXPECT_NE(block.find("\npct_hit_by_player 75\n"), std::string::npos);
  EXPECT_NE(block.find("\nshots_fired_by_squad 1\n"), std::string::npos);
  EXPECT_NE(block.find("\nno_of_towers_dropped_by_player 1\n"), std::string::npos);
  EXPECT_NE(block.find("\nno_of_towers_dropped_by_squad 1\n"), std::string::npos);
}

TEST_F(PodTest, WarningRules) {
  struct Step {
    int32_t tick;
    int32_t warning;
    bool plays;
  } steps[] = {
      {2400, 2, false},   // nothing before tick 2401
      {2401, 2, true},
      {3401, 6, false},   // 1000 ticks after a shield warning
      {4202, 6, true},    // more than 1800 after any
      {4300, 12, true},   // always
      {4300, 12, true},
      {4301, 11, true},   // rule C: own timer only
      {5000, 11, false},
      {6102, 11, true},
      {6103, 8, true},    // rule B after 1800 since the last A (4202)
      {6200, 14, false},
      {7904, 2, true},    // 1801 after the rule-B warning, 5503 after its own
      {9000, 2, false},   // only 1096 after its own
  };
  ResetWarnings();
  for (const Step& s : steps) {
    GameClock = s.tick;
    const int32_t before = WarningIconsUntil();
    const bool ruledByTimer = s.warning != 10 && s.warning != 12 && s.warning != 13 && s.warning != 11;
    PlayWarning(s.warning);
    if (ruledByTimer) {
      EXPECT_EQ(WarningIconsUntil() != before, s.plays) << s.tick << " " << s.warning;
    }
  }
  PlayWarning(-1);
  PlayWarning(15);
}

}  // namespace

namespace {

TEST_F(InventoryTest, UnwritableResultFileIsReportedAndOldFilesStay) {
  MakePlayer();
  // A directory in the way of the result file: the write fails, nothing is left half-written.
  std::remove("GamesOut.cfg");
  ASSERT_EQ(system("mkdir -p GamesOut.cfg"), 0);
  EXPECT_FALSE(TheInventory()->WriteResults("none"));
  EXPECT_FALSE(FileExists("GamesOut.cfg.tmp"));
  ASSERT_EQ(system("rmdir GamesOut.cfg"), 0);
  // Counting starts from zero in every inventory file.
  const int32_t tank = Make(E_HTANK, 0, 0, Vec3i{0, -1000, 0});
  ASSERT_GT(tank, 0);
  PhysicsOfId(tank)->team = LocalTeamIndex;
  ASSERT_TRUE(TheInventory()->WriteInvFile("count1"));
  ASSERT_TRUE(TheInventory()->WriteInvFile("count2"));
  EXPECT_NE(ReadFile("count2.inv").find("\nTANKS=1\n"), std::string::npos);
}

}  // namespace

/*
 * Runs inventory scripts, saves and mission results through a Player and checks the money, stock,
 * pilots and slots they leave behind. The fixture puts a small price table and a names file into a
 * temporary working directory; its Load writes a script there, logs the directory again and hands
 * the script to the current player. State carries over between two loads in one test unless the
 * test makes a new Player or the script resets it. Later tests follow the opposite way out, from
 * the player to start files and saves, and load the saves again. The last test uses the scripts in
 * the directory named by QUARN_GAME_DIR.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/modules_table.h"
#include "pexal/campaign/player.h"
#include "pexal/campaign/pod.h"
#include "platform/win32/clock.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"

namespace {

ModulesRow Row(int id, const char* name, const char* etype, char type, int amount, int price) {
  ModulesRow r;
  r.id = id;
  r.name = name;
  r.etype = etype;
  r.normalAmount = amount;
  r.price = price;
  r.type = type;
  r.alternate = 0;
  r.weight = 1;
  r.fullName = name;
  r.description = name;
  return r;
}

std::string PriceTable() {
  const std::vector<ModulesRow> rows = {
      Row(1, "Pulse", "M_PULSE", 'E', 4, 100),      Row(2, "Missile", "M_MISSILE", 'X', 10, 200),
      Row(3, "Shield", "D_SHIELD", 'T', 1, 300),    Row(4, "Walker", "E_POD_MK1", 'V', 1, 1000),
      Row(5, "Walker3", "E_POD_MK3", 'V', 1, 3000), Row(6, "Raven", "E_RAVEN", 'V', 1, 500),
      Row(7, "Hovertank", "E_HTANK", 'V', 1, 700),  Row(8, "Sensor", "M_SENSOR", 'S', 1, 50),
  };
  std::string text = FormatModulesHeader();
  for (const ModulesRow& r : rows) text += FormatModulesRow(r);
  return text + FormatModulesEnd() + "\r\n";
}

// The first line is a heading that is not used as a name, so 100 names follow it.
std::string Names() {
  std::string text = "names\n";
  for (int i = 0; i < 100; ++i) text += "Name" + std::to_string(i) + "\n";
  return text;
}

class PlayerScript : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteFile("Modules.dat", PriceTable());
    testsupport::WriteFile("names.txt", Names());
    player = std::make_unique<Player>();
  }
  void TearDown() override {
    // The player goes before the library is started afresh, so that it does not outlive the
    // library state its handle belongs to.
    player.reset();
    QPKAPI::Init(2, 1);
  }
  // Writes the script, logs the directory afresh and loads the script by name.
  bool Load(const std::string& name, const std::string& text) {
    // The file has to exist before the directory is logged. The same player is used for repeated
    // calls, so a second script works on what the first one left.
    testsupport::WriteFile(name, text);
    QPKAPI::Init(10, 1);
    QPKAPI::LogCurrentDir();
    return player->LoadScript(name.c_str());
  }
  std::string Debug() { return testsupport::ReadFile("PlayerDbg.txt"); }
  // Gives the stock of the first entry of that kind. An absent kind also gives 0, so a test that
  // must tell the two apart has to check Count as well.
  int32_t Quantity(ModuleList& list, const char* etype) {
    for (int i = 0; i < list.Count(); ++i)
      if (std::strcmp(list.GetAt(i)->GetEType(), etype) == 0) return list.GetAt(i)->GetQuantity();
    return 0;
  }
  int Pilots(ModuleList& list) {
    int n = 0;
    for (int i = 0; i < list.Count(); ++i) n += list.GetAt(i)->GetType() == InventoryItem::PILOT;
    return n;
  }

  // Members are destroyed in reverse order: the player first, then the scoped clock before the
  // clock it points to, and the directory last. Keep this order when adding members.
  testsupport::TempDir dir{true};
  platform::FakeClock clock;
  platform::ScopedClock scoped{&clock};
  std::unique_ptr<Player> player;
};

TEST_F(PlayerScript, KeysSetThePlayer) {
  ASSERT_TRUE(Load("keys.inv",
                   "FDESCNAME=ignored\r\nNAME=Vera\r\nSET_MONEY=1000\r\nCHANGE_MONEY=-250\r\nRANK=3\r\n"
                   "CAN_SHOP=YES\r\nCAN_ARM=SELF\r\nEVENTSFILE=terallbr50.txt\r\nSCRIPTFILE=terall50.vkx\r\n"
                   "EVENTSFILE=\r\nSCRIPTFILE=\r\nPLAYERPILOT=Vera,10,1,2,3,4,5,6,1\r\nMAX_TANKS=4\r\n"
                   "SECONDARY_END_GAME=5\r\nUNKNOWN=1\r\n\r\n"));
  EXPECT_STREQ(player->GetName(), "Vera");
  // 1000 set, then changed by -250.
  EXPECT_EQ(player->GetMoney(), 750);
  EXPECT_EQ(player->GetRank(), 3);
  EXPECT_TRUE(player->CanShop());
  EXPECT_EQ(player->CanArm(), Player::ARM_SELF);
  // The later empty EVENTSFILE= and SCRIPTFILE= lines do not clear the names given before them.
  EXPECT_STREQ(player->GetEventsFile(), "terallbr50.txt");
  EXPECT_STREQ(player->GetScriptFile(), "terall50.vkx");
  EXPECT_EQ(player->GetMaxTanks(), 4);
  EXPECT_EQ(player->GetSecondaryEndGame(), 5u);
  ASSERT_NE(player->GetPlayerPilot(), nullptr);
  EXPECT_STREQ(player->GetPlayerPilot()->GetName(), "Vera");
  // The pilot line holds the name, a first number of 10, the stats 1 to 6 and a unique flag. Stat
  // numbers therefore count from 1 here, and the final 1 makes the pilot unique.
  EXPECT_EQ(player->GetPlayerPilot()->GetStat(6), 6);
  EXPECT_TRUE(player->GetPlayerPilot()->IsUnique());

  struct Case {
    const char* line;
    int32_t arm;
    bool shop;
  } const cases[] = {{"CAN_ARM=YES\nCAN_SHOP=NO\n", Player::ARM_YES, false},
                     {"CAN_ARM=yes\nCAN_SHOP=YES\n", Player::ARM_NO, true},
                     {"CAN_ARM\nCAN_SHOP\n", Player::ARM_NO, false}};
  // All three scripts go to the same player. The values are compared with case, so "yes" does not
  // arm, and a key without a value turns shopping off again after the YES of the second script.
  for (const Case& c : cases) {
    ASSERT_TRUE(Load("arm.inv", c.line));
    EXPECT_EQ(player->CanArm(), c.arm) << c.line;
    EXPECT_EQ(player->CanShop(), c.shop) << c.line;
  }
}

TEST_F(PlayerScript, BlocksFillTheListsAndSkipBadLines) {
  ASSERT_TRUE(Load("blocks.inv",
                   "SET_MARKET_BEGIN\n1,2,150\nM_MISSILE,1,90\n1,2\n2,1,5,6\nM_NOPE,1,1\n99,1,1\nSET_MARKET_END\n"
                   "SET_STORAGE_BEGIN\n1,3\nE_POD_MK1,2\n1\nM_NOPE,2\n9,1\nSET_STORAGE_END\n"
                   "ADD_STORAGE_BEGIN\n8,2\nADD_STORAGE_END\n"
                   "ADD_PILOT_TO_STORAGE=Ann B.,600,30,31,32,33,34,35,0\nADD_PILOT_TO_STORAGE=Short,1,2\n"
                   "ADD_PILOTS_TO_MARKET=2\nKILL_PILOT_STORAGE=Ann B.\n"));
  ModuleList& market = player->Market();
  EXPECT_EQ(Quantity(market, "M_PULSE"), 8);
  EXPECT_EQ(Quantity(market, "M_MISSILE"), 10);
  // The third field of a market line replaces the table's price of 100.
  EXPECT_EQ(market.GetAt(0)->GetPrice(), 150);
  EXPECT_EQ(Pilots(market), 2);
  ModuleList& storage = player->Storage();
  // Three units of 4 pulses; the line holding only 1 has no count and is skipped.
  EXPECT_EQ(Quantity(storage, "M_PULSE"), 12);
  EXPECT_EQ(Quantity(storage, "E_POD_MK1"), 2);
  EXPECT_EQ(Quantity(storage, "M_SENSOR"), 2);
  // Ann B. was added and then removed by name, and the line for Short has too few fields to make a
  // pilot.
  EXPECT_EQ(Pilots(storage), 0);
  // Pulse, Walker and Sensor remain. The sensors come from the ADD block, which keeps what the SET
  // block stored.
  EXPECT_EQ(storage.Count(), 3);
  const std::string debug = Debug();
  EXPECT_NE(debug.find("Bad EType In script. - M_NOPE"), std::string::npos) << debug;
  EXPECT_NE(debug.find("99"), std::string::npos) << debug;
  EXPECT_NE(debug.find("9"), std::string::npos) << debug;
  EXPECT_TRUE(player->InventoryReplaced());
}

TEST_F(PlayerScript, PilotAndVehicleKeys) {
  ASSERT_TRUE(Load("keys2.inv",
                   "SET_MONEY=2000\nSET_STORAGE_BEGIN\nE_HTANK,3\nM_PULSE,1\nSET_STORAGE_END\n"
                   "ADD_PILOTS_TO_STORAGE=3\nADD_PILOT_TO_MARKET=Cy D.,1,1,1,1,1,1,1,0\nADD_PILOTS_TO_MARKET=1\n"
                   "KILL_PILOT_MARKET=Cy D.\nTANKS=2\nTANKS=0\nRAVENS=2\n"
                   "RAVEN_BEGIN\nSET\nM_PULSE,2\nRAVEN_END\n"));
  EXPECT_EQ(Pilots(player->Storage()), 3);
  // The market got Cy D. and one pilot with a generated name; removing Cy D. leaves the other, who
  // is then at position 0.
  EXPECT_EQ(Pilots(player->Market()), 1);
  EXPECT_NE(std::string(player->Market().GetAt(0)->GetName()), "Cy D.");
  // Tanks by kind string out of the storage; Ravens with none stored: one is bought.
  EXPECT_EQ(player->GetTanks(), 2);
  // Two of the three stored tanks move over and one stays. The TANKS=0 line after it does not take
  // them back.
  EXPECT_EQ(Quantity(player->HoverTanks(), "E_HTANK"), 2);
  EXPECT_EQ(Quantity(player->Storage(), "E_HTANK"), 1);
  EXPECT_EQ(player->GetRavens(), 0);
  // 2000 less one Raven at 500. Although the script asks for two, a single one is paid for.
  EXPECT_EQ(player->GetMoney(), 1500);
  // The Raven block starts a new list; a fixed list locks what it takes.
  EXPECT_TRUE(player->Ravens().IsFixed());
  ASSERT_EQ(player->Ravens().Count(), 1);
  // In the Raven block the count is in single items and not in units: two of the 4 stored pulses
  // move to the list and two stay.
  EXPECT_EQ(player->Ravens().GetAt(0)->GetQuantity(), 2);
  EXPECT_TRUE(player->Ravens().GetAt(0)->IsLocked());
  EXPECT_EQ(Quantity(player->Storage(), "M_PULSE"), 2);

  ASSERT_TRUE(Load("clear.inv", "CLEAR_PILOTS_FROM_MARKET\nMISSION=7\nCLAN=1\n"));
  EXPECT_EQ(Pilots(player->Market()), 0);
  EXPECT_EQ(player->GetMission(), 7);
  EXPECT_EQ(player->GetClan(), Player::CLAN_KNIGHT);
}

TEST_F(PlayerScript, NewPilotsStopWhenTheNamesRunOut) {
  // Replaces the fixture's names file. Load logs the directory afresh afterwards, so the new file
  // is the one in use.
  testsupport::WriteFile("names.txt", "names\nAda\n");  // one name, 25 initials
  ASSERT_TRUE(Load("many.inv", "ADD_PILOTS_TO_STORAGE=40\nADD_PILOTS_TO_MARKET=3\n"));
  // One name with 25 initials gives 25 different pilots, so the request for 40 ends early.
  EXPECT_EQ(Pilots(player->Storage()), 25);
  // Names must differ across storage and market together, so nothing is left for the market.
  EXPECT_EQ(Pilots(player->Market()), 0);
  EXPECT_NE(Debug().find("MakePilotName"), std::string::npos);
}

// Counts of billions load in one step each: the whole script loads at once, and every stock
// stops at INT32_MAX.
TEST_F(PlayerScript, HugeCountsLoadPromptlyAndStopAtTheLimit) {
  // Real time is measured here, because the fixture's fake clock would not show a slow load.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Load("huge.inv",
                   "SET_MARKET_BEGIN\n2,2147483647,5\nSET_MARKET_END\n"
                   "SET_STORAGE_BEGIN\n1,2147483647\n1,4444444444444443\n8,2147483647\nE_RAVEN,2147483647\n"
                   "E_HTANK,2147483647\nSET_STORAGE_END\n"
                   "TANKS=2147483647\nRAVENS=2147483647\n"
                   "RAVEN_BEGIN\n8,2147483647\n1,2147483647\nRAVEN_END\n"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // 2147483647 units of 10 missiles are far beyond the int32_t range and stop at its end.
  EXPECT_EQ(Quantity(player->Market(), "M_MISSILE"), INT32_MAX);
  // All the sensors and the pulses went on to the Raven list, as much of each as it holds.
  EXPECT_EQ(Quantity(player->Storage(), "M_SENSOR"), 0);
  EXPECT_EQ(Quantity(player->Storage(), "M_PULSE"), 0);
  EXPECT_EQ(Quantity(player->Ravens(), "M_SENSOR"), INT32_MAX);
  EXPECT_EQ(Quantity(player->Ravens(), "M_PULSE"), INT32_MAX);
  EXPECT_EQ(player->GetTanks(), INT32_MAX);
  EXPECT_EQ(player->GetRavens(), INT32_MAX);
  // Saved and loaded again, the stocks come back the same.
  ASSERT_TRUE(player->SavePlayer("huge.sav", "huge"));
  // A new player makes sure that the values checked next come from the saved file and not from the
  // earlier load.
  player = std::make_unique<Player>();
  ASSERT_TRUE(Load("huge2.sav", testsupport::ReadFile("huge.sav")));
  EXPECT_EQ(Quantity(player->Market(), "M_MISSILE"), INT32_MAX);
  EXPECT_EQ(Quantity(player->Ravens(), "M_PULSE"), INT32_MAX);
  EXPECT_EQ(player->GetTanks(), INT32_MAX);
}

// Stock and money from files and scripts never wrap.
TEST_F(PlayerScript, StockAndMoneyStopAtTheInt32Limits) {
  // Two units of 2000000000 pulses make 4000000000, more than INT32_MAX, so the stock must stop at
  // 2147483647.
  std::string table = FormatModulesHeader() + FormatModulesRow(Row(1, "Pulse", "M_PULSE", 'E', 2000000000, 100)) +
                      FormatModulesRow(Row(2, "Raven", "E_RAVEN", 'V', 1, 500));
  testsupport::WriteFile("Modules.dat", table + FormatModulesEnd() + "\r\n");
  ASSERT_TRUE(Load("stock.inv", "SET_STORAGE_BEGIN\n1,2\nSET_STORAGE_END\n"));
  EXPECT_EQ(Quantity(player->Storage(), "M_PULSE"), INT32_MAX);

  struct Case {
    const char* script;
    int32_t money;
  };
  const Case cases[] = {
      {"SET_MONEY=2147483647\nCHANGE_MONEY=1\n", INT32_MAX},
      {"SET_MONEY=-2147483647\nCHANGE_MONEY=-2147483647\n", INT32_MIN},
      {"SET_MONEY=100\nCHANGE_MONEY=-30\n", 70},
      // No Raven stored: one is bought for its price of 500.
      {"SET_MONEY=-2147483600\nSET_STORAGE_BEGIN\nSET_STORAGE_END\nRAVENS=1\n", INT32_MIN},
      {"SET_MONEY=600\nSET_STORAGE_BEGIN\nSET_STORAGE_END\nRAVENS=1\n", 100},
  };
  // One player runs all the scripts, but each starts with SET_MONEY, so no result depends on the
  // money left before. For the first purchase, -2147483600 less 500 would pass INT32_MIN and stops
  // there; for the second, 600 less 500 leaves 100.
  for (const Case& c : cases) {
    ASSERT_TRUE(Load("money.inv", c.script));
    EXPECT_EQ(player->GetMoney(), c.money) << c.script;
  }
}

TEST_F(PlayerScript, TheSameClanTwiceLogsTheLibraryOnce) {
  const char* game = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(game, nullptr);
  // Only the library for mission 50 is copied, under a lower-case name. That is why mission 51
  // finds none at the end of the test.
  std::filesystem::copy_file(std::filesystem::path(game) / "TERALL50.QPK", "terall50.qpk");
  QPKAPI::Init(10, 1);
  QPKAPI::GetError();  // takes (and clears) an error earlier work left
  player->SetMission(50);
  // The library needs both a mission and a clan, so the mission alone opens nothing.
  EXPECT_EQ(player->GetLibraryHandle(), -1);  // no clan yet
  player->SetClan(Player::CLAN_TERALL);
  const int handle = player->GetLibraryHandle();
  ASSERT_GE(handle, 0);
  player->SetClan(Player::CLAN_TERALL);
  // Setting the same clan again must keep the open library: neither a new handle nor a library
  // error may result.
  EXPECT_EQ(player->GetLibraryHandle(), handle);
  EXPECT_EQ(QPKAPI::GetError(), 0);
  player->SetMission(51);  // no such library
  EXPECT_EQ(player->GetLibraryHandle(), -1);
}

TEST_F(PlayerScript, DefaultStorageOnceBeforeTheFirstSlot) {
  ASSERT_TRUE(Load("slots.inv",
                   "POD_SLOT_BEGIN\nFULL\nMODEL=1\n1,0\nPOD_SLOT_END\nPOD_SLOT_BEGIN\nLOCKED\nMODEL=1\n"
                   "1,0\nPOD_SLOT_END\n"));
  ModuleList& storage = player->Storage();
  // The script has no storage block, so the default stock is filled in before the first slot: 50
  // units of 4 pulses make 200, and the two slots take one each, leaving 198. A second filling
  // before the second slot would give more.
  EXPECT_EQ(Quantity(storage, "M_PULSE"), 50 * 4 - 2);
  // 50 walkers less the one in each of the two slots.
  EXPECT_EQ(Quantity(storage, "E_POD_MK1"), 48);
  EXPECT_EQ(Quantity(storage, "M_MISSILE"), 500);
  // Ten pilots, two of them now in the slots.
  EXPECT_EQ(Pilots(storage), 8);
  ASSERT_NE(player->Slot(0).GetPilot(), nullptr);
  ASSERT_NE(player->Slot(1).GetPilot(), nullptr);
  // Neither slot names a pilot, so both draw on the ten stored ones and must not share one.
  EXPECT_STRNE(player->Slot(0).GetPilot()->GetName(), player->Slot(1).GetPilot()->GetName());
  EXPECT_TRUE(player->InventoryReplaced());
}

TEST_F(PlayerScript, NinthSlotIsIgnored) {
  std::string text = "SET_STORAGE_BEGIN\nE_POD_MK1,9\nSET_STORAGE_END\n";
  for (int i = 0; i < 8; ++i) text += "POD_SLOT_BEGIN\nLOCKED\nPILOT=P" + std::to_string(i) + ",1,1,1,1,1,1,1,0\nMODEL=1\nPOD_SLOT_END\n";
  text += "POD_SLOT_BEGIN\nFULL\nPILOT=Ninth,1,1,1,1,1,1,1,0\nMODEL=1\nPOD_SLOT_END\n";
  ASSERT_TRUE(Load("nine.inv", text));
  // The ninth block must not overwrite the last slot: its pilot would be Ninth and its state FULL.
  EXPECT_STREQ(player->Slot(7).GetPilot()->GetName(), "P7");
  EXPECT_EQ(player->Slot(7).GetState(), PodInventoryList::STATE_LOCKED);
  EXPECT_NE(Debug().find("Too many player pods in script."), std::string::npos);
  // Nine walkers were stored and eight slots took one each. The ignored block leaves the ninth in
  // storage.
  EXPECT_EQ(Quantity(player->Storage(), "E_POD_MK1"), 1);
}

TEST_F(PlayerScript, SalvageOnlyAfterAWin) {
  // Both scripts put PRIMARY_END_GAME before the salvage lines; its value decides whether those
  // lines count.
  ASSERT_TRUE(Load("lost.cfg", "PRIMARY_END_GAME=0\nSET_SALVAGE_BEGIN\n1,2\nSET_SALVAGE_END\n"
                               "ADD_PILOT_TO_SALVAGE=Bo C.,5,1,1,1,1,1,1,0\n"));
  EXPECT_EQ(player->Salvage().Count(), 0);
  EXPECT_EQ(player->GetPrimaryEndGame(), 0);
  ASSERT_TRUE(Load("won.cfg", "PRIMARY_END_GAME=1\nSET_SALVAGE_BEGIN\n1,2\nSET_SALVAGE_END\n"
                              "ADD_PILOT_TO_SALVAGE=Bo C.,5,1,1,1,1,1,1,0\nADD_PILOT_TO_SALVAGE=Player,1,1,1,1,1,1,1,0\n"));
  EXPECT_EQ(Quantity(player->Salvage(), "M_PULSE"), 8);
  // The pilot named Player is not taken into the salvage, so only Bo C. is counted.
  EXPECT_EQ(Pilots(player->Salvage()), 1);
  EXPECT_EQ(player->GetRank(), 1);  // a win resets the player first
  player->MoveSalvageToStorage();
  EXPECT_EQ(player->Salvage().Count(), 0);
  // Two salvaged units of 4 pulses arrive in storage, and the salvage list is empty afterwards.
  EXPECT_EQ(Quantity(player->Storage(), "M_PULSE"), 8);
}

TEST_F(PlayerScript, SlotCompletion) {
  ASSERT_TRUE(Load("complete.inv",
                   "SET_STORAGE_BEGIN\n1,1\nE_POD_MK1,1\nSET_STORAGE_END\n"
                   "ADD_PILOT_TO_STORAGE=Ann B.,600,30,31,32,33,34,35,0\n"
                   // takes the stored pilot; its walker from the model: none stored, one is made
                   "POD_SLOT_BEGIN\nLOCKED\nMODEL=3\nPOD_SLOT_END\n"
                   // no pilot left: its module and walker go back into storage
                   "POD_SLOT_BEGIN\nFULL\nMODEL=1\n1,0\nPOD_SLOT_END\n"
                   // a bad pilot line locks nothing
                   "POD_SLOT_BEGIN\nMUST_HAVE\nPILOT=PLAYER\nPILOT=Short,1\nMODEL=7\nPOD_SLOT_END\n"
                   "POD_SLOT_BEGIN\nEMPTY\nMODEL=1\nPOD_SLOT_END\n"));
  PodInventoryList& a = player->Slot(0);
  ASSERT_NE(a.GetPilot(), nullptr);
  EXPECT_STREQ(a.GetPilot()->GetName(), "Ann B.");
  ASSERT_NE(a.GetPod(), nullptr);
  EXPECT_STREQ(a.GetPod()->GetEType(), "E_POD_MK3");
  // The storage holds only the first walker model, so the walker made for MODEL=3 is marked
  // unique.
  EXPECT_TRUE(a.GetPod()->IsUnique());
  PodInventoryList& b = player->Slot(1);
  EXPECT_EQ(b.GetPilot(), nullptr);
  EXPECT_EQ(b.GetPod(), nullptr);
  EXPECT_EQ(b.Count(), 0);
  // The block said FULL, but a slot that could not be given a pilot ends as EMPTY.
  EXPECT_EQ(b.GetState(), PodInventoryList::STATE_EMPTY);
  // All 4 pulses are back, including the one this slot had taken.
  EXPECT_EQ(Quantity(player->Storage(), "M_PULSE"), 4);
  // Also shows that the fourth slot, marked EMPTY, took no walker although its MODEL=1 matches the
  // one in storage.
  EXPECT_EQ(Quantity(player->Storage(), "E_POD_MK1"), 1);
  PodInventoryList& c = player->Slot(2);
  // PILOT=PLAYER fails because this script has no PLAYERPILOT line, and the line for Short lacks
  // fields. Both are logged below.
  EXPECT_EQ(c.GetPilot(), nullptr);
  EXPECT_FALSE(c.IsPilotLocked());
  EXPECT_EQ(c.GetPod(), nullptr);  // no "E_POD_MK7" row
  EXPECT_EQ(player->Slot(3).GetPod(), nullptr);
  const std::string debug = Debug();
  EXPECT_NE(debug.find("PILOT=PLAYER"), std::string::npos) << debug;
  EXPECT_NE(debug.find("PILOT=Short,1"), std::string::npos) << debug;
}

TEST_F(PlayerScript, ResultFileCompleteness) {
  const std::string body = "PRIMARY_END_GAME=1\r\nSECONDARY_END_GAME=3\r\n";
  struct Case {
    std::string text;
    bool complete;
  } const cases[] = {
      {body + "END_GAMESOUT.CFG\r\n", true},
      {body + "END_GAMESOUT.CFG\n", true},
      {"END_GAMESOUT.CFG\n", true},
      {body + "END_GAMESOUT.CFG", false},
      {body + "END_GAMESOUT.CF\r\n", false},
      {body, false},
  };
  for (const Case& c : cases) {
    // The file's name differs in case from the one asked for, and it must still be found.
    testsupport::WriteFile("GamesOut.cfg", c.text);
    const uint64_t before = clock.sleeps();
    EXPECT_EQ(player->LoadScript("GAMESOUT.CFG"), c.complete) << c.text;
    // A complete file is accepted without waiting. An incomplete one is tried ten times with a
    // sleep for each try, all on the fake clock, so the test does not really wait.
    EXPECT_EQ(clock.sleeps() - before, c.complete ? 0u : 10u) << c.text;
  }
  // Every cut of the shortest complete text is incomplete.
  const std::string marker = "END_GAMESOUT.CFG\n";
  // The marker has 17 characters, so the cuts run from 0 to 16. The longest has the whole marker
  // text and lacks only the line end, and it must still count as incomplete.
  for (size_t n = 0; n < marker.size(); ++n) {
    testsupport::WriteFile("GamesOut.cfg", marker.substr(0, n));
    EXPECT_FALSE(player->LoadScript("gamesout.cfg")) << n;
  }
  // Ten tries 2000 ms apart, then false.
  const uint64_t start = clock.NowMs();
  testsupport::WriteFile("GamesOut.cfg", body);
  EXPECT_FALSE(player->LoadScript("GAMESOUT.CFG"));
  // Ten sleeps of 2000 ms make 20000.
  EXPECT_EQ(clock.NowMs() - start, 20000u);
  // Under another name the cut file is read once, as far as it goes.
  const uint64_t sleeps = clock.sleeps();
  // The wait for the end marker depends on the name exactly as passed, apart from case. With a
  // folder in front, the same unfinished file loads at once.
  EXPECT_TRUE(player->LoadScript(".\\gamesout.cfg"));
  EXPECT_EQ(clock.sleeps(), sleeps);
  EXPECT_EQ(player->GetSecondaryEndGame(), 3u);
}

// Covers the ways a slot can be filled: the first names the player's own pilot and has both SET
// and USER items, the second has no pilot line and gets Ann B. from storage, and the third is
// empty. The tanks and Ravens come out of the stored vehicles.
const char kGolden[] =
    "PLAYERPILOT=Player,0,55,55,55,55,55,55,0\n"
    "SCRIPTFILE=terall50.vkx\nEVENTSFILE=terallbr50.txt\nCAN_SHOP=YES\nSET_MONEY=5000\n"
    "SET_STORAGE_BEGIN\n1,5\n2,5\nE_POD_MK1,3\nE_RAVEN,4\nE_HTANK,2\nSET_STORAGE_END\n"
    "ADD_PILOT_TO_STORAGE=Ann B.,600,30,31,32,33,34,35,0\n"
    "POD_SLOT_BEGIN\nLOCKED\nPILOT=PLAYER\nUNIQUE=1\nMODEL=3\nSET\nM_PULSE,1\nUSER\n2,0\nPOD_SLOT_END\n"
    "POD_SLOT_BEGIN\nFULL\nMODEL=1\n1,0\nPOD_SLOT_END\n"
    "POD_SLOT_BEGIN\nEMPTY\nPOD_SLOT_END\n"
    "TANKS=1\nRAVENS=2\n";

// What the mission program gets for the script above. Item IDs are written as kind strings, so 2,0
// becomes M_MISSILE,0; PILOT=PLAYER is written out with its stats; the empty third slot is left
// out; and lines end in CR LF.
const char kGoldenStart[] =
    "POD_SLOT_BEGIN\r\nPILOT=Player,0,55,55,55,55,55,55,0\r\nUNIQUE=1\r\nMODEL=3\r\nM_PULSE,1\r\nM_MISSILE,0\r\n"
    "POD_SLOT_END\r\n"
    "POD_SLOT_BEGIN\r\nPILOT=Ann B.,600,30,31,32,33,34,35,0\r\nUNIQUE=0\r\nMODEL=1\r\nM_PULSE,0\r\nPOD_SLOT_END\r\n"
    "TANKS=1\r\nRAVEN_BEGIN\r\nRAVEN_END\r\nRAVENS=2\r\n";

TEST_F(PlayerScript, GoldenStartFile) {
  ASSERT_TRUE(Load("golden.inv", kGolden));
  // A result left from an earlier mission must be gone once the start file is written, or it could
  // be read as the result of the new one.
  testsupport::WriteFile("GamesOut.cfg", "old result");
  ASSERT_TRUE(player->WriteMissionConfig());
  EXPECT_EQ(testsupport::ReadFile("terall50.cfg"), kGoldenStart);
  EXPECT_EQ(::access("GamesOut.cfg", F_OK), -1);
  EXPECT_EQ(player->GetPrimaryEndGame(), -1);
  // Only a dot in the last part of the path starts an extension. The one in dir.x does not, so
  // .cfg is added; in a.b.vkx only the part after the last dot is replaced.
  EXPECT_EQ(Player::StartFileName("dir.x/mission"), "dir.x/mission.cfg");
  EXPECT_EQ(Player::StartFileName("a.b.vkx"), "a.b.cfg");

  auto fresh = std::make_unique<Player>();
  EXPECT_FALSE(fresh->WriteMissionConfig());  // no script file, no start file
}

// A save or a clan's inventory is handed from player to player: the mission files it names
// must stay beside the mission program. A refused name is logged like any bad line and leaves
// nothing to launch; the start file of a "../.." name would land two folders up.
TEST_F(PlayerScript, MissionFileNamesArePlainNames) {
  ::mkdir("a", 0755);
  ::mkdir("a/b", 0755);
  for (const char* name : {"../../escaped.vkx", "..\\..\\escaped.vkx", "b/escaped.vkx", "..", "escaped..vkx",
                           "escaped.vkx host H port P", "escaped\t.vkx", "escaped\x01.vkx", "escaped\x7f.vkx"}) {
    SCOPED_TRACE(name);
    player = std::make_unique<Player>();
    // Start file and debug file go into this folder. From a/b, the name ../../escaped.vkx would
    // lead back to the working directory, which is why escaped.cfg is looked for there and in a.
    player->SetGamePath("a/b");
    const std::string script = std::string("SCRIPTFILE=") + name + "\r\nEVENTSFILE=" + name + "\r\n";
    // A refused name does not fail the load; the rest of the script still counts.
    ASSERT_TRUE(Load("escape.sav", "SET_MONEY=5000\r\n" + script));
    EXPECT_EQ(player->GetScriptFile(), nullptr);
    EXPECT_EQ(player->GetEventsFile(), nullptr);
    EXPECT_FALSE(player->WriteMissionConfig());
    EXPECT_FALSE(std::filesystem::exists("escaped.cfg"));
    EXPECT_FALSE(std::filesystem::exists("a/escaped.cfg"));
    EXPECT_FALSE(std::filesystem::exists("a/b/b/escaped.cfg"));
    const std::string debug = testsupport::ReadFile("a/b/PlayerDbg.txt");  // beside the mission program
    EXPECT_NE(debug.find("Bad file name in script. - SCRIPTFILE=" + std::string(name)), std::string::npos);
    EXPECT_NE(debug.find("Bad file name in script. - EVENTSFILE=" + std::string(name)), std::string::npos);
    // Removed so that the next name is checked against its own log lines only.
    std::remove("a/b/PlayerDbg.txt");
  }
  // A plain name, also one of other letters, is taken and the start file written beside the
  // mission program.
  player = std::make_unique<Player>();
  player->SetGamePath("a/b");
  // The two bytes \xc3\xa9 are one accented letter in UTF-8. The '-' after them also ends the hex
  // escape, which would otherwise take in any hex digits that follow.
  ASSERT_TRUE(Load("plain.sav", "SCRIPTFILE=m\xc3\xa9-1_a.vkx\r\nEVENTSFILE=brief.txt\r\n"));
  EXPECT_STREQ(player->GetScriptFile(), "m\xc3\xa9-1_a.vkx");
  EXPECT_STREQ(player->GetEventsFile(), "brief.txt");
  EXPECT_TRUE(player->WriteMissionConfig());
  EXPECT_TRUE(std::filesystem::exists("a/b/m\xc3\xa9-1_a.cfg"));
}

TEST_F(PlayerScript, SaveLoadSaveRoundTrips) {
  ASSERT_TRUE(Load("golden.inv", kGolden));
  ASSERT_TRUE(player->SavePlayer("first.sav", "Vera - Mission 1"));
  player = std::make_unique<Player>();
  // The save is loaded under a second name, since Load writes its text to a file first and would
  // otherwise overwrite the save.
  ASSERT_TRUE(Load("first2.sav", testsupport::ReadFile("first.sav")));
  ASSERT_TRUE(player->SavePlayer("second.sav", "Vera - Mission 1"));
  // Keeps the player loaded from the first save for comparison with the one loaded from the
  // second.
  auto loaded1 = std::move(player);
  player = std::make_unique<Player>();
  ASSERT_TRUE(Load("second2.sav", testsupport::ReadFile("second.sav")));
  ASSERT_TRUE(player->SavePlayer("third.sav", "Vera - Mission 1"));
  const std::string second = testsupport::ReadFile("second.sav");
  // The comparison is between the saves written by two loaded players. From there on, loading and
  // saving must not change a byte.
  EXPECT_EQ(second, testsupport::ReadFile("third.sav"));
  EXPECT_NE(second.find("\r\n"), std::string::npos);
  // The first and last places found are the same, so the player's pilot is not written for two
  // slots.
  EXPECT_EQ(second.find("PILOT=PLAYER"), second.rfind("PILOT=PLAYER"));

  EXPECT_EQ(player->GetMoney(), 5000);
  EXPECT_EQ(player->GetMoney(), loaded1->GetMoney());
  // The counts are asserted first, because the loop reads b at positions taken from a. A failed
  // assertion leaves only this lambda, and the test goes on with the next list.
  auto same = [](ModuleList& a, ModuleList& b) {
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
      EXPECT_STREQ(a.GetAt(i)->GetName(), b.GetAt(i)->GetName());
      EXPECT_EQ(a.GetAt(i)->GetQuantity(), b.GetAt(i)->GetQuantity());
    }
  };
  same(player->Storage(), loaded1->Storage());
  same(player->Ravens(), loaded1->Ravens());
  same(player->HoverTanks(), loaded1->HoverTanks());
  for (int s = 0; s < Player::SLOT_COUNT; ++s) {
    same(player->Slot(s), loaded1->Slot(s));
    EXPECT_EQ(player->Slot(s).GetState(), loaded1->Slot(s).GetState());
    EXPECT_EQ(player->Slot(s).GetPod() != nullptr, loaded1->Slot(s).GetPod() != nullptr);
  }
  EXPECT_STREQ(player->Slot(1).GetPilot()->GetName(), "Ann B.");
  EXPECT_EQ(player->GetRavens(), 2);
  EXPECT_EQ(player->GetTanks(), 1);
}

TEST_F(PlayerScript, FailedSaveKeepsTheOldOne) {
  ASSERT_TRUE(Load("golden.inv", kGolden));
  ::mkdir("ro", 0755);
  testsupport::WriteFile("ro/game.sav", "FDESCNAME=old\r\n");
  // File permissions do not stop root, so in that case a directory takes the name of the temporary
  // file, and writing it fails.
  if (::geteuid() == 0) {
    ::mkdir("ro/game.sav.tmp", 0755);  // root writes into read-only folders: block the temporary file
  } else {
    ::chmod("ro", 0555);
  }
  EXPECT_FALSE(player->SavePlayer("ro/game.sav", "new"));
  ::chmod("ro", 0755);
  // The old save is compared in full: a failed save may not shorten or replace it.
  EXPECT_EQ(testsupport::ReadFile("ro/game.sav"), "FDESCNAME=old\r\n");
  EXPECT_NE(Debug().find("ro/game.sav"), std::string::npos);
}

TEST_F(PlayerScript, SavedGamesStayAligned) {
  testsupport::WriteFile("save0.sav", "FDESCNAME=Vera - Mission 1\r\nNAME=Vera\r\n");
  testsupport::WriteFile("save1.sav", "FDESCNAME=Lf only\nNAME=x\n");
  // One save uses CR LF and this one LF; neither line end may become part of the description.
  testsupport::WriteFile("save2.sav", "FDESC");
  ::mkdir("broken.sav", 0755);  // listed, cannot be read
  QPKAPI::Init(10, 1);
  player->ListSavedGames();
  const auto& names = player->SavedGameNames();
  const auto& descriptions = player->SavedGameDescriptions();
  ASSERT_EQ(names.size(), 4u);
  ASSERT_EQ(descriptions.size(), 4u);
  const std::map<std::string, std::string> expected = {
      {"save0.sav", "Vera - Mission 1"}, {"save1.sav", "Lf only"}, {"save2.sav", ""}, {"broken.sav", "broken.sav"}};
  // Names and descriptions are two lists matched by index, and their order is left open. A save
  // cut inside its first key gets an empty description, and one that cannot be read gets its file
  // name, so no entry is dropped and later ones do not shift.
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(descriptions[i], expected.at(names[i])) << names[i];
  // save0 to save2 are in use, so 3 is the first free number.
  EXPECT_EQ(Player::FreeSaveName(), "save3.sav");
}


}  // namespace

namespace {

// The demo clan scripts of the game directory, read through their mission libraries.
TEST(DemoClanScripts, TwoArmedSlotsRavensAndATank) {
  const char* dir = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(dir, nullptr);
  // The working directory belongs to the whole process, so it is kept here and set back at the end
  // for the tests that follow.
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  for (int mission : {50, 51}) {
    QPKAPI::Init(10, 1);
    ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
    auto player = std::make_unique<Player>();
    player->Reset();
    // The clan and the mission number together select the library, and the script is loaded only
    // after it is open.
    player->SetClan(Player::CLAN_TERALL);
    player->SetMission(mission);
    EXPECT_GE(player->GetLibraryHandle(), 0) << mission;
    ASSERT_TRUE(player->LoadScript(("terall" + std::to_string(mission) + ".inv").c_str())) << mission;
    EXPECT_STREQ(player->GetScriptFile(), ("terall" + std::to_string(mission) + ".vkx").c_str());
    EXPECT_TRUE(player->CanShop());
    for (int s = 0; s < 2; ++s) {
      EXPECT_NE(player->Slot(s).GetPilot(), nullptr) << mission << " " << s;
      EXPECT_NE(player->Slot(s).GetPod(), nullptr) << mission << " " << s;
      EXPECT_GE(player->Slot(s).Count(), 2) << mission << " " << s;
    }
    EXPECT_STREQ(player->Slot(0).GetPilot()->GetName(), "Player");
    // Only the first two slots are armed; the third must stay without a walker.
    EXPECT_EQ(player->Slot(2).GetPod(), nullptr);
    EXPECT_GE(player->GetRavens(), 2);
    EXPECT_EQ(player->GetTanks(), 1);
    EXPECT_GT(player->Market().Count(), 0);
    // The player goes before the next round starts the library afresh.
    player.reset();
  }
  QPKAPI::Init(2, 1);
  std::filesystem::current_path(old);
  EXPECT_EQ(::access((std::string(dir) + "/PlayerDbg.txt").c_str(), F_OK), -1) << "the demo scripts log no errors";
}

}  // namespace

/*
 * Checks how pilot names are made: a bag draws line indices without repeats, the line is read from
 * names.txt, an initial is added, and a callback says whether the result is already taken. The
 * draws are compared with a second copy of the generator kept here, so a change in the number
 * sequence fails the tests. Tests that read names.txt run in a temporary directory and must log
 * that directory after writing the file. The last test covers the search that decides whether a
 * name is in use.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "campaign_test_items.h"
#include "pexal/campaign/module_list.h"
#include "pexal/campaign/name_bag.h"
#include "pexal/campaign/pilot_names.h"
#include "pexal/campaign/pod_inventory_list.h"
#include "pexal/campaign/rand.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"

namespace {

// The reference of the generator: state * 214013 + 2531011, bits 16-30.
int Reference(uint32_t& state) {
  // The product is taken in 64 bits and cut back to the low 32, and state is updated in place, so
  // successive calls continue one sequence. The result lies between 0 and 32767.
  state = static_cast<uint32_t>((uint64_t{state} * 214013u + 2531011u) & 0xFFFFFFFFu);
  return static_cast<int>((state >> 16) & 0x7FFF);
}

TEST(NameBag, EveryIndexOnceAPass) {
  NameBag bag(100);
  for (int pass = 0; pass < 3; ++pass) {
    std::set<int> seen;
    for (int i = 0; i < 100; ++i) {
      const int v = bag.Draw();
      ASSERT_GE(v, 0);
      ASSERT_LT(v, 100);
      EXPECT_TRUE(seen.insert(v).second) << "pass " << pass << " draw " << i;
    }
    EXPECT_EQ(bag.GetRemaining(), 100);  // the next draw starts the next pass
  }
}

TEST(NameBag, DrawsFollowTheGeneratorFromTheBagsSize) {
  NameBag bag(100);
  NameBag same(100);
  // The generator starts from the bag's size, so two bags of 100 draw the same sequence.
  uint32_t state = 100;
  std::vector<int> indices(100);
  for (int i = 0; i < 100; ++i) indices[static_cast<size_t>(i)] = i;
  int remaining = 100;
  for (int i = 0; i < 250; ++i) {
    // The expected draw picks one of the indices still left, fills its place with the last one
    // left and parks the drawn index behind them. The refill resets only the count, so the next
    // pass starts from the shuffled order of the previous one. 250 draws cross that refill twice.
    const int k = Reference(state) % remaining;
    const int v = indices[static_cast<size_t>(k)];
    --remaining;
    indices[static_cast<size_t>(k)] = indices[static_cast<size_t>(remaining)];
    indices[static_cast<size_t>(remaining)] = v;
    if (remaining == 0) remaining = 100;
    ASSERT_EQ(bag.Draw(), v) << i;
  }
  // 365 % 100 is 65, and in a fresh bag index 65 still stands at place 65.
  EXPECT_EQ(same.Draw(), 65);  // 100 * 214013 + 2531011 = 23932311, bits 16-30 give 365
  uint32_t s = 7;
  NameBag seven(7);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(seven.NextRandom(), Reference(s));
}

TEST(PilotNames, LineReading) {
  const std::string text = "header\r\nAlpha\r\nBravo\nCharlie";
  struct Case {
    int line;
    const char* name;
  };
  // Line n is file line n + 1; past the end the last line stands.
  const Case cases[] = {{0, "header"}, {1, "Alpha"}, {2, "Bravo"}, {3, "Charlie"}, {4, "Charlie"}, {100, "Charlie"}};
  for (const Case& c : cases) {
    std::string name;
    ASSERT_TRUE(PilotNameLine(text.data(), text.size(), c.line, &name)) << c.line;
    EXPECT_EQ(name, c.name) << c.line;
  }
  std::string name = "unchanged";
  EXPECT_FALSE(PilotNameLine("", 0, 1, &name));
  EXPECT_FALSE(PilotNameLine("\0Alpha\n", 7, 1, &name));  // a zero byte ends the data
  EXPECT_EQ(name, "unchanged");
  // A line longer than 127 characters comes in pieces, each counted as a line.
  const std::string longLine = "h\n" + std::string(127, 'x') + "tail\nNext\n";
  ASSERT_TRUE(PilotNameLine(longLine.data(), longLine.size(), 1, &name));
  EXPECT_EQ(name, std::string(127, 'x'));
  ASSERT_TRUE(PilotNameLine(longLine.data(), longLine.size(), 2, &name));
  EXPECT_EQ(name, "tail");
  ASSERT_TRUE(PilotNameLine(longLine.data(), longLine.size(), 3, &name));
  EXPECT_EQ(name, "Next");
}

// Works in a fresh directory that holds the names file, logged like the game directory.
class PilotNameFiles : public ::testing::Test {
 protected:
  void SetUp() override { QPKAPI::Init(2, 1); }
  void TearDown() override { QPKAPI::Init(2, 1); }
  // The names file in the current directory, logged afresh the way the front end logs its own.
  static void UseNames(const std::string& text) {
    testsupport::WriteFile("names.txt", text);
    QPKAPI::Init(2, 1);
    ASSERT_GE(QPKAPI::LogCurrentDir(), 0);
  }
  // Each line carries its own number, so a generated name tells which line it was read from.
  static std::string Numbered(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "Line" + std::to_string(i) + "\r\n";
    return text;
  }
  testsupport::TempDir dir_{true};
};

TEST_F(PilotNameFiles, TheFirstNamesOfARunArePinned) {
  // A fresh process: the bag starts at 100 and Rand at 1, so the first draw is index 65 (file
  // line 67) with the initial 'Q' (41 mod 25 = 16).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style runs the statement in a newly started process, so Rand is still at its
  // first value whatever other tests have drawn. The exit code carries the result back.
  EXPECT_EXIT(
      {
        UseNames(Numbered(101));
        NameBag bag(100);
        std::string reason;
        const std::string name = MakePilotName(bag, [](const std::string&) { return false; }, &reason);
        std::exit(name == "Line67 Q." && reason.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::exit(Rand() == 41 && Rand() == 18467 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(PilotNameFiles, DrawsAgainWhileTheNameIsTaken) {
  UseNames(Numbered(101));
  NameBag bag(100);
  std::vector<std::string> asked;
  std::string reason;
  // The first two names are reported as taken and the third as free, so three are asked about and
  // the third is returned.
  const std::string name = MakePilotName(
      bag, [&](const std::string& n) { asked.push_back(n); return asked.size() < 3; }, &reason);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(name, asked[2]);
  EXPECT_TRUE(reason.empty());
  for (const std::string& n : asked) {
    // A name looks like Line2 A., so the blank is third from the end, the initial second and the
    // period last. Initials run from A to Y, 25 letters.
    ASSERT_GE(n.size(), 4u);
    EXPECT_EQ(n.substr(0, 4), "Line");
    EXPECT_EQ(n[n.size() - 3], ' ');
    EXPECT_GE(n[n.size() - 2], 'A');
    EXPECT_LE(n[n.size() - 2], 'Y');
    EXPECT_EQ(n.back(), '.');
    EXPECT_NE(n, "Line1 " + n.substr(n.size() - 2));  // line 1 is never used
  }
}

TEST_F(PilotNameFiles, AShortFileGivesItsLastLine) {
  UseNames("first\nonly\n");
  NameBag bag(100);
  std::string reason;
  const std::string name = MakePilotName(bag, [](const std::string&) { return false; }, &reason);
  // The five characters of "only " plus an initial and a period make 7.
  ASSERT_GE(name.size(), 7u);
  EXPECT_EQ(name.substr(0, 5), "only ");
}

TEST_F(PilotNameFiles, GivesUpWhenEveryNameIsTaken) {
  UseNames(Numbered(101));
  NameBag bag(100);
  int asked = 0;
  std::string reason;
  const std::string name = MakePilotName(bag, [&](const std::string&) { ++asked; return true; }, &reason);
  EXPECT_EQ(name, "");
  EXPECT_EQ(asked, kPilotNameTries);
  // 100 names with 25 initials make 2500 combinations, the number the reason has to mention.
  EXPECT_NE(reason.find("2500"), std::string::npos) << reason;
}

TEST_F(PilotNameFiles, GivesUpWithoutANamesFile) {
  NameBag bag(100);
  std::string reason;
  EXPECT_EQ(MakePilotName(bag, [](const std::string&) { return false; }, &reason), "");
  EXPECT_NE(reason.find("names.txt"), std::string::npos) << reason;
  // An empty file is a different failure from a missing one and gives its own reason.
  UseNames("");
  EXPECT_EQ(MakePilotName(bag, [](const std::string&) { return false; }, &reason), "");
  EXPECT_NE(reason.find("no names"), std::string::npos) << reason;
}

TEST(PilotNames, TakenByTheMarketTheStorageAndSlotsTwoToEight) {
  ModuleList market, storage;
  PodInventoryList slots[8];
  const PodInventoryList* const slotPointers[8] = {&slots[0], &slots[1], &slots[2], &slots[3],
                                                   &slots[4], &slots[5], &slots[6], &slots[7]};
  auto inMarket = campaigntest::MakePilot("Vorek A.");
  auto inStorage = campaigntest::MakePilot("Lomis B.");
  // A module whose name has the form of a pilot name: it must not make that name taken.
  auto module = campaigntest::MakeModule(1, 1, 2, "Pulse B.");
  market.Add(inMarket.get());
  storage.Add(inStorage.get());
  storage.Add(module.get());
  // The first slot is left out of the search, so Player stays free, while Dalen C. in the eighth
  // counts. A released pilot passes to its slot; the items given to the lists by get() stay with
  // the test.
  slots[0].SetPilot(campaigntest::MakePilot("Player").release());
  slots[7].SetPilot(campaigntest::MakePilot("Dalen C.").release());
  struct Case {
    const char* name;
    bool taken;
  };
  const Case cases[] = {{"Vorek A.", true}, {"Lomis B.", true}, {"Dalen C.", true},
                        {"Player", false},  {"Pulse B.", false}, {"vorek a.", false}};
  for (const Case& c : cases) EXPECT_EQ(IsPilotNameTaken(c.name, market, storage, slotPointers), c.taken) << c.name;
}

}  // namespace

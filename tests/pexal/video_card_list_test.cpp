// vidcards.dat through the archive library: blocks, truth values, paired slots, blocks that
// start from the card before, the end card, long lines and a last line without a line feed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pexal/video_card_list.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"

namespace {

class VidCards : public ::testing::Test {
 protected:
  testsupport::TempDir dir{true};
  void TearDown() override { QPKAPI::Init(2, 1); }
  VideoCardList Load(const std::string& text) {
    testsupport::WriteFile("vidcards.dat", text);
    QPKAPI::Init(4, 4);
    EXPECT_GE(QPKAPI::LogCurrentDir(), 0);
    VideoCardList cards;
    cards.Load();
    return cards;
  }
  static std::vector<std::string> Names(VideoCardList& cards) {
    std::vector<std::string> names;
    for (VideoCard c = cards.First(); c.name != "END"; c = cards.Next()) names.push_back(c.name);
    return names;
  }
};

TEST_F(VidCards, KeysSetTheirSlotsAndThePairedOnes) {
  struct Case {
    const char* line;
    int slot;
    bool disabled;  // which array
    bool value;
    int paired;  // -1: none
    bool pairedValue;
  } cases[] = {
      {"DEFAULT_HIRESTEXTURES FALSE", kOptHiresTextures, false, false, kOptLoresTextures, true},
      {"DEFAULT_HIRESTEXTURES=1", kOptHiresTextures, false, true, kOptLoresTextures, false},
      {"DISABLE_HIRESTEXTURES TRUE", kOptHiresTextures, true, true, kOptLoresTextures, true},
      {"DEFAULT_8BITTEXTURES true", kOpt8BitTextures, false, true, kOpt16BitTextures, false},
      {"DISABLE_8BITTEXTURES true", kOpt8BitTextures, true, true, kOpt16BitTextures, true},
      {"DEFAULT_AUTOHEAD = TRUE", kOptAutoHead, false, true, -1, false},
      {"DISABLE_AUTOHEAD 1", kOptAutoHead, true, true, -1, false},
      {"DEFAULT_FOG yes", kOptFog, false, false, -1, false},
      {"DISABLE_FOG True", kOptFog, true, true, -1, false},
      {"DEFAULT_DYNAMICLIGHTING 1", kOptDynamicLighting, false, true, -1, false},
      {"DISABLE_DYNAMICLIGHTING 1", kOptDynamicLighting, true, true, -1, false},
      {"DEFAULT_SKYDOME 1", kOptSkyDome, false, true, -1, false},
      {"DISABLE_SKYDOME 1", kOptSkyDome, true, true, -1, false},
      {"DEFAULT_FILTER 1", kOptFilter, false, true, -1, false},
      {"DISABLE_FILTER 1", kOptFilter, true, true, -1, false},
      {"DISABLE_FILTER", kOptFilter, true, false, -1, false},  // an empty value is false
  };
  for (const Case& c : cases) {
    VideoCardList cards = Load(std::string("NEW_CARD\nNAME Card\n") + c.line + "\nEND_CARD\n");
    ASSERT_EQ(cards.Cards().size(), 1u) << c.line;
    const VideoCard card = cards.First();
    const VideoCard plain;
    for (int slot = 0; slot < kCardOptionCount; ++slot) {
      const bool* values = c.disabled ? card.disabled : card.defaults;
      const bool* before = c.disabled ? plain.disabled : plain.defaults;
      const bool expected = slot == c.slot ? c.value : slot == c.paired ? c.pairedValue : before[slot];
      EXPECT_EQ(values[slot], expected) << c.line << " slot " << slot;
    }
  }
}

TEST_F(VidCards, CardsInFileOrderWithTheirNamesAndNumbers) {
  VideoCardList cards = Load(
      "; a comment\n"
      "NEW_CARD\r\nNAME=3Dfx Reference Card\r\nENUM 4\r\nDISABLE_FOG TRUE\r\nEND_CARD\r\n"
      "name lower case is no key\n"
      "NAME Second\nENUM 12abc\nEND_CARD\n"  // no NEW_CARD: starts from the card before
      "NEW_CARD\nNAME Second\nENUM word\nEND_CARD\n"
      "NEW_CARD\nNAME never ended\n");
  EXPECT_EQ(Names(cards), (std::vector<std::string>{"3Dfx Reference Card", "Second", "Second"}));
  const VideoCard first = cards.FindCard("3Dfx Reference Card");
  EXPECT_EQ(first.enumValue, 4);
  EXPECT_TRUE(first.disabled[kOptFog]);
  EXPECT_TRUE(first.defaults[kOptGlow] && first.defaults[kOptDetailMap]);
  const VideoCard second = cards.FindCard("Second");  // the first of two
  EXPECT_EQ(second.enumValue, 12);
  EXPECT_TRUE(second.disabled[kOptFog]);
  EXPECT_EQ(cards.Cards()[2].enumValue, 0);
  EXPECT_FALSE(cards.Cards()[2].disabled[kOptFog]);
  const VideoCard none = cards.FindCard("second");
  EXPECT_EQ(none.name, "END");
  EXPECT_EQ(none.enumValue, 0);
}

TEST_F(VidCards, EdgesOfTheFile) {
  // A card named END ends the listing; the list still holds what follows it.
  VideoCardList end = Load("NAME A\nEND_CARD\nNAME END\nEND_CARD\nNAME B\nEND_CARD\n");
  EXPECT_EQ(Names(end), std::vector<std::string>{"A"});
  EXPECT_EQ(end.Cards().size(), 3u);
  // A last END_CARD without a line feed is read and its card kept.
  VideoCardList last = Load("NEW_CARD\nNAME Last\nEND_CARD");
  EXPECT_EQ(Names(last), std::vector<std::string>{"Last"});
  // The rest of a line over 255 characters is skipped: it never becomes a line of its own.
  VideoCardList longLine = Load("NEW_CARD\nNAME " + std::string(250, 'n') + "END_CARD\nEND_CARD\n");
  ASSERT_EQ(longLine.Cards().size(), 1u);
  EXPECT_EQ(longLine.Cards()[0].name, std::string(250, 'n'));
  // No file, an empty file: no cards, and First gives the end card.
  VideoCardList empty = Load("");
  EXPECT_EQ(empty.First().name, "END");
  EXPECT_EQ(empty.Next().name, "END");
  std::remove("vidcards.dat");
  QPKAPI::Init(4, 4);
  QPKAPI::LogCurrentDir();  // an empty directory logs nothing
  VideoCardList missing;
  missing.Load();
  EXPECT_TRUE(missing.Cards().empty());
  EXPECT_EQ(missing.FindCard("A").name, "END");
}

}  // namespace

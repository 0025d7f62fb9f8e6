// The video card database, vidcards.dat: the known 3D cards, each with the default state of the
// graphics options and the options it cannot use. Read through the archive library, so the file
// may lie in an archive or a logged directory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The option slots of a card, in file order.
enum CardOption : int {
  kOptHiresTextures = 0,
  kOptLoresTextures = 1,
  kOpt8BitTextures = 2,
  kOpt16BitTextures = 3,
  kOptAutoHead = 4,
  kOptFog = 5,
  kOptDynamicLighting = 6,
  kOptSkyDome = 7,
  kOptFilter = 8,
  kOptGlow = 9,
  kOptDetailMap = 10,
  kCardOptionCount = 11,
};

struct VideoCard {
  VideoCard();
  std::string name;
  int32_t enumValue = -1;  // written as ChipSet
  bool defaults[kCardOptionCount];
  bool disabled[kCardOptionCount];
};

class VideoCardList {
 public:
  // Appends the cards of vidcards.dat; a missing file adds none.
  void Load(const char* fileName = "vidcards.dat");
  // The first card, or the end card on an empty list.
  VideoCard First();
  // The next card, or the end card (name "END", enumValue 0) past the last.
  VideoCard Next();
  // The first card with exactly this name, else the end card.
  VideoCard FindCard(const std::string& name) const;
  VideoCard FindCard(const char* name) const { return FindCard(std::string(name ? name : "")); }
  static VideoCard EndCard();

  const std::vector<VideoCard>& Cards() const { return m_cards; }

 private:
  std::vector<VideoCard> m_cards;
  size_t m_cursor = 0;
};

/*
 * Reads a key/value text file into a list of cards and hands them out in order or by name. Load
 * fills one work card line by line and appends a copy of it at END_CARD. First sets the cursor
 * back to the start and Next moves it on. Cards are returned by value, and a miss gives the end
 * card.
 */
#include "pexal/video_card_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "pexal/game_config.h"
#include "pexal/line_reader.h"
#include "pexal/text_helpers.h"

namespace {

// A DEFAULT or DISABLE key, the slot it sets and the paired slot it also sets (-1 for none).
struct FlagKey {
  const char* key;
  bool disable;
  int slot;
  int paired;
};
// In the order they are matched.
constexpr FlagKey kFlagKeys[] = {
    {"DEFAULT_HIRESTEXTURES", false, kOptHiresTextures, kOptLoresTextures},
    {"DISABLE_HIRESTEXTURES", true, kOptHiresTextures, kOptLoresTextures},
    {"DEFAULT_8BITTEXTURES", false, kOpt8BitTextures, kOpt16BitTextures},
    {"DISABLE_8BITTEXTURES", true, kOpt8BitTextures, kOpt16BitTextures},
    {"DEFAULT_AUTOHEAD", false, kOptAutoHead, -1},
    {"DISABLE_AUTOHEAD", true, kOptAutoHead, -1},
    {"DEFAULT_FOG", false, kOptFog, -1},
    {"DISABLE_FOG", true, kOptFog, -1},
    {"DEFAULT_DYNAMICLIGHTING", false, kOptDynamicLighting, -1},
    {"DISABLE_DYNAMICLIGHTING", true, kOptDynamicLighting, -1},
    {"DEFAULT_SKYDOME", false, kOptSkyDome, -1},
    {"DISABLE_SKYDOME", true, kOptSkyDome, -1},
    {"DEFAULT_FILTER", false, kOptFilter, -1},
    {"DISABLE_FILTER", true, kOptFilter, -1},
};

bool Truth(std::string value) {
  // The cast matters because toupper is undefined for negative char values. Text other than TRUE,
  // in any case, or 1 counts as false.
  for (char& c : value) c = char(std::toupper(static_cast<unsigned char>(c)));
  return value == "TRUE" || value == "1";
}

}  // namespace

// The arrays have no initialisers of their own, so they are cleared here. No key in kFlagKeys sets
// the glow and detail map slots, so loaded cards keep these two defaults on.
VideoCard::VideoCard() {
  std::fill(std::begin(defaults), std::end(defaults), false);
  std::fill(std::begin(disabled), std::end(disabled), false);
  defaults[kOptGlow] = true;
  defaults[kOptDetailMap] = true;
}

VideoCard VideoCardList::EndCard() {
  VideoCard end;
  end.name = "END";
  end.enumValue = 0;
  return end;
}

void VideoCardList::Load(const char* fileName) {
  LineReader reader(fileName);
  VideoCard work;
  char line[256];
  bool continuation = false;  // the piece read is the rest of a line over 255 characters
  while (reader.ReadLine(line, sizeof line)) {
    const bool skip = continuation;
    // A piece without '\n' means the line goes on. Only its first piece is parsed; the rest is
    // skipped up to the piece that holds the '\n', so the tail is not taken for a key.
    continuation = std::strchr(line, '\n') == nullptr;
    if (skip) continue;
    const KeyValue kv = SplitKeyValue(line);
    if (kv.key == "NEW_CARD") {
      // Drops all values of the previous card. END_CARD does not do this, so the work card keeps
      // its values until the next NEW_CARD.
      work = VideoCard();
    } else if (kv.key == "NAME") {
      work.name = kv.value;
    } else if (kv.key == "ENUM") {
      work.enumValue = LeadingInteger(kv.value.c_str());
    } else if (kv.key == "END_CARD") {
      m_cards.push_back(work);
    } else {
      for (const FlagKey& k : kFlagKeys) {
        if (kv.key != k.key) continue;
        const bool on = Truth(kv.value);
        // DEFAULT_HIRESTEXTURES=TRUE sets defaults[0] to true and defaults[1] to false;
        // DISABLE_HIRESTEXTURES=TRUE sets both disabled[0] and disabled[1] to true.
        bool* slots = k.disable ? work.disabled : work.defaults;
        slots[k.slot] = on;
        // The paired box is the opposite default, and is disabled together.
        if (k.paired >= 0) slots[k.paired] = k.disable ? on : !on;
        break;
      }
    }
  }
}

VideoCard VideoCardList::First() {
  m_cursor = 0;
  return m_cards.empty() ? EndCard() : m_cards[0];
}

VideoCard VideoCardList::Next() {
  // The cursor stops at the list size, so further calls keep giving the end card. With two cards,
  // First gives card 0, then Next gives card 1, END, END.
  if (m_cursor < m_cards.size()) ++m_cursor;
  return m_cursor < m_cards.size() ? m_cards[m_cursor] : EndCard();
}

VideoCard VideoCardList::FindCard(const std::string& name) const {
  for (const VideoCard& card : m_cards)
    if (card.name == name) return card;
  return EndCard();
}

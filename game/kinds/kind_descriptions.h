// Descriptions of the orderable and named kinds: display text, the game values that give
// cost, count per delivery and weight, and the artifact and weapon flags.
#pragma once
#include <cstdint>

#include "game/config/game_values.h"
#include "inc/kinds/kind_names.h"

using GameValueField = int GameValues::*;

struct KindDescription {
  int32_t kind;
  const char* text;        // contains "*" when the kind cannot be ordered
  GameValueField cost;     // null when the kind names no value
  GameValueField count;
  GameValueField weight;
  uint8_t artifact;
  uint8_t weapon;
};

constexpr int kKindDescriptionCount = 94;
extern const KindDescription KindDescriptions[kKindDescriptionCount];

// The name shown to players: the description's text when the kind has one, else a fixed
// display name for a few kinds, else the enumeration name.
const char* KindName(int32_t kind);

// The entry of a kind, or null.
const KindDescription* FindKindDescription(int32_t kind);

// The kind whose display text matches, ignoring letter case and every character that is not
// a letter, a digit or "_"; -1 when none does. Where two entries share a text, the earlier
// entry of the table wins.
int32_t FindKindDescriptionByName(const char* text);

// True when the kind has an entry with the weapon flag.
bool IsWeaponModule(int32_t kind);

// One of the 25 kinds of random walker loadouts.
int32_t RandomModuleKind();

// The marker effect at a delivery's drop point.
int32_t DropMarkerKind(int32_t kind);

// The value a description field names (0 for none).
inline int GameValueOf(GameValueField field) { return field ? Values.*field : 0; }

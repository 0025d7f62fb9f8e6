/*
 * Describes game kinds in one fixed table and answers lookups on it by kind number or by display
 * text. Both lookups go through TheIndexes, which sorts pointers to the rows on the first call and
 * is only read after that. IsWeaponModule and KindName build on the lookup by kind; KindName falls
 * back to a second table and then to KindToName. RandomModuleKind and DropMarkerKind do not use
 * the descriptions: one draws from its own list, the other depends on the order of the kind
 * numbers.
 */
#include "game/kinds/kind_descriptions.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "inc/kinds/kind_names.h"
#include "inc/math/random.h"

namespace {
using G = GameValues;
// Marks a value that a kind does not have, which differs from a value of zero. The cost, count and
// weight columns refer to GameValues entries instead of holding numbers, so test for null before
// following one.
constexpr GameValueField kNone = nullptr;
}  // namespace

// kind, text, cost, count, weight, artifact, weapon
const KindDescription KindDescriptions[kKindDescriptionCount] = {
    // towers and specials
    {E_TOWER, "Tower", kNone, kNone, kNone, 0, 0},
    {E_SPIRE1, "Spire1", kNone, kNone, kNone, 0, 0},
    {E_SPIRE2, "Spire2", kNone, kNone, kNone, 0, 0},
    {E_SPIRE3, "Spire3", kNone, kNone, kNone, 0, 0},
    {E_LEECHTOWER, "Leech Tower", kNone, kNone, kNone, 0, 0},
    {E_MEGATOWER, "Mega Tower", kNone, kNone, kNone, 0, 0},
    {E_SHIELDTOWER, "Shielded Tower", kNone, kNone, kNone, 0, 0},
    {E_HANDOFGOD, "HandOfGod", kNone, kNone, kNone, 0, 0},
    {E_SHIELDBARRIER, "ShieldBarrier", kNone, kNone, kNone, 0, 0},
    {E_SHIELDGENERATOR, "ShieldGenerator", kNone, kNone, kNone, 0, 0},
    // units
    {E_HTANK, "HoverTank", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_SPACESHIP, "Spaceship", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_TRANSPORT, "Transport", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_HFREIGHT, "Hover Freighter", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_AFREIGHT, "Air Freighter", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_DROPSHIP, "Dropship", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_RAVEN, "Raven", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_HTANK2, "DualBarrel Hover Tank", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_POD_MK1, "QuarnPod Mk.1", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_POD_MK2, "QuarnPod Mk.2", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_POD_MK3, "QuarnPod MK.3", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_POD_MK4, "QuarnPod Mk.4", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_JAMMER, "Radar Jammer", &G::C_HTANK, kNone, kNone, 0, 0},
    {E_BASED, "Pulse Laser Turret", &G::C_BASED, kNone, kNone, 0, 0},
    {E_MONOD, "Mass Driver Turret", &G::C_MONOD, kNone, kNone, 0, 0},
    {E_DUALD, "Dual Gauss Turret", &G::C_DUALD, kNone, kNone, 0, 0},
    {E_AIRD, "Air Defense Turret", &G::C_AIRD, kNone, kNone, 0, 0},
    // modules
    {M_RAPIDFIRE, "Rapidfire", &G::C_RAPIDFIRE, kNone, kNone, 0, 1},
    {M_LONGSHOT, "Longshot", &G::C_LONGSHOT, kNone, kNone, 0, 1},
    {M_REPAIR, "Repair", &G::C_REPAIR, kNone, kNone, 0, 0},
    {M_STEALTH, "Stealth", &G::C_STEALTH, kNone, &G::W_STEALTH, 0, 0},
    {M_ROCKEYE, "Rockeye", &G::C_ROCKEYE, &G::rockeyes_per, &G::rockeyes_per, 0, 1},
    {M_FLARES, "Flares", &G::C_ROCKEYE, &G::rockeyes_per, &G::rockeyes_per, 0, 1},
    {M_RECON, "Recon", &G::C_RECON, kNone, kNone, 0, 0},
    {M_MINES, "Mines", &G::C_MINES, &G::mines_per, &G::mines_per, 0, 0},
    {M_MORTAR, "Mortars", &G::C_MORTAR, &G::mortars_per, kNone, 0, 1},
    {M_GRENADES, "Grenades", &G::C_GRENADES, &G::grenades_per, &G::grenades_per, 0, 1},
    {M_CLUSTER, "Cluster", &G::C_CLUSTER, &G::clusters_per, &G::clusters_per, 0, 1},
    {M_ROLLERS, "Rollers", &G::C_ROLLERS, &G::rollers_per, &G::rollers_per, 0, 1},
    {M_PULSE, "Pulse Laser", &G::C_PULSE, kNone, kNone, 0, 1},
    {M_TRISHOT, "Tri-shot", &G::C_TRISHOT, kNone, kNone, 0, 1},
    {M_JUMPJET, "Jump Jet", &G::C_JUMPJET, kNone, kNone, 0, 0},
    {M_ROCKETFUEL, "Hoverjet", &G::C_ROCKETFUEL, &G::rocketfuel, kNone, 0, 0},
    {M_SPREADSHOT, "Spreadshot", &G::C_SPREADSHOT, kNone, kNone, 0, 1},
    {M_POINTDEFENSE, "Point Defense Laser*", &G::C_POINTDEFENSE, kNone, kNone, 0, 0},
    {M_MOTIONSENSOR, "Motion Sensor*", &G::C_MOTIONSENSOR, kNone, kNone, 0, 0},
    {M_BOMB, "Charge", &G::C_TURRET, kNone, &G::W_TURRET, 0, 0},
    {M_MASSDRIVER, "Mass Driver", &G::C_MASSDRIVER, kNone, kNone, 0, 1},
    {M_DUMBFIRE, "Dumb-fire Missile", &G::C_DUMBFIRE, kNone, kNone, 0, 1},
    {M_DETONATOR, "Detonator", &G::C_TMINE, kNone, kNone, 0, 0},
    {M_PHAY, "Phalanx", &G::C_PHAY, kNone, kNone, 0, 0},
    {M_SHIELDP, "Shield Piercing", &G::C_SHIELDP, kNone, kNone, 0, 1},
    {M_SDISRUPT, "Shield Disruptor", &G::C_SDISRUPT, kNone, kNone, 0, 1},
    {M_REFLECT, "Reflection", &G::C_REFLECT, kNone, kNone, 0, 1},
    {M_EXPLOSIVE, "Explosive", &G::C_EXPLOSIVE, kNone, kNone, 0, 1},
    {M_PLASMA, "Plasma Cannon", &G::C_PLASMA, kNone, kNone, 0, 1},
    {M_PROTON, "Proton Particle Cannon", &G::C_PROTON, kNone, kNone, 0, 1},
    {M_GAUSS, "Gauss Cannon", &G::C_GAUSS, kNone, &G::W_GAUSS, 0, 1},
    {M_RESERVE, "Reserve Power", &G::C_RESERVE, kNone, kNone, 0, 0},
    {M_MINESWEEP, "Mine Sweep", &G::C_MINESWEEP, kNone, kNone, 0, 0},
    {M_TOWERREPAIR, "Tower Repair", &G::C_TOWERREPAIR, kNone, kNone, 0, 0},
    {M_TOWERHARDEN, "Tower Harden", &G::C_TOWERHARDEN, kNone, kNone, 0, 0},
    {M_DESCRAMBLER, "Descrambler", &G::C_DESCRAMBLER, kNone, kNone, 0, 0},
    {M_LEECH, "Leech Tower", &G::C_LEECH, kNone, &G::W_LEECH, 0, 0},
    {M_AUTOREPAIR, "Automated Repair", &G::C_AUTOREPAIR, kNone, &G::W_AUTOREPAIR, 0, 0},
    {M_MEGATOWER, "Mega-Tower", &G::C_MEGATOWER, kNone, &G::W_MEGATOWER, 0, 0},
    {M_TSHIELD, "Shielded Tower", &G::C_TSHIELD, kNone, kNone, 0, 0},
    {M_ARMOREDHULL, "Armored Hull", &G::C_ARMOREDHULL, kNone, &G::W_ARMOREDHULL, 0, 0},
    {M_BLESSING, "Blessing", &G::C_DRONE, kNone, &G::W_DRONE, 0, 0},
    {M_RETRIBUTION, "Retribution", kNone, kNone, kNone, 0, 0},
    {M_MINEMORTAR, "Mine Mortar", &G::C_MINEMORTAR, &G::mmortars_per, kNone, 0, 1},
    {M_SMARTPHAY, "Smart Phalanx*", &G::C_SMARTPHAY, kNone, kNone, 0, 0},
    {M_TROCKET, "Tracking Rocket", &G::C_TROCKET, &G::trockets_per, kNone, 0, 1},
    {M_RGMISSILE, "Radar Guided Missile*", &G::C_RGMISSILE, kNone, kNone, 0, 1},
    {M_HWCAPACITOR, "Heavy Capacitor", &G::C_HWCAPACITOR, kNone, &G::W_HWCAPACITOR, 0, 0},
    {M_CONTAINER, "TriPlatinum", &G::C_ANDROID, kNone, kNone, 0, 0},
    {M_CMORTAR, "Cluster Mortar", &G::C_CMORTAR, &G::cmortars_per, &G::cmortars_per, 0, 1},
    {M_CLOAK, "Cloak", &G::C_CLOAK, kNone, &G::W_CLOAK, 0, 0},
    {M_AUTOTARGET, "Auto-Target*", &G::C_AUTOTARGET, kNone, &G::W_AUTOTARGET, 0, 0},
    {M_CRATE, "Crate", &G::C_CLOAK, kNone, kNone, 0, 0},
    {M_HSHIELD, "Hardened Shield", &G::C_HSHIELD, kNone, &G::W_HSHIELD, 0, 0},
    {M_MEGACELL, "Mega Cell", &G::C_MEGACELL, kNone, &G::W_MEGACELL, 0, 0},
    {M_INSTANTTOWER, "Instant Tower", &G::C_INSTANTTOWER, kNone, kNone, 0, 0},
    // artifacts
    {M_HYPERSPEED, "Hyper Speed", &G::C_HYPERSPEED, kNone, kNone, 1, 0},
    {M_HYPERJUMP, "Hyper Jump", &G::C_HYPERJUMP, kNone, kNone, 1, 0},
    {M_POWERENHANCE, "Power Enhance", &G::C_POWERENHANCE, kNone, kNone, 1, 0},
    {M_HYPERFIRE, "Hyper Fire", &G::C_HYPERFIRE, kNone, kNone, 1, 0},
    {M_COMBOATTACK, "Combination Attack", &G::C_COMBOATTACK, kNone, kNone, 1, 0},
    {M_HYPERPHAY, "Hyper Phalanx", &G::C_HYPERPHAY, kNone, kNone, 1, 0},
    {M_COMBODEFENSE, "Combination Defense", &G::C_COMBODEFENSE, kNone, kNone, 1, 0},
    {M_ALLMIGHTY, "Hand Of The Allmighty", &G::C_FORCEFIELD, kNone, kNone, 1, 0},
    {M_PHASER, "Phaser", &G::C_PHASER, kNone, kNone, 1, 0},
    {M_WEAPONRESONATOR, "Weapon Resonator", &G::C_WEAPONRESONATOR, kNone, kNone, 1, 0},
    {M_DISPERSER, "Disperser", &G::C_DISPERSER, kNone, kNone, 1, 0},
};

namespace {

// The text with letter case folded and everything but letters, digits and "_" dropped.
std::string NameKey(const char* text) {
  // "Tri-shot", "TRI SHOT" and "trishot" all give "trishot", and "Point Defense Laser*" gives
  // "pointdefenselaser". Different texts can therefore share a key, as "Mega Tower" and
  // "Mega-Tower" do.
  std::string key;
  for (const char* p = text; *p; ++p) {
    // isalnum and tolower are undefined for negative values other than EOF, which a plain char
    // above 127 can become.
    unsigned char c = static_cast<unsigned char>(*p);
    if (std::isalnum(c) || c == '_') key.push_back(static_cast<char>(std::tolower(c)));
  }
  return key;
}

// Two indexes built once on first use: by kind and by name key.
struct Indexes {
  // Both vectors point into the constant table, so the pointers stay valid for the whole run.
  std::vector<const KindDescription*> byKind;
  std::vector<std::pair<std::string, const KindDescription*>> byName;
  Indexes() {
    // Visits kKindDescriptionCount rows. If that count were raised without adding a row, the
    // zero-filled row would have null text, which NameKey would dereference.
    for (const KindDescription& d : KindDescriptions) {
      byKind.push_back(&d);
      byName.emplace_back(NameKey(d.text), &d);
    }
    // This sort is not stable, so each kind needs a single row; with two, it would be open which
    // one a lookup returns.
    std::sort(byKind.begin(), byKind.end(),
              [](const KindDescription* a, const KindDescription* b) { return a->kind < b->kind; });
    // Must be stable: rows with equal keys have to keep their table order so that the lookup
    // returns the earlier one. "Leech Tower" names both E_LEECHTOWER and M_LEECH, and the tower
    // row comes first.
    std::stable_sort(byName.begin(), byName.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
};

// The local static is built during the first call, and the language makes other threads wait until
// it is complete.
const Indexes& TheIndexes() {
  static const Indexes indexes;
  return indexes;
}

// Each kind stands here once; listing one twice would double its share of the draws.
const int32_t kRandomModuleKinds[25] = {
    M_RAPIDFIRE, M_LONGSHOT, M_REPAIR, M_STEALTH, M_ROCKEYE, M_FLARES, M_MINES,
    M_MORTAR, M_GRENADES, M_CLUSTER, M_ROLLERS, M_PULSE, M_MASSDRIVER, M_PHAY,
    M_PLASMA, M_PROTON, M_GAUSS, M_RESERVE, M_MINESWEEP, M_LEECH, M_AUTOREPAIR,
    M_ARMOREDHULL, M_HWCAPACITOR, M_HSHIELD, M_MEGACELL,
};

}  // namespace

// Binary search over the rows sorted by kind; null when the kind has no row, so callers must
// check.
const KindDescription* FindKindDescription(int32_t kind) {
  const auto& v = TheIndexes().byKind;
  auto it = std::lower_bound(v.begin(), v.end(), kind,
                             [](const KindDescription* d, int32_t k) { return d->kind < k; });
  // lower_bound stops at the first row not below the kind, which need not be a match: with rows 10
  // and 20, asking for 15 stops at 20 and gives null. The end test must come first, since end
  // cannot be dereferenced.
  return it != v.end() && (*it)->kind == kind ? *it : nullptr;
}

// Gives the kind whose text has the same key, or -1 for null or unknown text. Where towers and
// modules share a key, the tower wins: "Mega-Tower" gives E_MEGATOWER, not M_MEGATOWER. Only the
// description table is searched, so a fixed display name such as "Powertower" is not found.
int32_t FindKindDescriptionByName(const char* text) {
  if (!text) return -1;
  // The text must be reduced by the same function that built the index, or the binary search would
  // compare unlike keys. Text with no letter, digit or "_" gives an empty key, which no row has.
  const std::string key = NameKey(text);
  const auto& v = TheIndexes().byName;
  auto it = std::lower_bound(v.begin(), v.end(), key,
                             [](const auto& entry, const std::string& k) { return entry.first < k; });
  return it != v.end() && it->first == key ? it->second->kind : -1;
}

// A kind without a row counts as no weapon. The answer is the table's last column, so M_MINES
// gives false and M_ROLLERS true.
bool IsWeaponModule(int32_t kind) {
  const KindDescription* d = FindKindDescription(kind);
  return d && d->weapon;
}

// 25 is the length of the list and must change with it. The index runs from 0 to 24 as long as
// quarn::rand returns no negative number.
int32_t RandomModuleKind() { return kRandomModuleKinds[quarn::rand() % 25]; }

// Hover tanks and the E_BASED to E_AIRD range give E_MARKER3, the E_TOWER to E_SHIELDTOWER range
// gives E_MARKER2, and all else gives E_MARKER1. Both ranges compare kind numbers, so a new kind
// numbered inside one takes on its marker.
int32_t DropMarkerKind(int32_t kind) {
  if (kind == E_HTANK || (kind >= E_BASED && kind <= E_AIRD)) return E_MARKER3;
  if (kind >= E_TOWER && kind <= E_SHIELDTOWER) return E_MARKER2;
  return E_MARKER1;
}

namespace {
struct FixedDisplayName {
  int32_t kind;
  const char* name;
};

// Display names of kinds without a description entry (the quotes are part of the names).
const FixedDisplayName kFixedDisplayNames[] = {
    {E_MODULE, "Module"},          {E_RAVEN, "Raven"},
    {E_HTANK, "Hovertank"},        {E_BASED, "Basedefense"},
    {E_MONOD, "Basedefense"},      {E_DUALD, "Basedefense"},
    {E_AIRD, "Airdefense"},        {E_OUTPOST, "Outpost"},
    {E_QUARNPOD, "Quarnpod"},      {E_TOWER, "Powertower"},
    {E_MEGATOWER, "Megatower"},    {E_LEECHTOWER, "Leechtower"},
    {E_SHIELDTOWER, "Shieldtower"}, {E_HANDOFGOD, "\"Hand Of God\""},
    {E_SHIELDBARRIER, "\"Shield Barrier\""}, {E_SHIELDGENERATOR, "\"Shield Generator\""},
    {E_SPIRE1, "\"Lightning Rod\""}, {E_SPIRE2, "\"Lightning Rod\""},
    {E_SPIRE3, "\"Lightning Rod\""},
};
}  // namespace

// The order of the sources decides the name. E_HTANK stands in both tables and gives "HoverTank"
// from its description, not "Hovertank"; E_OUTPOST has no description and gets "Outpost" from the
// fixed names.
const char* KindName(int32_t kind) {
  if (const KindDescription* d = FindKindDescription(kind)) return d->text;
  for (const FixedDisplayName& f : kFixedDisplayNames)
    if (f.kind == kind) return f.name;
  // Last resort for a kind in neither table.
  return KindToName(kind);
}

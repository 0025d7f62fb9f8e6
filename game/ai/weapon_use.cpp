/*
 * Lists the weapons that can reach a contact and picks the modifiers to switch on for a shot.
 * RecomputeThresholds fills one table shared by the whole process from the game values, and Choose
 * tests distance, power and the flag words against it. Choose rebuilds the entry list each time;
 * Find, FirstUsable, MarkUsable and Report then work on that list. The modifier methods change
 * nothing here and only send messages to the walker.
 */
#include "game/ai/weapon_use.h"

#include <cmath>
#include <cstdio>

#include "game/config/game_values.h"
#include "game/damage/damage_rules.h"
#include "game/kinds/kind_descriptions.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "inc/kinds/kind_names.h"

namespace {

// The weapons with thresholds of their own, in the order of their keys.
struct ThresholdSlot {
  int32_t kind;
  WeaponThreshold threshold;
};

// RecomputeThresholds fills these by index, so the order here and there must stay the same.
ThresholdSlot gThresholds[] = {
    {E_PROTON, {}}, {E_PULSE, {}},   {E_MASS, {}},     {E_PLASMA, {}},
    {E_GAUSS, {}},  {E_BULLET, {}},  {E_TROCKET, {}},  {E_ROCKEYE, {}},
};

// A base of 50, speed of 300 and time of 40 give a minimum power of 200, a range of 12000 and an
// extended range of 24000. An unpowered weapon needs no power, and its extended range equals its
// normal one.
WeaponThreshold MakeThreshold(int base, int speed, int time, bool powered) {
  WeaponThreshold t;
  t.minimumPower = powered ? 4 * base : 0;
  t.range = speed * time;
  t.extendedRange = powered ? 2 * t.range : t.range;
  return t;
}

// Lobbed weapons against walkers: the distance band (exclusive lower, inclusive upper).
struct LobbedBand {
  int32_t kind;
  uint32_t bit;
  int32_t lower;
  int32_t upper;
};
// The mortar is offered from 32700 to 70000. Bands may overlap, and each match gets its own entry,
// in this order.
constexpr LobbedBand kLobbedBands[] = {
    {E_CLUSTER, kWeaponBitCluster, 35999, 39000}, {E_MORTAR, kWeaponBitMortar, 32699, 70000},
    {E_CMORTAR, kWeaponBitCMortar, 11999, 30000}, {E_MMORTAR, kWeaponBitMMortar, 11999, 30000},
    {E_GRENADE1, kWeaponBitGrenade, 999, 13500},  {E_ROLLER1, kWeaponBitRoller, 7499, 10500},
};

struct DirectWeapon {
  int32_t kind;
  uint32_t bit;
};
constexpr DirectWeapon kDirectWeapons[] = {
    {E_TROCKET, kWeaponBitTRocket}, {E_ROCKEYE, kWeaponBitRockeye}, {E_MASS, kWeaponBitMass},
    {E_PLASMA, kWeaponBitPlasma},   {E_GAUSS, kWeaponBitGauss},     {E_PULSE, kWeaponBitPulse},
};

constexpr int32_t kRocketMinimumRange = 4000;

// The projectile kinds that stand for one weapon's flashes and sub-munitions.
int32_t FoldKind(int32_t kind) {
  // Kind 119 comes back as 117, for example, and a kind outside these ranges comes back unchanged.
  if ((kind >= 106 && kind <= 108) || kind == 110) return E_BULLET;
  if (kind == 109) return E_PULSE;
  if (kind >= 117 && kind <= 120) return 117;
  if (kind >= 121 && kind <= 124) return 121;
  return kind;
}

void EnableModifier(ObjectHandle walker, intptr_t word1, intptr_t word2) {
  SendToObject(walker, MSG_ENABLEMODIFIERS, word1, word2);
}

}  // namespace

// Must run before Choose: until then the ranges are 0, and no distance from 0 up passes the strict
// range tests. Only the fixed lobbed bands work without it.
void WeaponUse::RecomputeThresholds() {
  const GameValues& v = Values;
  gThresholds[0].threshold = MakeThreshold(v.proton_base, v.proton_v, v.proton_time, true);
  gThresholds[1].threshold = MakeThreshold(v.pulse_base, v.pulse_v, v.pulse_time, true);
  gThresholds[2].threshold = MakeThreshold(v.mass_base, v.mass_v, v.mass_time, true);
  gThresholds[3].threshold = MakeThreshold(v.plasma_base, v.plasma_v, v.plasma_time, true);
  gThresholds[4].threshold = MakeThreshold(v.gauss_base, v.gauss_v, v.gauss_time, true);
  gThresholds[5].threshold = MakeThreshold(v.blaster_base, v.blaster_v, v.blaster_time, true);
  gThresholds[6].threshold = MakeThreshold(0, v.trocket_v, v.trocket_time, false);
  gThresholds[7].threshold = MakeThreshold(0, v.rockeye_v, v.rockeye_time, false);
}

// Choose uses the result without a null check, so a weapon added to kDirectWeapons needs a slot in
// gThresholds as well.
const WeaponThreshold* WeaponUse::ThresholdOf(int32_t kind) {
  for (const ThresholdSlot& slot : gThresholds) {
    if (slot.kind == kind) return &slot.threshold;
  }
  return nullptr;
}

void WeaponUse::Add(const WeaponEntry& entry) {
  if (count_ >= kWeaponEntryCount) return;  // a seventh weapon is dropped
  // The contact's distance, power and sighting are stamped on the list's own copy. Elevation comes
  // last because it reads the band limits that the caller filled in.
  WeaponEntry& e = entries_[count_++];
  e = entry;
  e.distance = distance_;
  e.power = power_;
  e.seen = seen_;
  Elevation(e, distance_);
}

// Starts a new list, so entry pointers from an earlier Find or FirstUsable then show other
// weapons. The order of adding is the order of preference for FirstUsable; the default gun comes
// last and is the one lost when six others already fit.
int WeaponUse::Choose(int32_t distance, bool seen, int32_t power, int32_t targetKind) {
  count_ = 0;
  distance_ = distance;
  seen_ = seen;
  power_ = power;
  const bool extended = (flags2 & kWeaponExtendedRange) != 0;
  auto reach = [extended](const WeaponThreshold& t) {
    return extended ? t.extendedRange : t.range;
  };

  // Lobbed weapons and the proton need no sighting against this kind, while the direct weapons do.
  // Contacts of other kinds get the default gun alone, and only when seen.
  if (targetKind == E_QUARNPOD) {
    for (const LobbedBand& band : kLobbedBands) {
      if ((flags1 & band.bit) && distance > band.lower && distance <= band.upper) {
        WeaponEntry e;
        e.kind = band.kind;
        e.lobbed = true;
        e.minimum = band.lower;
        e.rangeLimit = band.upper;
        e.modifierBit = band.bit;
        Add(e);
      }
    }
    const WeaponThreshold& proton = *ThresholdOf(E_PROTON);
    if ((flags1 & kWeaponBitProton) && power >= proton.minimumPower &&
        distance < reach(proton)) {
      WeaponEntry e;
      // The proton is marked as lobbed, but its minimum is a power and not a distance; Elevation
      // has to treat it apart for that reason.
      e.kind = E_PROTON;
      e.lobbed = true;
      e.minimum = proton.minimumPower;
      e.rangeLimit = reach(proton);
      e.modifierBit = kWeaponBitProton;
      Add(e);
    }
    if (seen) {
      for (const DirectWeapon& weapon : kDirectWeapons) {
        const WeaponThreshold& t = *ThresholdOf(weapon.kind);
        if (!(flags1 & weapon.bit) || power < t.minimumPower || distance >= reach(t)) continue;
        WeaponEntry e;
        e.kind = weapon.kind;
        const bool rocket = weapon.kind == E_TROCKET || weapon.kind == E_ROCKEYE;
        e.minimum = rocket ? kRocketMinimumRange : t.minimumPower;
        e.rangeLimit = reach(t);
        e.modifierBit = weapon.bit;
        Add(e);
      }
    }
  } else if (!seen) {
    return count_;
  }

  // The default gun has no availability bit; power and distance alone decide.
  const WeaponThreshold& gun = *ThresholdOf(E_BULLET);
  if (power >= gun.minimumPower && distance < reach(gun)) {
    WeaponEntry e;
    e.kind = E_BULLET;
    e.minimum = gun.minimumPower;
    e.rangeLimit = reach(gun);
    Add(e);
  }
  return count_;
}

// The pointer leads into the entry list and holds until the next Choose. Null means that the
// weapon was not listed for this contact.
WeaponEntry* WeaponUse::Find(int32_t projectileKind) {
  const int32_t kind = FoldKind(projectileKind);
  for (int i = 0; i < count_; ++i) {
    if (entries_[i].kind == kind) return &entries_[i];
  }
  return nullptr;
}

WeaponEntry* WeaponUse::FirstUsable() {
  for (int i = 0; i < count_; ++i) {
    if (entries_[i].usable) return &entries_[i];
  }
  return nullptr;
}

bool WeaponUse::Elevation(WeaponEntry& entry, int32_t distance) {
  // The proton must leave here, before its minimum power could be compared with a distance below.
  if (!entry.lobbed || entry.kind == E_PROTON) {
    entry.elevation = 0;
    return true;
  }
  // Out of the band the entry also loses its usable mark. A success does not set the mark; that is
  // left to MarkUsable.
  if (distance < entry.minimum || distance > entry.rangeLimit) {
    entry.usable = false;
    return false;
  }
  if (entry.kind == E_CLUSTER) {
    entry.elevation = 341;
  } else {
    // The pitch grows evenly from 0 at the lower limit to 796 at the upper. A roller at 9000 in
    // its band of 7499 to 10500 gets 1501 * 796 / 3001 = 398.
    const int64_t span = int64_t{entry.rangeLimit} - entry.minimum;
    entry.elevation =
        span > 0 ? static_cast<int32_t>((int64_t{distance} - entry.minimum) * 796 / span) : 0;
  }
  return true;
}

// A seen entry is marked alone. For an unseen one the answer goes to every unseen entry in the
// list.
void WeaponUse::MarkUsable(WeaponEntry& entry, bool usable) {
  if (entry.seen) {
    entry.usable = usable;
    return;
  }
  for (int i = 0; i < count_; ++i) {
    if (!entries_[i].seen) entries_[i].usable = usable;
  }
}

bool WeaponUse::InRange(const WeaponEntry& entry, int32_t distance) {
  // No splash at all when the blast radius is not positive.
  if (Values.blast_radius <= 0) return false;
  // The damage falls off with the square of the distance. With a blast radius value of 100 and a
  // kind damage of 1000, a distance of 280 leaves about 368 and counts, while 308 leaves about 298
  // and does not.
  const double scaled = distance / 28.0;
  const double splash =
      KindDamage(entry.kind) * std::exp(-(scaled * scaled) / Values.blast_radius);
  return splash > 300.0;
}

void WeaponUse::EnableModifiers(const WeaponEntry& entry, ObjectHandle walker) const {
  // Sent first, with all bits set in both words, because a disable sent later would undo the
  // enables below.
  SendToObject(walker, MSG_DISABLEMODIFIERS, -1, -1);
  const int32_t d = entry.distance;
  if (entry.power != 0 && d < 10000 && (flags1 & 0x1000000)) EnableModifier(walker, 0x1000000, 0);
  // The choice below is made only when the power exceeds a minimum that is not 0.
  if (entry.minimum == 0 || entry.minimum >= entry.power) return;
  const uint32_t far[] = {0x200000, 0x100000};
  const uint32_t near[] = {0x20000, 0x10000, 0x40000, 0x80000};
  auto first = [this](const uint32_t* bits, int n) -> uint32_t {
    for (int i = 0; i < n; ++i) {
      if (flags1 & bits[i]) return bits[i];
    }
    return 0;
  };
  // At most one modifier is sent, the first in list order that the walker has. A distance of 9999
  // still uses the near list and 10000 the far one.
  const uint32_t bit = d > 9999 ? first(far, 2) : first(near, 4);
  if (bit != 0) EnableModifier(walker, bit, 0);
}

void WeaponUse::EnableLongRange(ObjectHandle walker) const {
  if (flags2 & 0x800) EnableModifier(walker, 0, 2048);
}

void WeaponUse::DefensiveModules(ObjectHandle walker, int32_t nearestWalkerDistance, int32_t c,
                                 int32_t e) const {
  // Low shield or hull is enough here, whatever the distance to the nearest walker; the modules
  // below need a walker closer than 2000.
  if ((c < 2000 || e < 1000) && (flags2 & 0x40)) EnableModifier(walker, 0, 64);
  if (nearestWalkerDistance >= 2000) return;
  if (flags1 & kWeaponBitPulse) {
    EnableModifier(walker, 0, 512);
    // With the pulse bit set, the two modules below are not switched on.
    return;
  }
  if (flags1 & kWeaponBitRoller) EnableModifier(walker, 0, 1064);
  if (flags2 & 0x4) EnableModifier(walker, 0, 1060);
}

// Shows the list as the last Choose and later marks left it.
std::string WeaponUse::Report() const {
  std::string out = "=== WEAPON REPORT ====\n";
  char line[160];
  for (int i = 0; i < count_; ++i) {
    const WeaponEntry& e = entries_[i];
    std::snprintf(line, sizeof line, "Weapon: %s pitch: %d range: %d eper: %d energy: %d\n",
                  KindName(e.kind), e.elevation, e.distance, e.minimum, e.power);
    out += line;
    if (e.seen) out += "Visual confirmation.\n";
    if (e.lobbed) out += "Treated as explosive weapon.\n";
    if (e.usable) out += "Validated as weapon we *can* shoot.\n";
    if (e.rangeLimit > 0) out += "Classified as a ranged weapon.\n";
  }
  return out;
}

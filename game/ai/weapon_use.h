// The weapon choice of a computer walker: which carried weapons reach a contact, at which
// elevation the lobbed ones fly, and which weapon modifiers to switch on for the shot.
#pragma once
#include <cstdint>
#include <string>

#include "game/object/object_message.h"

// Availability bits of word 1 (set by the walker's modules through the AI core).
constexpr uint32_t kWeaponBitCluster = 0x1;
constexpr uint32_t kWeaponBitMortar = 0x2;
constexpr uint32_t kWeaponBitGrenade = 0x4;
constexpr uint32_t kWeaponBitRoller = 0x8;
constexpr uint32_t kWeaponBitCMortar = 0x10;
constexpr uint32_t kWeaponBitMMortar = 0x20;
constexpr uint32_t kWeaponBitProton = 0x40;
constexpr uint32_t kWeaponBitTRocket = 0x80;
constexpr uint32_t kWeaponBitRockeye = 0x100;
constexpr uint32_t kWeaponBitPulse = 0x200;
constexpr uint32_t kWeaponBitMass = 0x400;
constexpr uint32_t kWeaponBitPlasma = 0x800;
constexpr uint32_t kWeaponBitGauss = 0x1000;
// Word 2: the extended ranges.
constexpr uint32_t kWeaponExtendedRange = 0x4000;

constexpr int kWeaponEntryCount = 6;

struct WeaponEntry {
  int32_t kind = 0;  // projectile kind
  int32_t distance = 0;
  bool lobbed = false;
  int32_t power = 0;
  bool usable = false;
  bool seen = false;
  int32_t minimum = 0;     // minimum range (lobbed, rockets) or minimum power
  int32_t rangeLimit = 0;  // greatest distance
  uint32_t modifierBit = 0;
  int32_t elevation = 0;  // pitch offset in angle units
};

// The process-wide thresholds of one weapon from the game values.
struct WeaponThreshold {
  int32_t minimumPower = 0;
  int32_t range = 0;
  int32_t extendedRange = 0;
};

struct WeaponUse {
  uint32_t flags1 = 0;
  uint32_t flags2 = 0;

  void Clear() { *this = WeaponUse(); }
  static void RecomputeThresholds();
  // The thresholds of a kind with its own keys (proton, pulse, mass, plasma, gauss, the
  // default gun, the two rockets); null for other kinds.
  static const WeaponThreshold* ThresholdOf(int32_t kind);

  // Lists the weapons that can reach a contact of the kind at distance d; the count.
  int Choose(int32_t distance, bool seen, int32_t power, int32_t targetKind);
  // The entry of a projectile kind, with the flash kinds folded onto their weapon.
  WeaponEntry* Find(int32_t projectileKind);
  WeaponEntry* FirstUsable();
  bool Elevation(WeaponEntry& entry, int32_t distance);
  void MarkUsable(WeaponEntry& entry, bool usable);
  // Whether an explosive impact at distance d from the target still counts as a hit.
  static bool InRange(const WeaponEntry& entry, int32_t distance);
  void EnableModifiers(const WeaponEntry& entry, ObjectHandle walker) const;
  void EnableLongRange(ObjectHandle walker) const;
  // c is the lowest shield and e the lowest hull the damage notice passes.
  void DefensiveModules(ObjectHandle walker, int32_t nearestWalkerDistance, int32_t c,
                        int32_t e) const;
  std::string Report() const;

  int count() const { return count_; }
  WeaponEntry& entry(int i) { return entries_[i]; }
  const WeaponEntry& entry(int i) const { return entries_[i]; }

 private:
  void Add(const WeaponEntry& entry);

  int32_t distance_ = 0;
  bool seen_ = false;
  int32_t power_ = 0;
  int count_ = 0;
  WeaponEntry entries_[kWeaponEntryCount];
};

// Kept as the AI core's name for recomputing the thresholds when a core is built.
inline void ComputeWeaponUseThresholds() { WeaponUse::RecomputeThresholds(); }

// A walker's power record: energy, capacitor, shield and hull quadrants with their maxima,
// set up per model from the game values, recharged and spent every 16th tick, and changed by
// the modules the walker carries.
#pragma once
#include <cstdint>

// The per-model values a walker's power record starts from.
struct PodModelValues {
  int32_t hull = 0;
  int32_t shield = 0;
  int32_t battery = 0;
  int32_t megacellOutput = 0;
  int32_t output = 0;
  int32_t input = 0;
  int32_t capacitor = 0;
  int32_t jumpEnergy = 0;
  int32_t bays = 0;  // 0..10
};

PodModelValues SetPodModelValues(int32_t modelKind);

// The status flag a module sets while carried, and the one it toggles when switched on
// (0 when it has none).
uint32_t CarriedFlagOf(int32_t moduleKind);
uint32_t SwitchedFlagOf(int32_t moduleKind);
// The weapon-class bit of a module kind in the walker's module word (0 when none).
int32_t WeaponClassOf(int32_t moduleKind);

struct PodPower {
  int32_t gridRecharge = 0;
  int32_t maxInput = 0;
  int32_t maxOutput = 0;
  int32_t capacitorMax = 0;
  int32_t shieldMax = 0;
  int32_t hullMax = 0;
  int32_t energyMax = 0;
  int32_t energy = 0;
  int32_t capacitor = 0;
  int32_t spare = 0;
  int32_t shield[4] = {};
  int32_t hull[4] = {};
  int32_t reserveBonus = 0;
  int32_t reserveBudget = 0;
  int32_t repairPerTick = 0;
  int32_t repairTicks = 0;
  int32_t autoRepairRate = 0;
  int32_t jumpEnergy = 0;
  int32_t flags = 0;  // bit 1: M_HYPERPHAY carried
  int32_t bayCount = 0;

  void Init(int32_t modelKind);
  // A module came in (on) or left; updates the walker's status flags and module word.
  void ModuleChanged(int32_t moduleKind, bool on, int32_t modelKind, int32_t activeTicks,
                     uint32_t* statusFlags, int32_t* moduleWord);
  // Toggles the module's switched-on flag; true when it became set.
  bool ActivateModule(int32_t moduleKind, uint32_t* statusFlags);
  void StartRepair(int32_t moduleKind);
  // One power step; the energy left.
  int32_t Tick(int32_t drain);

  int32_t LowestShield() const;
  int32_t LowestHull() const;
};

/*
 * Holds the arithmetic behind a walker's power record. Init fills it from the model's values;
 * ModuleChanged recomputes maxima from those same values when a module comes or goes, so bonuses
 * do not pile up. ActivateModule and StartRepair set rates and budgets that Tick later uses up.
 * Tick works in a fixed order: repair, recharge and drain, then charging the capacitor and shields
 * from what energy remains.
 */
#include "game/damage/pod_power.h"

#include <algorithm>
#include <cstdlib>

#include "game/config/game_values.h"
#include "game/damage/damage_rules.h"
#include "inc/kinds/kind_names.h"

namespace {

// The product is formed in 64 bits, since 50000000 at 100 percent passes through 5000000000. The
// result is cut toward zero: 75 percent of 150 is 112.
int32_t Percent(int32_t value, int32_t percent) {
  return static_cast<int32_t>(static_cast<int64_t>(value) * percent / 100);
}

}  // namespace

PodModelValues SetPodModelValues(int32_t modelKind) {
  const GameValues& v = Values;
  // Any model kind other than the three tested uses the first column.
  const int m = modelKind == E_POD_MK2 ? 1 : modelKind == E_POD_MK3 ? 2 : modelKind == E_POD_MK4 ? 3 : 0;
  const int hullPct[4] = {v.hull_percent_mk1, v.hull_percent_mk2, v.hull_percent_mk3, v.hull_percent_mk4};
  const int shieldPct[4] = {v.shield_percent_mk1, v.shield_percent_mk2, v.shield_percent_mk3,
                            v.shield_percent_mk4};
  const int battery[4] = {v.battery_mk1, v.battery_mk2, v.battery_mk3, v.battery_mk4};
  const int out[4] = {v.energy_out_mk1, v.energy_out_mk2, v.energy_out_mk3, v.energy_out_mk4};
  const int in[4] = {v.energy_in_mk1, v.energy_in_mk2, v.energy_in_mk3, v.energy_in_mk4};
  const int cap[4] = {v.capacitor_mk1, v.capacitor_mk2, v.capacitor_mk3, v.capacitor_mk4};
  const int jump[4] = {v.jump_energy_mk1, v.jump_energy_mk2, v.jump_energy_mk3, v.jump_energy_mk4};
  const int bays[4] = {v.bays_mk1, v.bays_mk2, v.bays_mk3, v.bays_mk4};
  PodModelValues r;
  r.hull = Percent(v.pod_health, hullPct[m]);
  r.shield = Percent(v.shield_health, shieldPct[m]);
  r.battery = Percent(v.max_energy, battery[m]);
  r.megacellOutput = Percent(v.max_megacell, out[m]);
  r.output = Percent(v.max_output, out[m]);
  r.input = Percent(v.max_input, in[m]);
  r.capacitor = Percent(v.max_capacitor, cap[m]);
  r.jumpEnergy = Percent(v.jump_energy, jump[m]);
  r.bays = std::clamp(bays[m], 0, 10);  // a walker has ten bays, whatever the values say
  return r;
}

uint32_t CarriedFlagOf(int32_t kind) {
  switch (kind) {
    case M_LONGSHOT: case M_COMBOATTACK: return PS_LONGSHOT;
    case M_COMBODEFENSE: return PS_STEALTH;
    case M_HYPERJUMP: return PS_HYPERJUMP;
    case M_HYPERSPEED: return PS_HYPERSPEED;
    case M_DESCRAMBLER: return PS_DESCRAMBLER;
    case M_RECON: return PS_RECON;
    default: return 0;
  }
}

// A result of 0 marks a kind that cannot be switched, which ActivateModule relies on.
// M_COMBOATTACK yields three bits at once.
uint32_t SwitchedFlagOf(int32_t kind) {
  switch (kind) {
    case M_DISPERSER: return PS_DISPERSER;
    case M_STEALTH: return PS_STEALTH;
    case M_CLOAK: return PS_CLOAK;
    case M_SPREADSHOT: return PS_SPREADSHOT;
    case M_TRISHOT: return PS_TRISHOT;
    case M_PHAY: case M_HYPERPHAY: return PS_PHAY;
    case M_SHIELDP: return PS_SHIELDP;
    case M_SDISRUPT: return PS_SDISRUPT;
    case M_REFLECT: return PS_REFLECT;
    case M_EXPLOSIVE: return PS_EXPLOSIVE;
    case M_HYPERFIRE: return PS_HYPERFIRE;
    case M_WEAPONRESONATOR: return PS_RESONATOR;
    case M_AUTOREPAIR: return PS_AUTOREPAIR;
    case M_COMBOATTACK: return PS_LONGSHOT | PS_SHIELDP | PS_SDISRUPT;
    default: return 0;
  }
}

// Several kinds share a bit, so the module word tells which class is present, not which module.
int32_t WeaponClassOf(int32_t kind) {
  switch (kind) {
    case M_ROCKEYE: case M_CLUSTER: case M_DUMBFIRE: case M_TROCKET: return 0x40;
    case M_MORTAR: case M_GRENADES: case M_ROLLERS: case M_MINEMORTAR: case M_CMORTAR: return 0x100;
    case M_MINES: return 0x200;
    case M_TRISHOT: case M_SPREADSHOT: return 0x400;
    case M_JUMPJET: case M_ROCKETFUEL: return 0x800;
    case M_PHAY: case M_HYPERPHAY: return 0x1000;
    default: return 0;
  }
}

void PodPower::Init(int32_t modelKind) {
  const PodModelValues m = SetPodModelValues(modelKind);
  bayCount = m.bays;
  hullMax = m.hull;
  shieldMax = m.shield;
  for (int q = 0; q < 4; ++q) {
    hull[q] = hullMax;
    shield[q] = shieldMax;
  }
  energyMax = energy = m.battery;
  // The record stores half of the model's output and input; ModuleChanged must use the same halves
  // when it restores them.
  maxOutput = m.output / 2;
  maxInput = m.input / 2;
  capacitorMax = capacitor = m.capacitor;
  reserveBonus = reserveBudget = repairPerTick = repairTicks = autoRepairRate = 0;
  jumpEnergy = m.jumpEnergy;
  flags = 0;
}

void PodPower::ModuleChanged(int32_t kind, bool on, int32_t modelKind, int32_t activeTicks,
                             uint32_t* statusFlags, int32_t* moduleWord) {
  if (on) *moduleWord |= WeaponClassOf(kind);
  const PodModelValues m = SetPodModelValues(modelKind);
  const uint32_t carried = CarriedFlagOf(kind);
  if (on) *statusFlags |= carried;
  else *statusFlags &= ~(carried | SwitchedFlagOf(kind));

  // Coming in, the module doubles the maximum and fills all four quadrants, damaged ones too. On
  // leaving, quadrants are only cut down to the single maximum: 150 of 200 becomes 100, while 60
  // stays 60.
  if (kind == M_ARMOREDHULL || kind == M_COMBODEFENSE) {
    hullMax = on ? m.hull * 2 : m.hull;
    for (int32_t& h : hull) h = on ? hullMax : std::min(h, hullMax);
  }
  if (kind == M_HSHIELD || kind == M_COMBODEFENSE) {
    shieldMax = on ? m.shield * 2 : m.shield;
    for (int32_t& s : shield) s = on ? shieldMax : std::min(s, shieldMax);
  }
  switch (kind) {
    case M_HYPERJUMP:
      jumpEnergy = on ? m.jumpEnergy * 4 : m.jumpEnergy;
      break;
    case M_POWERENHANCE:
      // Three quarters of the model's input instead of half: 100 gives 75 rather than 50.
      maxInput = on ? m.input / 2 + m.input / 4 : m.input / 2;
      break;
    case M_HWCAPACITOR:
      capacitorMax = on ? m.capacitor * 2 : m.capacitor;
      // The larger store is filled only when activeTicks is below 30; otherwise the charge stays
      // as it was and merely has more room. M_MEGACELL follows the same rule.
      if (on && activeTicks < 30) capacitor = capacitorMax;
      capacitor = std::min(capacitor, capacitorMax);
      break;
    case M_MEGACELL:
      energyMax = on ? m.battery * 2 : m.battery;
      maxOutput = on ? m.megacellOutput / 2 : m.output / 2;
      if (on && activeTicks < 30) energy = energyMax;
      energy = std::min(energy, energyMax);
      break;
    case M_HYPERPHAY:
      if (on) flags |= 1;
      else flags &= ~1;
      break;
    default:
      break;
  }
}

bool PodPower::ActivateModule(int32_t kind, uint32_t* statusFlags) {
  const uint32_t bits = SwitchedFlagOf(kind);
  if (bits == 0) return false;
  // Counts as switched on only when all of its bits are set, so a kind with several bits and just
  // one present is turned fully on first.
  const bool set = (*statusFlags & bits) != bits;
  if (set) *statusFlags |= bits;
  else *statusFlags &= ~bits;
  if (kind == M_AUTOREPAIR) autoRepairRate = set ? Values.auto_repair_per / 2 : 0;
  return set;
}

// A second call replaces the running repair or reserve rather than adding to it.
void PodPower::StartRepair(int32_t kind) {
  if (kind == M_REPAIR) {
    repairPerTick = Values.repair_per / 2;
    repairTicks = Values.repair_time * 2;
  } else if (kind == M_RESERVE) {
    reserveBonus = Values.reserve_per / 2;
    reserveBudget = Values.reserve_total;
  }
}

int32_t PodPower::Tick(int32_t drain) {
  // 1. Repair.
  if (repairPerTick != 0) {
    bool allFull = true;
    for (int32_t& h : hull) {
      // The inner max keeps a quadrant that already stands above hullMax from being lowered by its
      // own repair.
      h = std::min(h + repairPerTick, std::max(h, hullMax));
      if (h < hullMax) allFull = false;
    }
    if (allFull || --repairTicks <= 0) {
      repairPerTick = 0;
      repairTicks = 0;
    }
  }
  // 2. Auto-repair, paid from the energy.
  if (autoRepairRate != 0 && energy > 2000) {
    for (int32_t& h : hull) {
      if (energy <= 0) break;
      if (h >= hullMax) continue;
      const int32_t gain = std::min({autoRepairRate, hullMax - h, energy});
      h += gain;
      energy -= gain;
    }
  }
  // 3. Recharge and drain.
  int32_t gain = std::min(gridRecharge + reserveBonus, maxInput);
  // The budget pays the full bonus even when maxInput cut the gain. A bonus of 50 with a budget of
  // 120 lasts three steps, leaving 70, 20 and then -30, which ends it.
  if (reserveBonus != 0) {
    reserveBudget -= reserveBonus;
    if (reserveBudget <= 0) reserveBonus = 0;
  }
  // However negative the grid gets, it takes at most 500 in a step. The sign of drain does not
  // matter.
  energy += std::max(gain, -500);
  energy -= std::abs(drain);
  // 4. Capacitor and shields from what is above 2000.
  if (energy <= 0) {
    energy = 0;
    return 0;
  }
  int32_t shieldDeficit = 0;
  for (int32_t s : shield) shieldDeficit += std::max(0, shieldMax - s);
  const int32_t capDeficit = std::max(0, capacitorMax - capacitor);
  // The first 2000 units of energy are held back; at or below that level the amount is not
  // positive and nothing is charged.
  const int32_t amount = std::min(maxOutput, energy - 2000);
  if ((capDeficit > 0 || shieldDeficit > 0) && amount > 0) {
    // Each side is offered half, and a side that needs less passes the rest on. From 100, a
    // capacitor short of 30 takes 30 and offers 70 to the shields.
    const int32_t half = amount / 2;
    int32_t toCap;
    int32_t toShields;
    if (capDeficit < half) {
      toCap = capDeficit;
      toShields = amount - capDeficit;
    } else if (shieldDeficit < half) {
      toShields = shieldDeficit;
      toCap = amount - shieldDeficit;
    } else {
      toCap = half;
      toShields = amount - half;
    }
    // The share passed on from the shields can exceed what the capacitor lacks, so it is capped
    // before it is paid.
    toCap = std::min(toCap, capDeficit);
    capacitor += toCap;
    energy -= toCap;
    int32_t left = toShields;
    // The first pass gives every quadrant an equal quarter, and the second hands what is left to
    // the first ones with room. With 70, the quarters are 17 and 2 remain for the second pass.
    const int32_t quarter = toShields / 4;
    for (int32_t& s : shield) {
      const int32_t give = std::max(0, std::min(quarter, shieldMax - s));
      s += give;
      left -= give;
    }
    for (int32_t& s : shield) {
      const int32_t give = std::max(0, std::min(left, shieldMax - s));
      s += give;
      left -= give;
    }
    // Only what the shields really took is paid for.
    energy -= toShields - left;
  }
  // 5.
  energy = std::min(energy, energyMax);
  return energy;
}

int32_t PodPower::LowestShield() const { return *std::min_element(shield, shield + 4); }
int32_t PodPower::LowestHull() const { return *std::min_element(hull, hull + 4); }

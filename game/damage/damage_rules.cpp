/*
 * Turns kind numbers, status flags and positions into combat numbers, with almost no state of its
 * own: it reads the shared Values and writes through the caller's pointers. For a hit,
 * DirectHitDamage or SplashDamage gives the base damage and the quadrant, which have the form
 * ApplyPodDamage takes to reduce shields and then hull. ApplyObjectDamage does the same for things
 * with one shield and one hull. The remaining functions answer separate questions about shots,
 * hulls, tower power and energy.
 */
#include "game/damage/damage_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "game/config/game_values.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/vec3i.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rate, speed and base-cost keys of a projectile kind; speedKey null means a fixed speed.
struct WeaponKeys {
  int rate;
  int speed;
  int baseCost;  // -1: the kind costs no energy
};

// Kinds without a case share the blaster's keys, so an unknown kind still has a rate, a speed and
// a cost. A base cost of -1 makes GetWeaponParams return early with cost 0 and the rate
// unmodified.
WeaponKeys KeysOf(int32_t kind) {
  const GameValues& v = Values;
  switch (kind) {
    case 109: case 125: return {v.pulse_rate, v.pulse_v, v.pulse_base};
    case 113: return {v.cluster_rate, v.cluster_v, -1};
    case 115: return {v.rockeye_rate, v.rockeye_v, -1};
    case 116: case 131: case 132: return {v.mortar_rate, v.mortar_v, -1};
    case 117: case 118: case 119: case 120: return {v.grenade_rate, v.grenade_v, -1};
    case 121: case 122: case 123: case 124: return {v.roller_rate, v.roller_v, -1};
    case 126: return {v.mass_rate, v.mass_v, v.mass_base};
    case 127: return {v.plasma_rate, v.plasma_v, v.plasma_base};
    case 128: return {v.proton_rate, v.proton_v, v.proton_base};
    case 129: return {v.gauss_rate, v.gauss_v, v.gauss_base};
    case 130: return {v.plasma_rate, 900, -1};
    case 133: return {v.trocket_rate, v.trocket_v, -1};
    case 165: return {v.rockeye_rate, v.rockeye_v / 2, -1};
    default: return {v.blaster_rate, v.blaster_v, v.blaster_base};
  }
}

bool IsBlasterShot(int32_t kind) {
  return (kind >= 105 && kind <= 108) || kind == 110 || kind == 112;
}

// Hull damage after the kind's own factor: the mass driver deals 5/8, plasma twice.
int32_t KindHullFactor(int32_t kind, int32_t damage) {
  // Multiplying before dividing keeps precision: 100 gives 500 / 8 = 62, where 100 / 8 * 5 would
  // give 60.
  if (kind == 126) return damage * 5 / 8;
  if (kind == 127) return damage * 2;
  return damage;
}

// Headings count 4096 units to a turn, so 1024 is a quarter turn.
double HeadingRadians(int32_t heading) { return heading * 2.0 * kPi / 4096.0; }

}  // namespace

int32_t GetWeaponParams(int32_t projectileKind, uint32_t statusFlags, int32_t* rate,
                        int32_t* speed, int32_t objectKind, int32_t modelKind) {
  const WeaponKeys keys = KeysOf(projectileKind);
  *rate = keys.rate;
  *speed = keys.speed;
  if (keys.baseCost < 0) return 0;

  // Flags and model change the rate in sequence, each step working on the last result. A rate of
  // 40 starts at 20, becomes 30 with PS_SPREADSHOT and 60 with PS_TRISHOT as well; with
  // PS_HYPERFIRE it starts at 10.
  int32_t r = (statusFlags & PS_HYPERFIRE) ? keys.rate / 4 : keys.rate / 2;
  if (objectKind == E_QUARNPOD) {
    if (modelKind == E_POD_MK3) r = r - r / 2;
    else if (modelKind == E_POD_MK4) r = r / 2;
  }
  // The multipliers are percentages that build an exponent for the base cost, not a factor. A base
  // of 100 with a single multiplier of 150 gives x = 1.5 and a cost of 1000.
  double x = 1.0;
  if (statusFlags & PS_SPREADSHOT) {
    r = r + r / 2;
    x = Values.spreadshot_mult * 0.01;
  }
  if (statusFlags & PS_TRISHOT) {
    r = r * 2;
    x = x * Values.trishot_mult * 0.01;
  }
  if (statusFlags & PS_SHIELDP) x *= Values.shieldp_mult * 0.01;
  if (statusFlags & PS_SDISRUPT) x *= Values.sdisrupt_mult * 0.01;
  if (statusFlags & PS_REFLECT) x *= Values.reflect_mult * 0.01;
  if (statusFlags & PS_EXPLOSIVE) x *= Values.explosive_mult * 0.01;
  if (statusFlags & PS_RESONATOR) x *= Values.resonate_mult * 0.01;
  *rate = r;
  // A large base or multiplier would overflow the int: the cost stops at the largest value.
  double cost = std::pow(static_cast<double>(keys.baseCost), x);
  // Written as a negated "less than" so that infinity and NaN also end here instead of reaching
  // the cast.
  if (!(cost < static_cast<double>(std::numeric_limits<int32_t>::max()))) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(cost);
}

// A kind without a case deals 0, and SplashDamage then reports no damage for it.
int32_t KindDamage(int32_t kind) {
  const GameValues& v = Values;
  if (IsBlasterShot(kind)) return v.shot_damage;
  switch (kind) {
    case 5: return v.mine_damage;
    case 6: return v.mortarmine_damage;
    case 19: return v.retribution_damage;
    case 20: return 1000000;
    case 59: return v.bomb_damage;
    case 109: return v.laser_damage;
    case 111: return v.phalanx_damage;
    case 114: return v.bomblet_damage;
    case 115: case 133: return v.rockeye_damage;
    case 116: return v.mortar_damage;
    case 117: case 118: case 119: case 120: return v.grenade_damage;
    case 121: case 122: case 123: case 124: return v.roller_damage;
    case 126: return v.driver_damage;
    case 127: return v.plasma_damage;
    case 128: return v.proton_damage;
    case 129: return v.gauss_damage;
    case 165: return 10;
    case 186: return v.hitwall_damage;
    default: return 0;
  }
}

int32_t ProjectileLifetime(int32_t kind, int32_t flags) {
  const GameValues& v = Values;
  // -1 means the kind is not one of the six groups below. Only those groups are doubled by
  // PS_LONGSHOT; the kinds in the switch ignore the flags. A negative time from the values also
  // falls through to the switch.
  int32_t time = -1;
  if (IsBlasterShot(kind)) time = v.blaster_time;
  else if (kind == 109) time = v.pulse_time;
  else if (kind == 126) time = v.mass_time;
  else if (kind == 127) time = v.plasma_time;
  else if (kind == 128) time = v.proton_time;
  else if (kind == 129) time = v.gauss_time;
  if (time >= 0) return (flags & PS_LONGSHOT) ? time * 2 : time;
  switch (kind) {
    case 113: return v.cluster_time;
    case 114: return v.bomblet_time;
    case 115: case 133: return v.rockeye_time * 2;
    case 116: case 131: case 132: return v.mortar_time;
    case 117: case 118: case 119: case 120: return v.grenade_time;
    case 121: case 122: case 123: case 124: return v.roller_time;
    case 165: return v.rockeye_time * 8;
    default: return 450;
  }
}

int32_t HullRule(int32_t kind) {
  const GameValues& v = Values;
  // Module kinds are settled before the switch, so a number in this range never reaches the cases
  // below.
  if ((kind >= M_NONE && kind <= M_LASTMODULE) || kind == E_MODULE) {
    if (kind == M_DETONATOR) return v.detonator_health;
    if (kind == M_BOMB) return v.bomb_health;
    if (kind == M_CRATE) return v.module_health * 4;
    return v.module_health;
  }
  switch (kind) {
    case 2: return v.guppy_health;
    case 3: return v.htank_health;
    case 5: case 6: return v.mine_health;
    case 7: return v.based_health;
    case 8: return v.monod_health;
    case 9: return v.duald_health;
    case 10: return v.aird_health;
    case 11: return v.transport_health;
    case 12: return v.human_health;
    case 13: return v.spaceship_health;
    case 14: return v.outpost_health;
    case 15: return std::numeric_limits<int32_t>::max();
    case 16: return v.hfreight_health;
    case 17: return v.afreight_health;
    case 18: return v.dropship_health;
    case 19: return v.pod_health;
    case 20: case 21: case 22: case 23: return v.tower_health;
    case 197: return v.jammer_health;
    default: return v.module_health;
  }
}

bool IsDirectFireKind(int32_t kind) {
  return (kind >= 105 && kind <= 112) || (kind >= 125 && kind <= 130);
}

bool IsExplosiveKind(int32_t kind) {
  return kind == 113 || (kind >= 116 && kind <= 124) || kind == 131 || kind == 132;
}

// The quarter turn is centred on each direction by adding an eighth of a turn first. An angle of 0
// gives 2 (front), a quarter turn 1, a half turn 3 (back) and three quarters 0; negative angles
// are wrapped beforehand.
int32_t QuadrantOfAngle(double a) {
  const double turn = 2.0 * kPi;
  a = std::fmod(a, turn);
  if (a < 0) a += turn;
  a = std::fmod(a + kPi / 4, turn);
  if (a < kPi / 2) return 2;
  if (a < kPi) return 1;
  if (a < 3 * kPi / 2) return 3;
  return 0;
}

// Half a turn is taken off because a shot flying against the victim's heading strikes its front:
// headings 2048 apart give angle 0 and quadrant 2, equal headings give quadrant 3.
int32_t DirectHitDamage(int32_t projectileKind, int32_t victimHeading, int32_t projectileHeading,
                        int32_t* quadrant) {
  *quadrant = QuadrantOfAngle(HeadingRadians(projectileHeading - victimHeading) - kPi);
  return KindDamage(projectileKind);
}

int32_t SplashDamage(int32_t kind, int32_t victimHeading, const Vec3i& blastPoint,
                     const Vec3i& victimPoint, int32_t* quadrant) {
  const double dx = static_cast<double>(blastPoint.x) - victimPoint.x;
  const double dy = static_cast<double>(blastPoint.y) - victimPoint.y;
  const double dz = static_cast<double>(blastPoint.z) - victimPoint.z;
  // Distance is measured in steps of 28 units and damage falls off with its square. With base
  // damage 1000 and blast_radius 400, a blast 560 units away has d = 20 and deals 1000 * exp(-1),
  // cut to 367.
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz) / 28.0;
  // A zero or negative radius from the values would divide by zero: it counts as 1.
  const double radius = Values.blast_radius > 0 ? Values.blast_radius : 1;
  double damage = std::trunc(KindDamage(kind) * std::exp(-(d * d) / radius));
  if (damage < 50) damage = 0;
  if (damage == 0) {
    *quadrant = 2;
    return 0;
  }
  // The direction from victim to blast uses x and z only; a blast straight above or below has
  // none, so 0 stands in.
  const double angle = (dx == 0 && dz == 0) ? 0.0 : std::atan2(dx, dz);
  *quadrant = QuadrantOfAngle(angle - HeadingRadians(victimHeading));
  return static_cast<int32_t>(damage);
}

bool ApplyPodDamage(int32_t kind, int32_t amount, int32_t shields[4], int32_t hulls[4],
                    uint32_t attackerFlags, int32_t quadrant, uint32_t victimFlags) {
  if (quadrant < 0 || quadrant > 3) return true;
  if ((attackerFlags & PS_RESONATOR) && IsDirectFireKind(kind)) amount *= 2;

  int32_t toHull = 0;
  if (kind == 129) {
    toHull = amount;  // the gauss gun ignores shields
  } else {
    int32_t bypass = 0;
    int32_t c = amount;
    // A quarter of the blow skips the shields and joins the hull damage at the end. A blow of 100
    // on a shield of 30 splits into 25 and 75; the shield stops 30, so 45 + 25 = 70 reaches the
    // hull.
    if (attackerFlags & PS_SHIELDP) {
      bypass = amount / 4;
      c = amount - bypass;
    }
    // The other three shields lose the same amount as the blow to the hit one; what they cannot
    // absorb is dropped.
    if (attackerFlags & PS_SDISRUPT) {
      for (int q = 0; q < 4; ++q) {
        if (q != quadrant) shields[q] = std::max(0, shields[q] - c);
      }
    }
    // All four shields take a quarter each, but any shortfall lands on the hull of the hit
    // quadrant. The remainder of the division is lost: 103 is shared as 25 four times.
    if (victimFlags & PS_DISPERSER) {
      const int32_t share = c / 4;
      for (int q = 0; q < 4; ++q) {
        if (shields[q] > 0) {
          shields[q] -= share;
          if (shields[q] < 0) {
            toHull += -shields[q];
            shields[q] = 0;
          }
        } else {
          toHull += share;
        }
      }
    } else if (shields[quadrant] == 0) {
      toHull = c;
    } else {
      shields[quadrant] -= c;
      if (shields[quadrant] < 0) {
        toHull = -shields[quadrant];
        shields[quadrant] = 0;
      }
    }
    toHull += bypass;
  }
  if (toHull == 0) return true;
  hulls[quadrant] -= KindHullFactor(kind, toHull);
  return hulls[quadrant] >= 0;
}

bool ApplyObjectDamage(int32_t kind, int32_t objectType, int32_t amount, int32_t* shield,
                       int32_t* hull, uint32_t attackerFlags) {
  int32_t toHull = amount;
  // Only type 3 has a shield here, and kind 129 ignores it. With PS_SHIELDP a third passes
  // through: 90 against a shield of 50 sends 30 past, overruns the shield by 10 and takes 40 to
  // the hull step.
  if (objectType == 3 && kind != 129) {
    const int32_t through = (attackerFlags & PS_SHIELDP) ? amount / 3 : 0;
    *shield -= amount - through;
    toHull = through;
    if (*shield < 0) {
      toHull += -*shield;
      *shield = 0;
    }
  }
  *hull -= KindHullFactor(kind, toHull);
  return *hull >= 0;
}

int64_t TowerPowerContribution(const Vec3i& towerPoint, int32_t towerType, int32_t towerTeam,
                               const Vec3i& point, int32_t team, uint32_t statusFlags) {
  const int64_t dx = static_cast<int64_t>(towerPoint.x) - point.x;
  const int64_t dz = static_cast<int64_t>(towerPoint.z) - point.z;
  // Height plays no part: only x and z count.
  int64_t s = dx * dx + dz * dz;
  if (s == 0) s = 1;  // a receiver on the tower itself: no division by zero
  const int64_t range = static_cast<int64_t>(Values.tower_range) * 112;
  const int64_t power = static_cast<int64_t>(Values.tower_power) * 112;
  if (s >= range * range) return 0;
  // Inverse square law: a tower_power of 100 becomes 11200, and at distance 1120 this gives 100. A
  // receiver exactly at the range already gets 0.
  const int64_t p = power * power / s;
  // For p = 100, another team's type 2 takes away 50 and its other types give 25, but only to a
  // receiver with PS_DESCRAMBLER.
  if (towerTeam != team) {
    if (towerType == 2) return -p / 2;
    return (statusFlags & PS_DESCRAMBLER) ? p / 4 : 0;
  }
  switch (towerType) {
    case 1: return p * 2;
    case 2: return 0;
    case 3: return p * 2 / 3;
    default: return p;
  }
}

int32_t TowerShieldRegen(int32_t towerType, int32_t shield) {
  if (towerType != 3) return shield;
  return std::min(shield + Values.tower_regen, Values.tower_shield);
}

bool TryUseEnergy(int32_t* store, int32_t cost) {
  // A store that holds too little is left untouched; one that holds exactly the cost goes to 0.
  if (*store < cost) return false;
  *store -= cost;
  return true;
}

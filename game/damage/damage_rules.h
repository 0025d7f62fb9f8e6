// The numeric rules of combat: weapon parameters, base damage, projectile lifetimes, starting
// hulls, how a blow is split between shield and hull quadrants, blast fall-off and the power
// a tower gives at a point. Every number comes from the game values.
#pragma once
#include <cstdint>

struct Vec3i;

// Walker status flags (the module bits and the walker's own bits).
enum PodStatusFlag : uint32_t {
  PS_CROUCHED = 0x1,
  PS_LONGSHOT = 0x2,
  PS_NODAMAGE = 0x4,
  PS_DISPERSER = 0x8,
  PS_HOVER = 0x10,
  PS_STEALTH = 0x20,
  PS_CLOAK = 0x80,
  PS_GUN_ALT = 0x400,
  PS_SPREADSHOT = 0x2000,
  PS_TRISHOT = 0x4000,
  PS_PHAY = 0x8000,
  PS_SHIELDP = 0x10000,
  PS_SDISRUPT = 0x20000,
  PS_REFLECT = 0x40000,
  PS_EXPLOSIVE = 0x80000,
  PS_HYPERJUMP = 0x200000,
  PS_HYPERSPEED = 0x400000,
  PS_HYPERFIRE = 0x800000,
  PS_JETS = 0x1000000,
  PS_ROCKETJUMP = 0x2000000,
  PS_FIREHELD = 0x4000000,
  PS_RESONATOR = 0x8000000,
  PS_DESCRAMBLER = 0x10000000,
  PS_AUTOREPAIR = 0x20000000,
  PS_RECON = 0x80000000u,
};

// Quadrants of a walker.
constexpr int32_t kQuadrantFront = 2;
constexpr int32_t kQuadrantBack = 3;

// The energy cost of one shot; the fire rate and the projectile speed through the out values.
// objectKind and modelKind are the shooter's. The cost never exceeds INT32_MAX.
int32_t GetWeaponParams(int32_t projectileKind, uint32_t statusFlags, int32_t* rate,
                        int32_t* speed, int32_t objectKind, int32_t modelKind);
int32_t KindDamage(int32_t kind);
int32_t ProjectileLifetime(int32_t kind, int32_t flags);
int32_t HullRule(int32_t kind);
bool IsDirectFireKind(int32_t kind);
bool IsExplosiveKind(int32_t kind);

// The quadrant hit from a direction given in radians.
int32_t QuadrantOfAngle(double radians);
int32_t DirectHitDamage(int32_t projectileKind, int32_t victimHeading, int32_t projectileHeading,
                        int32_t* quadrant);
int32_t SplashDamage(int32_t kind, int32_t victimHeading, const Vec3i& blastPoint,
                     const Vec3i& victimPoint, int32_t* quadrant);

// True while the hit quadrant's hull is 0 or more.
bool ApplyPodDamage(int32_t kind, int32_t amount, int32_t shields[4], int32_t hulls[4],
                    uint32_t attackerFlags, int32_t quadrant, uint32_t victimFlags);
bool ApplyObjectDamage(int32_t kind, int32_t objectType, int32_t amount, int32_t* shield,
                       int32_t* hull, uint32_t attackerFlags);

// Power a tower gives a receiver at a point (64-bit: the strength squared does not fit 32 bits).
int64_t TowerPowerContribution(const Vec3i& towerPoint, int32_t towerType, int32_t towerTeam,
                               const Vec3i& point, int32_t team, uint32_t statusFlags);
int32_t TowerShieldRegen(int32_t towerType, int32_t shield);

// Takes cost from the store when it holds that much.
bool TryUseEnergy(int32_t* store, int32_t cost);

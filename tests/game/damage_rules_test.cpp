// Weapon costs, blows on shield and hull quadrants, blast fall-off, tower power and the power
// record's step, checked against the numbers the rules give.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "game/config/game_values.h"
#include "game/damage/damage_rules.h"
#include "game/damage/pod_power.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/vec3i.h"

namespace {

// Values is shared by the whole program and the tests write to it freely. Saving it before each
// test and restoring it afterwards keeps one test's numbers out of the next.
class DamageRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Values; }
  void TearDown() override { Values = saved_; }
  GameValues saved_;
};

TEST_F(DamageRulesTest, BlowsOnShieldsAndHull) {
  // Every case strikes quadrant 2. The piercer row sends 400 / 4 = 100 to the hull and leaves 300
  // for the shield: 9000 - 300 = 8700. The disperser takes 100 from each shield, so the struck one
  // ends at 8900, but with no shield left the whole 400 reaches the hull. Hull factors depend on
  // the kind: 80 becomes 50 for kind 126 and 160 for kind 127.
  struct Case {
    const char* name;
    int32_t kind, amount;
    int32_t shield;           // every shield quadrant
    uint32_t attacker, victim;
    int32_t wantHullLoss;     // of the hit quadrant (2)
    int32_t wantShield;       // of the hit quadrant afterwards
  } cases[] = {
      {"gauss ignores a full shield", 129, 500, 9000, 0, 0, 500, 9000},
      {"blaster stopped by the shield", 105, 400, 1000, 0, 0, 0, 600},
      {"blaster breaking the shield", 105, 400, 100, 0, 0, 300, 0},
      {"mass driver 80 on no shield", 126, 80, 0, 0, 0, 50, 0},
      {"plasma 80 on no shield", 127, 80, 0, 0, 0, 160, 0},
      {"shield piercer: a quarter bypasses", 105, 400, 9000, PS_SHIELDP, 0, 100, 8700},
      {"resonator doubles direct fire", 105, 400, 0, PS_RESONATOR, 0, 800, 0},
      {"resonator leaves explosives", 116, 400, 0, PS_RESONATOR, 0, 400, 0},
      {"disperser spreads a quarter each", 105, 400, 9000, 0, PS_DISPERSER, 0, 8900},
      {"disperser with empty shields", 105, 400, 0, 0, PS_DISPERSER, 400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t shields[4] = {c.shield, c.shield, c.shield, c.shield};
    int32_t hulls[4] = {5000, 5000, 5000, 5000};
    // True means that the struck hull still holds. The next test has the false case.
    EXPECT_TRUE(ApplyPodDamage(c.kind, c.amount, shields, hulls, c.attacker, 2, c.victim));
    EXPECT_EQ(5000 - hulls[2], c.wantHullLoss);
    EXPECT_EQ(shields[2], c.wantShield);
    // A hull quadrant that was not struck stays whole in every case, even when the shields share
    // the blow.
    EXPECT_EQ(hulls[0], 5000);
  }
}

TEST_F(DamageRulesTest, DisruptorDrainsTheOtherShieldsAndBrokenHullReportsFalse) {
  int32_t shields[4] = {100, 1000, 1000, 1000};
  int32_t hulls[4] = {10, 10, 10, 10};
  // Quadrant 0's shield absorbs 100 and its hull takes the other 300, ending at -290: the hull is
  // not held at zero. The other shields each lose the full 400, not a share of it.
  EXPECT_FALSE(ApplyPodDamage(105, 400, shields, hulls, PS_SDISRUPT, 0, 0));
  EXPECT_EQ(shields[1], 600);
  EXPECT_EQ(shields[3], 600);
  EXPECT_EQ(hulls[0], 10 - 300);
  // A bad quadrant changes nothing.
  EXPECT_TRUE(ApplyPodDamage(105, 400, shields, hulls, 0, 7, 0));
  EXPECT_EQ(shields[2], 600);
}

TEST_F(DamageRulesTest, ObjectsWithOneShield) {
  int32_t shield = 100, hull = 1000;
  // The single shield absorbs 100 of the 300 and the hull loses the remaining 200.
  EXPECT_TRUE(ApplyObjectDamage(105, 3, 300, &shield, &hull, 0));
  EXPECT_EQ(shield, 0);
  EXPECT_EQ(hull, 800);
  shield = 1000;
  hull = 1000;
  // Here a third of the blow passes the shield: 100 to the hull and 200 to the shield, against a
  // quarter for pods.
  EXPECT_TRUE(ApplyObjectDamage(105, 3, 300, &shield, &hull, PS_SHIELDP));
  EXPECT_EQ(shield, 800);
  EXPECT_EQ(hull, 900);
  // The hull falls from 900 to -300, a loss of 1200. That is twice the 600, the doubling kind 127
  // also has on pod hulls, and the 800 of shield does not reduce it.
  EXPECT_FALSE(ApplyObjectDamage(127, 5, 600, &shield, &hull, 0));
  EXPECT_EQ(hull, -300);
}

TEST_F(DamageRulesTest, SplashFallsOffAndDropsBelowFifty) {
  Values.mortar_damage = 1000;
  Values.blast_radius = 20000;
  // A distance d/28 whose fall-off gives exactly 49.x is no damage; nearer is.
  const double d49 = std::sqrt(-std::log(49.9 / 1000.0) * 20000.0) * 28.0;
  int32_t q = -1;
  EXPECT_EQ(SplashDamage(116, 0, Vec3i{0, 0, 0}, Vec3i{static_cast<int32_t>(d49), 0, 0}, &q), 0);
  // The quadrant is written even when the damage comes out as 0.
  EXPECT_EQ(q, 2);
  // 2800 / 28 = 100, so the fall-off is exp(-0.5) and the result 606.
  const int32_t near = SplashDamage(116, 0, Vec3i{0, 0, 0}, Vec3i{0, 0, 2800}, &q);
  EXPECT_EQ(near, static_cast<int32_t>(1000 * std::exp(-100.0 * 100.0 / 20000.0)));
  // On the spot: full damage, angle 0.
  EXPECT_EQ(SplashDamage(116, 0, Vec3i{5, 5, 5}, Vec3i{5, 5, 5}, &q), 1000);
  EXPECT_EQ(q, 2);
  // A zero radius from the values does not divide by zero.
  Values.blast_radius = 0;
  // At distance 0 the exponent would be 0 / 0, so this case needs its own answer: full damage on
  // the spot and, in the next check, none anywhere else.
  EXPECT_EQ(SplashDamage(116, 0, Vec3i{5, 5, 5}, Vec3i{5, 5, 5}, &q), 1000);
  EXPECT_EQ(SplashDamage(116, 0, Vec3i{0, 0, 0}, Vec3i{0, 0, 2800}, &q), 0);
}

TEST_F(DamageRulesTest, QuadrantsOfDirections) {
  const double pi = 3.14159265358979;
  // Each quadrant is a quarter turn wide and centred on an axis: 2 around 0, 1 around pi / 2, 3
  // around pi and 0 around 3 * pi / 2. The borders are therefore the odd multiples of pi / 4.
  // Negative angles and whole extra turns must wrap to the same answers.
  struct {
    double angle;
    int32_t quadrant;
  } cases[] = {{0, 2}, {pi / 4 - 0.01, 2}, {pi / 4 + 0.01, 1}, {pi, 3}, {3 * pi / 2, 0},
               {-pi / 2, 0}, {7 * pi / 4 + 0.01, 2}, {10 * pi, 2}};
  for (const auto& c : cases) EXPECT_EQ(QuadrantOfAngle(c.angle), c.quadrant) << c.angle;
  int32_t q = -1;
  Values.shot_damage = 400;
  // A shot flying the same way as the victim faces hits it from behind.
  EXPECT_EQ(DirectHitDamage(105, 1000, 1000, &q), 400);
  EXPECT_EQ(q, 3);
  // Headings 2048 apart count as head-on and give quadrant 2, the opposite of the equal headings
  // above.
  EXPECT_EQ(DirectHitDamage(105, 0, 2048, &q), 400);
  EXPECT_EQ(q, 2);
}

TEST_F(DamageRulesTest, WeaponCosts) {
  Values.blaster_base = 50;
  Values.blaster_rate = 13;
  Values.spreadshot_mult = 120;
  Values.trishot_mult = 130;
  int32_t rate = 0, speed = 0;
  EXPECT_EQ(GetWeaponParams(105, 0, &rate, &speed, E_QUARNPOD, E_POD_MK1), 50);
  // The stored rate of 13 is halved in integers, giving 6.
  EXPECT_EQ(rate, 6);
  EXPECT_EQ(speed, Values.blaster_v);
  // The multipliers are percentages that combine as an exponent, not as a factor: 50 to the power
  // 1.2 * 1.3 = 1.56 is 447. The rate pays for both as well: (6 + 3) * 2 = 18.
  const int32_t both = GetWeaponParams(105, PS_SPREADSHOT | PS_TRISHOT, &rate, &speed, E_QUARNPOD, E_POD_MK1);
  EXPECT_EQ(both, static_cast<int32_t>(std::pow(50.0, 1.2 * 1.3)));
  EXPECT_EQ(rate, (6 + 3) * 2);
  EXPECT_EQ(GetWeaponParams(105, PS_HYPERFIRE, &rate, &speed, E_QUARNPOD, E_POD_MK4), 50);
  // Integer division drops the remainder at each step: 13 / 4 is 3, and 3 / 2 is 1.
  EXPECT_EQ(rate, 13 / 4 / 2);
  EXPECT_EQ(GetWeaponParams(105, 0, &rate, &speed, E_QUARNPOD, E_POD_MK3), 50);
  EXPECT_EQ(rate, 6 - 3);
  // Kinds without a base cost are free and keep their stored rate.
  EXPECT_EQ(GetWeaponParams(115, PS_TRISHOT, &rate, &speed, E_QUARNPOD, E_POD_MK1), 0);
  EXPECT_EQ(rate, Values.rockeye_rate);
  EXPECT_EQ(GetWeaponParams(165, 0, &rate, &speed, 3, 0), 0);
  EXPECT_EQ(speed, Values.rockeye_v / 2);
  // A cost past the int range stops at its top.
  Values.gauss_base = 100000;
  Values.resonate_mult = 1000;
  // 1000 percent is an exponent of 10, and 100000 to the power 10 is far past 32 bits. Converting
  // it without a limit would be undefined.
  EXPECT_EQ(GetWeaponParams(129, PS_RESONATOR, &rate, &speed, 3, 0), INT32_MAX);
}

TEST_F(DamageRulesTest, KindTables) {
  Values.pod_health = 7777;
  Values.module_health = 55;
  // A crate has four times the module health, 4 * 55 = 220. Kind 15 gets the largest int, and kind
  // 200 gets the plain module value.
  struct {
    int32_t kind, hull;
  } hulls[] = {{E_QUARNPOD, 7777}, {M_CRATE, 220}, {E_MODULE, 55}, {15, INT32_MAX}, {200, 55}};
  for (const auto& h : hulls) EXPECT_EQ(HullRule(h.kind), h.hull) << h.kind;
  EXPECT_EQ(KindDamage(20), 1000000);
  EXPECT_EQ(KindDamage(165), 10);
  EXPECT_EQ(KindDamage(3), 0);
  EXPECT_EQ(ProjectileLifetime(129, 0), Values.gauss_time);
  // PS_LONGSHOT doubles the life of kind 129 but leaves kind 113 alone. Kind 3 has no entry of its
  // own and gets 450.
  EXPECT_EQ(ProjectileLifetime(129, PS_LONGSHOT), Values.gauss_time * 2);
  EXPECT_EQ(ProjectileLifetime(113, PS_LONGSHOT), Values.cluster_time);
  EXPECT_EQ(ProjectileLifetime(165, 0), Values.rockeye_time * 8);
  EXPECT_EQ(ProjectileLifetime(3, 0), 450);
  EXPECT_TRUE(IsExplosiveKind(113));
  EXPECT_FALSE(IsExplosiveKind(115));
}

TEST_F(DamageRulesTest, TowerPower) {
  Values.tower_range = 1000;
  Values.tower_power = 1000;
  // The braces widen the first factor before the multiplication. Two plain ints would overflow at
  // 12544000000.
  const int64_t strength = int64_t{112000} * 112000;  // does not fit 32 bits
  const Vec3i tower{0, 0, 0};
  // On the tower itself the squared distance counts as 1.
  EXPECT_EQ(TowerPowerContribution(tower, 0, 1, tower, 1, 0), strength);
  // The 999 in y changes nothing: only x and z count, so the squared distance is 100 * 100 = 10000
  // and the share 1254400.
  EXPECT_EQ(TowerPowerContribution(tower, 0, 1, Vec3i{100, 999, 0}, 1, 0), strength / 10000);
  EXPECT_EQ(TowerPowerContribution(tower, 1, 1, Vec3i{100, 0, 0}, 1, 0), strength / 10000 * 2);
  EXPECT_EQ(TowerPowerContribution(tower, 2, 1, Vec3i{100, 0, 0}, 1, 0), 0);
  EXPECT_EQ(TowerPowerContribution(tower, 3, 1, Vec3i{100, 0, 0}, 1, 0), strength / 10000 * 2 / 3);
  // For another team, type 2 takes power away, half a normal share. Type 0 gives that team nothing
  // unless it has PS_DESCRAMBLER, which yields a quarter.
  EXPECT_EQ(TowerPowerContribution(tower, 2, 1, Vec3i{100, 0, 0}, 2, 0), -(strength / 10000) / 2);
  EXPECT_EQ(TowerPowerContribution(tower, 0, 1, Vec3i{100, 0, 0}, 2, 0), 0);
  EXPECT_EQ(TowerPowerContribution(tower, 0, 1, Vec3i{100, 0, 0}, 2, PS_DESCRAMBLER), strength / 10000 / 4);
  // The plain quotient here would be 1, so the 0 shows that a tower's reach ends by this distance.
  EXPECT_EQ(TowerPowerContribution(tower, 0, 1, Vec3i{112000, 0, 0}, 1, 0), 0);
  EXPECT_EQ(TowerShieldRegen(3, 4990), Values.tower_shield);
  EXPECT_EQ(TowerShieldRegen(1, 10), 10);
}

TEST_F(DamageRulesTest, ModelValuesAndClamps) {
  Values.bays_mk1 = 99;
  Values.bays_mk2 = -4;
  // Bay counts are held between 0 and 10, so 99 becomes 10 and -4 becomes 0.
  EXPECT_EQ(SetPodModelValues(E_POD_MK1).bays, 10);
  EXPECT_EQ(SetPodModelValues(E_POD_MK2).bays, 0);
  Values.pod_health = 10000;
  Values.hull_percent_mk3 = 150;
  EXPECT_EQ(SetPodModelValues(E_POD_MK3).hull, 15000);
  EXPECT_EQ(SetPodModelValues(E_HTANK).hull, 10000 * Values.hull_percent_mk1 / 100);
  int32_t store = 10;
  // The store is charged in full or not at all. A request for exactly what is left succeeds and
  // empties it.
  EXPECT_FALSE(TryUseEnergy(&store, 11));
  EXPECT_EQ(store, 10);
  EXPECT_TRUE(TryUseEnergy(&store, 10));
  EXPECT_EQ(store, 0);
}

TEST_F(DamageRulesTest, ModulesChangeThePowerRecord) {
  Values.max_energy = 10000;
  Values.max_megacell = 600;
  Values.max_output = 400;
  PodPower p;
  p.Init(E_POD_MK1);
  uint32_t status = 0;
  int32_t word = 0;
  p.energy = 100;
  p.ModuleChanged(M_MEGACELL, true, E_POD_MK1, 0, &status, &word);  // the starting load-out
  EXPECT_EQ(p.energyMax, 20000);
  EXPECT_EQ(p.energy, 20000);
  EXPECT_EQ(p.maxOutput, 300);
  // Taking the cell out lowers the capacity to 10000, and the 20000 in the store is cut down to
  // fit.
  p.ModuleChanged(M_MEGACELL, false, E_POD_MK1, 100, &status, &word);
  EXPECT_EQ(p.energy, 10000);
  EXPECT_EQ(p.maxOutput, 200);
  p.energy = 100;
  p.ModuleChanged(M_MEGACELL, true, E_POD_MK1, 30, &status, &word);  // later: not filled
  EXPECT_EQ(p.energy, 100);

  p.ModuleChanged(M_ROCKEYE, true, E_POD_MK1, 100, &status, &word);
  EXPECT_EQ(word, 0x40);
  p.ModuleChanged(M_HYPERJUMP, true, E_POD_MK1, 100, &status, &word);
  // Equality, not a bit test: the earlier M_ROCKEYE must have marked only the word and left the
  // status alone.
  EXPECT_EQ(status, PS_HYPERJUMP);
  EXPECT_EQ(p.jumpEnergy, SetPodModelValues(E_POD_MK1).jumpEnergy * 4);
  // The result is the new state, not success. The first call sets three status bits together, and
  // the second clears all three and returns false.
  EXPECT_TRUE(p.ActivateModule(M_COMBOATTACK, &status));
  EXPECT_EQ(status & 0x30002u, 0x30002u);
  EXPECT_FALSE(p.ActivateModule(M_COMBOATTACK, &status));
  EXPECT_EQ(status & 0x30002u, 0u);
  EXPECT_TRUE(p.ActivateModule(M_AUTOREPAIR, &status));
  EXPECT_EQ(p.autoRepairRate, Values.auto_repair_per / 2);
  // The module is still switched on when it is removed, so removal has to clear its status bit
  // too.
  p.ModuleChanged(M_AUTOREPAIR, false, E_POD_MK1, 100, &status, &word);
  EXPECT_EQ(status & PS_AUTOREPAIR, 0u);
  p.ModuleChanged(M_ARMOREDHULL, true, E_POD_MK1, 100, &status, &word);
  EXPECT_EQ(p.hull[3], p.hullMax);
  EXPECT_EQ(p.hullMax, SetPodModelValues(E_POD_MK1).hull * 2);
}

TEST_F(DamageRulesTest, PowerTickRechargesAndSharesOut) {
  PodPower p;
  p.Init(E_POD_MK1);
  p.energyMax = 100000;
  p.energy = 5000;
  p.maxInput = 400;
  p.maxOutput = 400;
  p.gridRecharge = 1000;  // capped at the input
  p.capacitorMax = 1000;
  p.capacitor = 1000;
  p.shieldMax = 1000;
  for (int32_t& s : p.shield) s = 1000;
  p.shield[1] = 900;  // deficit 100: a quarter to each, capped, the rest in order
  // The grid's 1000 is capped at the input of 400. The sign of the drain is ignored, so -100 costs
  // 100, and shield 1 takes the other 100. Output that nobody needs stays in the store.
  EXPECT_EQ(p.Tick(-100), 5000 + 400 - 100 - 100);
  EXPECT_EQ(p.shield[1], 1000);

  // A large drain empties the store and nothing else happens.
  p.shield[0] = 0;
  EXPECT_EQ(p.Tick(100000), 0);
  EXPECT_EQ(p.shield[0], 0);

  // Capacitor deficit below half the amount: the capacitor takes it all, the shields the rest.
  p.energy = 10000;
  p.gridRecharge = 0;
  p.capacitor = 900;
  // Of the 400 on offer, the capacitor takes its missing 100, which is under half. The remaining
  // 300 all goes to shield 0, since the other three are full.
  EXPECT_EQ(p.Tick(0), 10000 - 100 - 300);
  EXPECT_EQ(p.capacitor, 1000);
  EXPECT_EQ(p.shield[0], 300);

  // Repair stops once every hull quadrant is full; the ticks run out otherwise.
  p.hullMax = 1000;
  for (int32_t& h : p.hull) h = 990;
  // Each quadrant lacks only 10, so a single tick fills them, and the repair then switches itself
  // off.
  p.StartRepair(M_REPAIR);
  p.Tick(0);
  EXPECT_EQ(p.repairPerTick, 0);
  EXPECT_EQ(p.hull[2], 1000);
}

}  // namespace
